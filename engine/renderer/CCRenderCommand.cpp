#include "renderer/CCRenderCommand.h"

#include "2d/CCNode.h"

namespace cocos2d {

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags)
{
    _globalOrder = globalZOrder;
    _mv = modelViewTransform;
    if (flags & Node::FLAGS_RENDER_AS_3D) {
        _is3D = true;
        _depth = modelViewTransform.m[14];
    } else {
        _is3D = false;
        _depth = 0;
    }
}

} // namespace cocos2d
