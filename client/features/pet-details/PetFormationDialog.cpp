/*
 * Edits a formation of five battle and five support slots on a local copy of the profile and sends
 * it to the server when the panel closes. The nodes are built once; choosing a pet or clearing a
 * slot changes one of two id lists, and the slots, totals and roster are then redrawn from them.
 * Closing compares the lists with the ids noted at the last profile load: equal lists close at
 * once, different ones are saved first and the reply decides whether the panel closes. Roster
 * entries point into the profile copy, so replacing that copy must go through
 * synchronizeProfileState, which rebuilds them.
 */
#include "features/pet-details/PetFormationDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/PetStarFrameEffect.h"
#include "base/CCConsole.h"
#include "core/audio/AudioService.h"
#include "features/pet-details/PetDetailsDrawing.h"
#include "features/pet-details/PetFormationSummary.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIPageView.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::petformation {

namespace {

using pet::drawing::imagePath;
using localization::localVi;

// Indexed by slot: a slot is open once the profile level reaches its entry. At level 10 battle
// slots 0 to 2 are open (1, 3, 8) and no support slot is, since the first needs 50.
constexpr int32_t BattleUnlockLevels[5] = {1, 3, 8, 20, 25};
constexpr int32_t SupportUnlockLevels[5] = {50, 70, 90, 110, 120};
// The keys jump from img7905 to img7912, so they are listed rather than computed from the slot
// index.
constexpr const char* SlotNumbers[5] = {"img7903", "img7904", "img7905", "img7912", "img7913"};
constexpr const char* StatAssets[5] = {"img7918", "img7919", "img7920", "img7921", "img7922"};

// Text-table rows of the editor.
namespace vi = localization::vi;

// Compared with the error code of a failed save in onSaveReply, which then shows the same text as
// the local duplicate check.
constexpr const char* kDuplicateTemplateCode = "PET_FORMATION_DUPLICATE_TEMPLATE";

// A panel point: from the panel's top-left corner, y downwards, into the centred root.
cocos2d::Vec2 panelPoint(float x, float y) { return cocos2d::Vec2(x - 520, 345 - y); }

} // namespace

// Drops empty slots and keeps the order of the rest: {7, 0, 9, 0, 0} becomes {7, 9}. Both the
// change check and the save use this form, so the position of a gap is neither noticed nor sent.
std::vector<int64_t> compactIds(const std::vector<int64_t>& ids)
{
    std::vector<int64_t> out;
    for (int64_t id : ids)
        if (id > 0)
            out.push_back(id);
    return out;
}

// The nothrow new may give null, so the && keeps initWithProfile from being called on it.
PetFormationDialog* PetFormationDialog::create(const network::CharacterProfile& profile, ClosedCallback onClosed)
{
    auto* dialog = new (std::nothrow) PetFormationDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initWithProfile(profile, std::move(onClosed)));
}

// A save reply may arrive after the dialog is gone. The request holds its own reference to
// asyncState, so clearing the owner here turns that reply into a no-op. The state is null when
// Node::init failed before creating it.
PetFormationDialog::~PetFormationDialog()
{
    if (asyncState)
        asyncState->ownerDialog = nullptr;
    textureRegistry.clear();
}

// The order matters: the slot ids and level must be in place before buildDialog, whose last step
// draws from them.
bool PetFormationDialog::initWithProfile(const network::CharacterProfile& profile, ClosedCallback closed)
{
    if (!Node::init())
        return false;
    asyncState = std::make_shared<AsyncState>();
    asyncState->ownerDialog = this;
    onClosed = std::move(closed);
    synchronizeProfileState(profile);
    warmTextures();
    buildDialog();
    return panelRoot != nullptr;
}

