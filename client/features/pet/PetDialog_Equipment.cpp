// The pet's worn pieces: the picker of one slot, the four equipment changes sent to the server, the
// waiting overlay while one is out, and the detail dialog of a worn piece.
#include <algorithm>
#include <set>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "base/CCConsole.h"
#include "core/SafeRef.h"
#include "features/adventure/AdventureDrawing.h"
#include "features/inventory/EquipmentInfoDialog.h"
#include "features/pet/PetDialog.h"
#include "items/BagSortOrder.h"
#include "items/ItemRules.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/EquipmentOwnerName.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIRichText.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;

// Lets the player change what the selected pet wears and applies the answer. A tap in
// showEquipmentPicker goes through onWearTapped, with a confirmation if another pet wears the
// piece, to sendWearRequest; removal and the two changes of all slots join it in
// sendEquipmentRequest. That raises busy and the waiting overlay. A good answer goes to
// applyEquipmentProfileSmooth, which lifts both after a redraw in two steps, while a failed one
// lifts them at once. The piece lists are pointers into the profile, so callbacks carry ids
// instead.
const char* petEquipmentText(std::size_t index) { return localization::localVi[index]; }

const cocos2d::Color4B kCardText(109, 81, 71, 255);
// Roughly one frame at 60 frames a second; it separates the two halves of the redraw.
constexpr float kRefreshStep = 0.016f;
// Length of the strip under the picker, filled by repeating the distinct pieces.
constexpr int kCatalogueLength = 100;

// Which bag and item type a slot draws from, with the indexes of its title and empty-list texts in
// localVi.
struct SlotKind {
    inventory::WornSlotKind worn;
    std::size_t title;
    std::size_t empty;
};

SlotKind slotKind(int slot)
{
    const inventory::WornSlotKind worn = inventory::wornSlotKind(slot);
    // The item type decides the wording, not the slot number; all other slots get the equipment
    // texts.
    if (worn.itemType == inventory::kItemTypeTreasure)
        return {worn, vi::kPetTreasureTitle, vi::kPetNoTreasure};
    return {worn, vi::kPetEquipmentTitle, vi::kPetNoEquipment};
}

template <typename Visit>
void forEachPiece(const network::CharacterProfile& profile, int slot, Visit&& visit)
{
    // Visits pieces held in the matching bag, of the right type and slot, with a quantity above
    // zero. The visitor gets references into profile itself, so a stored pointer is good just
    // until that profile is replaced.
    const SlotKind kind = slotKind(slot);
    for (const network::CharacterInventoryBag& bag : profile.inventories) {
        if (bag.type != kind.worn.bag)
            continue;
        for (const network::CharacterInventoryItem& item : bag.items) {
            if (item.type == kind.worn.itemType && item.equipSlot == slot && item.quantity > 0)
                visit(item);
        }
    }
}

void sortPieces(std::vector<const network::CharacterInventoryItem*>& pieces)
{
    // Stable, so pieces that compare equal keep their bag order and do not swap places between two
    // openings.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const network::CharacterInventoryItem* a, const network::CharacterInventoryItem* b) {
                         return inventory::equipmentListLess(*a, *b);
                     });
}

// The worn piece of the selected pet in the slot, by its id.
const network::CharacterInventoryItem* wornPiece(const network::CharacterProfile& profile, int slot, int64_t itemId,
                                                 int64_t petId)
{
    const network::CharacterInventoryItem* found = nullptr;
    forEachPiece(profile, slot, [&](const network::CharacterInventoryItem& item) {
        // Both ids must match, so a piece that has moved to another pet is not found. The first
        // match is kept, and the result is null when there is none.
        if (!found && item.id == itemId && item.petId == petId)
            found = &item;
    });
    return found;
}

cocos2d::ui::ScrollView* makeScroll(cocos2d::ui::ScrollView::Direction direction, const cocos2d::Size& size,
                                    const cocos2d::Vec2& position)
{
    auto* scroll = cocos2d::ui::ScrollView::create();
    scroll->setDirection(direction);
    scroll->setContentSize(size);
    scroll->setPosition(position);
    scroll->setTouchEnabled(true);
    scroll->setSwallowTouches(true);
    scroll->setInertiaScrollEnabled(true);
    scroll->setBounceEnabled(false);
    scroll->setScrollBarEnabled(false);
    scroll->setClippingEnabled(true);
    return scroll;
}

