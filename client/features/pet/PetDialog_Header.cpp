// The header: the selected pet's name plate, badges and "+N", its rig (kept across rebuilds) or
// card, the six equipment slots with the better-piece mark, the breakthrough, title, equip-all and
// remove-all buttons, the combat power and the reset button.
#include <algorithm>
#include <memory>
#include <type_traits>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/PetRigName.h"
#include "base/CCConsole.h"
#include "cocostudio/CCArmature.h"
#include "core/ServerCatalogStorage.h"
#include "features/pet-details/PetBreakthroughDialog.h"
#include "features/pet-details/PetTitleAscensionDialog.h"
#include "features/pet/PetDialog.h"
#include "features/upgrading/RefreshDialog.h"
#include "items/ItemRules.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;


// The position is the slot's centre in the header layer's coordinates, shared by the background,
// the worn piece and the touch area.
struct EquipmentSlot {
    int slot;
    cocos2d::Vec2 position;
    const char* background;
};

// The order matters: addEquipmentSlot reads the row at slot - 1, so slot n must stay at index n -
// 1. Odd slots form the left column and even slots the right one, with rows 125 apart.
const EquipmentSlot kSlots[6] = {
    {1, {-498, 207.5f}, "img7306"}, {2, {-31.5f, 207.5f}, "img7308"}, {3, {-498, 82.5f}, "img7305"},
    {4, {-31.5f, 82.5f}, "img7307"}, {5, {-498, -42.5f}, "img7309"}, {6, {-31.5f, -42.5f}, "img7310"},
};

const char* headerText(int index) { return localization::localVi[index]; }

// Fixes the argument order for texts with two placeholders: the number comes first, then the name.
std::string formatTwo(const char* format, int value, const std::string& name)
{
    return localization::formatText(format, value, name);
}

// Scales a power text longer than seven characters down to fit.
void fitPower(cocos2d::Node* node, const std::string& value)
{
    if (value.size() <= 7)
        return;
    // The smaller of two limits wins. Ten digits give 7 / 10 = 0.7, but if the node is 300 wide,
    // 189.5 / 300 = 0.63 applies. A node that reports no width is limited by its length alone.
    const float width = node->getContentSize().width;
    node->setScale(std::min(7.f / static_cast<float>(value.size()), width > 0 ? 189.5f / width : 1.f));
}

} // namespace

