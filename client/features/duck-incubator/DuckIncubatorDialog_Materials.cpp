// The incubator's material side: the slots and the result preview, the paged selector of pets or
// duck cards, and auto selection.
#include "features/duck-incubator/DuckIncubatorDialog.h"

#include <algorithm>
#include <map>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "core/audio/AudioService.h"
#include "features/duck-incubator/DuckAssets.h"
#include "localization/LocalizedText.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DeferredCascade.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIPageView.h"
#include "ui/ViewportLayout.h"

namespace qarn::duck_incubator {
namespace {

using cocos2d::Vec2;
namespace vi = localization::vi;

// Eighteen cells are six columns by three rows, the grid that cellPosition lays out, so the two
// must change together. The last cell, i = 17, lands at (622.5, 56); with half a cell of 42 on
// each side it still fits the 690 by 315 page.
constexpr int kCellsPerPage = 18;
constexpr float kCellSize = 84;
const cocos2d::Size kPageSize(690, 315);

// Gives the centre of a cell in page coordinates, filling rows from the top left. Integer division
// picks the row and the remainder the column: i = 7 is column 1, row 1, which gives (178.5, 160).
Vec2 cellPosition(int i) { return Vec2(67.5f + 111.f * (i % 6), 264.f - 104.f * (i / 6)); }

// An icon id of 1 or more wins and the template id is the fallback. The clamp keeps a negative
// template id from reaching iconPath, which then gets 0.
std::string itemIconPath(const network::CharacterInventoryItem& item)
{
    return iconPath(std::max(0, item.iconId >= 1 ? item.iconId : item.templateId));
}

// The shared slot data puts "iconPet" under the icon folder even when it is a whole path already.
ui::CollectionSlotData petSlotData(const network::CharacterPet& pet)
{
    ui::CollectionSlotData data = ui::collectionSlotData(pet, false);
    data.iconPath = petIconPath(pet);
    return data;
}

// With a negative level the quantity text becomes 1, because a machine slot stands for a single
// card however many the inventory entry holds. The selector does not use this helper, since it
// shows a count of its own.
ui::CollectionSlotData itemSlotData(const network::CharacterInventoryItem& item)
{
    ui::CollectionSlotData data = ui::collectionSlotData(item);
    if (data.level < 0)
        data.quantityText = "1";
    return data;
}

} // namespace

// Redraws the slots of the current tab from the selected ids, so any change to those ids has to be
// followed by this call. The order matters: clearHatchPreview resets animating, and
// refreshResultPreview at the end would draw nothing while that flag is still set.
void DuckIncubatorDialog::refreshMaterialSlots()
{
    clearHatchPreview();
    // In both branches an id of 0 marks an empty slot and skips the lookup. The null pointer that
    // results makes the renderer draw the empty frame with its plus sign.
    if (tab == Tab::Fuse) {
        for (int i = 0; i < 6; ++i)
            renderMaterialItemSlot(fuseSlotNodes[i],
                                   selectedCardIds[i] ? findInventoryItem(profile, selectedCardIds[i]) : nullptr);
    } else {
        renderMaterialSlot(hatchAnchorA, selectedPetIds[0] ? findPet(profile, selectedPetIds[0]) : nullptr);
        renderMaterialSlot(hatchAnchorB, selectedPetIds[1] ? findPet(profile, selectedPetIds[1]) : nullptr);
    }
    refreshCurrency();
    refreshResultPreview();
}

// Rebuilds the slot from nothing, so it can be called repeatedly on the same node. The frame lies
// at z 1, the pet or the empty picture at 2 and the plus sign at 3. An image that cannot be
// created just leaves its layer out.
void DuckIncubatorDialog::renderMaterialSlot(cocos2d::Node* node, const network::CharacterPet* pet)
{
    if (!node)
        return;
    node->removeAllChildren();
    if (cocos2d::Sprite* frame = createSprite(imagePath("img10005"))) {
        ui::stretch(frame, 101, 101);
        node->addChild(frame, 1);
    }
    auto loader = [this](const std::string& path) { return createSprite(path); };
    if (pet) {
        // The rank effect is attached to the visual after it is built, so it is skipped when no
        // visual comes back; the slot counts as drawn either way.
        if (auto* visual = ui::addCollectionSlotVisual(node, petSlotData(*pet), 94, Vec2::ZERO,
                                                       loader, 2))
            visual->ensurePetRankEffect(ui::PetFrameLayout::Compact);
        return;
    }
    if (cocos2d::Sprite* empty = createSprite(imagePath("img10002"))) {
        ui::stretch(empty, 88, 88);
        node->addChild(empty, 2);
    }
    if (cocos2d::Sprite* plus = createSprite(imagePath("img7311"))) {
        ui::stretch(plus, 48, 48);
        node->addChild(plus, 3);
    }
}

// A missing item is handed to renderMaterialSlot, so both tabs share one look for an empty slot.
// When an item is given the node must exist, because only the empty path tests it.
void DuckIncubatorDialog::renderMaterialItemSlot(cocos2d::Node* node, const network::CharacterInventoryItem* item)
{
    if (!item) {
        renderMaterialSlot(node, nullptr);
        return;
    }
    node->removeAllChildren();
    if (cocos2d::Sprite* frame = createSprite(imagePath("img10005"))) {
        ui::stretch(frame, 101, 101);
        node->addChild(frame, 1);
    }
    ui::addCollectionSlotVisual(node, itemSlotData(*item), 94, Vec2::ZERO,
                                [this](const std::string& path) { return createSprite(path); }, 2);
}

// Shows what the current selection would produce, using nearly the same conditions as
// startHatchPreview and startFusePreview. A change to what those accept belongs here too, or the
// preview would promise a result that the button refuses.
void DuckIncubatorDialog::refreshResultPreview()
{
    if (!resultNode)
        return;
    if (resultPreview)
        resultPreview->removeFromParent();
    // The pointer is cleared before the animating check, so an early return cannot leave it aimed
    // at a node that has just been removed.
    resultPreview = nullptr;
    if (animating)
        return;
    int32_t previewed = 0;
    if (tab == Tab::Fuse) {
        const int32_t first = selectedCardIds[0];
        const auto row = previewRuleForCard(first);
        // Six empty slots are also all the same, with first equal to 0, so this test alone does
        // not prove that a card was chosen. Rejecting that case is left to the rule and quantity
        // tests below.
        const bool allSame = std::all_of(selectedCardIds.begin(), selectedCardIds.end(),
                                         [first](int32_t id) { return id == first; });
        // Equal ids in six slots do not prove that six cards are still owned, as the profile can
        // be replaced after they were chosen. The quantity is therefore read from the inventory
        // again.
        if (row && row->fuseResultCardTemplateId > 0 && allSame && inventoryQuantity(profile, first) >= 6)
            previewed = row->fuseResultCardTemplateId;
    } else {
        const network::CharacterPet* a = findPet(profile, selectedPetIds[0]);
        const network::CharacterPet* b = findPet(profile, selectedPetIds[1]);
        // Both slots could name the same pet, so the ids are compared as well as the ranks. Pets
        // in the formation or with equipped items give no preview, just as they are refused when
        // the hatch starts.
        if (a && b && a->id != b->id && a->rank == b->rank && !isFormationPet(profile, *a) &&
            !isFormationPet(profile, *b) && !hasEquippedItem(*a) && !hasEquippedItem(*b)) {
            if (const auto row = previewRuleForRank(a->rank))
                previewed = row->cardTemplateId;
        }
    }
    if (previewed <= 0)
        return;
    // If the player already owns the resulting card, its inventory entry supplies the look of the
    // slot. Otherwise blank slot data is used, and the icon is derived from the template id alone.
    const network::CharacterInventoryItem* owned = findInventoryItem(profile, previewed);
    ui::CollectionSlotData data = owned ? itemSlotData(*owned) : ui::CollectionSlotData();
    data.templateId = previewed;
    data.iconPath = owned ? itemIconPath(*owned) : iconPath(previewed);
    resultPreview = cocos2d::Node::create();
    resultPreview->setName("duck-incubator-result-preview");
    resultNode->addChild(resultPreview, 3);
    ui::addCollectionSlotVisual(resultPreview, data, 108, Vec2::ZERO,
                                [this](const std::string& path) { return createSprite(path); }, 1);
}

// Empties the selection of both tabs but leaves the drawn slots as they are. The callers follow it
// with refreshMaterialSlots to bring the picture back in line.
void DuckIncubatorDialog::clearMaterialIds()
{
    selectedPetIds = {0, 0};
    selectedCardIds = {0, 0, 0, 0, 0, 0};
}

// Opens the selector for one slot: two slots exist when hatching, six when fusing, and an index
// outside that range is ignored. Nothing is written to the slot until confirmPendingMaterialPet
// runs.
void DuckIncubatorDialog::openPetSelector(int slot)
{
    const int slots = tab == Tab::Hatch ? 2 : 6;
    if (slot < 0 || slot >= slots)
        return;
    // A selector that is still open is closed first. This must come before the assignments below,
    // because closing sets selectorSlot to -1 and pendingSelectionId to 0.
    closePetSelector();
    selectorSlot = slot;
    // The choice starts as the slot's present content, so confirming at once changes nothing and
    // tapping the highlighted cell clears it. For hatching the value is a pet id, for fusing a
    // card template id.
    pendingSelectionId = tab == Tab::Hatch ? selectedPetIds[slot] : selectedCardIds[slot];
    selectorPage = 0;

    const ui::ViewportLayout viewport = ui::currentViewport();
    selectorLayer = cocos2d::Node::create();
    selectorLayer->setName(kSelectorName);
    selectorLayer->setPosition(-42, 15);
    panel->addChild(selectorLayer, 40);
    // The lower bound keeps the two divisions below from blowing up on a zero or tiny scale.
    const float scale = std::max(0.1f, baseScale);
    auto* dim = cocos2d::ui::Layout::create();
    // Dividing by the scale undoes the one the layer inherits, so the dim area covers the visible
    // screen with a margin. At scale 0.5 a visible width of 960 becomes 1920 + 160 = 2080 units.
    dim->setContentSize(cocos2d::Size(viewport.visible.size.width / scale + 160, viewport.visible.size.height / scale + 160));
    dim->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The converted centre is in the panel's space while dim is a child of selectorLayer, so the
    // layer's own offset of (-42, 15) is taken off again.
    dim->setPosition(panel->convertToNodeSpace(viewport.visibleCenter) - Vec2(-42, 15));
    dim->setTouchEnabled(true);
    // Swallowing touches keeps taps beside the selector from reaching the machine underneath.
    dim->setSwallowTouches(true);
    dim->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    dim->setBackGroundColor(cocos2d::Color3B(7, 13, 24));
    dim->setBackGroundColorOpacity(148);
    selectorLayer->addChild(dim, 0);
    if (cocos2d::Sprite* frame = createSprite(imagePath("img7907"))) {
        ui::stretch(frame, 759, 425);
        selectorLayer->addChild(frame, 1);
    }
    selectorPages = cocos2d::ui::PageView::create();
    selectorPages->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    selectorPages->setBounceEnabled(true);
    selectorPages->setInertiaScrollEnabled(true);
    selectorPages->setScrollBarEnabled(false);
    selectorPages->setClippingEnabled(true);
    selectorPages->setContentSize(kPageSize);
    selectorPages->setAnchorPoint(Vec2::ZERO);
    selectorPages->setPosition(Vec2(-345, -145));
    // PageView has its own addEventListener overload for page turning; the cast picks the one
    // inherited from ScrollView, which reports the end of a scroll.
    selectorPages->addEventListener(static_cast<cocos2d::ui::ScrollView::ccScrollViewCallback>(
        [this](cocos2d::Ref*, cocos2d::ui::ScrollView::EventType type) {
            // Waiting for the end of the scroll means the dots change once per movement and not
            // while a drag is under way. The pointer is tested because closePetSelector clears it.
            if (type != cocos2d::ui::ScrollView::EventType::AUTOSCROLL_ENDED || !selectorPages)
                return;
            selectorPage = static_cast<int32_t>(selectorPages->getCurrentPageIndex());
            refreshSelectorPageDots();
        }));
    selectorLayer->addChild(selectorPages, 2);
    selectorDots = cocos2d::Node::create();
    selectorDots->setPosition(0, -180);
    selectorLayer->addChild(selectorDots, 4);
    createImageButton(imagePath("img1356"), 68, Vec2(370, 205), [this] { closePetSelector(); }, selectorLayer);
    if (auto* confirm = createImageButton(imagePath("img7328"), 138, Vec2(0, -260),
                                          [this] { confirmPendingMaterialPet(); }, selectorLayer)) {
        if (cocos2d::Sprite* caption = createSprite(imagePath("img90019"))) {
            const cocos2d::Size size = confirm->getContentSize();
            // The caption is a child of the button and inherits its scale, so that scale is
            // divided out to get a height of 26. With a button scale of 0.5 and an image 52 high
            // the factor is 1, and 52 times 0.5 is 26 again.
            if (caption->getContentSize().height > 0)
                caption->setScale(26.f / confirm->getScaleY() / caption->getContentSize().height);
            caption->setPosition(size.width / 2, size.height / 2);
            confirm->addChild(caption, 2);
        }
    }
    // The cells can be filled only now: renderPetSelector returns at once while selectorPages is
    // null, and the dots need selectorDots.
    renderPetSelector();
    selectorLayer->setScale(0.92f);
    selectorLayer->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, 1.f)));
}