// Enabled and swallowing touches, the layout stops taps from reaching whatever lies beneath it.
cocos2d::ui::Layout* makeBlockingLayout(const std::string& name, const cocos2d::Size& size)
{
    auto* layout = cocos2d::ui::Layout::create();
    layout->setName(name);
    layout->setContentSize(size);
    layout->setTouchEnabled(true);
    layout->setSwallowTouches(true);
    return layout;
}

// Centres a caption image on a button, sized by `scale` from its own and the button's sizes.
void addCaption(PetDialog* screen, cocos2d::MenuItemSprite* button, const std::string& path,
                const std::function<void(cocos2d::Sprite*, const cocos2d::Size& button)>& scale)
{
    // Accepts null, so the result of createImageButton can be passed on without a check.
    if (!button)
        return;
    cocos2d::Sprite* caption = screen->createSprite(path);
    if (!caption)
        return;
    // The unscaled size; the caption is a child and takes on the button's scale.
    const cocos2d::Size size = button->getContentSize();
    scale(caption, size);
    caption->setPosition(size.width / 2, size.height / 2);
    caption->setColor(cocos2d::Color3B::WHITE);
    button->addChild(caption, 2);
}

// Uniformly, to fit 78 % of the button's width and 46 % of its height.
void fitCaption(cocos2d::Sprite* caption, const cocos2d::Size& button)
{
    // A 200 by 80 button gives the caption a box of 156 by 36.8.
    ui::fitInside(caption, 0.78f * button.width, 0.46f * button.height);
}

void popIn(cocos2d::Node* node, float from, float to)
{
    node->setScale(from);
    // EaseBackOut runs slightly past the target before settling on it.
    node->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, to)));
}

} // namespace

bool PetDialog::hasEquippedItem(const network::CharacterPet& pet)
{
    for (const network::CharacterPetEquipmentSlot& worn : pet.itemBody) {
        // Either id is enough for a slot to count as filled; with both at zero it is empty.
        if (worn.templateId > 0 || worn.itemId > 0)
            return true;
    }
    return false;
}

// Pieces worn by this pet or by another are included, since the wearer is not checked here;
// onWearTapped deals with that. The pointers lead into source, which must outlive them unchanged.
std::vector<const network::CharacterInventoryItem*> PetDialog::equipmentCandidates(
    const network::CharacterProfile& source, int slot, int32_t petLevel)
{
    std::vector<const network::CharacterInventoryItem*> pieces;
    forEachPiece(source, slot, [&](const network::CharacterInventoryItem& item) {
        // A piece needing exactly the pet's level is allowed.
        if (item.levelNeed <= petLevel)
            pieces.push_back(&item);
    });
    sortPieces(pieces);
    return pieces;
}

std::vector<const network::CharacterInventoryItem*> PetDialog::equipmentCatalogue(
    const network::CharacterProfile& source, int slot)
{
    std::vector<const network::CharacterInventoryItem*> distinct;
    std::set<int32_t> seen;
    forEachPiece(source, slot, [&](const network::CharacterInventoryItem& item) {
        // insert reports false for a template already seen, so the first piece of each template in
        // bag order stands for all of them. There is no level limit here, unlike in
        // equipmentCandidates.
        if (seen.insert(item.templateId).second)
            distinct.push_back(&item);
    });
    sortPieces(distinct);
    std::vector<const network::CharacterInventoryItem*> strip;
    // Also protects the remainder below from a division by zero.
    if (distinct.empty())
        return strip;
    strip.reserve(kCatalogueLength);
    // Goes round the sorted pieces: with 3 of them the indexes run 0, 1, 2, 0 and so on, ending at
    // 99 % 3 = 0. Beyond 100 distinct pieces the rest are left out.
    for (int k = 0; k < kCatalogueLength; ++k)
        strip.push_back(distinct[k % distinct.size()]);
    return strip;
}

// --- The picker ---

