#include "renderer/CCRenderCommand.h"

namespace cocos2d {

// Node::FLAGS_RENDER_AS_3D; the renderer sits below the scene graph and cannot name Node.
constexpr uint32_t kRenderAs3D = 1 << 3;

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags)
{
    _globalOrder = globalZOrder;
    _mv = modelViewTransform;
    if (flags & kRenderAs3D) {
        _is3D = true;
        _depth = modelViewTransform.m[14];
    } else {
        _is3D = false;
        _depth = 0;
    }
}

} // namespace cocos2d