// Also works when no selector is open, which openPetSelector relies on. Removing the layer takes
// the pages and dots with it, so their pointers are cleared too; other methods test them for null
// to see whether the selector is there.
void DuckIncubatorDialog::closePetSelector()
{
    if (selectorLayer)
        selectorLayer->removeFromParent();
    selectorLayer = nullptr;
    selectorPages = nullptr;
    selectorDots = nullptr;
    selectorSlot = -1;
    pendingSelectionId = 0;
    selectorPage = 0;
    selectorPageCount = 1;
    // A tap may have queued a redraw for the next tick. It is cancelled here so that it does not
    // run for a closed selector or for one opened right afterwards.
    getScheduler()->unschedule(kSelectorRefreshKey, this);
}

// Builds the pages for either kind of candidate and leaves the content of a filled cell to render.
// The caller must have checked selectorPages. Cells without a candidate get the empty picture, so
// the last page still shows a full grid.
template <typename Candidate, typename Render>
void DuckIncubatorDialog::renderSelectorPages(const std::vector<Candidate>& candidates, const char* emptyCellImage,
                                              const std::string& emptyText, Render render)
{
    const int count = static_cast<int>(candidates.size());
    // Rounds up and keeps at least one page: 18 candidates give 1 page, 19 give 2, and 0 still
    // gives 1 so there is a page to carry the empty text.
    selectorPageCount = std::max(1, (count + kCellsPerPage - 1) / kCellsPerPage);
    // The list can be shorter than at the last drawing. If it falls from 19 to 18 entries while
    // page 1 is open, the page index drops to 0.
    selectorPage = std::clamp(selectorPage, 0, selectorPageCount - 1);
    selectorPages->removeAllPages();
    {
        // Each page added would cascade colour and opacity over every page before it: once at the end.
        ui::DeferredCascade once(selectorPages);
        for (int page = 0; page < selectorPageCount; ++page) {
            auto* layout = cocos2d::ui::Layout::create();
            layout->setContentSize(kPageSize);
            {
                // Each cell added would cascade over the cells before it: the page cascades once,
                // after the page view.
                const ui::DeferredCascade cells(layout, once);
                for (int i = 0; i < kCellsPerPage; ++i) {
                    const int index = page * kCellsPerPage + i;
                    auto* cell = cocos2d::ui::Layout::create();
                    cell->setContentSize(cocos2d::Size(kCellSize, kCellSize));
                    cell->setAnchorPoint(Vec2(0.5f, 0.5f));
                    cell->setPosition(cellPosition(i));
                    layout->addChild(cell, 1);
                    if (index < count) {
                        render(cell, candidates[index]);
                    } else if (cocos2d::Sprite* empty = createSprite(imagePath(emptyCellImage))) {
                        ui::stretch(empty, kCellSize, kCellSize);
                        empty->setPosition(42, 42);
                        cell->addChild(empty, 1);
                    }
                }
                // The text is added once, at z 2 above the empty cells and centred on the 690 wide
                // page. No candidates means there is just this one page.
                if (count == 0) {
                    if (cocos2d::Label* label = ui::createGameLabel(emptyText, 23)) {
                        label->setTextColor(cocos2d::Color4B(140, 96, 65, 255));
                        label->setPosition(345, 155);
                        layout->addChild(label, 2);
                    }
                }
            }
            selectorPages->addPage(layout);
        }
    }
    // Removing the pages lost the scroll position, so the page the player was on is restored
    // directly, without a scroll animation.
    selectorPages->setCurrentPageIndex(selectorPage);
    refreshSelectorPageDots();
}

