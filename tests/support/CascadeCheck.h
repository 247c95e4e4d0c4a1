#pragma once
// Whether a tree shows the colours and opacities cascading gives it, however it was built.
#include <gtest/gtest.h>

#include "2d/CCNode.h"

namespace qarn::test {

// Every node shows its own colour and opacity, times its parent's shown ones where the parent
// cascades them.
inline void expectCascaded(const cocos2d::Node* node)
{
    const cocos2d::Node* parent = node->getParent();
    const cocos2d::Color3B real = node->getColor();
    cocos2d::Color3B colour = real;
    GLubyte opacity = node->getOpacity();
    if (parent && parent->isCascadeColorEnabled()) {
        const cocos2d::Color3B above = parent->getDisplayedColor();
        colour = cocos2d::Color3B(static_cast<GLubyte>(real.r * above.r / 255.0),
                                  static_cast<GLubyte>(real.g * above.g / 255.0),
                                  static_cast<GLubyte>(real.b * above.b / 255.0));
    }
    if (parent && parent->isCascadeOpacityEnabled())
        opacity = static_cast<GLubyte>(node->getOpacity() * parent->getDisplayedOpacity() / 255.0);
    EXPECT_EQ(node->getDisplayedColor(), colour) << node->getName();
    EXPECT_EQ(node->getDisplayedOpacity(), opacity) << node->getName();
    for (const cocos2d::Node* child : node->getChildren())
        expectCascaded(child);
}

} // namespace qarn::test
