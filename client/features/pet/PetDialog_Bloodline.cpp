// The bloodline tab: the selected pet's fates with their requirement slots, the rules of when a
// fate is supported and owned, its icon, and the activation request.
#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "features/pet/PetDialog.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UIScrollView.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;

// Draws a row for each of the pet's fates and carries an activation from the tap to the redraw.
// renderBloodline asks fateUsesSupportedRequirements and ownsFateRequirements whether a row gets
// the activation button; that button and the text caption both open showFateDialog and send
// nothing themselves. activateFate runs the same two checks again, adds the coin check, raises
// busy and sends the request. onFateAnswer lowers busy, swaps profile for the new one, redraws,
// and ends with applyHeldProfile while the dialog is still on screen.
const char* bloodlineText(std::size_t index) { return localization::localVi[index]; }

// Also the step between row centres. The divider line is drawn at y - 75, half of this, so the two
// must change together.
constexpr float kRowHeight = 150;

// rfind with start position 0 can match at index 0 alone, so this tests the beginning without
// searching the rest of the string.
bool startsWith(const std::string& value, const char* prefix) { return value.rfind(prefix, 0) == 0; }

// One requirement of kind 4 is enough, whatever the others are; an empty list gives false.
bool hasWornRequirement(const network::CharacterPetFate& fate)
{
    return std::any_of(fate.requirements.begin(), fate.requirements.end(),
                       [](const network::CharacterPetFateRequirement& r) { return r.type == 4; });
}

} // namespace

// The name test comes before the stat tests and wins over them: a fate named "Cánh..." with stat
// "HP" and a worn requirement gets img7337, not img7335. Prefixes are compared byte by byte, so
// case and accents must match exactly.
std::string PetDialog::fateIconAsset(const network::CharacterPetFate& fate)
{
    struct Icon {
        const char* active;
        const char* inactive;
    };
    // Stays in place for a stat that none of the branches below knows, an empty one included.
    Icon icon{"img7339", "img7345"};
    if (hasWornRequirement(fate) && (startsWith(fate.name, "Bùa") || startsWith(fate.name, "Cánh")))
        icon = {"img7337", "img7343"};
    else if (fate.stat == "HP")
        icon = {"img7335", "img7341"};
    else if (fate.stat == "Cong")
        icon = {"img7336", "img7342"};
    else if (fate.stat == "VatThu")
        icon = {"img7338", "img7344"};
    else if (fate.stat == "TocDo")
        icon = {"img7340", "img7346"};
    return fate.active ? icon.active : icon.inactive;
}

// One requirement of another kind makes the whole fate unsupported, even when the rest could be
// checked.
bool PetDialog::fateUsesSupportedRequirements(const network::CharacterPetFate& fate) const
{
    // all_of is true on an empty range, so without this a fate with no requirements would pass as
    // supported.
    if (fate.requirements.empty())
        return false;
    return std::all_of(fate.requirements.begin(), fate.requirements.end(),
                       [](const network::CharacterPetFateRequirement& r) {
                           // The targetIds test matters to ownsFateRequirements: its inner loop
                           // runs zero times on an empty list and would count that requirement as
                           // met.
                           return (r.type == 2 || r.type == 4) && !r.targetIds.empty();
                       });
}

// Kind 2: a collected pet (on a preview, only the listed collections count); kind 4: a piece the
// pet wears in a slot 1..6; any other kind never.
bool PetDialog::fateTargetMet(int32_t type, int32_t target, const network::CharacterPet* pet,
                              bool previewCollections) const
{
    // Without this, target 0 would match a body slot whose templateId is 0.
    if (target <= 0)
        return false;
    if (type == 2) {
        if (previewCollections)
            return std::find(profile.petCollections.begin(), profile.petCollections.end(), target) !=
                profile.petCollections.end();
        return profile.hasCollectedPet(target);
    }
    // With no pet, a kind 4 target falls through to false, while kind 2 needs just the profile.
    if (type == 4 && pet) {
        return std::any_of(pet->itemBody.begin(), pet->itemBody.end(),
                           [target](const network::CharacterPetEquipmentSlot& worn) {
                               return worn.templateId == target && worn.position >= 1 && worn.position <= 6;
                           });
    }
    return false;
}

// Targets are joined by "and", within a requirement as well as between them: with targets 11 and
// 12 and only 11 collected, the answer is false.
bool PetDialog::ownsFateRequirements(const network::CharacterPetFate& fate) const
{
    // The loops below find nothing unmet in an empty list and would return true.
    if (fate.requirements.empty())
        return false;
    // May be null; fateTargetMet then still answers for collected pets and refuses worn pieces.
    const network::CharacterPet* pet = selectedPet();
    for (const network::CharacterPetFateRequirement& requirement : fate.requirements) {
        for (int32_t target : requirement.targetIds) {
            if (!fateTargetMet(requirement.type, target, pet, false))
                return false;
        }
    }
    return true;
}