// Redraws the whole selector from the profile and the pending choice, for both tabs. It runs on
// opening and after a change of the highlighted cell.
void DuckIncubatorDialog::renderPetSelector()
{
    if (!selectorPages)
        return;
    if (tab == Tab::Fuse) {
        renderDuckCardSelector();
        return;
    }
    // The pet in the opposite slot is left out of the list so that one pet cannot fill both. When
    // that slot is empty the value is 0, which excludes nobody because candidates need an id above
    // 0.
    const int64_t other = selectorSlot == 0 ? selectedPetIds[1] : selectorSlot == 1 ? selectedPetIds[0] : 0;
    std::vector<const network::CharacterPet*> candidates;
    lastPetCandidates.clear();
    for (const auto& pet : profile.pets) {
        if (pet.id > 0 && !isFormationPet(profile, pet) && !hasEquippedItem(pet) && pet.id != other) {
            // These pointers lead into profile.pets and serve only this drawing pass. The touch
            // callbacks below keep the id instead, since commitProfile may replace the profile
            // while the cells are on screen.
            candidates.push_back(&pet);
            lastPetCandidates.push_back(pet.id);
        }
    }
    renderSelectorPages(candidates, "img2064", localization::localVi[vi::kDuckNoPetCandidate],
                        [this](cocos2d::ui::Layout* cell, const network::CharacterPet* pet) {
                            const int64_t id = pet->id;
                            cell->setTouchEnabled(true);
                            // The cell does not swallow the touch, so a drag that begins on it can
                            // still turn the page.
                            cell->setSwallowTouches(false);
                            cell->addTouchEventListener(
                                [this, id](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
                                    if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                                        return;
                                    audio::AudioService::instance().playUiClick();
                                    selectPendingMaterialPet(id);
                                });
                            renderSelectorPetCard(cell, *pet, kCellSize, id == pendingSelectionId);
                        });
}