// Replaces the profile copy and both id lists, so unsaved edits are lost. The formation lists are
// placed first and keep their positions; pets flagged active or support then fill the gaps.
void PetFormationDialog::synchronizeProfileState(const network::CharacterProfile& profile)
{
    profileCopy = profile;
    battleSlotIds.assign(5, 0);
    supportSlotIds.assign(5, 0);
    const auto& formation = profileCopy.formation;
    // A short list leaves zeros, meaning empty, in the remaining slots; entries past the fifth are
    // ignored.
    for (size_t i = 0; i < std::min<size_t>(formation.battlePetIds.size(), 5); ++i)
        battleSlotIds[i] = formation.battlePetIds[i];
    for (size_t i = 0; i < std::min<size_t>(formation.supportPetIds.size(), 5); ++i)
        supportSlotIds[i] = formation.supportPetIds[i];
    // Puts a flagged pet into the first empty slot unless the row already holds it. With {7, 0, 9,
    // 0, 0} and pet 4 flagged, the row becomes {7, 4, 9, 0, 0}. A full row stays as it is.
    const auto fillFlagged = [](std::vector<int64_t>& slots, int64_t id) {
        if (std::find(slots.begin(), slots.end(), id) != slots.end())
            return;
        const auto empty = std::find(slots.begin(), slots.end(), 0);
        if (empty != slots.end())
            *empty = id;
    };
    for (const network::CharacterPet& pet : profileCopy.pets) {
        if (pet.isActive)
            fillFlagged(battleSlotIds, pet.id);
        if (pet.isSupport)
            fillFlagged(supportSlotIds, pet.id);
    }
    // Taken after the flagged pets are filled in, so that filling does not count as a change made
    // by the player.
    savedBattleIds = compactIds(battleSlotIds);
    savedSupportIds = compactIds(supportSlotIds);
    // The old pet list is gone: the roster must not keep pointing into it.
    rebuildVisibleRoster();
}

// Collects pointers into profileCopy.pets, which stay valid until that vector is replaced or
// resized. Filter 0 admits all classes.
void PetFormationDialog::rebuildVisibleRoster()
{
    visibleRoster.clear();
    for (const network::CharacterPet& pet : profileCopy.pets)
        if (classFilter == 0 || pet.classId == classFilter)
            visibleRoster.push_back(&pet);
    // A stable sort keeps pets that compare equal in profile order, so they do not swap places
    // between rebuilds.
    std::stable_sort(visibleRoster.begin(), visibleRoster.end(),
                     [](const network::CharacterPet* a, const network::CharacterPet* b) {
                         return rosterOrderBefore(*a, *b);
                     });
}

// Compares order but not gaps: with {7, 9} saved, {7, 0, 9, 0, 0} is unchanged while {9, 7, 0, 0,
// 0} is a change. Clearing a pet and choosing it again can therefore end as no change.
bool PetFormationDialog::hasChanges() const
{
    return compactIds(battleSlotIds) != savedBattleIds || compactIds(supportSlotIds) != savedSupportIds;
}

// Requests the panel's art ahead of drawing. Results are ignored here, because a texture that
// fails is logged by loadTexture and its sprite is skipped when drawn.
void PetFormationDialog::warmTextures()
{
    pet::PetStarFrameEffect::preloadAll();
    std::vector<int> keys = {1356, 2064};
    for (int n = 2067; n <= 2073; ++n)
        keys.push_back(n);
    for (int n = 2083; n <= 2092; ++n)
        keys.push_back(n);
    for (int n : {7324, 7365, 7371, 7372, 19001, 19002})
        keys.push_back(n);
    // Number 7911 is left out between this range and the next.
    for (int n = 7901; n <= 7910; ++n)
        keys.push_back(n);
    for (int n = 7912; n <= 7925; ++n)
        keys.push_back(n);
    for (int n = 90069; n <= 90078; ++n)
        keys.push_back(n);
    for (int n : keys)
        loadTexture(imagePath("img" + std::to_string(n)));
    loadTexture("/assets/kernal/digit0.bin");
    loadTexture("/assets/kernal/page-current.bin");
    loadTexture("/assets/kernal/page-other.bin");
}

// Returns null for an empty path without logging, and for a failed load after logging the
// registry's error if it gave one. Callers have to handle null.
cocos2d::Texture2D* PetFormationDialog::loadTexture(const std::string& path)
{
    if (path.empty())
        return nullptr;
    std::string error;
    cocos2d::Texture2D* texture = textureRegistry.loadOrGet(path, "main", &error);
    if (!texture && !error.empty())
        cocos2d::log("Pet formation asset unavailable (%s): %s", path.c_str(), error.c_str());
    return texture;
}

