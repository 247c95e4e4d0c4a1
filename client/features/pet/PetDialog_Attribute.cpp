// The attribute tab: the selected pet's name, level and experience, its five base stats and its rows
// of active and passive skills; and the experience bar the growth tabs share.
#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "features/pet-details/PetInfoDialog.h"
#include "features/pet/PetDialog.h"
#include "localization/LocalizedText.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;
const cocos2d::Color4B kTitleBrown(78, 54, 45, 255);
const cocos2d::Color4B kCaptionBrown(103, 67, 49, 255);
const cocos2d::Color4B kValueRed(177, 44, 28, 255);
const cocos2d::Color4B kLockOutline(91, 38, 21, 255);
// Shared by the active card's picture and its touch area, so that the two keep the same height.
constexpr float kSkillCardHeight = 136.39536f;

// Returns a pointer into pet.skillDetails, valid only while that vector is unchanged, or null if
// the id has no details. With duplicates the first entry wins.
const network::CharacterPetSkill* detailsOf(const network::CharacterPet& pet, int id)
{
    const auto found = std::find_if(pet.skillDetails.begin(), pet.skillDetails.end(),
                                    [id](const network::CharacterPetSkill& s) { return s.skillId == id; });
    return found == pet.skillDetails.end() ? nullptr : &*found;
}