// Empties the header layer and builds it again from the selected pet, so it can be called after
// any profile or selection change. The rig is found by the pet id in its node name; a rig of
// another pet does not match and goes with the rest.
void PetDialog::renderHeader()
{
    if (!headerLayer)
        return;
    const network::CharacterPet* pet = selectedPet();
    cocos2d::Node* keptRig = nullptr;
    if (pet) {
        keptRig = headerLayer->getChildByName(kRigPrefix + std::to_string(pet->id));
        if (keptRig) {
            // Leaving the parent drops the parent's reference, so the rig is retained first or it
            // could be destroyed here. Passing false skips the cleanup, which would stop its
            // running actions and scheduled updates.
            keptRig->retain();
            keptRig->removeFromParentAndCleanup(false);
        }
    }
    headerLayer->removeAllChildren();
    if (!pet) {
        if (keptRig)
            keptRig->release();
        addLabel(headerLayer, headerText(vi::kPetNoPetShown), 25, cocos2d::Vec2(-250, 70),
                 cocos2d::Color4B(103, 67, 49, 255));
        return;
    }

    if (cocos2d::Texture2D* plate = loadTexture(imagePath("img7302"))) {
        auto* frame =
            cocos2d::SpriteFrame::createWithTexture(plate, cocos2d::Rect(cocos2d::Vec2::ZERO, plate->getContentSize()));
        // The inner rectangle marks the part that may stretch, so the decorated ends keep their
        // shape when the plate is widened.
        if (auto* nine = frame ? cocos2d::ui::Scale9Sprite::createWithSpriteFrame(frame, cocos2d::Rect(52, 1, 159, 50))
                               : nullptr) {
            // Size and scale work together: 301.9355 by 52 times 1.1923077 comes to about 360 by
            // 62.
            nine->setContentSize(cocos2d::Size(301.9355f, 52));
            nine->setScale(1.1923077f);
            nine->setPosition(-262.5f, 309);
            headerLayer->addChild(nine, 3);
        }
    }
    if (cocos2d::Sprite* element = createSprite(imagePath(elementBadge(pet->classId)))) {
        ui::stretch(element, 43, 43);
        element->setPosition(-411.5f, 309);
        headerLayer->addChild(element, 3);
    }
    if (cocos2d::Label* name = addLabel(headerLayer, pet->nameEnglish.empty() ? pet->name : pet->nameEnglish, 28,
                                        cocos2d::Vec2(-260, 309), cocos2d::Color4B(255, 239, 183, 255))) {
        name->setLocalZOrder(3);
        // Zero dimensions take away any fixed text box, so the width read below is that of the
        // text itself.
        name->setDimensions(0, 0);
        name->setName("pet-header-name");
        // Names up to 210 wide keep their size; one 280 wide is scaled by 210 / 280 = 0.75.
        const float width = name->getContentSize().width;
        if (width > 210)
            name->setScale(210 / width);
        ui::applyRankNameStyle(name, pet->rankId);
    }
    if (pet->info.ascensionLevel > 0) {
        if (auto* number = ui::KernalNumber::create("/assets/kernal/digit0.bin",
                                                    "+" + std::to_string(pet->info.ascensionLevel), 31)) {
            // Anchored at its right edge, so a longer number grows to the left and its end stays
            // at x -90.
            number->setAnchorPoint(cocos2d::Vec2(1, 0.5f));
            number->setPosition(-90, 309);
            number->setName("pet-header-ascension");
            headerLayer->addChild(number, 3);
        }
    }
    if (cocos2d::MenuItemSprite* reset = createImageButton(
            imagePath("img7330"), 116, cocos2d::Vec2(-18, 309), [this] { openRefreshDialog(); }, headerLayer)) {
        reset->setName(kRefreshButtonName);
        // The order is set on the parent, because the button's own z counts only among that
        // parent's children.
        reset->getParent()->setLocalZOrder(3);
        if (cocos2d::Sprite* icon = createSprite(imagePath("img90011"))) {
            // The icon is a child of the button, so its place and width are worked out in the
            // button's own unscaled size.
            const cocos2d::Size size = reset->getContentSize();
            ui::fitWidth(icon, 0.72f * size.width);
            icon->setPosition(size.width / 2, size.height / 2);
            reset->addChild(icon, 2);
        }
    }
    for (const EquipmentSlot& slot : kSlots)
        addEquipmentSlot(slot.slot, *pet);

    bool rigShown = false;
    if (keptRig) {
        // Adding comes before the release: the layer must hold its own reference before the one
        // taken above is given back, or the rig could be freed in between.
        headerLayer->addChild(keptRig, 1);
        keptRig->release();
        rigShown = true;
    } else {
        std::string error;
        // The rig is tried only when the asset path is set and yields a rig name. In the other
        // cases the card below is shown without a log line, since error stays empty.
        if (!pet->assetUrl.empty() && !animation::petRigName(pet->assetUrl).empty()) {
            cocostudio::Armature* rig = createPetArmature(*pet, &error);
            if (rig && rig->getAnimation()) {
                // This name is what the next rebuild searches for to keep the rig.
                rig->setName(kRigPrefix + std::to_string(pet->id));
                headerLayer->addChild(rig, 1);
                animation::CharacterRigPresentationOptions options;
                options.petTemplateId = pet->petTemplateId;
                options.playbackSpeed = pet->armatureAnimationSpeed;
                options.groundPoint = cocos2d::Vec2(-264.75f, -108);
                options.mirror = true;
                options.calibrate = false;
                // A rig that cannot be presented is taken out again, so it neither sits behind the
                // card nor is found and kept by the next rebuild.
                if (animation::CharacterRigPresentation::presentStanding(rig, options))
                    rigShown = true;
                else
                    rig->removeFromParent();
            }
        }
        if (!rigShown && !error.empty())
            cocos2d::log("Pet rig unavailable (%s): %s", pet->assetUrl.c_str(), error.c_str());
    }
    // The card stands in whenever no rig is on show. Its level, star and ascension are
    // overwritten, so it does not repeat the pet's values; the ascension already stands beside the
    // name.
    if (!rigShown) {
        ui::CollectionSlotData data = ui::collectionSlotData(*pet, false);
        data.level = -1;
        data.star = 0;
        data.ascension = 0;
        if (ui::CollectionSlotVisual* card = ui::addCollectionSlotVisual(
                headerLayer, data, 274, cocos2d::Vec2(-264.75f, 63),
                [this](const std::string& path) { return createSprite(path); }, 1)) {
            card->setName("pet-header-card");
            card->ensurePetRankEffect(ui::PetFrameLayout::Header);
        }
    }
    if (cocos2d::Sprite* rank = createSprite(imagePath(rankBadge(pet->rank)))) {
        ui::fitWidth(rank, 60);
        rank->setPosition(-498, 309);
        headerLayer->addChild(rank, 3);
    }
    if (auto* button = createImageButton(
            imagePath("img20001"), 110, cocos2d::Vec2(-367.5f, -53), [this] { openBreakthrough(); }, headerLayer))
        button->setName("pet-breakthrough-open");
    if (auto* button = createImageButton(
            imagePath("img30007"), 110, cocos2d::Vec2(-162, -53), [this] { openTitleAscension(); }, headerLayer))
        button->setName("pet-title-open");
    // Both buttons use the same background image. The flag picks the action, the node name, the
    // mirroring and the caption's offset.
    const auto wideButton = [this](float x, const char* caption, bool removeAll) {
        cocos2d::MenuItemSprite* button = createImageButton(
            imagePath("img7363"), 184, cocos2d::Vec2(x, -147.5f), [this, removeAll] { changeAllEquipment(removeAll); },
            headerLayer);
        if (button) {
            button->setName(removeAll ? "pet-remove-all" : "pet-equip-all");
            const float height = button->getContentSize().height;
            // Only the vertical scale is replaced, to make the button 64 high: an 80 high image
            // gets 64 / 80 = 0.8. A height of zero is left alone to avoid dividing by it.
            if (height > 0)
                button->setScaleY(64 / height);
            if (removeAll) {
                // The flip is applied to the image sprites inside the button, so the button's own
                // scale and position stay as set.
                for (cocos2d::Node* child : button->getChildren()) {
                    if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child))
                        sprite->setFlippedX(true);
                }
            }
        }
        // The caption is added to the layer and not to the button, so the button's uneven scale
        // and mirroring do not distort it.
        if (cocos2d::Sprite* label = createSprite(imagePath(caption))) {
            ui::stretch(label, 106, 40);
            label->setPosition(removeAll ? x : x - 15, -147.5f);
            headerLayer->addChild(label, 12);
        }
    };
    wideButton(-489.5f, "img90004", false);
    wideButton(-34.5f, "img90005", true);
    if (cocos2d::Sprite* panelImage = createSprite(imagePath("img7375"))) {
        ui::stretch(panelImage, 306, 64);
        panelImage->setPosition(-262, -147.5f);
        headerLayer->addChild(panelImage, 4);
    }
    if (cocos2d::Sprite* icon = createSprite(imagePath("img7376"))) {
        ui::fitWidth(icon, 44);
        icon->setPosition(-353.5f, -147.5f);
        headerLayer->addChild(icon, 5);
    }
    // A negative power is shown as 0.
    const std::string power = std::to_string(std::max<int64_t>(0, pet->info.power));
    cocos2d::Node* powerNode = ui::KernalNumber::create("/assets/kernal/digit0.bin", power, 34);
    if (!powerNode) {
        // The plain label replaces the digit graphics when those cannot be created. It is made
        // without a parent, because the block below places and adds whichever node exists.
        if (cocos2d::Label* label =
                addLabel(nullptr, power, 30, cocos2d::Vec2::ZERO, cocos2d::Color4B(255, 205, 58, 255))) {
            label->enableOutline(cocos2d::Color4B(87, 44, 29, 255), 2);
            powerNode = label;
        }
    }
    if (powerNode) {
        // With the anchor at the left edge, the shrinking in fitPower keeps the number's start at
        // x -326, next to the icon.
        powerNode->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        powerNode->setPosition(-326, -147.5f);
        powerNode->setName("pet-header-power");
        fitPower(powerNode, power);
        headerLayer->addChild(powerNode, 6);
    }
}

