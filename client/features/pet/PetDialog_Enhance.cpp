// The star-up and ascension requests with their client checks, and the end the four growth steps
// share: the new profile, the redraw, the result overlay, the power change on result shown and
// input again when the overlay closes.
#include <algorithm>
#include <cstdio>

#include "animation/CharacterRigPresentation.h"
#include "cocostudio/CCArmature.h"
#include "features/pet-details/PetEnhancementPreview.h"
#include "features/pet/PetDialog.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;

// Checks a growth step on the client, sends it and presents the answer. starSelectedPet and
// ascendSelectedPet meet in previewPetEnhancement, whose answer goes to showEnhancementResult;
// completeBreakthrough and completeTitleAscension enter there directly with a profile they were
// given. The mode number tells the four apart: 0 ascension, 1 star, 2 breakthrough, 3 title
// ascension. busy stays raised while the overlay is open, and finishGrowthBatch runs when it
// closes.
const char* petEnhanceText(int index) { return localization::localVi[index]; }

// An answer carrying this code takes the failure path even when ok is true.
constexpr const char* kProfileSyncPending = "PROFILE_SYNC_PENDING";

// One item below its quantity is enough: 5 held for 5 asked is not short, 4 is. An empty list is
// not short.
bool itemsShort(const PetDialog& dialog, const std::vector<network::CharacterPetUpgradeItem>& items)
{
    return std::any_of(items.begin(), items.end(), [&](const network::CharacterPetUpgradeItem& item) {
        return dialog.inventoryQuantity(item.itemTemplateId) < item.quantity;
    });
}

std::string requiredLevelText(int level)
{
    return localization::formatText(petEnhanceText(vi::kPetRequiredLevel), std::max(0, level));
}

} // namespace

void PetDialog::starSelectedPet() { previewPetEnhancement(true); }

void PetDialog::ascendSelectedPet() { previewPetEnhancement(false); }

void PetDialog::previewPetEnhancement(bool star)
{
    if (busy)
        return;
    const network::CharacterPet* pet = selectedPet();
    if (!pet) {
        showError(petEnhanceText(vi::kPetNotSelected));
        return;
    }
    const network::CharacterPetInfo& info = pet->info;
    // The level, coins and items a step asks, in that order; empty when all are there.
    const auto costRefusal = [&](int32_t requiredLevel, int64_t coins,
                                 const std::vector<network::CharacterPetUpgradeItem>& items) -> std::string {
        // Reaching the level exactly is enough, and the first miss is the one reported, so a pet
        // both too low and too poor is told about the level.
        if (info.level < requiredLevel)
            return requiredLevelText(requiredLevel);
        if (profile.coins < coins)
            return petEnhanceText(vi::kPetNotEnoughCoins);
        if (itemsShort(*this, items))
            return petEnhanceText(vi::kPetNoUpgradeItem);
        return std::string();
    };
    std::string refusal;
    if (star) {
        const network::CharacterPetStarUpgrade& up = pet->starUpgrade;
        if (up.isMaxLevel) {
            // Tells a pet that needs its title from one that is finished. With rankId 6, starLevel
            // 15, thangTuoc 0 and a cap above 15 the title text appears; at starLevel 14 it is the
            // maximum text.
            const bool titleGate = info.starLevel >= 15 && info.starLevel < network::petGrowthCap(pet->rankId) &&
                (pet->rankId == 6 || pet->rankId == 7) && info.thangTuoc <= 0;
            refusal = petEnhanceText(titleGate ? vi::kPetStarTitleNeeded : vi::kPetMaxLevel);
        } else {
            refusal = costRefusal(up.requiredPetLevel, up.coins, up.items);
        }
        // Checked last, and skipped once another refusal is set.
        if (refusal.empty() && eligibleDuplicatePetCount(*pet) < up.duplicatePetQuantity) {
            // Counted just to choose the message. With 2 needed and 1 eligible, an existing count
            // of 1 says there are no duplicates, while 3 says copies exist but must be freed
            // first.
            const int existing =
                static_cast<int>(std::count_if(profile.pets.begin(), profile.pets.end(), [&](const auto& p) {
                    return p.id != pet->id && p.petTemplateId == pet->petTemplateId && isPristineDuplicatePet(p);
                }));
            refusal = petEnhanceText(existing < up.duplicatePetQuantity ? vi::kPetNoDuplicates : vi::kPetFreeDuplicates);
        }
    } else {
        const network::CharacterPetAscensionUpgrade& up = pet->ascensionUpgrade;
        if (up.isMaxLevel) {
            // Here the pet's own rankEligible flag decides, where the star branch compares rankId.
            const bool titleGate = pet->titleAscensionUpgrade.rankEligible && info.thangTuoc <= 0 &&
                info.ascensionLevel < network::petGrowthCap(pet->rankId);
            refusal = petEnhanceText(titleGate ? vi::kPetAscensionTitleNeeded : vi::kPetMaxLevel);
        } else {
            refusal = costRefusal(up.requiredPetLevel, up.coins, up.items);
        }
    }
    if (!refusal.empty()) {
        showError(refusal);
        return;
    }

    flushExpPowerNotification();
    busy = true;
    // A copy, because the answer replaces profile and the overlay needs the pet as it was.
    const network::CharacterPet before = *pet;
    // Kept from before the request, so the difference covers this step even if profile changes
    // while it is out.
    const int64_t powerBefore = profile.power;
    // Keeps the dialog alive until the answer arrives. Each exit of the lambda below has one
    // matching release(), and a new exit needs one too.
    retain();
    auto answer = [this, before, powerBefore, star](bool ok, const network::CharacterProfile& next,
                                                    const network::ApiError& error) {
        if (!isRunning()) {
            release();
            return;
        }
        if (!ok || error.code == kProfileSyncPending) {
            const std::string message = error.displayMessage();
            showError(message.empty() ? petEnhanceText(vi::kPetUpdateFailed) : message);
            // Ahead of release(), which may drop the last reference to the dialog.
            finishGrowthBatch();
            release();
            return;
        }
        showEnhancementResult(before, next, powerBefore, star ? 1 : 0, true);
        release();
    };
    network::GameApiClient& api = network::GameApiClient::instance();
    if (star)
        api.starPet(profile.accountId, before.id, info.starLevel, answer);
    else
        api.ascendPet(profile.accountId, before.id, info.ascensionLevel, answer);
}

