// The ball machine opened as its lobby button opens it, the premium machine's free single draw
// tapped once the state is in and its spin animation seen; then the reveal scene the draw pushes
// ("ball-machine-reveal.png" once its pets show) closed, and back in the dialog "ball-machine.png"
// with the new countdown and the HUD's timer.
#include <limits>
#include <memory>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "features/ball-machine/BallMachineDialog.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/HudBadges.h"
#include "lobby/hud/LobbyHud.h"
#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// Accepts a null lobby and then returns null, which the spin watcher relies on: once another scene
// is running, its cast to LobbyScene yields null.
ballmachine::BallMachineDialog* ballMachineOver(LobbyScene* lobby)
{
    lobby::FeatureDialog* hosted = lobby ? lobby->keptDialog(LobbyScene::Kept::BallMachine) : nullptr;
    return hosted ? dynamic_cast<ballmachine::BallMachineDialog*>(hosted->dialogNode()) : nullptr;
}

// The lobby can keep the dialog while it is hidden, so being kept is not enough here: a hidden
// dialog counts as missing.
const Scope kBallMachineShown{[](Ctx& ctx) -> cocos2d::Node* {
                                  ballmachine::BallMachineDialog* dialog = ballMachineOver(ctx.lobby);
                                  return dialog && dialog->isVisible() ? dialog : nullptr;
                              },
                              "the ball machine dialog is not shown"};

// From the draw's tap until its reveal: whether the spin animation played. It is looked for first in
// every frame, before any node's update: the walk's own look comes after them, so one long frame
// could start and end the spin unseen.
struct BallMachineDraw {
    // Set at the tap and cleared when the reveal has settled. Clearing it is what ends the watcher
    // if the spin was never seen.
    bool drawing = false;
    bool animationSeen = false;
};

void watchBallMachineSpin(const std::shared_ptr<BallMachineDraw>& draw)
{
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    // The address of the shared state serves as the scheduler key. The callback holds its own
    // shared_ptr to that state, so the address stays valid and unique for as long as the callback
    // is scheduled.
    void* const key = draw.get();
    // The scheduler runs lower priority numbers first, so the smallest int puts this callback
    // ahead of the others in each frame.
    scheduler->schedulePerFrame(
        [scheduler, key, draw](float) {
            // The dialog is looked up again in every frame instead of being captured, because the
            // reveal replaces the running scene while the callback may still be scheduled.
            ballmachine::BallMachineDialog* dialog = ballMachineOver(dynamic_cast<LobbyScene*>(currentScene()));
            if (draw->drawing && dialog && dialog->machineViews()[1].spinAnimation) {
                draw->animationSeen = true;
                cocos2d::log("Scripted run sees the spin animation play");
            }
            // The callback removes itself after the first sighting, so the animation is logged
            // once, or as soon as the draw is over.
            if (draw->animationSeen || !draw->drawing)
                scheduler->unscheduleUpdate(key);
        },
        key, std::numeric_limits<int>::min(), false);
}

std::vector<Step> ballMachineSteps()
{
    // One state object is shared by the tap step, the reveal step and the watcher; it lives until
    // the last of them lets go of it.
    auto draw = std::make_shared<BallMachineDraw>();
    return {
        openDialog([](Ctx& ctx) { ctx.lobby->openBallMachineDialog(false); },
                   [](Ctx& ctx) { return ctx.lobby->keptDialogOpen(LobbyScene::Kept::BallMachine); },
                   "the ball machine did not open", said("Scripted run opened the ball machine from the lobby")),
        customOn<ballmachine::BallMachineDialog>(
            kBallMachineShown,
            [draw](Ctx& ctx, ballmachine::BallMachineDialog* dialog) {
                if (!dialog->isStateLoaded())
                    return false;
                const ballmachine::BallMachineDialog::MachineView& premium = dialog->machineViews()[1];
                const std::string status = premium.statusLabel ? premium.statusLabel->getString() : "";
                // The status must equal the localized text for a free draw, so the walk taps only
                // when the draw costs nothing. The button list is checked here as well, because
                // its first entry is indexed next.
                if (status != localization::localVi[localization::vi::kBallMachineFree] || premium.spinButtons.empty())
                    return ctx.stop("the premium machine has no free draw: " + status);
                tapCentreThroughWindow(premium.spinButtons[0]);
                // Must be true by the time the watcher first runs, or the watcher would take the
                // draw as finished and unschedule itself at once.
                draw->drawing = true;
                watchBallMachineSpin(draw);
                cocos2d::log("Scripted run tapped the premium machine's free draw");
                return true;
            }),
        inAnyScene(shotAfter(
            [draw](Ctx& ctx) {
                // While the lobby is still the scene, the draw has not been revealed: the step
                // waits as long as the dialog is shown and stops the walk if it has gone.
                if (ctx.lobby)
                    return kBallMachineShown.find(ctx) == nullptr && ctx.stop(kBallMachineShown.missing);
                auto* reveal = dynamic_cast<ballmachine::BallMachineRewardDialog*>(ctx.scene);
                // The reveal has to be settled and hold rewards before it counts, since the log
                // line reads its primary reward.
                if (!reveal || !settled() || reveal->currentOptions().rewards.empty())
                    return false;
                draw->drawing = false;
                cocos2d::log("Scripted run sees the reveal of %zu reward(s), first pet %d",
                             reveal->currentOptions().rewards.size(),
                             reveal->currentOptions().primaryReward.petTemplateId);
                return true;
            },
            std::chrono::milliseconds(3000), "ball-machine-reveal.png")),
        inAnyScene(custom(
            [](Ctx& ctx) {
                // Looked up again, as the previous step held the reveal on screen for its picture.
                // Without a reveal scene this step waits rather than stopping the walk.
                auto* reveal = dynamic_cast<ballmachine::BallMachineRewardDialog*>(ctx.scene);
                if (!reveal)
                    return false;
                reveal->dismiss();
                cocos2d::log("Scripted run closed the reveal");
                return true;
            },
            Then::Settle)),
        customOn<ballmachine::BallMachineDialog>(
            kBallMachineShown,
            [](Ctx& ctx, ballmachine::BallMachineDialog* dialog) {
                if (dialog->isSpinInFlight())
                    return false;
                lobby::HudBadges& badges = ctx.lobby->hud()->badges();
                const auto badgeAt = badges.ballFreeAt();
                // The HUD's time for the next free draw must be known and lie in the future. A
                // time already past is the one the free draw was taken on, so accepting it would
                // picture the lobby before the new countdown had arrived.
                if (!badges.ballFreeKnown() || badgeAt <= lobby::HudBadges::Clock::now())
                    return false;
                // The remaining time is cut to whole seconds, so 90.9 s left is logged as 90.
                cocos2d::log("Scripted run is back in the ball machine: %d premium draws, status %s, the HUD's free "
                             "draw in %lld s",
                             dialog->machineState().premiumTotalSpins,
                             dialog->machineViews()[1].statusLabel->getString().c_str(),
                             static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                                        badgeAt - lobby::HudBadges::Clock::now())
                                                        .count()));
                return true;
            },
            Then::NextFrame, "ball-machine.png"),
    };
}

} // namespace

void registerBallMachineLeg()
{
    // The draw pushes a scene of its own over the lobby, so the leg is registered with a test for
    // that scene.
    registerLeg(
        {"ball-machine", "BALL_MACHINE", 20, false, ballMachineSteps, isScene<ballmachine::BallMachineRewardDialog>});
}

} // namespace qarn::walk::legs