// Counts how many slots apart from exceptSlot hold this card. If slots 0, 1 and 4 hold it and slot
// 4 is being edited, the result is 2.
int32_t DuckIncubatorDialog::otherCardSlotsHolding(int32_t templateId, int exceptSlot) const
{
    int32_t count = 0;
    for (int i = 0; i < 6; ++i)
        count += i != exceptSlot && selectedCardIds[i] == templateId ? 1 : 0;
    return count;
}

// Lists the cards with at least one copy left for the slot being edited. With 4 owned and 3 in
// other slots the card shows a count of 1; with 4 in other slots it disappears. The edited slot is
// not counted, so its own card stays in the list.
void DuckIncubatorDialog::renderDuckCardSelector()
{
    struct Candidate {
        const network::CharacterInventoryItem* item = nullptr;
        int32_t free = 0;
    };
    std::vector<Candidate> candidates;
    lastCardCandidates.clear();
    for (int32_t templateId : DuckCardTemplateIds) {
        // The difference turns negative when the slots hold more copies than the profile now has,
        // and is then treated as 0.
        const int64_t free = std::max<int64_t>(0, inventoryQuantity(profile, templateId) -
                                                      otherCardSlotsHolding(templateId, selectorSlot));
        const network::CharacterInventoryItem* item = findInventoryItem(profile, templateId);
        if (free > 0 && item) {
            candidates.push_back({item, static_cast<int32_t>(free)});
            lastCardCandidates.emplace_back(templateId, static_cast<int32_t>(free));
        }
    }
    renderSelectorPages(candidates, "img5718", localization::localVi[vi::kDuckNoCardCandidate],
                        [this](cocos2d::ui::Layout* cell, const Candidate& candidate) {
                            const int32_t id = candidate.item->templateId;
                            cell->setTouchEnabled(true);
                            cell->setSwallowTouches(false);
                            cell->addTouchEventListener(
                                [this, id](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
                                    if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                                        return;
                                    audio::AudioService::instance().playUiClick();
                                    selectPendingMaterialPet(id);
                                });
                            renderSelectorItemCard(cell, *candidate.item, candidate.free, kCellSize,
                                                   id == pendingSelectionId);
                        });
}