// Null when the texture is unavailable; the drawing code then leaves out that picture and carries
// on.
cocos2d::Sprite* PetFormationDialog::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// A null parent means panelRoot, so such a call is valid only after buildDialog has created the
// root.
cocos2d::MenuItemSprite* PetFormationDialog::createImageButton(const std::string& path, float width,
                                                               const cocos2d::Vec2& position,
                                                               const std::function<void()>& callback,
                                                               cocos2d::Node* parent)
{
    return pet::drawing::imageButton(loadTexture(path), cocos2d::Color3B(220, 240, 255), true, width, position,
                                     callback, parent ? parent : panelRoot);
}

void PetFormationDialog::buildDialog()
{
    // The backdrop covers the whole visible area, while the panel is fitted into and centred on
    // the safe area.
    const ui::ViewportLayout vp = ui::currentViewport();
    backdropLayout = cocos2d::ui::Layout::create();
    backdropLayout->setContentSize(vp.visible.size);
    backdropLayout->setPosition(vp.visible.origin);
    backdropLayout->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    backdropLayout->setBackGroundColor(cocos2d::Color3B(8, 14, 25));
    backdropLayout->setBackGroundColorOpacity(165);
    // Enabled and swallowing, the backdrop keeps touches beside the panel from reaching what lies
    // beneath. finishDismiss switches it off and present switches it on again.
    backdropLayout->setTouchEnabled(true);
    backdropLayout->setSwallowTouches(true);
    addChild(backdropLayout, 0);

    // Fits the 1040 by 690 layout into 97% of the safe width and 96% of its height, using the
    // smaller factor so neither side overflows. For a 1280 by 720 safe area the factors are about
    // 1.194 and 1.002, so the scale is 1.002.
    panelScale = std::min(vp.safe.size.width * 0.97f / 1040.f, vp.safe.size.height * 0.96f / 690.f);
    // The root's origin is the panel's centre, which is why panelPoint subtracts half of 1040 and
    // half of 690.
    panelRoot = cocos2d::Node::create();
    panelRoot->setName("pet-formation-dialog-root");
    panelRoot->setPosition(vp.safe.getMidX(), vp.safe.getMidY());
    panelRoot->setScale(panelScale);
    addChild(panelRoot, 2);

    // The builders add to panelRoot and record the nodes that the render methods fill, so they run
    // after the root exists and before renderAll.
    buildHeader();
    buildTabs();
    buildRoster();
    if (auto* close = createImageButton(imagePath("img1356"), 68, panelPoint(1022, 20), [this] { dismiss(); },
                                        nullptr))
        close->setName("pet-formation-close");
    renderAll();
}

