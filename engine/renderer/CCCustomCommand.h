#pragma once
#include <functional>

#include "renderer/CCRenderCommand.h"

namespace cocos2d {

// Runs func when the renderer reaches it in draw order.
class CustomCommand : public RenderCommand {
public:
    CustomCommand();
    ~CustomCommand() override = default;

    void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags);
    void init(float globalZOrder);
    void execute();

    std::function<void()> func;
};

} // namespace cocos2d