void DuckIncubatorDialog::renderSelectorPetCard(cocos2d::Node* cell, const network::CharacterPet& pet, float size,
                                                bool selected)
{
    ui::CollectionSlotData data = petSlotData(pet);
    data.selected = selected;
    ui::addCollectionSlotVisual(cell, std::move(data), size, Vec2(42, 42),
                                [this](const std::string& path) { return createSprite(path); }, 1);
}

void DuckIncubatorDialog::renderSelectorItemCard(cocos2d::Node* cell, const network::CharacterInventoryItem& item,
                                                 int32_t count, float size, bool selected)
{
    ui::CollectionSlotData data = ui::collectionSlotData(item);
    // Replaces the inventory quantity with the copies still free, the same number that decided
    // whether the card is listed.
    data.quantityText = std::to_string(count);
    data.selected = selected;
    ui::addCollectionSlotVisual(cell, std::move(data), size, Vec2(42, 42),
                                [this](const std::string& path) { return createSprite(path); }, 1);
}

// Recreates the dots from the page count and the current page. They are 26 apart and centred on
// the parent: three pages give x = -26, 0 and 26, a single page gives 0.
void DuckIncubatorDialog::refreshSelectorPageDots()
{
    if (!selectorDots)
        return;
    selectorDots->removeAllChildren();
    for (int i = 0; i < selectorPageCount; ++i) {
        const char* path = i == selectorPage ? "/assets/kernal/page-current.bin" : "/assets/kernal/page-other.bin";
        if (auto* dot = createImageButton(path, 17, Vec2(26.f * i + 13.f * (1 - selectorPageCount), 0),
                                          [this, i] { selectSelectorPage(i); }, selectorDots))
            dot->setName("duck-selector-dot-" + std::to_string(i));
    }
}

