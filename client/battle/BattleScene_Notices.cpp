// Skill notices: a banner with the skill's icon and name slides out beside a side's pet when one of
// its passive skills takes effect. Each side has five places used in turn; a notice lives a fixed
// time scaled by the battle speed.
#include <algorithm>
#include <string>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleHud.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"

namespace qarn::battle {

// Builds skill banners beside a pet and chooses the place each one takes. showPassiveSkillNotice
// picks the side's next place and passes it to showSkillNoticeAt, which replaces whatever notice
// still holds that place's tag. Each notice is a fixed root, carrying tag, place and lifetime,
// around an inner node that slides and fades. One sign mirrors the layout for the opponent, and
// the notice needs no clean-up by its caller, as the root removes itself.
void BattleScene::showSkillNoticeAt(bool opponent, int slot, int iconId, const std::string& text)
{
    cocos2d::Node* sideNode = _sideNodes[opponent ? 1 : 0];
    if (!sideNode || slot < 0 || slot >= kSkillNoticeSlots || text.empty())
        return;
    // Durations are divided by the speed multiplier: at a multiplier of 2, the 0.7 second life
    // becomes 0.35.
    const float ts = 1.0f / battleSpeedMultiplier(_speedIndex);
    const float s = opponent ? -1.0f : 1.0f;
    const int tag = skillNoticeTag(opponent, slot);
    sideNode->removeChildByTag(tag, true);

    cocos2d::Vec2 offset = skillNoticeOffsets()[slot];
    offset.x *= s;
    auto* root = cocos2d::Node::create();
    root->setTag(tag);
    root->setPosition(offset);
    sideNode->addChild(root, 10);

    auto* sliding = cocos2d::Node::create();
    sliding->setName("skill-notice-slide");
    // Starts 145 units back towards the negative side for the attacker, and mirrored for the
    // defender, then slides to the root's origin.
    sliding->setPosition(-145.0f * s, 0.0f);
    sliding->setCascadeOpacityEnabled(true);
    sliding->setOpacity(0);
    sliding->setVisible(false);
    root->addChild(sliding);

    if (cocos2d::Sprite* banner = createSprite(drawing::imagePath("img8927"))) {
        ui::fitWidth(banner, 212.0f);
        banner->setFlippedX(opponent);
        sliding->addChild(banner, 0);
    }
    auto* holder = cocos2d::Node::create();
    holder->setCascadeOpacityEnabled(true);
    holder->setPosition(105.0f * s, 0.0f);
    holder->setRotation(8.0f * s);
    sliding->addChild(holder, 2);
    if (cocos2d::Sprite* frame = createSprite(drawing::imagePath("img8928"))) {
        ui::fitWidth(frame, 48.0f);
        frame->setFlippedX(opponent);
        holder->addChild(frame, 2);
    }
    // A negative id is raised to 0 before the path is built. If no sprite comes back, the banner
    // appears without an icon.
    if (cocos2d::Sprite* icon = createSprite(assets::iconAssetPath(std::max(0, iconId)))) {
        icon->setName("skill-notice-icon");
        ui::fitWidth(icon, 40.0f);
        icon->setFlippedX(opponent);
        icon->setRotation(14.0f * s);
        holder->addChild(icon, 1);
    }
    if (cocos2d::Label* label = ui::createGameLabel(text, 19.0f)) {
        label->setName("skill-notice-text");
        label->setTextColor(cocos2d::Color4B::WHITE);
        label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        label->setPosition(-10.0f * s, 1.0f);
        const float width = label->getContentSize().width;
        // Long names are shrunk and short ones never enlarged: a 200 unit label gets 160 / 200 =
        // 0.8.
        if (width > 160.0f)
            label->setScale(160.0f / width);
        sliding->addChild(label, 2);
    }

    sliding->setVisible(true);
    sliding->runAction(
        cocos2d::Spawn::create(cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(0.2f * ts, cocos2d::Vec2::ZERO)),
                               cocos2d::FadeIn::create(0.13f * ts), nullptr));
    // The lifetime includes the slide, so the notice rests for about 0.5 of its 0.7 time units.
    root->runAction(
        cocos2d::Sequence::create(cocos2d::DelayTime::create(0.7f * ts), cocos2d::RemoveSelf::create(), nullptr));
}

void BattleScene::showPassiveSkillNotice(bool opponent, int iconId, const std::string& text)
{
    // Returns before the counter is read, so a rejected notice uses up no place.
    if (iconId <= 0 || text.empty())
        return;
    uint64_t& next = _nextPassiveNoticeSlot[opponent ? 1 : 0];
    const int slot = static_cast<int>(next % kSkillNoticeSlots);
    showSkillNoticeAt(opponent, slot, iconId, text);
    // The counter wraps within the places: after slot 4 of five comes slot 0, and a sixth notice
    // replaces the first if it is still showing.
    next = static_cast<uint64_t>((slot + 1) % kSkillNoticeSlots);
}

} // namespace qarn::battle
