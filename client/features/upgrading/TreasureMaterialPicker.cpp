// The material picker of the enhancement dialog: pages of 18 cells with the materials that still
// have a unit for the edited slot, one mark, and the confirm that writes it into the slot.
#include "features/upgrading/EnchantDrawing.h"
#include "features/upgrading/TreasureDrawing.h"
#include "features/upgrading/TreasureEnhanceDialog.h"

#include <algorithm>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIPageView.h"
#include "ui/ViewportLayout.h"

namespace qarn::inventory {

using enchant::imagePath;

namespace {
// Six columns by three rows; the cell positions in renderMaterialSelector depend on this product.
constexpr int kCellsPerPage = 18;
}

// Builds the picker for one slot above the whole dialog. Nothing is written to the slot here; the
// choice stays pending until it is confirmed. A busy dialog or a slot outside 0 to 3 leaves
// everything as it was.
void TreasureEnhanceDialog::openMaterialSelector(int slot)
{
    if (_busy || slot < 0 || slot > 3)
        return;
    // Removes a picker that is still open, so there is one overlay at most. It must come before
    // the next two assignments, because closing resets the slot to -1 and clears the pending
    // selection.
    closeMaterialSelector();
    _selectorSlot = slot;
    // Starting from the slot's present choice shows it marked, and confirming without a tap writes
    // the same choice back.
    _pendingSelection = _selections[slot];
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* overlay = cocos2d::ui::Layout::create();
    overlay->setContentSize(viewport.visible.size);
    overlay->setPosition(viewport.visible.origin);
    overlay->setTouchEnabled(true);
    overlay->setSwallowTouches(true);
    overlay->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    overlay->setBackGroundColor(cocos2d::Color3B(7, 13, 24));
    overlay->setBackGroundColorOpacity(148);
    overlay->setName("treasure-material-picker");
    // At z 40 the overlay lies above the dialog's blocker and panel and takes their touches.
    addChild(overlay, 40);
    _selectorOverlay = overlay;
    const cocos2d::Size safe = viewport.safe.size;
    // The fitted area of 780 by 540 is larger than the background of 759 by 425, because the
    // confirm button sits below the background and the close button at its corner; both have to
    // stay on screen.
    const float scale =
        std::min({1.0f, std::max(0.1f, safe.width - 12) / 780.0f, std::max(0.1f, safe.height - 12) / 540.0f});
    _selectorPanel = cocos2d::Node::create();
    // The safe centre is given in the same space as the overlay's position, but the panel is
    // placed inside the overlay, so the overlay's origin is subtracted. With an origin of (0, 60)
    // a centre of (200, 460) becomes (200, 400).
    _selectorPanel->setPosition(cocos2d::Vec2(viewport.safe.getMidX(), viewport.safe.getMidY()) -
                                viewport.visible.origin);
    overlay->addChild(_selectorPanel, 1);
    if (cocos2d::Sprite* background = createSprite(imagePath("img7907"))) {
        ui::stretch(background, 759, 425);
        _selectorPanel->addChild(background, 1);
    }
    treasure::placeLabel(_selectorPanel, localization::localVi[localization::vi::kTreasurePickerTitle], 28,
                         cocos2d::Vec2(0.5f, 0.5f), cocos2d::Vec2(0, 178), cocos2d::Color3B::WHITE, 3);
    _selectorPages = cocos2d::ui::PageView::create();
    _selectorPages->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    _selectorPages->setBounceEnabled(true);
    _selectorPages->setInertiaScrollEnabled(true);
    _selectorPages->setScrollBarEnabled(false);
    _selectorPages->setClippingEnabled(true);
    _selectorPages->setContentSize(cocos2d::Size(690, 315));
    _selectorPages->setAnchorPoint(cocos2d::Vec2::ZERO);
    // With its anchor at the lower left, the 690 wide page view is centred by x -345. It reaches
    // from y -145 to 170 and so ends below the title at 178.
    _selectorPages->setPosition(cocos2d::Vec2(-345, -145));
    _selectorPages->setName("treasure-material-pages");
    // Swiping changes the page without a rebuild, so the dots have to be redrawn from the page
    // event.
    _selectorPages->addEventListener([this](cocos2d::Ref*, cocos2d::ui::PageView::EventType) { renderDots(); });
    _selectorPanel->addChild(_selectorPages, 2);
    _pageDots = cocos2d::Node::create();
    _pageDots->setPosition(0, -178);
    _selectorPanel->addChild(_pageDots, 4);
    if (cocos2d::MenuItem* close = createImageButton(imagePath("img1356"), 68, cocos2d::Vec2(370, 205),
                                                     [this] { closeMaterialSelector(); }, _selectorPanel))
        close->setName("treasure-material-close");
    if (cocos2d::MenuItem* confirm = createImageButton(imagePath("img7328"), 132, cocos2d::Vec2(0, -248),
                                                       [this] { confirmPendingMaterial(); }, _selectorPanel)) {
        confirm->setName("treasure-material-confirm");
        if (cocos2d::Sprite* title = createSprite(imagePath("img90019"))) {
            ui::fitHeight(title, 25);
            const cocos2d::Size size = confirm->getContentSize();
            // The button is scaled to its width; the title keeps 25 units on screen.
            title->setScale(title->getScale() / std::max(0.01f, confirm->getScale()));
            title->setPosition(size.width / 2, size.height / 2);
            confirm->addChild(title, 2);
        }
    }
    renderMaterialSelector();
    // The panel pops up from 92 percent of its final scale, and the ease overshoots slightly
    // before it settles on the fitted value.
    _selectorPanel->setScale(scale * 0.92f);
    _selectorPanel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, scale)));
}

