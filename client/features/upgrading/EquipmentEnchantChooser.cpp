// The chooser: every piece of the equipment bags, best first, two rows a line with their wearers,
// and a strip of one slot per template. A pick switches the dialog; nothing is sent.
#include "features/upgrading/EnchantDrawing.h"
#include "features/upgrading/EquipmentEnchantDialog.h"

#include <algorithm>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "localization/LocalizedText.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/EquipmentOwnerName.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::inventory {

using enchant::imagePath;

namespace {

// Anchored at the lower left, so corner is the view's bottom-left point in the panel. The list
// covers y 200 to 565 and the strip y 32 to 164, which keeps them apart and below the title at
// 605.
cocos2d::ui::ScrollView* chooserScroll(cocos2d::ui::ScrollView::Direction direction, const cocos2d::Size& size,
                                       const cocos2d::Vec2& corner, bool bounce)
{
    auto* scroll = cocos2d::ui::ScrollView::create();
    scroll->setDirection(direction);
    scroll->setContentSize(size);
    scroll->setAnchorPoint(cocos2d::Vec2::ZERO);
    scroll->setPosition(corner);
    scroll->setScrollBarEnabled(false);
    scroll->setBounceEnabled(bounce);
    scroll->setInertiaScrollEnabled(true);
    scroll->setClippingEnabled(true);
    scroll->setTouchEnabled(true);
    scroll->setSwallowTouches(true);
    return scroll;
}

} // namespace