bool contains(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// Stacks the track at z 1, the fill at 2 and the text at 4, all centred on position. Without a
// parent nothing is drawn; with an empty sprite loader only the text appears. The parts belong to
// parent, and the returned view just points to them.
ProgressBarView addProgressBar(cocos2d::Node* parent, const cocos2d::Vec2& position, float width, int64_t current,
                               int64_t maximum, const SpriteLoader& sprite, float fontSize, float height)
{
    ProgressBarView view;
    if (!parent)
        return view;
    if (cocos2d::Sprite* track = sprite ? sprite("/assets/imgs/img9003.bin") : nullptr) {
        ui::stretch(track, width, height);
        track->setPosition(position);
        parent->addChild(track, 1);
    }
    // A maximum below 1 gives an empty bar and avoids dividing by zero. Otherwise the share is
    // held between 0 and 1: 30 of 120 gives 0.25, and 150 of 100 gives a full bar.
    const float ratio =
        maximum < 1 ? 0.f : std::clamp(static_cast<float>(current) / static_cast<float>(maximum), 0.f, 1.f);
    if (cocos2d::Sprite* fill = sprite ? sprite("/assets/imgs/img9004.bin") : nullptr) {
        view.bar = cocos2d::ProgressTimer::create(fill);
        if (view.bar) {
            const cocos2d::Size size = fill->getContentSize();
            // The timer is sized by scaling its sprite, so a zero-sized sprite must be left out to
            // avoid dividing by zero.
            if (size.width > 0 && size.height > 0) {
                view.bar->setScaleX(width / size.width);
                view.bar->setScaleY(height / size.height);
            }
            view.bar->setType(cocos2d::ProgressTimer::Type::BAR);
            // A midpoint at the left edge together with a change rate along x alone makes the bar
            // grow from left to right at full height.
            view.bar->setMidpoint(cocos2d::Vec2(0, 0.5f));
            view.bar->setBarChangeRate(cocos2d::Vec2(1, 0));
            view.bar->setPercentage(ratio * 100);
            view.bar->setPosition(position);
            parent->addChild(view.bar, 2);
        }
    }
    // The numbers are only kept from going below zero and not capped, so 150 of 100 reads
    // "150/100" beside a full bar.
    view.label = ui::createGameLabel(
        std::to_string(std::max<int64_t>(0, current)) + "/" + std::to_string(std::max<int64_t>(0, maximum)), fontSize);
    if (view.label) {
        view.label->setTextColor(cocos2d::Color4B::WHITE);
        view.label->setPosition(position);
        view.label->enableOutline(cocos2d::Color4B(70, 45, 35, 230), 1);
        parent->addChild(view.label, 4);
    }
    return view;
}

// Draws from top to bottom into detailLayer: name, level and experience, stats, active cards,
// passive icons. The skill rows read the pet's details, but a skill without them still gets its
// icon and touch area.
void PetDialog::renderAttribute(const network::CharacterPet& pet)
{
    cocos2d::Node* layer = detailLayer;
    if (!layer)
        return;
    addLabel(layer, pet.name, 31, cocos2d::Vec2(260, 330), kTitleBrown);
    const auto divider = [this, layer](float y) {
        if (cocos2d::Sprite* line = createSprite(imagePath("img7313"))) {
            ui::stretch(line, 525, 3);
            line->setPosition(260, y);
            layer->addChild(line, 1);
        }
    };
    divider(295);

    // The caption is the format's text before the number, so the table's wording decides it.
    const int level = std::max(0, pet.info.level);
    const std::string number = std::to_string(level);
    std::string caption = formatInt(localization::localVi[vi::kPetLevelLine], pet.info.level);
    // Searches from the end, so a digit earlier in the wording is not taken for the level. If the
    // formatted text were "Level 12", the cut would leave "Level " and the next step would remove
    // the space. Anything after the number is cut too.
    const size_t at = caption.rfind(number);
    if (at != std::string::npos)
        caption.resize(at);
    // The empty test comes first because back() is undefined on an empty string, which is what
    // remains when the format starts with the number.
    if (!caption.empty() && caption.back() == ' ')
        caption.pop_back();
    if (cocos2d::Label* label = addLabel(layer, caption, 28, cocos2d::Vec2(38, 258), kCaptionBrown))
        label->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
    if (cocos2d::Label* label = addLabel(layer, number, 28, cocos2d::Vec2(108, 258), kValueRed))
        label->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
    addProgressBar(
        layer, cocos2d::Vec2(345, 258), 355, pet.info.exp, pet.info.expMax,
        [this](const std::string& path) { return createSprite(path); }, 22, 30);

    // The name, value and position arrays share one index: two stats per row, with the fifth alone
    // on the third row.
    const cocos2d::Vec2 namePositions[5] = {{28, 210}, {300, 210}, {28, 170}, {300, 170}, {28, 130}};
    const cocos2d::Vec2 valuePositions[5] = {{230, 210}, {500, 210}, {230, 170}, {500, 170}, {230, 130}};
    const int64_t values[5] = {pet.info.hp, pet.info.attack, pet.info.physicalDefense, pet.info.magicDefense,
                               pet.info.speed};
    for (int i = 0; i < 5; ++i) {
        // Relies on the five stat text ids being consecutive from kStatHp, in the same order as
        // the values array.
        const std::string name = std::string(localization::localVi[vi::kStatHp + i]) + ":";
        if (cocos2d::Label* label = addLabel(layer, name, 28, namePositions[i], kCaptionBrown))
            label->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        // Anchored on the right, so the digits of each column end at x 230 or 500 whatever their
        // length. Negative stats show as 0.
        if (cocos2d::Label* label =
                addLabel(layer, std::to_string(std::max<int64_t>(0, values[i])), 28, valuePositions[i], kValueRed))
            label->setAnchorPoint(cocos2d::Vec2(1, 0.5f));
    }
    divider(95);

    // The card's rule picks both rows, so the screen and the card show the same skills.
    const std::vector<int32_t> active = PetInfoDialog::activeSkillIds(pet);
    // Takes the active list as input, so it has to be computed second.
    const std::vector<int32_t> passive = PetInfoDialog::passiveSkillIds(pet, active);

    // The skill's own rank picks the frame; the pet's rank stands in when the details are missing
    // or their rank is empty.
    const auto rankFrame = [&pet](const network::CharacterPetSkill* details) {
        return skillFrame(details && !details->rank.empty() ? details->rank : pet.rank);
    };
    const auto image = [this, layer](const std::string& path, const cocos2d::Size& size, const cocos2d::Vec2& at,
                                     int z) {
        if (cocos2d::Sprite* sprite = createSprite(path)) {
            ui::stretch(sprite, size.width, size.height);
            sprite->setPosition(at);
            layer->addChild(sprite, z);
        }
    };
    // An invisible area at z 6, above the art, which is drawn at z 5 or lower. The centred anchor
    // makes it cover the sprites placed at the same point, and the id is captured by value because
    // the listener outlives the loop.
    const auto touch = [this, layer](int id, const cocos2d::Size& size, const cocos2d::Vec2& at) {
        auto* area = cocos2d::ui::Layout::create();
        area->setContentSize(size);
        area->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        area->setPosition(at);
        area->setTouchEnabled(true);
        area->setSwallowTouches(true);
        area->setName("pet-skill-" + std::to_string(id));
        area->addClickEventListener([this, id](cocos2d::Ref*) { showSkillInfo(id); });
        layer->addChild(area, 6);
    };
    for (size_t i = 0; i < active.size(); ++i) {
        // Cards stand 126 apart: x 55, 181, 307 and so on.
        const float x = 55 + 126.f * i;
        const network::CharacterPetSkill* details = detailsOf(pet, active[i]);
        // Without details the slot number serves as the category, so the first card falls back to
        // 1 and the second to 2.
        const int category = details ? details->categoryId : static_cast<int>(i) + 1;
        image(imagePath(passiveSkillFrame(category)), cocos2d::Size(102, kSkillCardHeight), cocos2d::Vec2(x, 10), 2);
        image(iconPath(active[i]), cocos2d::Size(98, 98), cocos2d::Vec2(x, 27), 3);
        image(imagePath(rankFrame(details)), cocos2d::Size(98, 98), cocos2d::Vec2(x, 27), 4);
        touch(active[i], cocos2d::Size(102, kSkillCardHeight), cocos2d::Vec2(x, 10));
    }

    for (size_t i = 0; i < passive.size(); ++i) {
        const float x = 51 + 103.f * i;
        image(iconPath(passive[i]), cocos2d::Size(92, 92), cocos2d::Vec2(x, -113), 2);
        image(imagePath(rankFrame(detailsOf(pet, passive[i]))), cocos2d::Size(92, 92), cocos2d::Vec2(x, -113), 3);
        // The row also holds passives the pet does not have yet. Those missing from
        // passiveSkillIds get the img7327 picture and a level text over their icon.
        if (!contains(pet.info.passiveSkillIds, passive[i])) {
            image(imagePath("img7327"), cocos2d::Size(72, 72), cocos2d::Vec2(x, -110), 4);
            // The level comes from the slot and not from the skill: the third icon shows 3.
            if (cocos2d::Label* lock = addLabel(
                    layer, formatInt(localization::localVi[vi::kPetPassiveLockLevel], static_cast<long long>(i + 1)), 21,
                    cocos2d::Vec2(x, -140), cocos2d::Color4B::WHITE)) {
                lock->enableOutline(kLockOutline, 1);
                // Lifts the text above the picture at z 4 while keeping it below the touch area at
                // 6.
                lock->setLocalZOrder(5);
                lock->setName("pet-passive-lock");
            }
        }
        // Placed outside the condition, so a skill still locked can be tapped for its information
        // too.
        touch(passive[i], cocos2d::Size(96, 96), cocos2d::Vec2(x, -113));
    }
}

} // namespace qarn::pet