// Builds all pages afresh from the current materials and the pending selection, also after each
// tap on a cell. It works only while the picker is open, since it needs the pages, the dots and
// the edited slot.
void TreasureEnhanceDialog::renderMaterialSelector()
{
    if (_selectorPages == nullptr)
        return;
    std::vector<network::CharacterInventoryItem> list;
    for (const auto& item : compatibleMaterials())
        if (availableQuantity(item, _selectorSlot) > 0)
            list.push_back(item);
    // Rounds up to whole pages: 18 items give 35 / 18 = 1 page, and 19 give 36 / 18 = 2. An empty
    // list still gets one page, which carries the notice.
    const int pages = std::max<int>(1, static_cast<int>((list.size() + kCellsPerPage - 1) / kCellsPerPage));
    _selectorPages->removeAllPages();
    _pageDots->removeAllChildren();
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    // The rebuild returns to the page with the marked item, so a tap on a later page does not
    // throw the player back. With nothing marked it is the first page.
    int markedPage = 0;
    for (int page = 0; page < pages; ++page) {
        auto* layout = cocos2d::ui::Layout::create();
        layout->setContentSize(_selectorPages->getContentSize());
        for (int j = 0; j < kCellsPerPage; ++j) {
            auto* cell = cocos2d::ui::Layout::create();
            cell->setContentSize(cocos2d::Size(94, 94));
            cell->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            // Cells fill row by row from the top left, 111 apart in x and 104 in y. Cell 7 is in
            // column 1 and row 1, at (178.5, 160).
            cell->setPosition(cocos2d::Vec2(67.5f + 111.0f * (j % 6), 264.0f - 104.0f * (j / 6)));
            layout->addChild(cell, 1);
            const std::size_t index = static_cast<std::size_t>(kCellsPerPage * page + j);
            // Unused places on the last page get an empty frame and no click handler, so the grid
            // keeps its shape.
            if (index >= list.size()) {
                if (cocos2d::Sprite* empty = createSprite(imagePath("img5718"))) {
                    ui::stretch(empty, 94, 94);
                    empty->setPosition(47, 47);
                    cell->addChild(empty);
                }
                continue;
            }
            const network::CharacterInventoryItem& entry = list[index];
            cell->setName("treasure-material-cell-" + std::to_string(index));
            cell->setTouchEnabled(true);
            // Cells let touches through so that a drag beginning on a cell can still turn the
            // page.
            cell->setSwallowTouches(false);
            // The ids are copied because the list is local to this call, while the handler runs
            // long after it has gone.
            const int64_t id = entry.id;
            const int32_t templateId = entry.templateId;
            cell->addClickEventListener([this, id, templateId](cocos2d::Ref*) {
                audio::AudioService::instance().playUiClick();
                // Stays the last statement of the handler: it rebuilds the pages and thereby
                // removes the cell that was tapped.
                selectPendingMaterial(id, templateId);
            });
            ui::CollectionSlotData data = ui::collectionSlotData(entry);
            // Items with a negative level show how many units are left for this slot, which can be
            // fewer than the stack holds.
            if (data.level < 0)
                data.quantityText = std::to_string(availableQuantity(entry, _selectorSlot));
            ui::addCollectionSlotVisual(cell, data, 94, cocos2d::Vec2(47, 47), loader, 1);
            if (_pendingSelection.names(entry)) {
                markedPage = page;
                if (cocos2d::Sprite* marker = createSprite(imagePath("img7916"))) {
                    ui::stretch(marker, 79, 68);
                    marker->setPosition(47, 47);
                    marker->setName("treasure-material-marker");
                    cell->addChild(marker, 8);
                }
            }
        }
        if (list.empty())
            if (cocos2d::Label* none = treasure::placeLabel(
                    layout, localization::localVi[localization::vi::kTreasureNoMaterials], 23,
                    cocos2d::Vec2(0.5f, 0.5f), cocos2d::Vec2(345, 155), cocos2d::Color3B(140, 96, 65), 3))
                none->setName("treasure-material-none");
        _selectorPages->addPage(layout);
    }
    // Must follow the loop, since a page can only be chosen once it has been added.
    _selectorPages->setCurrentPageIndex(markedPage);
    renderDots();
}

