// The drawing half of Renderer. Headless: nothing reaches a GPU. The GL renderer replaces these
// bodies (batching of consecutive triangles/quad commands belongs in processBackendCommand/flush).
#include "renderer/CCRenderer.h"

namespace cocos2d {

void Renderer::initGLView() { _glViewAssigned = true; }

void Renderer::clear() {}

void Renderer::setDepthTest(bool enable) { _isDepthTestFor2D = enable; }

void Renderer::processBackendCommand(RenderCommand*) {}

void Renderer::flush() {}

} // namespace cocos2d