// Expects a slot from 1 to 6, as it indexes kSlots directly. If the background image cannot be
// created, the slot gets neither a piece nor a touch area. The pointers gathered here lead into
// the profile and are used only during this call.
void PetDialog::addEquipmentSlot(int slot, const network::CharacterPet& pet)
{
    const EquipmentSlot& row = kSlots[slot - 1];
    cocos2d::Sprite* background = createSprite(imagePath(row.background));
    if (!background)
        return;
    ui::stretch(background, 91, 91);
    background->setPosition(row.position);
    headerLayer->addChild(background, 3);

    const network::CharacterInventoryItem* worn = nullptr;
    std::vector<const network::CharacterInventoryItem*> fitting;
    const inventory::WornSlotKind kind = inventory::wornSlotKind(slot);
    for (const network::CharacterInventoryBag& bag : profile.inventories) {
        if (bag.type != kind.bag)
            continue;
        for (const network::CharacterInventoryItem& item : bag.items) {
            // Pieces worn by other pets are gathered too; the steps below tell them apart by
            // petId.
            if (item.type == kind.itemType && item.equipSlot == slot && item.quantity > 0)
                fitting.push_back(&item);
        }
    }
    // A match does not end the loop, so if several pieces name this pet, the last one counts as
    // worn.
    for (const network::CharacterInventoryItem* item : fitting) {
        if (item->petId == pet.id)
            worn = item;
    }
    // Only a piece no pet wears, and whose required level this pet has reached, can be better.
    // Rank decides before level: against a worn piece of rank 4 level 10, a free rank 4 level 12
    // or rank 5 level 1 is better, a rank 3 level 50 is not. In an empty slot any usable free
    // piece counts.
    const bool better = std::any_of(fitting.begin(), fitting.end(), [&](const network::CharacterInventoryItem* item) {
        return item->petId == 0 && item->levelNeed <= pet.info.level &&
            (!worn || item->rankId > worn->rankId || (item->rankId == worn->rankId && item->level > worn->level));
    });
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    for (const network::CharacterInventoryItem* item : fitting) {
        if (item->petId == pet.id)
            ui::addCollectionSlotVisual(headerLayer, ui::collectionSlotData(*item), 95, row.position, loader, 3);
    }
    if (better) {
        if (cocos2d::Sprite* mark = createSprite(imagePath("img7311"))) {
            ui::stretch(mark, 32, 32);
            mark->setPosition(row.position + cocos2d::Vec2(22, 22));
            mark->setName("pet-slot-better-" + std::to_string(slot));
            headerLayer->addChild(mark, 6);
        }
    }
    // An invisible square over the slot takes the taps. At z 4 it lies above the background and
    // the piece, and the better mark at z 6 is a plain sprite that does not take touches.
    auto* touch = cocos2d::ui::Layout::create();
    touch->setContentSize(cocos2d::Size(91, 91));
    touch->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    touch->setPosition(row.position);
    touch->setTouchEnabled(true);
    touch->setSwallowTouches(true);
    touch->setName("pet-slot-" + std::to_string(slot));
    // Only the id is kept for the listener, since the item pointer may be dead by the time of a
    // tap. Zero stands for an empty slot.
    const int64_t wornId = worn ? worn->id : 0;
    touch->addClickEventListener([this, slot, wornId, better](cocos2d::Ref*) {
        // The picker has priority: a worn piece with a better one available opens the picker, not
        // its details. Otherwise slots 5 and 6 show treasure details and slots 1 to 4 equipment
        // details.
        if (wornId == 0 || better)
            showEquipmentPicker(slot);
        else if (slot >= 5)
            showTreasureInfo(slot, wornId);
        else
            showEquipmentInfo(slot, wornId);
    });
    headerLayer->addChild(touch, 4);
}

