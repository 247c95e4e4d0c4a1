// At level 18 the challenges hub from its HUD slot, the treasure hunt's card, its compose button
// once its state is in, the reveal ("treasure-reveal.png") and the hunt's close button, each through
// the window; then the trial tower's card, and "trial-tower.png" once the tower shows the server's
// floor.
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/challenges/ChallengeDialog.h"
#include "features/challenges/TreasureHuntDialog.h"
#include "features/challenges/TrialTowerDialog.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/HudFeatures.h"
#include "walk/ChallengesHub.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

std::vector<Step> challengesSteps()
{
    return {
        // The hunt's set 3708 composes from the start set's piece and these two; the raised level's
        // preview closed first whenever it shows meanwhile.
        custom(
            [](Ctx& ctx) {
                return !ctx.run.closeLevelUpPreview(ctx.lobby) && ctx.run.reachLevel(ctx.lobby, 18) &&
                    ctx.run.reachItems(ctx.lobby, 370802, 1) && ctx.run.reachItems(ctx.lobby, 370803, 1);
            },
            Then::SameFrame),
        custom([](Ctx& ctx) {
            if (!tapNamed(ctx.lobby, lobby::hudIconName(lobby::HudRegion::Bottom, "challenge")))
                return ctx.stop("the lobby has no challenge slot");
            cocos2d::log("Scripted run opened the challenges hub at level %d", ctx.lobby->profile().level);
            return afterChallengeStep(ctx);
        }),
        tapTreasureHuntCard(said("Scripted run tapped the treasure hunt's card")),
        onLoadedTreasureHunt([](Ctx& ctx, challenge::TreasureHuntDialog* hunt) {
            const challenge::TreasureHuntItemData& item = hunt->currentList()[hunt->selected()];
            std::string counts;
            for (const auto& fragment : item.fragments)
                counts += (counts.empty() ? "" : ",") + std::to_string(fragment.quantity);
            auto* compose =
                dynamic_cast<cocos2d::MenuItem*>(cocos2d::utils::findChild(hunt, "treasure-compose-button"));
            if (!compose)
                return ctx.stop("the treasure hunt has no compose button");
            tapCentreThroughWindow(compose);
            cocos2d::log("Scripted run composes treasure %d from fragments %s", item.templateId, counts.c_str());
            return true;
        }),
        // Done once the reveal has grown to its size.
        custom(
            [](Ctx& ctx) {
                auto* hunt = lastOverLobby<challenge::TreasureHuntDialog>(ctx.lobby);
                if (!hunt)
                    return ctx.stop("the treasure hunt closed while composing");
                if (!hunt->getChildByName(challenge::TreasureHuntDialog::kSynthesisPopup))
                    return false;
                cocos2d::log("Scripted run sees the composed treasure revealed");
                return true;
            },
            Then::Settle),
        custom([](Ctx& ctx) { return lastOverLobby<challenge::TreasureHuntDialog>(ctx.lobby) != nullptr; },
               Then::NextFrame, "treasure-reveal.png"),
        // The reveal closed on a tap, then the hunt by its close button; on once it has left.
        custom(
            [](Ctx& ctx) {
                auto* hunt = lastOverLobby<challenge::TreasureHuntDialog>(ctx.lobby);
                if (!hunt)
                    return true;
                if (hunt->getChildByName(challenge::TreasureHuntDialog::kSynthesisPopup)) {
                    tapThroughWindow(cocos2d::Vec2(4, 4));
                    return !afterChallengeStep(ctx);
                }
                if (hunt->isVisible() && !hunt->isClosing()) {
                    if (!tapNamed(hunt, "treasure-hunt-close"))
                        return ctx.stop("the treasure hunt has no close button");
                    cocos2d::log("Scripted run closed the treasure hunt");
                    return !afterChallengeStep(ctx);
                }
                return false;
            },
            Then::SameFrame),
        custom([](Ctx& ctx) {
            for (cocos2d::Node* child : ctx.lobby->getChildren())
                if (tapChallengeCard(dynamic_cast<challenge::ChallengeDialog*>(child), "trial_tower")) {
                    cocos2d::log("Scripted run tapped the trial tower's card");
                    return afterChallengeStep(ctx);
                }
            return ctx.stop("the challenges hub shows no trial tower");
        }),
        custom(
            [](Ctx& ctx) {
                auto* hub = lastOverLobby<challenge::ChallengeDialog>(ctx.lobby);
                auto* tower = hub ? dynamic_cast<challenge::TrialTowerDialog*>(
                                        hub->getChildByName(challenge::TrialTowerDialog::kNodeName))
                                  : nullptr;
                if (!tower)
                    return ctx.stop("the trial tower did not open");
                if (tower->requestInFlight())
                    return false;
                cocos2d::log("Scripted run sees the trial tower at %s", tower->floorText()->getString().c_str());
                return true;
            },
            Then::NextFrame, "trial-tower.png"),
    };
}

} // namespace

void registerChallengesLeg() { registerLeg({"challenges", "CHALLENGES", 160, false, challengesSteps}); }

} // namespace qarn::walk::legs