// --- The tab ---

void PetDialog::renderBloodline(const network::CharacterPet& pet)
{
    if (!detailLayer)
        return;
    auto* list = cocos2d::ui::ScrollView::create();
    list->setName("pet-bloodline-list");
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(cocos2d::Size(525, 490));
    list->setBounceEnabled(true);
    list->setInertiaScrollEnabled(true);
    list->setScrollBarEnabled(false);
    list->setClippingEnabled(true);
    list->setAnchorPoint(cocos2d::Vec2::ZERO);
    list->setPosition(cocos2d::Vec2(-8.5f, -165));
    // No fates count as one row, and the list is at least as tall as its window. Three fates give
    // 3 * 150 + 30 = 480, raised to 490; four give 630 and the list scrolls.
    const float height = std::max(490.f, kRowHeight * std::max<std::size_t>(1, pet.fates.size()) + 30);
    list->setInnerContainerSize(cocos2d::Size(525, height));
    // onFateAnswer finds this list as the first ScrollView among detailLayer's children, so a
    // second scroll view placed ahead of it would take over the saved scroll position.
    detailLayer->addChild(list, 2);
    cocos2d::Node* inner = list->getInnerContainer();

    if (pet.fates.empty()) {
        // An empty list shows the tab's title text, faded, in the middle of the window.
        if (cocos2d::Label* none = addLabel(inner, bloodlineText(vi::kPetFateTab), 28, cocos2d::Vec2(262.5f, height / 2),
                                            cocos2d::Color4B(103, 67, 49, 255))) {
            none->setName("pet-bloodline-empty");
            none->setOpacity(150);
        }
        return;
    }

    const auto loader = [this](const std::string& path) { return createSprite(path); };
    auto* menu = cocos2d::Menu::create();
    // A cocos2d menu starts at the centre of the window; at zero its items use the same
    // coordinates as the rest of the row.
    menu->setPosition(cocos2d::Vec2::ZERO);
    inner->addChild(menu, 10);
    for (std::size_t i = 0; i < pet.fates.size(); ++i) {
        const network::CharacterPetFate& fate = pet.fates[i];
        // Centre of row i, counted down from the top. With two fates the height is 490, so the
        // rows sit at 405 and 255.
        const float y = height - 10 - kRowHeight * (i + 0.5f);
        // The button callbacks outlive this loop and the fate reference, so they capture the
        // number.
        const int fateId = fate.id;
        if (cocos2d::Sprite* line = createSprite(imagePath("img7313"))) {
            ui::stretch(line, 500, 2);
            line->setPosition(262.5f, y - 75);
            inner->addChild(line, 1);
        }
        if (cocos2d::Sprite* icon = createSprite(imagePath(fateIconAsset(fate)))) {
            ui::stretch(icon, 102, 102);
            icon->setPosition(63, y + 8);
            inner->addChild(icon, 2);
        }
        if (cocos2d::Sprite* plate = createSprite(imagePath("img7329"))) {
            ui::stretch(plate, 400, 40);
            plate->setPosition(325, y + 49);
            if (!fate.active)
                plate->setOpacity(175);
            inner->addChild(plate, 1);
        }
        if (cocos2d::Label* name =
                addLabel(inner, fate.name, 28, cocos2d::Vec2(128, y + 49), cocos2d::Color4B(245, 239, 227, 255))) {
            // Anchored at the left edge, so names of different lengths all start at x 128.
            name->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            name->enableOutline(cocos2d::Color4B(122, 87, 76, 255), 1);
        }
        if (cocos2d::Label* bonus =
                addLabel(inner, fate.bonus, 28, cocos2d::Vec2(128, y + 10), cocos2d::Color4B(111, 74, 64, 255))) {
            bonus->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            // The box ends at 128 + 280 = 408, just short of the 112 wide caption centred at 466,
            // which starts at 410.
            bonus->setDimensions(280, 40);
            bonus->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
        }

        // Shared by all requirements of the fate, so their slots form one continuous line.
        float x = 157;
        for (const network::CharacterPetFateRequirement& requirement : fate.requirements) {
            // A copy, because the fallback below fills it in while the fate stays as received.
            std::vector<network::CharacterPetFateTarget> targets = requirement.targets;
            // Without ready-made targets, the slots are built from the bare ids, with a matching
            // pet of the profile supplying icon and rank.
            if (targets.empty()) {
                for (int32_t t : requirement.targetIds) {
                    network::CharacterPetFateTarget made;
                    made.id = t;
                    made.icon = std::to_string(std::max(0, t));
                    made.rank = "D";
                    const auto owned =
                        std::find_if(profile.pets.begin(), profile.pets.end(),
                                     [t](const network::CharacterPet& p) { return p.petTemplateId == t; });
                    if (owned != profile.pets.end()) {
                        // An owned pet without an icon keeps the name made from the id.
                        if (!owned->iconPet.empty())
                            made.icon = owned->iconPet;
                        made.rank = owned->rank;
                    }
                    targets.push_back(made);
                }
            }
            for (const network::CharacterPetFateTarget& target : targets) {
                // Slots stand at 157, 223, 289 and 355; the next would be 421, so a row shows four
                // at most. The break leaves the inner loop alone, but x stays above 390 and later
                // requirements add nothing. Ids left out here still count in ownsFateRequirements.
                if (x > 390)
                    break;
                ui::CollectionSlotData data;
                data.templateId = target.id;
                data.rank = target.rank;
                data.rankId = target.rankId;
                data.isPet = requirement.type == 2;
                // A pet's icon may be a whole logical path already; a bare name is a file under the icons.
                if (target.icon.find('/') != std::string::npos)
                    data.iconPath = target.icon;
                else if (target.icon.empty())
                    data.iconPath = assets::iconAssetPath(target.id);
                else
                    data.iconPath = assets::iconAssetPath(target.icon);
                ui::CollectionSlotVisual* slot =
                    ui::addCollectionSlotVisual(inner, data, 58, cocos2d::Vec2(x, y - 38), loader, 2);
                // An unmet target is greyed rather than hidden, so the player sees what is
                // missing. The test uses the pet being drawn, passed in by the caller.
                if (slot && !fateTargetMet(requirement.type, target.id, &pet, false)) {
                    slot->setName("pet-bloodline-unmet");
                    if (slot->icon())
                        slot->icon()->setColor(cocos2d::Color3B(130, 130, 130));
                    if (slot->frame())
                        slot->frame()->setOpacity(175);
                } else if (slot) {
                    slot->setName("pet-bloodline-met");
                }
                // Moves on even when the slot could not be created, so later slots keep their
                // places.
                x += 66;
            }
        }

        // Coins are left out: a fate the player cannot pay for still gets the button, and
        // activateFate refuses it with a message.
        const bool activatable = !fate.active && fateUsesSupportedRequirements(fate) && ownsFateRequirements(fate);
        if (activatable) {
            cocos2d::MenuItemSprite* button = createImageButton(
                imagePath("img7377"), 76, cocos2d::Vec2(466, y - 25), [this, fateId] { showFateDialog(fateId); },
                inner);
            if (button) {
                button->setName("pet-bloodline-action-" + std::to_string(fateId));
                if (cocos2d::Sprite* caption = createSprite(imagePath("img9964"))) {
                    const cocos2d::Size size = button->getContentSize();
                    // Measured in the button's own unscaled size; the button's scale then shrinks
                    // the caption along with it.
                    ui::fitWidth(caption, 0.62f * size.width);
                    caption->setPosition(size.width / 2, size.height / 2);
                    button->addChild(caption, 2);
                }
            }
            continue;
        }
        // Shown for an active fate, and for an inactive one that cannot be activated yet, which
        // gets the details text.
        cocos2d::Label* caption = ui::createGameLabel(fate.active ? bloodlineText(vi::kPetFateActive) : bloodlineText(vi::kPetDetails), 27);
        if (!caption)
            continue;
        if (fate.active) {
            caption->setTextColor(cocos2d::Color4B(197, 148, 27, 255));
            caption->enableOutline(cocos2d::Color4B(104, 72, 33, 255), 1);
        } else {
            caption->setTextColor(cocos2d::Color4B(134, 45, 34, 255));
        }
        caption->setDimensions(112, 58);
        caption->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        // createImageButton plays the click for its buttons; this item is made directly and has to
        // play it itself.
        auto* item = cocos2d::MenuItemLabel::create(caption, [this, fateId](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            showFateDialog(fateId);
        });
        item->setName("pet-bloodline-action-" + std::to_string(fateId));
        item->setPosition(466, y - 20);
        menu->addChild(item);
    }
    // onFateAnswer puts the earlier scroll position back after its redraw.
    list->jumpToTop();
}