void PetDialog::showEquipmentPicker(int slot)
{
    const network::CharacterPet* pet = selectedPet();
    if (!pet || slot < 1 || slot > 6 || !panel)
        return;
    const SlotKind kind = slotKind(slot);
    // A picker already open is replaced, so two cannot lie on top of each other.
    panel->removeChildByName(kEquipmentPickerName);

    const cocos2d::Size pickerSize(1100, 660);
    cocos2d::ui::Layout* picker = makeBlockingLayout(kEquipmentPickerName, pickerSize);
    picker->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // Set before the conversions below, because the backdrop is measured in the picker's own
    // scaled space. popIn shrinks it again for the entrance and ends at this same value.
    picker->setScale(1.2f);
    // Has to come before convertToNodeSpace, which works through the parents' positions and
    // scales.
    panel->addChild(picker, 100);

    // The backdrop covers the visible rect, whatever the panel's place and scale.
    const cocos2d::Rect visible = ui::currentViewport().visible;
    const cocos2d::Vec2 origin = picker->convertToNodeSpace(visible.origin);
    const cocos2d::Vec2 far = picker->convertToNodeSpace(visible.origin + cocos2d::Vec2(visible.size));
    // 200 wider and taller than the visible rect and shifted by 100, which leaves a margin of 100
    // on each side, also useful while the picker is still below full size.
    cocos2d::ui::Layout* backdrop =
        makeBlockingLayout("equipment-picker-backdrop", cocos2d::Size(far.x - origin.x + 200, far.y - origin.y + 200));
    backdrop->setPosition(origin - cocos2d::Vec2(100, 100));
    backdrop->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    backdrop->setBackGroundColor(cocos2d::Color3B(7, 13, 24));
    backdrop->setBackGroundColorOpacity(148);
    picker->addChild(backdrop, -1);

    if (cocos2d::Sprite* frame = createSprite(imagePath("img7323"))) {
        ui::stretch(frame, 1080, 640);
        frame->setPosition(550, 330);
        picker->addChild(frame, 0);
    }
    addLabel(picker, petEquipmentText(kind.title), 30, cocos2d::Vec2(550, 605), cocos2d::Color4B::WHITE);
    // The button sits inside the picker, so the captured pointer is good for as long as it can be
    // tapped.
    createImageButton(
        imagePath("img1356"), 64, cocos2d::Vec2(1060, 624), [picker] { picker->removeFromParent(); }, picker);

    // These point into profile and are read while the cards are being built; the callbacks do not
    // keep them.
    const std::vector<const network::CharacterInventoryItem*> candidates =
        equipmentCandidates(profile, slot, pet->info.level);
    cocos2d::ui::ScrollView* list =
        makeScroll(cocos2d::ui::ScrollView::Direction::VERTICAL, cocos2d::Size(1000, 365), cocos2d::Vec2(50, 200));
    list->setName("equipment-picker-list");
    // Two cards to a row, rounded up: 5 candidates make 3 rows, 420 high; 4 make 280, raised to
    // the window's 365.
    const int rows = static_cast<int>((candidates.size() + 1) / 2);
    const float innerHeight = std::max(365.f, rows * 140.f);
    list->setInnerContainerSize(cocos2d::Size(1000, innerHeight));
    picker->addChild(list, 1);
    cocos2d::Node* inner = list->getInnerContainer();
    if (candidates.empty()) {
        if (cocos2d::Label* empty = addLabel(inner, petEquipmentText(kind.empty), 24, cocos2d::Vec2(500, innerHeight - 60),
                                             cocos2d::Color4B(103, 67, 49, 255)))
            empty->setName("equipment-picker-empty");
    }
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    const std::vector<network::CharacterPet>& pets = profile.pets;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const network::CharacterInventoryItem& item = *candidates[i];
        auto* card = cocos2d::Node::create();
        card->setName("equipment-candidate-" + std::to_string(i));
        // Even indexes go left, odd ones right, filling from the top. For i = 3 in a 365 high list
        // the card's corner is at x 500, y 365 - 280 = 85.
        card->setPosition((i % 2) * 500.f, innerHeight - (i / 2 + 1) * 140.f);
        inner->addChild(card);
        if (cocos2d::Sprite* back = createSprite(imagePath("img7369"))) {
            ui::stretch(back, 485, 130);
            back->setPosition(245, 70);
            card->addChild(back, 0);
        }
        ui::addCollectionSlotVisual(card, ui::collectionSlotData(item), 98, cocos2d::Vec2(60, 70), loader, 1);
        if (cocos2d::Label* name = addLabel(card, item.name, 26, cocos2d::Vec2(240, 103), kCardText)) {
            name->setDimensions(235, 36);
            name->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        }
        const ui::EquipmentOwnerName owner =
            ui::equipmentOwnerName(pets, item.petId, petEquipmentText(vi::kEquipmentOwnerNone), petEquipmentText(vi::kEquipmentOwnerPetPrefix));
        if (cocos2d::Label* ownerLabel = addLabel(card, owner.name, 22, cocos2d::Vec2(275, 65), kCardText)) {
            ownerLabel->setName("equipment-candidate-owner");
            ownerLabel->setDimensions(198, 32);
            ownerLabel->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
            ui::applyEquipmentOwnerNameStyle(ownerLabel, owner, 2);
        }
        // Copies the ids out of the item, since a new profile may replace the bags while the
        // picker is open. The last field is the current wearer, 0 when there is none.
        const WearRequest request{slot, pet->id, item.id, item.templateId, item.petId};
        cocos2d::MenuItemSprite* wear = createImageButton(
            imagePath("img10998"), 100, cocos2d::Vec2(425, 70),
            [this, request, picker] { onWearTapped(request, picker); }, card);
        if (wear)
            wear->setName("equipment-wear");
        addCaption(this, wear, imagePath("img90091"), [](cocos2d::Sprite* caption, const cocos2d::Size& button) {
            ui::stretch(caption, 0.9f * button.width, 0.3f * button.height);
        });
    }
    list->jumpToTop();

    // Taken without the level limit, so the strip can show pieces that the list above leaves out.
    const std::vector<const network::CharacterInventoryItem*> catalogue = equipmentCatalogue(profile, slot);
    cocos2d::ui::ScrollView* strip =
        makeScroll(cocos2d::ui::ScrollView::Direction::HORIZONTAL, cocos2d::Size(1000, 132), cocos2d::Vec2(50, 32));
    strip->setName("equipment-picker-catalogue");
    // Each tile takes 122 units: 100 tiles need 12200. An empty strip keeps the window's 1000.
    strip->setInnerContainerSize(cocos2d::Size(std::max(1000.f, catalogue.size() * 122.f), 132));
    picker->addChild(strip, 2);
    // Tiles are placed by their centres, so the first stands at 61, half a step in.
    for (std::size_t k = 0; k < catalogue.size(); ++k)
        ui::addCollectionSlotVisual(strip->getInnerContainer(), ui::collectionSlotData(*catalogue[k]), 112,
                                    cocos2d::Vec2(61 + 122.f * k, 66), loader, 1);
    strip->jumpToLeft();

    // Starts at 92 % of full size, 0.92 * 1.2 = 1.104.
    popIn(picker, 1.104f, 1.2f);
}

