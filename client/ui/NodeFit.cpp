/*
 * Derives a node's scale from its content size, which scaling does not change, so repeating a call
 * with the same box does not compound.
 */
#include "ui/NodeFit.h"

#include <algorithm>

#include "2d/CCNode.h"

namespace qarn::ui {

void fitWidth(cocos2d::Node* node, float width)
{
    if (node && node->getContentSize().width > 0.f)
        node->setScale(width / node->getContentSize().width);
}

void fitHeight(cocos2d::Node* node, float height)
{
    if (node && node->getContentSize().height > 0.f)
        node->setScale(height / node->getContentSize().height);
}

void fitInside(cocos2d::Node* node, float width, float height)
{
    if (!node)
        return;
    const cocos2d::Size size = node->getContentSize();
    // The tighter axis wins: 200x100 into 100x80 takes 0.5, not 0.8.
    if (size.width > 0.f && size.height > 0.f)
        node->setScale(std::min(width / size.width, height / size.height));
}

void stretch(cocos2d::Node* node, float width, float height)
{
    if (!node)
        return;
    const cocos2d::Size size = node->getContentSize();
    if (size.width > 0.f)
        node->setScaleX(width / size.width);
    if (size.height > 0.f)
        node->setScaleY(height / size.height);
}

void fitWidthAtMost(cocos2d::Node* node, float width)
{
    if (!node || !(width > 0.f))
        return;
    const float own = node->getContentSize().width;
    // A node 200 wide at scale 0.5 draws 100: it stays for a width of 120 and drops to 0.4 for 80.
    if (own > 0.f && own * node->getScaleX() > width)
        node->setScale(width / own);
}

void refitWidthAtMost(cocos2d::Node* node, float width, float natural)
{
    if (!node)
        return;
    const float own = node->getContentSize().width;
    // An own width of 0 fails the comparison, so the division is not reached.
    node->setScale(width > 0.f && own * natural > width ? width / own : natural);
}

} // namespace qarn::ui