// --- Activation ---

void PetDialog::activateFate(int fateId)
{
    // These cases end silently; the refusals further down tell the player why.
    if (fatePreviewMode || busy || fateId <= 0)
        return;
    const network::CharacterPet* pet = selectedPet();
    if (!pet) {
        showError(bloodlineText(vi::kPetFateNoPet));
        return;
    }
    // Looked up again by id, because the caller holds a number and the fate may have gone or
    // become active since the tap.
    const auto fate = std::find_if(pet->fates.begin(), pet->fates.end(),
                                   [fateId](const network::CharacterPetFate& f) { return f.id == fateId; });
    if (fate == pet->fates.end() || fate->active)
        return;
    if (!fateUsesSupportedRequirements(*fate)) {
        showError(bloodlineText(vi::kPetFateUnsupported));
        return;
    }
    if (!ownsFateRequirements(*fate)) {
        showError(bloodlineText(vi::kPetFateNotOwned));
        return;
    }
    // A negative cost counts as 0, and an exact amount is enough: 100 coins pay for a cost of 100.
    if (profile.coins < std::max<int64_t>(0, fate->activationCoinCost)) {
        showError(bloodlineText(vi::kPetNotEnoughCoins));
        return;
    }
    flushExpPowerNotification();
    // Raised before the call, so an answer that came back at once would still be the one to lower
    // it.
    busy = true;
    // The answer finds its pet by id, as the profile may have been replaced while the request was
    // out.
    const int64_t petId = pet->id;
    memory::SafeRef<PetDialog> self(this);
    network::GameApiClient::instance().activatePetFate(
        profile.accountId, petId, fateId,
        [self, petId, fateId](bool ok, const network::CharacterProfile& next, const network::ApiError& error) {
            self.get()->onFateAnswer(ok, next, ok ? std::string() : error.displayMessage(), petId, fateId);
        });
}