void PetDialog::openRefreshDialog()
{
    const network::CharacterPet* pet = selectedPet();
    // Repeated taps do not stack dialogs: an open one, found by its name, ends the call, as does
    // having no selected pet.
    if (getChildByName(kRefreshDialogName) || !pet)
        return;
    refresh::RefreshDialog* dialog = refresh::RefreshDialog::create(profile, 0, pet->id, pet->petTemplateId);
    if (!dialog)
        return;
    // The change of each reset is measured from the power when the dialog opened, then from the
    // last reset's, never from a copy the lobby may have refreshed meanwhile.
    auto powerBefore = std::make_shared<int64_t>(profile.power);
    dialog->setProfileUpdateCallback([this, powerBefore](const network::CharacterProfile& after) {
        // Two resets that take the power from 5000 to 5300 and then to 5250 report +300 and -50.
        const int64_t change = after.power - *powerBefore;
        *powerBefore = after.power;
        setProfile(after);
        if (powerCallback)
            powerCallback(after, change);
    });
    dialog->show(this, refresh::RefreshDialog::kZOrder);
}

// The breakthrough or title dialog over the screen for a copy of the pet; its committed profile is
// measured against the profile the screen had when it opened.
template <typename Dialog>
void PetDialog::openEnhancement(const network::CharacterPet& pet)
{
    flushExpPowerNotification();
    // The copy is needed because the argument refers to a pet inside the profile, which may be
    // replaced before the callback runs.
    const network::CharacterPet before = pet;
    Dialog* dialog = Dialog::create(
        profile, pet,
        [this, before](const network::CharacterProfile& after) {
            // Chosen at compile time, so each dialog type gets a callback holding only its own
            // completion step.
            if constexpr (std::is_same_v<Dialog, PetBreakthroughDialog>)
                completeBreakthrough(before, after);
            else
                completeTitleAscension(before, after);
        },
        nullptr);
    if (!dialog)
        return;
    // Recorded only once the dialog exists, so a failed creation leaves the earlier hand-off
    // values untouched. The power and its flag are set together.
    handOffPowerBefore = profile.power;
    handOffPowerKept = true;
    addChild(dialog, 100);
    dialog->present();
}