void PetDialog::onWearTapped(const WearRequest& request, cocos2d::Node* picker)
{
    if (busy)
        return;
    // Asks just when another pet would lose the piece. For pet 7, a wearer of 0 or 7 is sent
    // directly, while 9 brings up the confirmation.
    if (request.wearerId != 0 && request.wearerId != request.petId)
        showTransferConfirmation(request, picker);
    else
        sendWearRequest(request);
}

void PetDialog::showTransferConfirmation(const WearRequest& request, cocos2d::Node* picker)
{
    // A second tap while the question is open does not stack another one.
    if (picker->getChildByName(kTransferConfirmationName))
        return;
    const ui::EquipmentOwnerName wearer = ui::equipmentOwnerName(
        profile.pets, request.wearerId, petEquipmentText(vi::kEquipmentOwnerNone), petEquipmentText(vi::kEquipmentOwnerPetPrefix));
    const ui::EquipmentOwnerName chosen = ui::equipmentOwnerName(
        profile.pets, request.petId, petEquipmentText(vi::kEquipmentOwnerNone), petEquipmentText(vi::kEquipmentOwnerPetPrefix));

    // As large as the picker and centred on it, so the cards underneath cannot be tapped while the
    // question is open.
    cocos2d::ui::Layout* confirm = makeBlockingLayout(kTransferConfirmationName, cocos2d::Size(1100, 660));
    confirm->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    confirm->setPosition(cocos2d::Vec2(550, 330));
    picker->addChild(confirm, 100);
    if (cocos2d::Sprite* back = createSprite(imagePath("img004"))) {
        ui::stretch(back, 570, 350);
        back->setPosition(550, 330);
        confirm->addChild(back, 1);
    }
    if (cocos2d::ui::RichText* message =
            ui::createEquipmentTransferMessage(petEquipmentText(vi::kPetEquipmentTransfer), wearer, chosen, 25, 470)) {
        message->setName("transfer-message");
        message->setPosition(cocos2d::Vec2(550, 373));
        confirm->addChild(message, 3);
    }
    // Shared by the cancel button and the corner cross, both children of confirm, so the pointer
    // holds whenever either is tapped.
    const auto close = [confirm] { confirm->removeFromParent(); };
    cocos2d::MenuItemSprite* cancel =
        createImageButton(imagePath("img7330"), 138, cocos2d::Vec2(458, 222), close, confirm);
    if (cancel)
        cancel->setName("transfer-cancel");
    addCaption(this, cancel, imagePath("img9971"), fitCaption);
    cocos2d::MenuItemSprite* accept = createImageButton(
        imagePath("img7328"), 138, cocos2d::Vec2(642, 222),
        [this, confirm, request] {
            // The confirmation holds this callback: keep what it needs before it goes.
            PetDialog* screen = this;
            const WearRequest chosen = request;
            confirm->removeFromParent();
            screen->sendWearRequest(chosen);
        },
        confirm);
    if (accept)
        accept->setName("transfer-confirm");
    addCaption(this, accept, imagePath("img90019"), fitCaption);
    if (auto* x = createImageButton(imagePath("img1356"), 64, cocos2d::Vec2(827, 497), close, confirm))
        x->setName("transfer-close");
    popIn(confirm, 0.92f, 1.f);
}