void PetDialog::onFateAnswer(bool ok, const network::CharacterProfile& next, const std::string& errorText,
                             int64_t petId, int fateId)
{
    // Lowered ahead of the checks, so none of the exits below leaves the dialog locked.
    busy = false;
    // Off screen there is nothing to redraw, and a profile held for later is dropped.
    if (!isRunning()) {
        heldProfilePending = false;
        return;
    }
    if (!ok) {
        showError(errorText.empty() ? bloodlineText(vi::kPetUpdateFailed) : errorText);
        applyHeldProfile();
        return;
    }
    // A successful answer without the pet is handled as a failure and the old profile stays;
    // otherwise the selection would name a pet that is not there.
    if (std::none_of(next.pets.begin(), next.pets.end(),
                     [petId](const network::CharacterPet& p) { return p.id == petId; })) {
        showError(bloodlineText(vi::kPetUpdateFailed));
        applyHeldProfile();
        return;
    }
    // Must be taken before profile is replaced: from 1000 to 1250 it gives 250, afterwards it
    // would give 0.
    const int64_t powerChange = next.power - profile.power;
    // Searched anew on each call, since renderDetail may replace the view found before it.
    const auto firstScroll = [this]() -> cocos2d::ui::ScrollView* {
        if (!detailLayer)
            return nullptr;
        for (cocos2d::Node* child : detailLayer->getChildren()) {
            if (auto* scroll = dynamic_cast<cocos2d::ui::ScrollView*>(child))
                return scroll;
        }
        return nullptr;
    };
    bool keepPlace = false;
    cocos2d::Vec2 place;
    if (cocos2d::ui::ScrollView* scroll = firstScroll()) {
        keepPlace = true;
        place = scroll->getInnerContainerPosition();
    }
    profile = next;
    selectedPetId = petId;
    renderHeader();
    renderDetail();
    // A freshly drawn fate list stands at the top; this takes the player back to the row they were
    // on.
    if (cocos2d::ui::ScrollView* scroll = keepPlace ? firstScroll() : nullptr)
        scroll->setInnerContainerPosition(place);
    // Opened before the notice, which looks for its anchor inside fateDialog.
    showFateDialog(fateId);
    if (powerCallback)
        powerCallback(profile, powerChange);
    cocos2d::Node* anchor = nullptr;
    if (fateDialog) {
        if (cocos2d::Node* content = fateDialog->getChildByName(kFateContentName))
            anchor = content->getChildByName(kFatePanelName);
    }
    ui::GameNotification::showHorizontallyCenteredOn(this, anchor, bloodlineText(vi::kPetFateActivated),
                                                     ui::GameNotification::Options(1, 2.2f, 100.f));
    // Comes last, so a held profile lands on the finished result and not between the steps above.
    applyHeldProfile();
}

} // namespace qarn::pet
