// At level 30, where battles play at their highest speed, the stage dialog of the first stage over
// the lobby, one sweep of its cleared first row and the reward grid it opens ("adventure-sweep.png";
// the first two stages' clears asked of the admin endpoint while the map shows them not cleared);
// then the adventure opened from the lobby, map 101, its claimable chest claimed, the stage's dialog
// from its node and the attack, the battle at the highest unlocked speed, and back in the adventure
// the stage dialog closed ("battle-adventure.png").
#include <algorithm>
#include <memory>

#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/adventure/AdventureScene.h"
#include "features/adventure/StageChallengeDialog.h"
#include "features/adventure/SweepRewardDialog.h"
#include "lobby/LobbyScene.h"
#include "network/GameApiClient.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// The first stage of the first adventure map, started at the server as its stage dialog would.
constexpr int32_t kAdventureLegMap = 101;
constexpr int32_t kAdventureLegStage = 10101;
constexpr int32_t kAdventureLegStageMode = 101011;
constexpr int32_t kAdventureLegSecondStage = 10102;
constexpr int32_t kAdventureLegSecondMode = 101021;
constexpr int32_t kAdventureLegLevel = 30;
// The stars each of the two clears is asked with: six, past the first chest's five.
constexpr int32_t kAdventureLegClearStars = 3;

// Whether the map's rows show the stage's mode cleared.
bool adventureLegCleared(const network::AdventureMapDetail& detail, int32_t stageId, int32_t modeId)
{
    const auto found = std::find_if(detail.stages.begin(), detail.stages.end(),
                                    [stageId](const network::AdventureMapStage& st) { return st.stageId == stageId; });
    return found != detail.stages.end() &&
        std::any_of(found->modes.begin(), found->modes.end(), [modeId](const network::AdventureStageMode& m) {
               return m.stageModeId == modeId && m.isCleared && m.bestStars > 0;
           });
}

// A clear of the stage's mode asked of the admin endpoint, as a won battle would settle it.
void askAdventureLegClear(LobbyScene* lobby, int32_t stageId, int32_t modeId)
{
    run().askStandIn("/admin/characters/stages",
                     "{\"characterId\":" + std::to_string(lobby->profile().id) +
                         ",\"mapId\":" + std::to_string(kAdventureLegMap) + ",\"stageId\":" + std::to_string(stageId) +
                         ",\"stageModeId\":" + std::to_string(modeId) +
                         ",\"stars\":" + std::to_string(kAdventureLegClearStars) + "}",
                     "a clear of stage " + std::to_string(stageId) + " to sweep");
}

// The stage dialog over the lobby: asked for, made once the map's rows show the stage cleared, and
// gone once it has closed.
struct StageOverLobby {
    enum class Load { None, Loading, Open } load = Load::None;
    adventure::StageChallengeDialog* dialog = nullptr;
};

void loadStageOverLobby(const std::shared_ptr<StageOverLobby>& stage, LobbyScene* lobby)
{
    stage->load = StageOverLobby::Load::Loading;
    auto& client = network::GameApiClient::instance();
    client.getAdventureMap(
        client.session().accountId, kAdventureLegMap,
        [stage, lobby](bool ok, const network::AdventureMapDetail& detail, const network::ApiError& error) {
            if (!ok) {
                run().stopAtDialog("the adventure map did not load: " + error.displayMessage());
                return;
            }
            const auto found =
                std::find_if(detail.stages.begin(), detail.stages.end(),
                             [](const network::AdventureMapStage& st) { return st.stageId == kAdventureLegStage; });
            // The first stage to sweep, and the second too, so that the map's first chest is claimable.
            const bool firstCleared = adventureLegCleared(detail, kAdventureLegStage, kAdventureLegStageMode);
            const bool secondCleared = adventureLegCleared(detail, kAdventureLegSecondStage, kAdventureLegSecondMode);
            if (!firstCleared || !secondCleared || currentScene() != lobby) {
                // One clear at a time: the second stage opens once the first is cleared.
                if (!firstCleared)
                    askAdventureLegClear(lobby, kAdventureLegStage, kAdventureLegStageMode);
                else if (!secondCleared)
                    askAdventureLegClear(lobby, kAdventureLegSecondStage, kAdventureLegSecondMode);
                stage->load = StageOverLobby::Load::None;
                run().waitUntil = Clock::now() + std::chrono::milliseconds(300);
                return;
            }
            auto* dialog = adventure::StageChallengeDialog::create(
                *found, kAdventureLegMap, detail.mapName, network::GameApiClient::instance().session().profile);
            if (!dialog) {
                run().stopAtDialog("the stage dialog could not be made");
                return;
            }
            lobby->addChild(dialog, 1050);
            dialog->present([stage](bool) { stage->dialog = nullptr; });
            stage->dialog = dialog;
            stage->load = StageOverLobby::Load::Open;
            run().waitUntil = Clock::now() + kSettle;
            cocos2d::log("Scripted run opened the stage dialog of %d: %s, %d attempts", kAdventureLegStage,
                         dialog->titleText().c_str(), found->dailyAttemptsRemaining);
        });
}

