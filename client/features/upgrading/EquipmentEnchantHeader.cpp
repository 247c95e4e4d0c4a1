// The header: the piece with the level the selection reaches, its name and stars, the stats before
// and after, the base stats and the activation block, with the reveal after a successful enchant.
#include "features/upgrading/EnchantDrawing.h"
#include "features/upgrading/EquipmentEnchantDialog.h"

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/NodeFit.h"

namespace qarn::inventory {

using enchant::design;
using enchant::imagePath;

namespace {

// The anchor is the middle of the left edge, so the x passed in is where the text starts, whatever
// its length. Returns null when no label could be made, which callers check before styling it.
cocos2d::Label* statLabel(cocos2d::Node* parent, const std::string& text, float size, const cocos2d::Vec2& position,
                          const cocos2d::Color3B& color, int z)
{
    cocos2d::Label* label = enchant::createEnchantLabel(text, size);
    if (label == nullptr)
        return nullptr;
    label->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
    label->setPosition(position);
    label->setTextColor(cocos2d::Color4B(color));
    parent->addChild(label, z);
    return label;
}

// Font size, pitch and first y of a column of n lines.
struct Column {
    // Nominal text size; createEnchantLabel() handles the sharper rendering behind it.
    float size;
    float pitch;
    float firstY;
};
// Picks a large layout for up to two lines and a compact one from three on. With (69, 61, 56), one
// line sits at 69, two at 61 and 80, and three at 56, 69 and 82 in the smaller size. An empty list
// gets the single-line layout, but the callers' loops then draw nothing.
Column column(std::size_t n, float one, float two, float more)
{
    return n < 3 ? Column{15, 19, n <= 1 ? one : two} : Column{12, 13, more};
}

} // namespace

// Draws the whole header from the present state and expects _header to be empty, which rebuild()
// sees to. A picture that can't be loaded is skipped and the rest is still drawn.
void EquipmentEnchantDialog::renderEquipmentHeader()
{
    if (_header == nullptr)
        return;
    const PreviewState preview = calculatePreviewState();
    // After an enchant the real level is shown; otherwise the level that the selection would
    // reach. The icon and the row of stars both use this value, so they can't disagree.
    const int32_t shownLevel = _showComparison ? _current.level : preview.level;
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    if (cocos2d::Sprite* backing = createSprite(imagePath("img10401"))) {
        ui::stretch(backing, 72, 72);
        backing->setPosition(design(84, 59));
        _header->addChild(backing, 1);
    }
    ui::CollectionSlotData slot = ui::collectionSlotData(_equipment);
    // Overrides the piece's own star value, so the icon follows the preview while materials are
    // being selected.
    slot.star = shownLevel;
    ui::addCollectionSlotVisual(_header, slot, 68, design(84, 59), loader, 2);
    if (cocos2d::MenuItem* chooser = createImageButton(imagePath("img7328"), 94, design(84, 129),
                                                       [this] { showEquipmentChooser(); }, _header)) {
        chooser->setName("equipment-enchant-chooser");
        enchant::addCaption(chooser, createSprite(imagePath("img9008")), 0.72f);
    }
    auto* separator = cocos2d::LayerColor::create(cocos2d::Color4B(177, 142, 91, 72), 1, 118);
    separator->setPosition(design(151, 138));
    _header->addChild(separator, 1);
    if (cocos2d::Sprite* bar = createSprite(imagePath("img10402"))) {
        ui::stretch(bar, 430, 30);
        bar->setPosition(design(372, 36));
        _header->addChild(bar, 1);
    }
    // A piece without a name gets a general localized title, so the stars still have a label to
    // line up behind.
    const std::string name =
        _equipment.name.empty() ? localization::localVi[localization::vi::kEnchantEquipment] : _equipment.name;
    cocos2d::Label* title = statLabel(_header, name, 17, design(180, 36), cocos2d::Color3B(235, 195, 55), 2);
    if (title) {
        title->enableOutline(cocos2d::Color4B(60, 40, 20, 220), 2);
        title->setName("equipment-enchant-name");
        // Content size ignores scale, and these labels are drawn at half scale, so the width is
        // multiplied back. A content width of 200 at scale 0.5 takes 100 units, which puts the
        // first star at 180 + 100 + 15 = 295 and the next ones at 313 and 331.
        const float firstX = 180 + title->getContentSize().width * title->getScale() + 15;
        const int32_t stars = ui::equipmentVisibleStarCount(shownLevel);
        cocos2d::Sprite* last = nullptr;
        for (int32_t i = 0; i < stars; ++i)
            if (cocos2d::Sprite* star = createSprite(imagePath(ui::equipmentStarTierAsset(shownLevel)))) {
                ui::fitWidth(star, 20);
                star->setPosition(design(firstX + 18.0f * i, 36));
                star->setName("equipment-enchant-star");
                _header->addChild(star, 2);
                // Ends up as the last star that was really created, so a missing picture leaves it
                // null and skips the animation.
                last = star;
            }
        if (last && _animateHeader) {
            // fitWidth() has already set the scale that gives the star its width of 20. It is read
            // before being enlarged, so the animation lands back on exactly that size.
            const float fitted = last->getScale();
            last->setOpacity(0);
            last->setScale(fitted * 1.8f);
            last->runAction(cocos2d::Spawn::create(cocos2d::FadeIn::create(0.24f),
                                                   cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.3f, fitted)),
                                                   nullptr));
        }
    }
    renderStatLines(_animateHeader);
    const auto base = parseStatLines(_equipment.equipmentBaseStats);
    // Same layout rule as the upper stats, with its own starting heights for the lower half of the
    // header.
    const Column baseColumn = column(base.size(), 126, 118, 113);
    for (std::size_t j = 0; j < base.size(); ++j)
        statLabel(_header, statText(base[j]), baseColumn.size, design(166, baseColumn.firstY + j * baseColumn.pitch),
                  cocos2d::Color3B(75, 52, 42), 2);
    // The piece is drawn a second time, smaller, as the copy that activation asks for. Level and
    // star are replaced so this icon doesn't repeat the state of the main one.
    ui::CollectionSlotData small = ui::collectionSlotData(_equipment);
    small.level = -1;
    small.star = 0;
    ui::addCollectionSlotVisual(_header, small, 42, design(308, 129), loader, 2);
    // Shows only whether a copy exists: two spare copies still read "1/1".
    if (cocos2d::Label* count = enchant::createEnchantLabel(std::string(activationCopy() ? "1" : "0") + "/1", 11)) {
        count->setAnchorPoint(cocos2d::Vec2(1, 0));
        count->setPosition(design(308, 129) + cocos2d::Vec2(19, -21));
        count->enableOutline(cocos2d::Color4B(20, 20, 20, 255), 2);
        count->setName("equipment-enchant-activation-count");
        _header->addChild(count, 4);
    }
    // Uses the present level and not the previewed one, so selecting materials doesn't change this
    // text.
    const std::string milestone = localization::formatText(localization::localVi[localization::vi::kEnchantMilestone],
                                                           activationMilestone(_current.level, _equipment.rankId));
    if (cocos2d::Label* label = enchant::createEnchantLabel(milestone, 15)) {
        label->setPosition(design(518, 94));
        label->setTextColor(cocos2d::Color4B(100, 78, 65, 255));
        label->setName("equipment-enchant-milestone");
        _header->addChild(label, 2);
    }
    // Opens the confirmation with its own mode. The button is drawn whatever the count beside it
    // says.
    if (cocos2d::MenuItem* activate = createImageButton(imagePath("img7705"), 98, design(520, 127),
                                                        [this] { showConfirmation("enchantActivate"); }, _header)) {
        activate->setName("equipment-enchant-enchantActivate");
        enchant::addCaption(activate, createSprite(imagePath("img9964")), 0.36f);
    }
}