// Takes the request by value: removing the picker below also destroys the wear button, whose
// callback holds the original.
void PetDialog::sendWearRequest(WearRequest request)
{
    // Tested again because the confirmation may have stood open while another request began.
    if (busy)
        return;
    if (panel)
        panel->removeChildByName(kEquipmentPickerName);
    // wearerId goes along as the expected wearer, as this profile knew it when the card was drawn.
    sendEquipmentRequest(request.petId, request.slot, request.templateId, request.itemId, request.wearerId, "single");
}

// --- The four changes ---

void PetDialog::removeEquipment(int slot, int64_t itemId)
{
    const network::CharacterPet* pet = selectedPet();
    if (busy || !pet || slot < 1 || slot > 6 || itemId < 0)
        return;
    // The piece must be worn by the selected pet in this very slot; an outdated tap ends here
    // without a request.
    const network::CharacterInventoryItem* piece = wornPiece(profile, slot, itemId, pet->id);
    if (!piece)
        return;
    // Read before the info dialog is dismissed. slot and itemId are by-value parameters for the
    // same reason: that dialog's onUnequip may be what called this.
    const int32_t templateId = piece->templateId;
    if (auto* info = dynamic_cast<inventory::EquipmentInfoDialog*>(getChildByName(kEquipmentInfoName)))
        info->dismiss();
    // The selected pet is both the target and the expected wearer.
    sendEquipmentRequest(pet->id, slot, templateId, itemId, pet->id, "remove");
}

void PetDialog::changeAllEquipment(bool removeAll)
{
    const network::CharacterPet* pet = selectedPet();
    if (busy || !pet)
        return;
    // Slot, template, item and expected wearer are all zero; the mode string alone says what to
    // do.
    sendEquipmentRequest(pet->id, 0, 0, 0, 0, removeAll ? "removeAll" : "equipAll");
}