void PetFormationDialog::buildHeader()
{
    // Stretches a picture to a fixed box, ignoring its own proportions; missing art leaves a blank
    // spot, not a failed build.
    const auto art = [this](const char* key, const cocos2d::Size& box, const cocos2d::Vec2& at, int z) {
        if (cocos2d::Sprite* sprite = createSprite(imagePath(key))) {
            ui::stretch(sprite, box.width, box.height);
            sprite->setPosition(at);
            panelRoot->addChild(sprite, z);
        }
    };
    art("img7901", cocos2d::Size(1010, 204), panelPoint(520, 102), 0);
    art("img7910", cocos2d::Size(130, 30), panelPoint(92, 35), 2);
    art("img7906", cocos2d::Size(160, 45), panelPoint(250, 36), 2);
    // The "0" is a placeholder that renderSummary replaces.
    if (auto* number = ui::KernalNumber::create("/assets/kernal/digit0.bin", "0", 30)) {
        number->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        number->setPosition(panelPoint(250, 36));
        number->setName("pet-formation-power");
        panelRoot->addChild(number, 3);
        powerNumber = number;
    }

    formationSlots.clear();
    // Creates the lasting touch area of a slot and records it for renderSlot, which replaces just
    // its children. The caller sets the position, because the two rows live in different parents.
    const auto makeSlot = [this](bool support, int i) {
        auto* slot = cocos2d::ui::Layout::create();
        slot->setContentSize(cocos2d::Size(92, 92));
        slot->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        slot->setTouchEnabled(true);
        slot->setName(std::string(support ? "pet-formation-support-slot-" : "pet-formation-battle-slot-") +
                      std::to_string(i));
        // The row and index are captured by value, since the listener outlives this call. ENDED
        // means the finger was lifted on the slot; a cancelled touch clears nothing.
        slot->addTouchEventListener([this, support, i](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type == cocos2d::ui::Widget::TouchEventType::ENDED)
                clearSlot(support, i);
        });
        FormationSlotView view;
        view.slotNode = slot;
        view.isSupportSlot = support;
        view.slotIndex = i;
        view.unlockLevel = support ? SupportUnlockLevels[i] : BattleUnlockLevels[i];
        formationSlots.push_back(view);
        return slot;
    };
    for (int i = 0; i < 5; ++i) {
        cocos2d::ui::Layout* slot = makeSlot(false, i);
        // Slot centres are 110 apart, from 105 to 545. The first maps to (-415, 218) in the
        // centred root.
        slot->setPosition(panelPoint(105 + 110.f * i, 127));
        panelRoot->addChild(slot, 3);
    }
    auto* strip = cocos2d::ui::ScrollView::create();
    strip->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    strip->setBounceEnabled(true);
    strip->setInertiaScrollEnabled(true);
    strip->setScrollBarEnabled(false);
    strip->setClippingEnabled(true);
    strip->setContentSize(cocos2d::Size(310, 100));
    // Wide enough for all five slots: the last centre is 46 + 4 * 110 = 486, and half a slot more
    // gives 532. The 310 wide view shows almost three of them, the rest by scrolling.
    strip->setInnerContainerSize(cocos2d::Size(532, 100));
    strip->setAnchorPoint(cocos2d::Vec2::ZERO);
    strip->setPosition(cocos2d::Vec2(135, 166));
    strip->setName("pet-formation-support-strip");
    panelRoot->addChild(strip, 3);
    for (int i = 0; i < 5; ++i) {
        cocos2d::ui::Layout* slot = makeSlot(true, i);
        // These are the strip's own coordinates, from its lower left corner, so panelPoint does
        // not apply; 50 is half the strip's height.
        slot->setPosition(cocos2d::Vec2(46 + 110.f * i, 50));
        strip->getInnerContainer()->addChild(slot, 2);
    }
    strip->jumpToLeft();

    statValueLabels.clear();
    for (int n = 0; n < 5; ++n) {
        // Three entries to a row: n = 4 falls in column 1 of row 1, at panel point (775, 64).
        const cocos2d::Vec2 icon = panelPoint(675 + 100.f * (n % 3), 29 + 35.f * (n / 3));
        if (cocos2d::Sprite* sprite = createSprite(imagePath(StatAssets[n]))) {
            ui::stretch(sprite, 23, 23);
            sprite->setPosition(icon);
            panelRoot->addChild(sprite, 3);
        }
        if (cocos2d::Label* label = ui::createGameLabel(localVi[vi::kPetFormationStatZero], 18)) {
            label->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            label->setTextColor(cocos2d::Color4B(255, 192, 47, 255));
            label->enableOutline(cocos2d::Color4B(110, 57, 22, 255), 1);
            label->setPosition(icon + cocos2d::Vec2(17, 0));
            label->setName("pet-formation-stat-" + std::to_string(n));
            panelRoot->addChild(label, 3);
            statValueLabels.push_back(label);
        }
    }
}

void PetFormationDialog::renderAll()
{
    renderSlots();
    renderSummary();
    renderRoster();
}

void PetFormationDialog::renderSlots()
{
    for (const FormationSlotView& view : formationSlots)
        renderSlot(view);
}

