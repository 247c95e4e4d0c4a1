// The drawing half of Renderer: triangle and quad commands are batched by material and drawn with
// GL ES 2.0 when a context is current; without one (headless logic tests) nothing is drawn.
#include "renderer/CCRenderer.h"

#include "base/CCDirector.h"
#include "renderer/CCGL.h"
#include "renderer/CCRenderState.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTrianglesCommand.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

void Renderer::initGLView() { _glViewAssigned = true; }

void Renderer::clear()
{
    if (!Texture2D::isGLContextAvailable())
        return;
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    // On software GL every cleared buffer costs a pass over the frame. The depth buffer matters only
    // with the depth test on, and the stencil never needs it: each clipping node clears its own bit
    // before it draws its stencil, and tests only the bits drawn in this frame.
    if (!_isDepthTestFor2D) {
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
}

void Renderer::setDepthTest(bool enable)
{
    _isDepthTestFor2D = enable;
    if (!Texture2D::isGLContextAvailable())
        return;
    if (enable) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void Renderer::startRun(const TrianglesCommand* command)
{
    const Director* director = Director::getInstance();
    _batch.add(command, director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION).m,
               director->getProjectionVersion(), renderer::alphaTestThreshold());
}

void Renderer::startStoredRun(const RenderQueue::StoredRun& run)
{
    const Director* director = Director::getInstance();
    _batch.addStored(run.first, run.material, run.world,
                     director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION).m,
                     director->getProjectionVersion(), renderer::alphaTestThreshold());
}

void Renderer::endBackendFrame() { _batch.endFrame(); }

void Renderer::flush()
{
    auto& b = _batch;
    b.flush();
    // Runs drawn inside add() (on a material change) count as well.
    _drawnBatches += b.getDrawCalls();
    _drawnVertices += b.getDrawnVertices();
    b.resetCounters();
}

} // namespace cocos2d