// The conditions are checked in order and the first that fails shows its message: feature
// availability, character level, pet rank, then the maximum. With no selected pet, or with the
// dialog already open, it returns without a message.
void PetDialog::openBreakthrough()
{
    const server::ServerFeatureAccess access =
        server::ServerCatalogStorage::instance().featureAccess("pet_breakthrough", profile.level, 40, true, true);
    if (!access.implemented || !access.enabled) {
        showError(headerText(vi::kFeatureInProgress));
        return;
    }
    if (!access.levelReached) {
        // The message that came with the access result is preferred; the local text with the
        // unlock level is used only when that is empty.
        showError(!access.message.empty() ? access.message
                                          : formatInt(headerText(vi::kPetBreakthroughUnlock), access.unlockLevel));
        return;
    }
    const network::CharacterPet* pet = selectedPet();
    if (!pet || getChildByName(PetBreakthroughDialog::kNodeName))
        return;
    if (pet->rankId < 5) {
        showError(headerText(vi::kPetRankTooLow));
        return;
    }
    // Either sign of the maximum is enough, the flag in the upgrade data or the level reaching the
    // cap, so the two need not agree.
    if (pet->breakthroughUpgrade.isMaxLevel || pet->info.dotPha >= network::kPetBreakthroughLevelCap) {
        showError(headerText(vi::kPetBreakthroughMax));
        return;
    }
    openEnhancement<PetBreakthroughDialog>(*pet);
}

// Follows the same order of checks as openBreakthrough, then adds the pet's own level, star and
// ascension requirements before the dialog opens.
void PetDialog::openTitleAscension()
{
    const server::ServerFeatureAccess access =
        server::ServerCatalogStorage::instance().featureAccess("flame_vermilion_bird", profile.level, 90, true, true);
    if (!access.implemented || !access.enabled) {
        showError(headerText(vi::kFeatureInProgress));
        return;
    }
    if (!access.levelReached) {
        showError(!access.message.empty() ? access.message : formatInt(headerText(vi::kPetTitleUnlock), access.unlockLevel));
        return;
    }
    const network::CharacterPet* pet = selectedPet();
    if (!pet || getChildByName(PetTitleAscensionDialog::kNodeName))
        return;
    const auto& upgrade = pet->titleAscensionUpgrade;
    // The title name goes into the messages below, so an empty one is replaced by the general
    // local name.
    const std::string title = upgrade.titleName.empty() ? headerText(vi::kPetTitleName) : upgrade.titleName;
    if (!upgrade.rankEligible) {
        showError(headerText(vi::kPetRankTooLow));
        return;
    }
    if (upgrade.isMaxLevel || pet->info.thangTuoc >= network::kPetTitleLevelCap) {
        showError(localization::formatText(headerText(vi::kPetTitleMaxLevel), title));
        return;
    }
    // The order of the rows decides which shortfall is reported, as only the first is shown. A pet
    // at level 80 with 90 required, and too few stars as well, gets just the level message with
    // the number 90.
    const struct {
        int have, need, message;
    } requirements[] = {{pet->info.level, upgrade.requiredPetLevel, vi::kPetTitleNeedsLevel},
                        {pet->info.starLevel, upgrade.requiredStarLevel, vi::kPetTitleNeedsStars},
                        {pet->info.ascensionLevel, upgrade.requiredAscensionLevel, vi::kPetTitleNeedsAscension}};
    for (const auto& requirement : requirements) {
        // Meeting a requirement exactly is enough.
        if (requirement.have < requirement.need) {
            showError(formatTwo(headerText(requirement.message), requirement.need, title));
            return;
        }
    }
    openEnhancement<PetTitleAscensionDialog>(*pet);
}

} // namespace qarn::pet