// Rebuilds a slot's content as one of three looks: a pet card, an open empty slot with its number,
// or a locked slot with the level it needs.
void PetFormationDialog::renderSlot(const FormationSlotView& view)
{
    cocos2d::ui::Layout* slot = view.slotNode;
    if (!slot)
        return;
    // Each redraw starts from an empty slot, otherwise cards and labels would pile up. The touch
    // listener is on the slot itself and survives.
    slot->removeAllChildren();
    const bool open = profileCopy.level >= view.unlockLevel;
    const std::vector<int64_t>& ids = view.isSupportSlot ? supportSlotIds : battleSlotIds;
    const int64_t id =
        view.slotIndex >= 0 && view.slotIndex < static_cast<int>(ids.size()) ? ids[view.slotIndex] : 0;
    // A locked slot shows its lock even when its list entry holds an id; the entry itself is left
    // untouched and still goes into a save.
    const network::CharacterPet* pet = open ? findPet(id) : nullptr;
    if (pet) {
        renderPetCard(slot, *pet, 88, 0, true);
        return;
    }
    // Open slots share one background, while locked ones differ between the support and battle
    // rows.
    const char* background = open ? "img7902" : view.isSupportSlot ? "img7925" : "img7914";
    if (cocos2d::Sprite* sprite = createSprite(imagePath(background))) {
        ui::stretch(sprite, 92, 92);
        sprite->setPosition(46, 46);
        slot->addChild(sprite, 0);
    }
    if (open) {
        if (view.slotIndex >= 0 && view.slotIndex < 5) {
            if (cocos2d::Sprite* number = createSprite(imagePath(SlotNumbers[view.slotIndex]))) {
                ui::stretch(number, 20, 20);
                number->setPosition(18, 19);
                slot->addChild(number, 2);
            }
        }
        return;
    }
    const std::string text =
        std::string(localVi[vi::kUnlockLevelPrefix]) + std::to_string(view.unlockLevel) + localVi[vi::kUnlockSuffix];
    if (cocos2d::Label* label = ui::createGameLabel(text, 15)) {
        label->setPosition(46, 17);
        label->setTextColor(cocos2d::Color4B(230, 87, 66, 255));
        label->enableOutline(cocos2d::Color4B(95, 41, 29, 255), 1);
        label->setName("pet-formation-unlock");
        slot->addChild(label, 2);
    }
}

// The marker takes the values containsAssignedPet writes: 0 draws the plain card, 1 adds the shade
// and battle mark, 2 the shade and support mark.
void PetFormationDialog::renderPetCard(cocos2d::Node* parent, const network::CharacterPet& pet, float size,
                                       int marker, bool withRankEffect)
{
    const cocos2d::Vec2 centre(size / 2, size / 2);
    // The callback lets the shared slot visual take its pictures from this dialog's texture
    // registry.
    ui::CollectionSlotVisual* card = ui::addCollectionSlotVisual(
        parent, ui::collectionSlotData(pet, false), size, centre,
        [this](const std::string& path) { return createSprite(path); }, 1);
    if (withRankEffect && card)
        card->ensurePetRankEffect(ui::PetFrameLayout::Formation);
    if (marker == 0)
        return;
    if (cocos2d::Sprite* shade = createSprite(imagePath("img7915"))) {
        ui::stretch(shade, size * 0.94f, size * 0.94f);
        shade->setPosition(centre);
        parent->addChild(shade, 7);
    }
    // Order 8 places the mark over the shade at 7.
    if (cocos2d::Sprite* mark = createSprite(imagePath(marker == 1 ? "img7916" : "img7924"))) {
        ui::stretch(mark, size * 0.62f, size * 0.62f);
        mark->setPosition(centre);
        mark->setName(marker == 1 ? "pet-formation-battle-mark" : "pet-formation-support-mark");
        parent->addChild(mark, 8);
    }
}

// Returns a pointer into profileCopy.pets, to be used before the next profile load and not kept.
// Zero, the mark of an empty slot, gives null, as does an id the profile lacks.
const network::CharacterPet* PetFormationDialog::findPet(int64_t id) const
{
    if (id <= 0)
        return nullptr;
    for (const network::CharacterPet& pet : profileCopy.pets)
        if (pet.id == id)
            return &pet;
    return nullptr;
}

// The battle row is searched first, so a pet found in both rows reports 1. The marker is optional
// and is set to 0 for an unassigned pet. Ask with real pet ids: 0 would match an empty slot.
bool PetFormationDialog::containsAssignedPet(int64_t petId, int* marker) const
{
    int found = 0;
    if (std::find(battleSlotIds.begin(), battleSlotIds.end(), petId) != battleSlotIds.end())
        found = 1;
    else if (std::find(supportSlotIds.begin(), supportSlotIds.end(), petId) != supportSlotIds.end())
        found = 2;
    if (marker)
        *marker = found;
    return found != 0;
}