// The page index and the dots change at once and do not wait for the scroll. The listener set in
// openPetSelector writes the index again when the scroll ends.
void DuckIncubatorDialog::selectSelectorPage(int page)
{
    if (page < 0 || page >= selectorPageCount || !selectorPages)
        return;
    selectorPage = page;
    selectorPages->scrollToPage(page, 0.16f);
    refreshSelectorPageDots();
}

// Changes only the highlighted choice, never the slot. Tapping the highlighted entry again sets it
// to 0, and confirming that empties the slot. An id that fails the checks leaves the earlier
// choice in place.
void DuckIncubatorDialog::selectPendingMaterialPet(int64_t id)
{
    const int slots = tab == Tab::Hatch ? 2 : 6;
    if (selectorSlot < 0 || selectorSlot >= slots)
        return;
    const int64_t before = pendingSelectionId;
    if (id == pendingSelectionId) {
        pendingSelectionId = 0;
    } else if (tab == Tab::Fuse) {
        const int32_t templateId = static_cast<int32_t>(id);
        if (isDuckCardTemplateId(templateId) && findInventoryItem(profile, templateId) &&
            otherCardSlotsHolding(templateId, selectorSlot) < inventoryQuantity(profile, templateId))
            pendingSelectionId = id;
    } else {
        const network::CharacterPet* pet = findPet(profile, id);
        const int64_t other = selectedPetIds[selectorSlot == 0 ? 1 : 0];
        if (pet && !isFormationPet(profile, *pet) && id != other)
            pendingSelectionId = id;
    }
    if (pendingSelectionId == before)
        return;
    // The redraw removes every page, including the cell whose touch callback is still running, so
    // it is put off to a scheduler tick. It runs once, and the fixed key lets closePetSelector
    // cancel it.
    getScheduler()->schedule(
        [this](float) {
            if (selectorLayer)
                renderPetSelector();
        },
        this, 0, 0, 0, false, kSelectorRefreshKey);
}

