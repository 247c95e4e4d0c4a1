/*
 * Builds a fixed 580 by 140 layout and hands it back for the caller to place in a list. Pictures
 * come through the loader and text through one label helper, and a picture that fails to load
 * leaves out just that piece. Both rob buttons end in the same callback and differ only in the
 * count bound to them.
 */
#include "features/challenges/TreasureRobberyOpponentTemplate.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "assets/CocosThread.h"
#include "localization/LocalizedText.h"
#include "ui/GameLabel.h"
#include "ui/UILayout.h"

namespace qarn::ui {
namespace {

constexpr int32_t kShownPets = 5;

// The position is the middle of the label's left edge. The box is fixed and shrinks its text, so a
// long name stays inside its column: it starts at 106, is 145 wide and ends at 251.
cocos2d::Label* rowLabel(const std::string& text, const cocos2d::Vec2& position, float width,
                         const cocos2d::Color4B& colour)
{
    cocos2d::Label* label = createGameLabel(text, 23);
    if (!label)
        return nullptr;
    label->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
    label->setPosition(position);
    label->setDimensions(width, 32);
    label->setHorizontalAlignment(cocos2d::TextHAlignment::LEFT);
    label->setVerticalAlignment(cocos2d::TextVAlignment::CENTER);
    label->setOverflow(cocos2d::Label::Overflow::SHRINK);
    label->setTextColor(colour);
    return label;
}

} // namespace

cocos2d::ui::Widget* createTreasureRobberyOpponentTemplate(const TreasureRobberyOpponentData& opponent,
                                                           const robbery_visual::SpriteLoader& loader,
                                                           std::function<void(int32_t count)> onRob)
{
    // Cocos2d nodes are not thread-safe, so this check comes before the first one is created.
    if (!threading::CocosThread::require("createTreasureRobberyOpponentTemplate"))
        return nullptr;
    auto* row = cocos2d::ui::Layout::create();
    row->setName("treasure-robbery-opponent-row");
    row->setContentSize(cocos2d::Size(580, 140));
    // An empty loader gives null here instead of throwing, and the pictures loaded through it are
    // skipped.
    const auto load = [&loader](const std::string& path) { return loader ? loader(path) : nullptr; };

    if (cocos2d::Sprite* background = load("/assets/imgs/img5717.bin")) {
        background->setName("opponent-row-background");
        robbery_visual::fit(background, 580, 140, false);
        background->setPosition(290, 70);
        row->addChild(background, 0);
    }
    // A level of 0 or below is shown as 1.
    const std::string level =
        std::string(localization::localVi[localization::vi::kLevelDotPrefix]) + std::to_string(std::max(1, opponent.level));
    if (cocos2d::Label* label = rowLabel(level, cocos2d::Vec2(14, 116), 84, cocos2d::Color4B(123, 51, 32, 255))) {
        label->setName("opponent-level");
        row->addChild(label, 2);
    }
    if (cocos2d::Label* name = rowLabel(opponent.name, cocos2d::Vec2(106, 116), 145, cocos2d::Color4B(79, 56, 42, 255))) {
        name->setName("opponent-name");
        row->addChild(name, 2);
    }
    if (const char* badgePath = robbery_visual::chanceAsset(opponent.chance)) {
        if (cocos2d::Sprite* badge = load(badgePath)) {
            badge->setName("opponent-chance");
            robbery_visual::fit(badge, 153, 29, true);
            badge->setPosition(335, 116);
            row->addChild(badge, 2);
        }
    }
    // There are five cards however many pets came: missing ones pass null to petCard and a sixth
    // is ignored. The card positions run 50, 132, 214, 296, 378.
    for (int32_t i = 0; i < kShownPets; ++i) {
        const TreasureRobberyPetData* pet =
            i < static_cast<int32_t>(opponent.pets.size()) ? &opponent.pets[static_cast<size_t>(i)] : nullptr;
        if (cocos2d::Node* card = robbery_visual::petCard(pet, loader)) {
            card->setPosition(50 + 82.f * i, 48);
            row->addChild(card, 3);
        }
    }
    // Each closure keeps its own copy of onRob, because a click comes long after this function has
    // returned.
    const auto robWith = [onRob](int32_t count) {
        return [onRob, count] {
            if (onRob)
                onRob(count);
        };
    };
    robbery_visual::button(row, "opponent-rob-ten", "/assets/imgs/img7705.bin", "/assets/imgs/img9906.bin", 118,
                           cocos2d::Vec2(501, 103), loader, robWith(10));
    robbery_visual::button(row, "opponent-rob-one", "/assets/imgs/img5709.bin", "/assets/imgs/img9908.bin", 118,
                           cocos2d::Vec2(501, 40), loader, robWith(1));
    return row;
}

} // namespace qarn::ui