// Looks for another pet of the same template in the given row alone. If pets 12 and 15 share a
// template and 12 is in the battle row, 15 is refused there but may still join the support row.
// Ids without a pet in the profile are skipped.
bool PetFormationDialog::hasDuplicateTemplate(const std::vector<int64_t>& target,
                                              const network::CharacterPet& pet) const
{
    for (int64_t id : target) {
        if (id <= 0 || id == pet.id)
            continue;
        const network::CharacterPet* other = findPet(id);
        if (other && other->petTemplateId == pet.petTemplateId)
            return true;
    }
    return false;
}

void PetFormationDialog::toast(const std::string& text)
{
    ui::GameNotification::show(this, text, ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f, 0.f));
}

// Puts a pet into the first open empty slot, battle row before support row. Edits are refused
// during a save, so the lists stay equal to what was sent.
void PetFormationDialog::selectPet(int64_t petId)
{
    if (savingFormation || containsAssignedPet(petId))
        return;
    const network::CharacterPet* pet = findPet(petId);
    if (!pet)
        return;
    std::vector<int64_t>* target = nullptr;
    int index = -1;
    // The !target condition stops at the first hit. At level 10 with {7, 0, 9, 0, 0} index 1 is
    // chosen; once that is filled, index 3 needs level 20 and support needs 50, so the player gets
    // the no-slot notice.
    for (int i = 0; i < 5 && !target; ++i)
        if (BattleUnlockLevels[i] <= profileCopy.level && battleSlotIds[i] < 1) {
            target = &battleSlotIds;
            index = i;
        }
    for (int i = 0; i < 5 && !target; ++i)
        if (SupportUnlockLevels[i] <= profileCopy.level && supportSlotIds[i] < 1) {
            target = &supportSlotIds;
            index = i;
        }
    if (!target) {
        toast(localVi[vi::kPetFormationNoOpenSlot]);
        return;
    }
    // Checked after the row is chosen: a duplicate in the battle row is refused, not passed on to
    // a free support slot.
    if (hasDuplicateTemplate(*target, *pet)) {
        toast(localVi[vi::kPetFormationDuplicate]);
        return;
    }
    (*target)[index] = petId;
    renderSlots();
    renderSummary();
    renderRoster();
}

// Empties one slot without moving the others up, so the gap is the next place selectPet may fill.
void PetFormationDialog::clearSlot(bool isSupport, int index)
{
    if (savingFormation || index < 0 || index > 4)
        return;
    std::vector<int64_t>& ids = isSupport ? supportSlotIds : battleSlotIds;
    // Returns before the click sound, so tapping an empty slot is silent.
    if (ids[index] < 1)
        return;
    audio::AudioService::instance().playUiClick();
    ids[index] = 0;
    renderSlots();
    renderSummary();
    renderRoster();
}

// Shrinks numbers longer than seven characters by the stricter of two limits, 150 units of width
// or seven characters. Ten characters 200 wide give min(0.75, 0.7) = 0.7. A width of zero leaves
// the length limit alone to decide and avoids a division by zero.
float PetFormationDialog::formationPowerScale(size_t textLength, float contentWidth)
{
    if (textLength <= 7)
        return 1.f;
    const float byWidth = contentWidth > 0 ? 150.f / contentWidth : 1.f;
    return std::min({1.f, byWidth, 7.f / static_cast<float>(textLength)});
}

void PetFormationDialog::renderSummary()
{
    const FormationSummary summary = calculateFormationSummary(profileCopy, battleSlotIds, supportSlotIds);
    // Until something is edited the profile's own power is shown, with negatives as 0; after an
    // edit it is the value calculated from the current slots.
    const int64_t power = hasChanges() ? summary.formationPower : std::max<int64_t>(0, profileCopy.power);
    if (auto* number = dynamic_cast<ui::KernalNumber*>(powerNumber))
        number->setValue(std::to_string(power));
    // Runs after setValue because the fit depends on the new text and its width.
    fitFormationPowerValue();
    for (size_t k = 0; k < 5 && k < statValueLabels.size(); ++k)
        statValueLabels[k]->setString(std::string(localVi[vi::kPetStatPlus]) +
                                      std::to_string(summary.supportStatTotals[k]));
}

void PetFormationDialog::fitFormationPowerValue()
{
    auto* number = dynamic_cast<ui::KernalNumber*>(powerNumber);
    if (!number)
        return;
    number->setScale(1);
    number->setScale(formationPowerScale(number->text().size(), number->getContentSize().width));
}