// Writes the pending choice into the slot, where 0 empties it. The id of a pet is stored as it is,
// because startHatchPreview checks the pair again before anything is sent.
void DuckIncubatorDialog::confirmPendingMaterialPet()
{
    const int slots = tab == Tab::Hatch ? 2 : 6;
    if (selectorSlot < 0 || selectorSlot >= slots)
        return;
    if (tab == Tab::Fuse) {
        const int32_t templateId = static_cast<int32_t>(pendingSelectionId);
        // The card is checked against the profile as it is now, which may have changed since the
        // tap. The test for a positive id lets 0 through, so a slot can still be cleared.
        if (pendingSelectionId > 0 &&
            (!isDuckCardTemplateId(templateId) ||
             otherCardSlotsHolding(templateId, selectorSlot) >= inventoryQuantity(profile, templateId)))
            return;
        selectedCardIds[selectorSlot] = templateId;
    } else {
        selectedPetIds[selectorSlot] = pendingSelectionId;
    }
    refreshMaterialSlots();
    // Closing comes last because it resets selectorSlot and pendingSelectionId, both of which are
    // read above.
    closePetSelector();
}

// Returns an index below count, which must be at least 1: with 0, count - 1 would wrap around. A
// value from randomPick is capped, so an answer of 9 for a count of 3 becomes 2.
size_t DuckIncubatorDialog::pick(size_t count)
{
    if (randomPick)
        return std::min(randomPick(count), count - 1);
    return std::uniform_int_distribution<size_t>(0, count - 1)(randomEngine);
}