// Draws the stats in one or two columns. The left one holds the starting point and is always
// drawn; the right one holds the result of either a finished enchant or the current selection.
void EquipmentEnchantDialog::renderStatLines(bool animate)
{
    const PreviewState preview = calculatePreviewState();
    // A preview column appears only when the selection reaches a higher level and there are stats
    // for it. Materials that merely add progress within the level leave the left column alone.
    const bool comparing = !_showComparison && preview.level > _current.level && !preview.stats.empty();
    const auto left = parseStatLines(_showComparison ? _statsBefore : _equipment.equipmentStats);
    const auto right = parseStatLines(_showComparison ? _equipment.equipmentStats : preview.stats);
    const bool drawRight = _showComparison || comparing;
    // The number of left-hand lines sets the layout for both columns, so each arrow and result
    // stays on the row of its starting value.
    const Column layout = column(left.size(), 69, 61, 56);
    for (std::size_t i = 0; i < left.size(); ++i) {
        const float y = layout.firstY + i * layout.pitch;
        if (cocos2d::Label* label =
                statLabel(_header, statText(left[i]), layout.size, design(166, y), cocos2d::Color3B(75, 52, 42), 2))
            label->setName("equipment-enchant-stat-left");
        // Rows are paired by position, not by the stat they name. A left line without a partner
        // stands alone, and right lines beyond the left count are not drawn.
        if (!drawRight || i >= right.size())
            continue;
        if (cocos2d::Sprite* arrow = createSprite(imagePath("img6518"))) {
            ui::fitWidth(arrow, 23);
            arrow->setPosition(design(272, y));
            _header->addChild(arrow, 3);
            if (animate) {
                // Taken before the arrow is shrunk, as it is the scale that the pop-in has to
                // return to.
                const float fitted = arrow->getScale();
                arrow->setOpacity(0);
                arrow->setScale(fitted * 0.45f);
                // Moves 3 units right and 3 back, so every repeat ends where it began and the
                // arrow finishes on its column.
                auto* sway = cocos2d::Sequence::create(
                    cocos2d::EaseSineInOut::create(cocos2d::MoveBy::create(0.18f, cocos2d::Vec2(3, 0))),
                    cocos2d::EaseSineInOut::create(cocos2d::MoveBy::create(0.18f, cocos2d::Vec2(-3, 0))), nullptr);
                // The sway starts once the longer of the two parallel actions, 0.24 seconds, is
                // over. Two sways of 0.36 seconds follow, so the whole effect takes 0.96 seconds.
                arrow->runAction(cocos2d::Sequence::create(
                    cocos2d::Spawn::create(cocos2d::FadeIn::create(0.18f),
                                           cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.24f, fitted)),
                                           nullptr),
                    cocos2d::Repeat::create(sway, 2), nullptr));
            }
        }
        cocos2d::Label* after =
            statLabel(_header, statText(right[i]), layout.size, design(300, y), cocos2d::Color3B(88, 196, 45), 3);
        if (after == nullptr)
            continue;
        after->enableOutline(cocos2d::Color4B(235, 255, 220, 180), 2);
        after->setName("equipment-enchant-stat-right");
        if (animate) {
            after->setOpacity(0);
            // Starts 9 units to the left, and the relative move below adds the same 9, so the
            // label comes to rest at its laid-out position. Change both numbers together.
            after->setPosition(after->getPosition() - cocos2d::Vec2(9, 0));
            after->runAction(cocos2d::Spawn::create(
                cocos2d::FadeIn::create(0.24f),
                cocos2d::EaseSineOut::create(cocos2d::MoveBy::create(0.24f, cocos2d::Vec2(9, 0))), nullptr));
        }
    }
}

} // namespace qarn::inventory