// A step on the stage dialog over the lobby while it is open.
Step onStageOverLobby(const std::shared_ptr<StageOverLobby>& stage,
                      std::function<bool(Ctx&, adventure::StageChallengeDialog*)> act, Then then = Then::NextFrame,
                      std::string shotFile = {})
{
    return custom(
        [stage, act = std::move(act)](Ctx& ctx) {
            if (!stage->dialog)
                return ctx.stop("the stage dialog closed during the sweep");
            return act(ctx, stage->dialog);
        },
        then, std::move(shotFile));
}

// A step in the adventure scene once it has settled (in a battle's scenes it waits).
Step inAdventure(std::function<bool(Ctx&, AdventureScene*, cocos2d::Node*)> act, Then then = Then::NextFrame,
                 std::string shotFile = {})
{
    return inAnyScene(custom(
        [act = std::move(act)](Ctx& ctx) {
            if (ctx.lobby)
                return ctx.stop("the lobby came back during the adventure");
            auto* scene = dynamic_cast<AdventureScene*>(ctx.scene);
            if (!scene || !settled())
                return false;
            return act(ctx, scene, scene->mapDetailView());
        },
        then, std::move(shotFile)));
}

std::vector<Step> adventureBattleSteps()
{
    auto stage = std::make_shared<StageOverLobby>();
    return {
        // The level where battles play at their highest speed.
        custom([](Ctx& ctx) {
            return !ctx.run.closeLevelUpPreview(ctx.lobby) && ctx.run.reachLevel(ctx.lobby, kAdventureLegLevel);
        }),
        custom(
            [stage](Ctx& ctx) {
                if (stage->load == StageOverLobby::Load::None)
                    loadStageOverLobby(stage, ctx.lobby);
                return stage->load == StageOverLobby::Load::Open;
            },
            Then::SameFrame),
        onStageOverLobby(stage,
                         [](Ctx& ctx, adventure::StageChallengeDialog* dialog) {
                             cocos2d::Node* sweep = cocos2d::utils::findChild(dialog->rowsContent(), "row-sweep");
                             if (!sweep)
                                 return ctx.stop("the stage dialog has no sweep button");
                             tapCentreThroughWindow(sweep);
                             cocos2d::log("Scripted run tapped the stage's sweep once");
                             return true;
                         }),
        onStageOverLobby(
            stage,
            [](Ctx&, adventure::StageChallengeDialog* dialog) {
                if (dialog->actionInFlight() || !dialog->rewardDialog())
                    return false;
                std::string shown;
                for (const network::AdventureBattleReward& reward : dialog->rewardDialog()->rewards())
                    shown += " " + reward.rewardType + " " + std::to_string(reward.quantity);
                cocos2d::log("Scripted run swept stage %d once, the grid shows:%s", kAdventureLegStage, shown.c_str());
                return true;
            },
            Then::Settle),
        onStageOverLobby(
            stage, [](Ctx&, adventure::StageChallengeDialog*) { return true; }, Then::NextFrame, "adventure-sweep.png"),
        // After the grid's picture: the grid and the dialog closed before the battle.
        custom(
            [stage](Ctx& ctx) {
                adventure::StageChallengeDialog* dialog = stage->dialog;
                if (!dialog)
                    return true;
                dialog->closeSweepRewardDialog();
                dialog->dismiss(true);
                if (!stage->dialog)
                    dialog->removeFromParent();
                ctx.run.waitUntil = Clock::now() + kSettle;
                return false;
            },
            Then::SameFrame),
        action([](Ctx& ctx) {
            cocos2d::log("Scripted run opens the adventure from the lobby");
            ctx.lobby->openAdventure(false, false);
        }),
        inAdventure([](Ctx& ctx, AdventureScene* scene, cocos2d::Node*) {
            cocos2d::Node* area = scene->chapterView()->getChildByName("area-" + std::to_string(kAdventureLegMap));
            cocos2d::Node* button = area ? cocos2d::utils::findChild(area, "area-button") : nullptr;
            if (!button)
                return ctx.stop("the adventure has no node of map 101");
            cocos2d::log("Scripted run is in the adventure scene, chapter %d", scene->shownChapter());
            tapCentreThroughWindow(button);
            return true;
        }),
        inAdventure(
            [](Ctx& ctx, AdventureScene* scene, cocos2d::Node* view) {
                if (!scene->cachedDetail(kAdventureLegMap) || !view)
                    return false;
                cocos2d::Node* chest = cocos2d::utils::findChild(view, "chest-0");
                if (!chest || chest->getTag() != 8412)
                    return ctx.stop("map 101 has no claimable chest");
                cocos2d::log("Scripted run opened map %d: %d stars", kAdventureLegMap,
                             scene->cachedDetail(kAdventureLegMap)->totalStars);
                tapCentreThroughWindow(chest);
                return true;
            },
            Then::Settle),
        inAdventure([](Ctx& ctx, AdventureScene* scene, cocos2d::Node*) {
            // The tap reaches the chest through the window, a frame or more later on a loaded
            // machine: wait for its dialog.
            if (!scene->starRewardView())
                return false;
            cocos2d::Node* claim = cocos2d::utils::findChild(scene->starRewardView(), "star-reward-claim");
            if (!claim)
                return ctx.stop("the star reward dialog has no claim button");
            tapCentreThroughWindow(claim);
            return true;
        }),
        inAdventure(
            [](Ctx& ctx, AdventureScene* scene, cocos2d::Node* view) {
                if (scene->isStarClaimInFlight() || scene->starRewardView() || !view)
                    return false;
                const auto* detail = scene->cachedDetail(kAdventureLegMap);
                if (!detail || detail->starRewards.empty() || !detail->starRewards[0].isClaimed)
                    return ctx.stop("the star chest was not claimed");
                cocos2d::log("Scripted run claimed the first star chest of map %d", kAdventureLegMap);
                cocos2d::Node* node = cocos2d::utils::findChild(view, "stage-" + std::to_string(kAdventureLegStage));
                if (!node)
                    return ctx.stop("map 101 has no node of stage 10101");
                tapCentreThroughWindow(node);
                return true;
            },
            Then::Settle),
        inAdventure([](Ctx& ctx, AdventureScene* scene, cocos2d::Node*) {
            adventure::StageChallengeDialog* dialog = scene->stageDialog();
            cocos2d::Node* attack = dialog && scene->isStageDialogShowing()
                ? cocos2d::utils::findChild(dialog->rowsContent(), "row-attack")
                : nullptr;
            if (!attack)
                return ctx.stop("the stage dialog has no attack button");
            tapCentreThroughWindow(attack);
            cocos2d::log("Scripted run started the adventure battle from the stage dialog of %d", kAdventureLegStage);
            return true;
        }),
        playBattle(),
        inAdventure(
            [](Ctx&, AdventureScene*, cocos2d::Node*) {
                cocos2d::log("Scripted run is back in the adventure scene after the battle");
                return true;
            },
            Then::Settle),
        // The back key closes the stage dialog, whose change refreshes the map.
        inAdventure(
            [](Ctx&, AdventureScene* scene, cocos2d::Node*) {
                if (scene->stageDialog() && scene->stageDialog()->actionInFlight())
                    return false;
                scene->handleBackKey();
                return true;
            },
            Then::Settle),
        inAdventure(
            [](Ctx&, AdventureScene* scene, cocos2d::Node* view) {
                if (scene->isStageDialogShowing() || !view ||
                    network::GameApiClient::instance().requestQueue().inFlight())
                    return false;
                const auto* detail = scene->cachedDetail(kAdventureLegMap);
                const network::AdventureMapStage* shown = nullptr;
                if (detail)
                    for (const network::AdventureMapStage& st : detail->stages)
                        if (st.stageId == kAdventureLegStage)
                            shown = &st;
                cocos2d::log("Scripted run sees map %d with %d stars, stage %d with %d", kAdventureLegMap,
                             detail ? detail->totalStars : -1, kAdventureLegStage, shown ? shown->bestStars : -1);
                return true;
            },
            Then::NextFrame, "battle-adventure.png"),
    };
}

bool inAdventureOrBattle(cocos2d::Scene* scene) { return isScene<AdventureScene>(scene) || inBattle(scene); }

} // namespace

void registerAdventureBattleLeg()
{
    registerLeg({"adventure-battle", "ADVENTURE_BATTLE", 270, false, adventureBattleSteps, inAdventureOrBattle});
}

} // namespace qarn::walk::legs
