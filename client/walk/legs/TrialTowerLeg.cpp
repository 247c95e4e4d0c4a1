// At the tower's level, with the pets at 30 (so that the floor is won), its lobby portal (tapped
// through the window when it is on screen, else its handler, as a tap on it would), the challenge
// button once the server's state is in, the battle at the highest speed, and
// "trial-tower-climbed.png" once the reloaded state shows the new floor.
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/ccUtils.h"
#include "features/challenges/TrialTowerDialog.h"
#include "lobby/LobbyScene.h"
#include "lobby/MapPortal.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

challenge::TrialTowerDialog* trialTowerOver(LobbyScene* lobby)
{
    return dynamic_cast<challenge::TrialTowerDialog*>(
        cocos2d::utils::findChild(lobby, challenge::TrialTowerDialog::kNodeName));
}

ui::MapPortal* trialTowerPortal(LobbyScene* lobby)
{
    return dynamic_cast<ui::MapPortal*>(cocos2d::utils::findChild(lobby, "portal-trial-tower"));
}

std::vector<Step> trialTowerSteps()
{
    return {
        custom([](Ctx& ctx) {
            if (ctx.run.closeLevelUpPreview(ctx.lobby) || !ctx.run.reachLevel(ctx.lobby, 18) ||
                !ctx.run.reachPetLevel(ctx.lobby, 30))
                return false;
            ui::MapPortal* portal = trialTowerPortal(ctx.lobby);
            const cocos2d::Vec2 at = portal ? portal->convertToWorldSpace(cocos2d::Vec2::ZERO) : cocos2d::Vec2::ZERO;
            const cocos2d::Rect screen(cocos2d::Vec2::ZERO, cocos2d::Director::getInstance()->getVisibleSize());
            const bool tapped = portal && screen.containsPoint(at) && portal->containsScreenPoint(at);
            ctx.number("portal tapped") = tapped ? 1 : 0;
            if (tapped)
                tapThroughWindow(at);
            else
                ctx.lobby->handlePortalTap("TrialTower");
            ctx.run.waitUntil = Clock::now() + kChallengeStep;
            cocos2d::log("Scripted run opened the trial tower from its portal at level %d", ctx.lobby->profile().level);
            return true;
        }),
        custom([](Ctx& ctx) {
            challenge::TrialTowerDialog* tower = trialTowerOver(ctx.lobby);
            // Right after the hub closes a first tap can open nothing; as a person would, the walk taps
            // once more through the window (a second tap that opens nothing stops the walk).
            if (!tower && ctx.number("portal tapped")) {
                ctx.number("portal tapped") = 0;
                ui::MapPortal* portal = trialTowerPortal(ctx.lobby);
                if (!portal)
                    return ctx.stop("the trial tower's portal is gone");
                cocos2d::log("Scripted run taps the trial tower's portal again: the first tap opened nothing");
                tapThroughWindow(portal->convertToWorldSpace(cocos2d::Vec2::ZERO));
                ctx.run.waitUntil = Clock::now() + kChallengeStep;
                return false;
            }
            if (!tower)
                return ctx.stop("the trial tower did not open");
            if (tower->requestInFlight())
                return false;
            cocos2d::Node* button = tower->actions()->getChildByName("trial-tower-challenge");
            if (!button)
                return ctx.stop("the trial tower has no challenge button");
            cocos2d::log("Scripted run challenges the trial tower from %s", tower->floorText()->getString().c_str());
            tapCentreThroughWindow(button);
            return true;
        }),
        // The waiting animation, then the battle scene.
        playBattle(),
        custom(
            [](Ctx& ctx) {
                challenge::TrialTowerDialog* tower = trialTowerOver(ctx.lobby);
                if (!tower)
                    return ctx.stop("the trial tower is gone after its battle");
                if (tower->requestInFlight() || tower->currentState().currentFloor < 1)
                    return false;
                cocos2d::log("Scripted run sees the trial tower at %s after its battle",
                             tower->floorText()->getString().c_str());
                return true;
            },
            Then::NextFrame, "trial-tower-climbed.png"),
    };
}

} // namespace

void registerTrialTowerLeg() { registerLeg({"trial-tower", "TRIAL_TOWER", 180, false, trialTowerSteps, inBattle}); }

} // namespace qarn::walk::legs