void PetDialog::sendEquipmentRequest(int64_t petId, int slot, int32_t templateId, int64_t itemId, int64_t expectedPetId,
                                     const std::string& mode)
{
    // Both locks go up before the request, and each way out of the answer lifts them.
    busy = true;
    showEquipmentWaiting();
    memory::SafeRef<PetDialog> self(this);
    // A refused single change is also logged; the other modes just show the message.
    const bool logFailure = mode == "single";
    network::GameApiClient::instance().equipPet(
        profile.accountId, petId, slot, templateId, itemId, static_cast<int32_t>(expectedPetId),
        [self, petId, logFailure](bool ok, const network::CharacterProfile& next, const network::ApiError& error) {
            PetDialog* dialog = self.get();
            // The screen has gone: flags and overlay are reset, nothing is drawn, and a held
            // profile is dropped.
            if (!dialog->isRunning()) {
                dialog->busy = false;
                dialog->clearEquipmentWaiting();
                dialog->heldProfilePending = false;
                return;
            }
            if (ok) {
                // The power difference is worked out while the old profile is still in place. busy
                // stays raised here, because the second redraw step lowers it.
                dialog->applyEquipmentProfileSmooth(next, petId, next.power - dialog->profile.power);
                return;
            }
            const std::string message = error.displayMessage();
            if (logFailure)
                cocos2d::log("Equipment request failed: %s", message.c_str());
            dialog->busy = false;
            dialog->clearEquipmentWaiting();
            dialog->showError(message);
            // After the error is shown and busy lowered, in the same order as at the end of a
            // successful redraw.
            dialog->applyHeldProfile();
        },
        mode, 0);
}

// --- New profiles ---

void PetDialog::selectEquipmentProfile(const network::CharacterProfile& next, int64_t petId)
{
    // The picker and the fate dialog were filled from the old profile, so both close before it is
    // replaced.
    if (panel)
        panel->removeChildByName(kEquipmentPickerName);
    closeFateDialog();
    profile = next;
    const bool present = std::any_of(profile.pets.begin(), profile.pets.end(),
                                     [petId](const network::CharacterPet& p) { return p.id == petId; });
    // If the pet is gone the first one is chosen, and with no pets left the id is 0.
    selectedPetId = present ? petId : profile.pets.empty() ? 0 : profile.pets.front().id;
}

// The immediate form: header and details are drawn in one go, and busy, the overlay and the power
// report are left to the caller.
void PetDialog::applyEquipmentProfile(const network::CharacterProfile& next, int64_t petId)
{
    selectEquipmentProfile(next, petId);
    renderHeader();
    renderDetail();
}

void PetDialog::applyEquipmentProfileSmooth(const network::CharacterProfile& next, int64_t petId, int64_t powerChange)
{
    // The data changes at once; just the drawing is spread over the steps below.
    selectEquipmentProfile(next, petId);
    // A redraw still waiting is dropped together with its stepB. The new sequence has its own
    // stepB, so busy is still lowered and the overlay removed.
    stopActionByTag(kEquipmentRedrawTag);
    // The dialog itself runs this action, so it cannot fire after the dialog's removal has cleaned
    // up its actions.
    auto* stepA = cocos2d::CallFunc::create([this] {
        if (!closing && isRunning())
            renderHeader();
    });
    auto* stepB = cocos2d::CallFunc::create([this, powerChange] {
        if (!closing && isRunning()) {
            renderDetail();
            if (powerCallback)
                powerCallback(profile, powerChange);
        }
        // Outside the check, so a dialog that is closing is unlocked as well.
        busy = false;
        clearEquipmentWaiting();
        applyHeldProfile();
    });
    // One step of delay before the header and another before the details, so input returns after
    // about 0.032 seconds.
    cocos2d::Action* refresh = cocos2d::Sequence::create(cocos2d::DelayTime::create(kRefreshStep), stepA,
                                                         cocos2d::DelayTime::create(kRefreshStep), stepB, nullptr);
    // The tag is how a newer redraw and cancelEquipmentWaits find this action to stop it.
    refresh->setTag(kEquipmentRedrawTag);
    runAction(refresh);
}

