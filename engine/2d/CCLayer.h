#pragma once
#include "2d/CCNode.h"

namespace cocos2d {

// A full-window container that ignores its anchor for positioning.
class Layer : public Node {
public:
    static Layer* create();

    std::string getDescription() const override;

    Layer();
    ~Layer() override;
    bool init() override;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Layer);
};

} // namespace cocos2d
