// The pet screen from the HUD's launch, its storage button and the confirmation's action, each
// through the window; "pet-screen.png" once the reply has grown the counter's capacity.
#include "2d/CCLabel.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/pet/PetDialog.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/HudFeatures.h"
#include "walk/Leg.h"
#include "walk/PetScreen.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// Buys pet storage once and logs what it changed. The first steps clear the stamina prompt and run
// the HUD's launcher, the next ones tap through the purchase, and the last waits for the request
// to end before its screenshot. The diamonds are saved at the start and compared at the end, so
// the first custom step must run before any tap that spends them. A missing button or dialog stops
// the walk, while a pending reply makes the step try again.
std::vector<Step> petScreenSteps()
{
    return {
        closeStaminaPrompt(),
        custom(
            [](Ctx& ctx) {
                ctx.number("diamonds") = ctx.lobby->profile().diamonds;
                // Through the launch the HUD's pet button runs (a tap through the window does not
                // reach the buttons of the scrolling right rail).
                if (!cocos2d::utils::findChild(ctx.lobby, lobby::hudIconName(lobby::HudRegion::Right, "pets")))
                    return ctx.stop("the HUD has no pet button");
                // An empty launcher is skipped and the step still succeeds; the next step then
                // finds no open screen and stops the walk.
                if (const auto launch = ctx.lobby->featureLauncher("pets"))
                    launch();
                return true;
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                pet::PetDialog* screen = petScreenOver(ctx.lobby);
                // The node can exist while hidden, so the screen must be present, visible and
                // reported open by the lobby.
                if (!screen || !screen->isVisible() || !ctx.lobby->keptDialogOpen(LobbyScene::Kept::Pet))
                    return ctx.stop("the pet screen did not open from the HUD");
                cocos2d::log("Scripted run opened the pet screen from the HUD: capacity %s, %lld diamonds",
                             screen->capacity()->getString().c_str(), static_cast<long long>(ctx.number("diamonds")));
                return tapNamed(screen, "pet-storage-expand") || ctx.stop("the pet screen has no storage button");
            },
            Then::Settle),
        custom([](Ctx& ctx) {
            pet::PetDialog* screen = petScreenOver(ctx.lobby);
            // The confirmation is a child of the pet screen, and the action button is searched
            // inside it so that a like-named button elsewhere is not tapped.
            cocos2d::Node* confirm = screen ? screen->getChildByName(pet::PetDialog::kStorageConfirmName) : nullptr;
            if (!confirm || !tapNamed(confirm, "dialog-action-button"))
                return ctx.stop("the storage purchase asked for no confirmation");
            cocos2d::log("Scripted run confirmed the pet storage purchase");
            return true;
        }),
        custom(
            [](Ctx& ctx) {
                pet::PetDialog* screen = petScreenOver(ctx.lobby);
                // The reply is what changes the capacity and the diamonds, so reading them while
                // the request runs would log the old values.
                if (!screen || screen->storageRequestInFlight())
                    return false;
                cocos2d::log("Scripted run bought pet storage: capacity %s, diamonds %lld -> %lld",
                             screen->capacity()->getString().c_str(), static_cast<long long>(ctx.number("diamonds")),
                             static_cast<long long>(screen->currentProfile().diamonds));
                return true;
            },
            Then::NextFrame, "pet-screen.png"),
    };
}

} // namespace

void registerPetScreenLeg() { registerLeg({"pet-screen", "PET_SCREEN", 40, false, petScreenSteps}); }

} // namespace qarn::walk::legs