// --- The waiting overlay ---

void PetDialog::showEquipmentWaiting()
{
    // Removes an earlier overlay first, so a single removal by name is enough later.
    clearEquipmentWaiting();
    const cocos2d::Rect visible = ui::currentViewport().visible;
    cocos2d::ui::Layout* overlay = makeBlockingLayout(kEquipmentWaitingName, visible.size);
    overlay->setPosition(visible.origin);
    addChild(overlay, 650);
    // Just a light tint, 42 of 255; the layout beneath it is what blocks the touches.
    if (auto* shade =
            cocos2d::LayerColor::create(cocos2d::Color4B(3, 7, 18, 42), visible.size.width, visible.size.height))
        overlay->addChild(shade, 0);
    std::string error;
    // If the animation cannot be created, the overlay stays and goes on blocking input without it.
    if (animation::BinAnimationPlayer* spinner = adventure::createAnimation("/assets/ani/5801.bin", &error)) {
        spinner->setName("pet-equipment-waiting-animation");
        spinner->setDisplaySize(cocos2d::Size(112, 112));
        spinner->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        spinner->setPosition(visible.size.width / 2, visible.size.height / 2);
        spinner->setLoop(true);
        overlay->addChild(spinner, 1);
    }
}

void PetDialog::clearEquipmentWaiting() { removeChildByName(kEquipmentWaitingName); }

void PetDialog::cancelEquipmentWaits()
{
    // Also stops the stepB that would have lowered busy; this method leaves that flag as it is.
    stopActionByTag(kEquipmentRedrawTag);
    clearEquipmentWaiting();
}

// --- The detail dialog of a worn piece ---

void PetDialog::showEquipmentInfo(int slot, int64_t itemId)
{
    // Slots 1 to 4 hold equipment and 5 and 6 treasures; a slot outside a method's range is
    // ignored.
    if (slot >= 1 && slot <= 4)
        showWornPieceInfo(slot, itemId, false);
}

void PetDialog::showTreasureInfo(int slot, int64_t itemId)
{
    if (slot >= 5 && slot <= 6)
        showWornPieceInfo(slot, itemId, true);
}

void PetDialog::showWornPieceInfo(int slot, int64_t itemId, bool treasure)
{
    const network::CharacterPet* pet = selectedPet();
    if (!pet || itemId < 0)
        return;
    const network::CharacterInventoryItem* found = wornPiece(profile, slot, itemId, pet->id);
    // Nothing worn there under that id, so the tap leads to choosing a piece instead.
    if (!found) {
        showEquipmentPicker(slot);
        return;
    }
    // Copied, so the dialog is built from a piece that does not depend on the bags in profile.
    const network::CharacterInventoryItem item = *found;
    removeChildByName(kEquipmentInfoName);
    inventory::EquipmentInfoDialog::Actions actions;
    // The actions below capture ids and no pointers, since profile can be replaced while the
    // dialog is open.
    const int32_t templateId = item.templateId;
    // Treasures offer upgrade and training; other pieces offer upgrade, enchanting and gem
    // sockets. Taking the piece off is common to both.
    if (treasure) {
        actions.onUpgrade = [this, templateId, itemId] { showTreasureEnhance(templateId, itemId); };
        actions.onTraining = [this, templateId, itemId] { showTreasureTraining(templateId, itemId); };
    } else {
        actions.onUpgrade = [this, templateId, itemId] { showEquipmentUpgrade(templateId, itemId); };
        actions.onEnchant = [this, templateId, itemId] { showEquipmentEnchantDialog(templateId, itemId); };
        actions.onSocketTapped = [this, templateId, itemId](int index) {
            showGemSocketDialog(templateId, itemId, index);
        };
    }
    actions.onUnequip = [this, slot, itemId] { removeEquipment(slot, itemId); };
    // actions is moved from here, so all its callbacks have to be set before this call.
    inventory::EquipmentInfoDialog* info =
        inventory::EquipmentInfoDialog::create(profile, item, std::move(actions), nullptr);
    if (!info)
        return;
    info->setName(kEquipmentInfoName);
    addChild(info, 500);
    info->present();
}

} // namespace qarn::pet