// Shows the dialog again with fresh flags, filter and page. The given callback replaces the one
// passed to create or to an earlier present.
void PetFormationDialog::present(ClosedCallback closed)
{
    onClosed = std::move(closed);
    closingPanel = false;
    savingFormation = false;
    classFilter = 0;
    currentPage = 0;
    setVisible(true);
    if (backdropLayout)
        backdropLayout->setTouchEnabled(true);
    // Textures for a profile that arrived while hidden are loaded now, before the slots are drawn
    // with it.
    if (texturesStale) {
        texturesStale = false;
        warmTextures();
    }
    selectFilter(0);
    renderSlots();
    renderSummary();
    if (panelRoot) {
        // Also cancels a closing animation still under way; its final step would otherwise hide
        // the dialog just reopened.
        panelRoot->stopAllActions();
        panelRoot->setScale(panelScale * 0.92f);
        panelRoot->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, panelScale)));
    }
}

// Takes the new data at once even when hidden, but leaves texture loading and drawing to the next
// present. In a visible dialog it discards unsaved edits.
void PetFormationDialog::setProfile(const network::CharacterProfile& profile)
{
    synchronizeProfileState(profile);
    if (isVisible()) {
        texturesStale = false;
        warmTextures();
        renderAll();
    } else {
        texturesStale = true;
    }
}

// Closes at once when nothing changed; otherwise it sends a save and the panel stays open until
// the reply. Calls during a save or the closing animation are ignored, so a second tap sends no
// second request.
void PetFormationDialog::dismiss()
{
    if (closingPanel || savingFormation)
        return;
    if (!hasChanges()) {
        finishDismiss();
        return;
    }
    // Set before the request goes out, so a reply always finds the flag on and clears it.
    savingFormation = true;
    // The callback holds this shared state instead of the dialog, so it can test whether the
    // dialog still exists.
    std::shared_ptr<AsyncState> state = asyncState;
    network::GameApiClient::instance().savePetFormation(
        profileCopy.accountId, compactIds(battleSlotIds), compactIds(supportSlotIds),
        [state](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
            if (!state->ownerDialog)
                return;
            state->ownerDialog->onSaveReply(ok, profile, error.code, error.displayMessage());
        });
}

// Success adopts the returned profile and closes. Failure keeps the panel open with the edits in
// place, so closing again retries the save.
void PetFormationDialog::onSaveReply(bool ok, const network::CharacterProfile& profile, const std::string& code,
                                     const std::string& message)
{
    savingFormation = false;
    // Off the scene the closing animation would never end: only the saved profile is kept.
    if (!isRunning()) {
        if (ok)
            synchronizeProfileState(profile);
        return;
    }
    if (ok) {
        // Must come before finishDismiss, whose callback receives profileCopy and should get the
        // saved profile.
        synchronizeProfileState(profile);
        finishDismiss();
        return;
    }
    if (code == kDuplicateTemplateCode)
        toast(localVi[vi::kPetFormationDuplicate]);
    else
        toast(message.empty() ? std::string(localVi[vi::kPetFormationSaveFailed]) : message);
}

// Plays the closing animation, then hides the node and reports the profile. The closingPanel flag
// keeps the callback from being scheduled twice.
void PetFormationDialog::finishDismiss()
{
    if (closingPanel)
        return;
    closingPanel = true;
    if (backdropLayout)
        backdropLayout->setTouchEnabled(false);
    // A separate copy, so a later change of onClosed does not affect the callback of this closing.
    ClosedCallback closed = onClosed;
    // Hiding and clearing the flag come before the callback, so a callback that calls present
    // again is not undone by the lines after it.
    const auto finish = [this, closed] {
        setVisible(false);
        closingPanel = false;
        if (closed)
            closed(profileCopy);
    };
    // With no panel to animate, closing completes immediately.
    if (!panelRoot) {
        finish();
        return;
    }
    panelRoot->stopAllActions();
    // The final nullptr ends the variadic action list; finish runs once the shrink is over.
    panelRoot->runAction(cocos2d::Sequence::create(
        cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.14f, panelScale * 0.88f)),
        cocos2d::CallFunc::create(finish), nullptr));
}

} // namespace qarn::petformation