void PetDialog::completeBreakthrough(const network::CharacterPet& before, const network::CharacterProfile& next)
{
    // The power saved at the hand-off wins when there is one. Otherwise profile.power is used,
    // which gives the right change just as long as profile still holds the old values.
    showEnhancementResult(before, next, handOffPowerKept ? handOffPowerBefore : profile.power, 2, false);
}

void PetDialog::completeTitleAscension(const network::CharacterPet& before, const network::CharacterProfile& next)
{
    showEnhancementResult(before, next, handOffPowerKept ? handOffPowerBefore : profile.power, 3, false);
}

void PetDialog::showEnhancementResult(const network::CharacterPet& before, const network::CharacterProfile& next,
                                      int64_t powerBefore, int mode, bool withSource)
{
    // The callers have already read the saved power into powerBefore, so it is spent here and
    // cannot leak into a later result.
    handOffPowerKept = false;
    const bool handOff = mode >= 2;
    // Searched before anything is replaced: if the pet is missing, the old profile and selection
    // stay.
    const auto found = std::find_if(next.pets.begin(), next.pets.end(),
                                    [&](const network::CharacterPet& p) { return p.id == before.id; });
    if (found == next.pets.end()) {
        showError(petEnhanceText(mode == 2   ? vi::kPetBreakthroughNoData
                           : mode == 3 ? vi::kPetTitleNoData
                                       : vi::kPetUpdateFailed));
        // Modes 0 and 1 raised busy in previewPetEnhancement, so their step is ended here.
        if (!handOff)
            finishGrowthBatch();
        return;
    }
    // Modes 2 and 3 arrive without passing through previewPetEnhancement, so input is locked here
    // for them as well.
    busy = true;
    const network::CharacterPet after = *found;
    const int64_t change = next.power - powerBefore;
    // A copy the lobby forwarded meanwhile is this very profile or older: the answer wins.
    heldProfilePending = false;
    profile = next;
    selectedPetId = after.id;
    renderAll();

    PetEnhancementPreview::SourceNodeFactory source;
    if (withSource) {
        // Captures the pet by value, as the overlay may call this after the present function has
        // returned. A null result means the rig or its animation is missing.
        source = [after]() -> cocos2d::Node* {
            cocostudio::Armature* armature = createPetArmature(after, nullptr);
            if (!armature || !armature->getAnimation())
                return nullptr;
            cocos2d::Node* holder = cocos2d::Node::create();
            holder->addChild(armature);
            animation::CharacterRigPresentationOptions options;
            options.rigScreen = PetRigScreen::EnhancementPreview;
            options.petTemplateId = after.petTemplateId;
            options.playbackSpeed = after.armatureAnimationSpeed;
            options.mirror = true;
            options.calibrate = false;
            return animation::CharacterRigPresentation::presentStanding(armature, options) ? holder : nullptr;
        };
    }
    // The overlay is the screen's child: the screen outlives its callbacks.
    PetEnhancementPreview* overlay = PetEnhancementPreview::create(
        before, after, static_cast<PetEnhancementPreview::Mode>(mode), source,
        [this, next, change] {
            // Uses the captured next, so the change is reported with the profile it belongs to.
            if (powerCallback)
                powerCallback(next, change);
        },
        [this] { finishGrowthBatch(); });
    // From here the overlay's callbacks report the power and finish the step, so busy stays
    // raised.
    if (overlay) {
        addChild(overlay, kEnhancementOverlayZ);
        return;
    }
    // With no overlay its two callbacks will not run, so this path unlocks input and reports the
    // power itself. The report is still due because profile has already changed.
    busy = false;
    showError(petEnhanceText(mode == 2   ? vi::kPetBreakthroughNoOverlay
                       : mode == 3 ? vi::kPetTitleNoOverlay
                                   : vi::kPetUpdateFailed));
    if (powerCallback)
        powerCallback(profile, change);
}

} // namespace qarn::pet
