/*
 * Lets a render command run a callable: execute calls func, and an unset func does nothing, where
 * calling it would throw.
 */
#include "renderer/CCCustomCommand.h"

namespace cocos2d {

CustomCommand::CustomCommand() { _type = Type::CUSTOM_COMMAND; }

void CustomCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags)
{
    RenderCommand::init(globalZOrder, modelViewTransform, flags);
}

void CustomCommand::init(float globalZOrder) { _globalOrder = globalZOrder; }

void CustomCommand::execute()
{
    if (func)
        func();
}

} // namespace cocos2d