// Fills the slots by itself while keeping as much of the player's own choice as it can. The
// selection is written only where found becomes true, so a failed search leaves it untouched.
void DuckIncubatorDialog::handleAutoSelect()
{
    if (animating || requestInFlight || confirmLayer)
        return;
    bool found = false;
    if (tab == Tab::Fuse) {
        int32_t chosen = 0;
        // A card the player has already placed is preferred if six copies are owned. Otherwise the
        // first card in DuckCardTemplateIds with six copies is taken.
        for (int32_t id : selectedCardIds) {
            if (isDuckCardTemplateId(id) && inventoryQuantity(profile, id) >= 6) {
                chosen = id;
                break;
            }
        }
        for (int32_t id : DuckCardTemplateIds) {
            if (!chosen && inventoryQuantity(profile, id) >= 6)
                chosen = id;
        }
        if (chosen) {
            selectedCardIds.fill(chosen);
            found = true;
        }
    } else {
        std::vector<const network::CharacterPet*> candidates;
        // The copies are counted over all pets with a template id, including those in the
        // formation or with equipment. Such pets cannot be materials here, but they do count
        // towards how many of a kind the player has.
        std::map<int32_t, int> copies;
        for (const auto& pet : profile.pets) {
            if (pet.id > 0 && !isFormationPet(profile, pet) && !hasEquippedItem(pet))
                candidates.push_back(&pet);
            if (pet.petTemplateId > 0)
                ++copies[pet.petTemplateId];
        }
        // A slot whose pet is gone or has joined the formation counts as empty and may be filled
        // anew.
        auto usable = [this](int64_t id) {
            const network::CharacterPet* pet = id ? findPet(profile, id) : nullptr;
            return pet && !isFormationPet(profile, *pet) ? pet : nullptr;
        };
        // Finds the best match of the same rank for a given pet and picks at random among equal
        // scores. It returns 0 when no candidate has that rank.
        auto partner = [&](const network::CharacterPet& x) -> int64_t {
            std::vector<const network::CharacterPet*> best;
            int bestScore = 0;
            for (const network::CharacterPet* c : candidates) {
                if (c->id == x.id || c->rank != x.rank)
                    continue;
                // A pet of the same kind scores 3 if at least three copies exist, and -1 if the
                // pair would take the only two. A pet of another kind scores 1 if it has a
                // duplicate and 0 if it is the sole copy, so spare pets go first.
                const int score = c->petTemplateId == x.petTemplateId ? (copies[x.petTemplateId] >= 3 ? 3 : -1)
                                                                      : (copies[c->petTemplateId] > 1 ? 1 : 0);
                // The test for an empty list is needed because bestScore starts at 0: a first
                // candidate scoring -1 would otherwise never be accepted.
                if (best.empty() || score > bestScore) {
                    best = {c};
                    bestScore = score;
                } else if (score == bestScore) {
                    best.push_back(c);
                }
            }
            return best.empty() ? 0 : best[pick(best.size())]->id;
        };
        const network::CharacterPet* a = usable(selectedPetIds[0]);
        const network::CharacterPet* b = usable(selectedPetIds[1]);
        if (a && !b) {
            if (int64_t id = partner(*a))
                selectedPetIds[1] = id, found = true;
        } else if (b && !a) {
            if (int64_t id = partner(*b))
                selectedPetIds[0] = id, found = true;
        } else if (a && b) {
            // Two usable pets of one rank are kept as they are. If they do not match, the first is
            // kept and the second replaced; only when the first has no partner is it replaced to
            // suit the second.
            if (a->id != b->id && a->rank == b->rank) {
                found = true;
            } else if (int64_t id = partner(*a)) {
                selectedPetIds[1] = id, found = true;
            } else if (int64_t other = partner(*b)) {
                selectedPetIds[0] = other, found = true;
            }
        } else {
            // With no usable pet to start from, the ranks are tried in the order of RankOrder. The
            // first one with two candidates is used, even if a later rank would score higher.
            for (const char* rank : RankOrder) {
                std::vector<const network::CharacterPet*> ofRank;
                for (const network::CharacterPet* c : candidates) {
                    if (c->rank == rank)
                        ofRank.push_back(c);
                }
                if (ofRank.size() < 2)
                    continue;
                std::vector<std::pair<size_t, size_t>> best;
                int bestScore = 0;
                for (size_t i = 0; i < ofRank.size(); ++i) {
                    for (size_t j = i + 1; j < ofRank.size(); ++j) {
                        const int32_t ti = ofRank[i]->petTemplateId, tj = ofRank[j]->petTemplateId;
                        // The rule is that of partner, applied to both pets. Two kinds with 2 and
                        // 1 copies score 1, with 2 and 2 copies 2; one kind with three copies
                        // scores 3, with just two -1.
                        const int score = ti == tj ? (copies[ti] >= 3 ? 3 : -1)
                                                   : (copies[ti] > 1 ? 1 : 0) + (copies[tj] > 1 ? 1 : 0);
                        if (best.empty() || score > bestScore) {
                            best = {{i, j}};
                            bestScore = score;
                        } else if (score == bestScore) {
                            best.emplace_back(i, j);
                        }
                    }
                }
                // At least two pets share this rank, so at least one pair was scored and pick gets
                // a count above 0.
                const auto [i, j] = best[pick(best.size())];
                selectedPetIds = {ofRank[i]->id, ofRank[j]->id};
                found = true;
                break;
            }
        }
    }
    const bool hatch = tab == Tab::Hatch;
    if (!found) {
        toastAbove(actionButton, localization::localVi[hatch ? vi::kDuckAutoHatchNone : vi::kDuckAutoFuseNone], false);
        return;
    }
    refreshMaterialSlots();
    // A pulse that is still running is stopped first, so that quick repeats do not overlap. The
    // new one ends at scale 1 whatever the scale was when it began.
    machineLayer->stopAllActions();
    machineLayer->runAction(cocos2d::Sequence::create(cocos2d::ScaleTo::create(0.08f, 1.04f),
                                                      cocos2d::ScaleTo::create(0.08f, 1.f), nullptr));
    toastAbove(actionButton, localization::localVi[hatch ? vi::kDuckAutoHatchDone : vi::kDuckAutoFuseDone], true);
}

} // namespace qarn::duck_incubator