// Builds the whole chooser anew from the current profile at each opening, so a change to the
// profile while it is open does not show in it. The pointers gathered here lead into _profile and
// are used during this call alone; what a button needs later is copied.
void EquipmentEnchantDialog::showEquipmentChooser()
{
    // A second chooser would overwrite _chooser and leave the first one on screen with nothing to
    // remove it.
    if (_busy || _chooser)
        return;
    std::vector<const network::CharacterInventoryItem*> list;
    for (const auto& bag : _profile.inventories)
        if (bag.type == "equipment")
            for (const auto& item : bag.items)
                if (item.type == 1)
                    list.push_back(&item);
    // Enchant level outweighs rank, and rank outweighs level: a +5 piece of rank 3 comes before a
    // +4 piece of rank 7. Full ties keep their bag order because the sort is stable.
    std::stable_sort(list.begin(), list.end(), [](const auto* a, const auto* b) {
        if (a->enchantLevel != b->enchantLevel)
            return a->enchantLevel > b->enchantLevel;
        if (a->rankId != b->rankId)
            return a->rankId > b->rankId;
        return a->level > b->level;
    });
    // The list is already sorted, so the first piece met of a template is its best one, and that
    // is the piece the strip shows.
    std::vector<const network::CharacterInventoryItem*> strip;
    for (const auto* item : list)
        if (std::none_of(strip.begin(), strip.end(), [item](const auto* s) { return s->templateId == item->templateId; }))
            strip.push_back(item);

    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* overlay = cocos2d::ui::Layout::create();
    overlay->setContentSize(viewport.visible.size);
    overlay->setPosition(viewport.visible.origin);
    // The overlay spans the visible area and swallows touches, so the dialog beneath cannot be
    // used while the chooser is open. It gets no tap handler here: tapping beside the panel does
    // not close it.
    overlay->setTouchEnabled(true);
    overlay->setSwallowTouches(true);
    overlay->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    overlay->setBackGroundColor(cocos2d::Color3B(7, 13, 24));
    overlay->setBackGroundColorOpacity(148);
    overlay->setName("equipment-enchant-chooser");
    addChild(overlay, 30);
    _chooser = overlay;

    const cocos2d::Size safe = viewport.safe.size;
    // Fits the fixed 1100 x 660 panel into the safe area with 12 units to spare, enlarged at most
    // 1.2 times. A safe area of 1280 x 720 gives min(1268 / 1100, 708 / 660), about 1.07. The
    // floor of 0.1 keeps the scale positive on a tiny area.
    const float scale = std::min(1.2f, std::min(std::max(0.1f, safe.width - 12) / 1100.0f,
                                                std::max(0.1f, safe.height - 12) / 660.0f));
    auto* panel = cocos2d::ui::Layout::create();
    panel->setContentSize(cocos2d::Size(1100, 660));
    panel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // The safe area's centre is in the viewport's coordinates, while the overlay itself sits at
    // the visible origin, so that origin is subtracted to get a position inside the overlay.
    panel->setPosition(cocos2d::Vec2(viewport.safe.getMidX(), viewport.safe.getMidY()) - viewport.visible.origin);
    panel->setTouchEnabled(true);
    panel->setSwallowTouches(true);
    panel->setName("equipment-enchant-chooser-panel");
    overlay->addChild(panel, 1);
    // Art that does not load is left out and the rest of the panel is still built; the other
    // sprites and labels below are guarded the same way.
    if (cocos2d::Sprite* background = createSprite(imagePath("img7323"))) {
        ui::stretch(background, 1080, 640);
        background->setPosition(550, 330);
        panel->addChild(background, 0);
    }
    if (cocos2d::Label* title =
            enchant::createEnchantLabel(localization::localVi[localization::vi::kEnchantEquipment], 30)) {
        title->setPosition(550, 605);
        panel->addChild(title, 2);
    }
    createImageButton(imagePath("img1356"), 64, cocos2d::Vec2(1060, 624), [this] { closeEquipmentChooser(); }, panel);

    auto* rows = chooserScroll(cocos2d::ui::ScrollView::Direction::VERTICAL, cocos2d::Size(1000, 365),
                               cocos2d::Vec2(50, 200), true);
    rows->setName("equipment-enchant-chooser-list");
    panel->addChild(rows, 2);
    // Adding one before halving rounds an odd count up: 5 pieces need 3 lines, or 420. Short lists
    // keep the view's own height of 365, so their lines start at the top and not at the bottom.
    const float innerHeight = std::max(365.0f, static_cast<float>((list.size() + 1) / 2) * 140.0f);
    rows->setInnerContainerSize(cocos2d::Size(1000, innerHeight));
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    const std::string none = localization::localVi[localization::vi::kEquipmentOwnerNone];
    const std::string prefix = localization::localVi[localization::vi::kEquipmentOwnerPetPrefix];
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A copy, because the select button's callback runs long after this call, when a pointer
        // into the profile's bags might no longer be valid.
        const network::CharacterInventoryItem chosen = *list[i];
        auto* row = cocos2d::Node::create();
        // The y axis points up, so lines are counted down from the inner height. With a height of
        // 420, piece 3 lands in the right column at (500, 140), the second line from the top.
        row->setPosition((i % 2) * 500.0f, innerHeight - (i / 2 + 1) * 140.0f);
        row->setName("equipment-enchant-chooser-row");
        rows->getInnerContainer()->addChild(row, 1);
        if (cocos2d::Sprite* backing = createSprite(imagePath("img7369"))) {
            ui::stretch(backing, 485, 130);
            backing->setPosition(245, 70);
            row->addChild(backing, 0);
        }
        ui::addCollectionSlotVisual(row, ui::collectionSlotData(chosen), 98, cocos2d::Vec2(60, 70), loader, 1);
        if (cocos2d::Label* name = enchant::createEnchantLabel(chosen.name, 26)) {
            name->setDimensions(470, 72);
            name->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
            name->setTextColor(cocos2d::Color4B(109, 81, 71, 255));
            name->setPosition(240, 103);
            row->addChild(name, 2);
        }
        // The wearer is looked up by petId among the profile's pets; the two texts, fetched once
        // before the loop, serve for an unworn piece and as the prefix of a pet's name.
        const ui::EquipmentOwnerName owner = ui::equipmentOwnerName(_profile.pets, chosen.petId, none, prefix);
        if (cocos2d::Label* wearer = enchant::createEnchantLabel(owner.name, 22)) {
            wearer->setDimensions(396, 64);
            wearer->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
            wearer->setPosition(275, 65);
            wearer->setName("equipment-enchant-chooser-wearer");
            ui::applyEquipmentOwnerNameStyle(wearer, owner, 4);
            row->addChild(wearer, 2);
        }
        cocos2d::MenuItem* select = createImageButton(imagePath("img10998"), 100, cocos2d::Vec2(425, 70),
                                                      [this, chosen] {
                                                          // The chooser goes first, so _chooser is already
                                                          // null when the dialog takes the new piece. The
                                                          // profile passed on is the one the dialog already
                                                          // holds.
                                                          closeEquipmentChooser();
                                                          setEquipment(_profile, chosen);
                                                      },
                                                      row);
        if (select) {
            select->setName("equipment-enchant-chooser-select");
            if (cocos2d::Sprite* caption = createSprite(imagePath("img90030"))) {
                const cocos2d::Size size = select->getContentSize();
                // Sized from the button's own content size, so the caption follows the art: a 200
                // x 100 button gets a caption of 144 x 30.
                ui::stretch(caption, size.width * 0.72f, size.height * 0.3f);
                caption->setPosition(size.width / 2, size.height / 2);
                select->addChild(caption, 2);
            }
        }
    }
    rows->jumpToTop();

    // The strip is for display: its slots get no select button, so a piece is picked from the list
    // above.
    auto* band = chooserScroll(cocos2d::ui::ScrollView::Direction::HORIZONTAL, cocos2d::Size(1000, 132),
                               cocos2d::Vec2(50, 32), false);
    band->setName("equipment-enchant-chooser-strip");
    panel->addChild(band, 2);
    // A slot takes 122 units, 112 for the picture and 10 for the gap. Eight slots need 976 and
    // keep the view's 1000, nine need 1098 and make the strip scroll.
    band->setInnerContainerSize(cocos2d::Size(std::max(1000.0f, strip.size() * 122.0f), 132));
    for (std::size_t k = 0; k < strip.size(); ++k)
        ui::addCollectionSlotVisual(band->getInnerContainer(), ui::collectionSlotData(*strip[k]), 112,
                                    cocos2d::Vec2(61 + 122.0f * k, 66), loader, 1);
    band->jumpToLeft();

    // The panel opens at 92% of its final scale and grows in 0.16 seconds, passing the target
    // slightly before it settles. The final value must be the fitted scale, not 1, or the panel
    // could outgrow the safe area.
    panel->setScale(scale * 0.92f);
    panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, scale)));
}

// Used by the close button and by a pick, and harmless when no chooser is open.
void EquipmentEnchantDialog::closeEquipmentChooser()
{
    if (_chooser == nullptr)
        return;
    cocos2d::Node* chooser = _chooser;
    // Cleared before the removal, so the field does not point at a removed node and
    // showEquipmentChooser can open a new one. Removing the overlay takes the panel, the list and
    // the strip with it.
    _chooser = nullptr;
    chooser->removeFromParent();
}

} // namespace qarn::inventory
