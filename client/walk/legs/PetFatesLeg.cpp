// The pet screen from its launcher, equip-all tapped through the window (the start pieces stay, the
// pet's power rises), then the bloodline tab, the row of the fate "Đồng Hành" and the popup's
// activation; "pet-fates.png" once the toast shows.
#include <algorithm>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/ccUtils.h"
#include "features/pet/PetDialog.h"
#include "lobby/LobbyScene.h"
#include "ui/GameNotification.h"
#include "walk/Leg.h"
#include "walk/PetScreen.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

constexpr int kFatesLegFate = 1;

// Joins the template ids of the filled slots with commas and skips slots whose id is not positive:
// ids 12, 0, 7 give "12,7", and a pet wearing nothing gives an empty string.
std::string wornBy(const network::CharacterPet& pet)
{
    std::string out;
    for (const network::CharacterPetEquipmentSlot& slot : pet.itemBody)
        if (slot.templateId > 0)
            out += (out.empty() ? "" : ",") + std::to_string(slot.templateId);
    return out;
}

// Once the pet screen awaits no reply and shows a pet: `act` on both.
Step onIdleFatesPet(std::function<bool(Ctx&, pet::PetDialog*, const network::CharacterPet&)> act,
                    Then then = Then::NextFrame, std::string shotFile = {})
{
    return custom(
        [act = std::move(act)](Ctx& ctx) {
            pet::PetDialog* screen = petScreenOver(ctx.lobby);
            // A busy screen counts as having no pet, so act does not run on data that a pending
            // reply may still replace; the step returns false and is tried again.
            const network::CharacterPet* pet = screen && !screen->isBusy() ? screen->selectedPet() : nullptr;
            return pet && act(ctx, screen, *pet);
        },
        then, std::move(shotFile));
}

std::vector<Step> petFatesSteps()
{
    return fromPetScreen({
        custom([](Ctx& ctx) {
            pet::PetDialog* screen = petScreenOver(ctx.lobby);
            const network::CharacterPet* pet = screen ? screen->selectedPet() : nullptr;
            // A missing screen or pet stops the walk here instead of waiting, as the steps before
            // this one should already have opened it.
            if (!screen || !screen->isVisible() || !pet)
                return ctx.stop("the pet screen did not open");
            // Must be read before the tap, because equipping changes the power that the next step
            // compares with it.
            ctx.number("power") = pet->info.power;
            if (!tapNamed(screen, "pet-equip-all"))
                return ctx.stop("the pet screen has no equip-all button");
            cocos2d::log("Scripted run tapped equip-all for pet %lld wearing %s", static_cast<long long>(pet->id),
                         wornBy(*pet).c_str());
            return true;
        }),
        onIdleFatesPet(
            [](Ctx& ctx, pet::PetDialog* screen, const network::CharacterPet& pet) {
                cocos2d::log("Scripted run dressed pet %lld: wearing %s, power %lld -> %lld",
                             static_cast<long long>(pet.id), wornBy(pet).c_str(),
                             static_cast<long long>(ctx.number("power")), static_cast<long long>(pet.info.power));
                // Taken before the activation, so the last step can show what the fate cost.
                ctx.number("coins") = screen->currentProfile().coins;
                screen->selectTab(pet::PetDialog::Bloodline);
                return true;
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                pet::PetDialog* screen = petScreenOver(ctx.lobby);
                // The stop is reached when either the screen or the row's button is missing, since
                // the tap runs first and ends the expression on success.
                return (screen &&
                        tapNamed(screen->detail(), "pet-bloodline-action-" + std::to_string(kFatesLegFate))) ||
                    ctx.stop("the bloodline tab has no row for fate " + std::to_string(kFatesLegFate));
            },
            Then::Settle),
        custom([](Ctx& ctx) {
            pet::PetDialog* screen = petScreenOver(ctx.lobby);
            cocos2d::Node* popup = screen ? screen->getChildByName(pet::PetDialog::kFateDialogName) : nullptr;
            if (!popup || !tapNamed(popup, pet::PetDialog::kFateActionName))
                return ctx.stop("the fate popup did not open");
            cocos2d::log("Scripted run asked to activate fate %d", kFatesLegFate);
            return true;
        }),
        onIdleFatesPet(
            [](Ctx& ctx, pet::PetDialog* screen, const network::CharacterPet& pet) {
                const std::string toast =
                    textHolding(cocos2d::Director::getInstance()->getRunningScene()->getChildByName(
                                    ui::GameNotification::kNodeName),
                                "huyết thống");
                // An idle screen is not enough: without the toast the step keeps waiting, so the
                // screenshot cannot be taken before the message is up.
                if (toast.empty())
                    return false;
                // Looked up by id, as the position in the list need not match it; a pet without
                // this fate is logged as not active.
                const auto fate =
                    std::find_if(pet.fates.begin(), pet.fates.end(),
                                 [](const network::CharacterPetFate& f) { return f.id == kFatesLegFate; });
                cocos2d::log("Scripted run activated fate %d (%s): coins %lld -> %lld; %s", kFatesLegFate,
                             fate != pet.fates.end() && fate->active ? "active" : "not active",
                             static_cast<long long>(ctx.number("coins")),
                             static_cast<long long>(screen->currentProfile().coins), toast.c_str());
                return true;
            },
            Then::NextFrame, "pet-fates.png"),
    });
}

} // namespace

void registerPetFatesLeg() { registerLeg({"pet-fates", "PET_FATES", 110, false, petFatesSteps}); }

} // namespace qarn::walk::legs
