/*
 * Puts a count badge on an icon as a child node holding a disc and a label, and finds it again by
 * node name, so no badge pointer has to be kept. Sizes and offsets are divided by the icon's scale
 * when the badge is attached; later count changes touch only text and visibility.
 */
#include "lobby/hud/ActionBadge.h"

#include <algorithm>
#include <cmath>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"

namespace qarn::lobby {

void attachActionBadge(cocos2d::Node* icon, bool large, int count, const HudTextureLoader& load)
{
    if (!icon || icon->getChildByName(kActionBadgeName))
        return;
    const cocos2d::Size size = icon->getContentSize();
    const float s = std::fabs(icon->getScaleX());
    if (size.width <= 0.f || size.height <= 0.f || s <= 0.f)
        return;
    // The disc is loaded before any node is created, so a failure leaves the icon unchanged and a
    // later call can try again.
    cocos2d::Texture2D* texture = load ? load(kActionBadgeDiscPath) : nullptr;
    cocos2d::Sprite* disc = texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    if (!disc)
        return;

    // The icon's scale applies to the badge too. At scale 0.5 the small disc becomes 28 / 0.5 = 56
    // units, which shows as 28.
    const float discSize = (large ? 32.f : 28.f) / s;
    const cocos2d::Size discContent = disc->getContentSize();
    if (discContent.width > 0.f && discContent.height > 0.f) {
        disc->setScaleX(discSize / discContent.width);
        disc->setScaleY(discSize / discContent.height);
    }
    auto* badge = cocos2d::Node::create();
    badge->setName(kActionBadgeName);
    badge->setPosition(large ? cocos2d::Vec2(size.width - 18.f / s, size.height - 19.f / s)
                             : cocos2d::Vec2(size.width - 11.f / s, size.height - 11.f / s));
    badge->addChild(disc, 1);
    // A badge attached with count 0 holds a hidden "1".
    cocos2d::Label* label = cocos2d::Label::createWithSystemFont(std::to_string(std::max(1, count)),
                                                                 ui::kSystemFontName, (large ? 15.f : 14.f) / s);
    if (label) {
        label->setName(kActionBadgeCountName);
        label->setTextColor(cocos2d::Color4B::WHITE);
        badge->addChild(label, 2);
    }
    badge->setVisible(count > 0);
    icon->addChild(badge, 20);
}

void setActionBadgeCount(cocos2d::Node* icon, int count)
{
    cocos2d::Node* badge = icon ? icon->getChildByName(kActionBadgeName) : nullptr;
    if (!badge)
        return;
    badge->setVisible(count > 0);
    if (count <= 0)
        return;
    if (auto* label = dynamic_cast<cocos2d::Label*>(badge->getChildByName(kActionBadgeCountName)))
        label->setString(std::to_string(count));
}

} // namespace qarn::lobby