void TreasureEnhanceDialog::renderDots()
{
    if (_selectorPages == nullptr || _pageDots == nullptr)
        return;
    _pageDots->removeAllChildren();
    // The old dots are already removed at this point, so a list that shrinks to a single page ends
    // up without dots.
    const int pages = static_cast<int>(_selectorPages->getItems().size());
    if (pages < 2)
        return;
    const int current = static_cast<int>(_selectorPages->getCurrentPageIndex());
    for (int k = 0; k < pages; ++k) {
        cocos2d::Sprite* dot =
            createSprite(k == current ? "/assets/kernal/page-current.bin" : "/assets/kernal/page-other.bin");
        if (dot == nullptr)
            continue;
        ui::fitWidth(dot, 17);
        // Spaces the dots 26 apart around the centre. Three pages start at (1 - 3) * 13 = -26 and
        // give -26, 0 and 26; two give -13 and 13.
        dot->setPosition((1.0f - pages) * 13 + 26.0f * k, 0);
        dot->setName(k == current ? "treasure-page-current" : "treasure-page-other");
        _pageDots->addChild(dot);
    }
}

// Works as a toggle: tapping the marked material removes the mark, and tapping another one moves
// it. Item id and template id must both match to count as the same. The slot itself does not
// change yet.
void TreasureEnhanceDialog::selectPendingMaterial(int64_t itemId, int32_t templateId)
{
    const MaterialSelection pair{itemId, templateId};
    if (pair == _pendingSelection)
        _pendingSelection.clear();
    else
        _pendingSelection = pair;
    renderMaterialSelector();
}

void TreasureEnhanceDialog::confirmPendingMaterial()
{
    if (_selectorSlot < 0 || _selectorSlot > 3)
        return;
    // Copied before the picker closes, because closing clears the pending selection and the slot
    // number. With no mark this writes an empty selection, which is how a slot is emptied by hand.
    _selections[_selectorSlot] = _pendingSelection;
    closeMaterialSelector();
    refreshMaterialSlots();
    refreshSelectionSummary();
}

// Drops the picker together with any unconfirmed mark. May be called when none is open, as
// openMaterialSelector does; it then only resets the fields.
void TreasureEnhanceDialog::closeMaterialSelector()
{
    if (_selectorOverlay)
        _selectorOverlay->removeFromParent();
    // The panel, pages and dots are all descendants of the overlay, so their pointers lose their
    // nodes along with it. The null pages also make later render calls return at once.
    _selectorOverlay = nullptr;
    _selectorPanel = nullptr;
    _selectorPages = nullptr;
    _pageDots = nullptr;
    _selectorSlot = -1;
    _pendingSelection.clear();
}

} // namespace qarn::inventory
