// Once the character has the arena's level and its pets 40 (so that the fight is won), the arena
// from the lobby, the first opponent challenged and the fight confirmed through the window, the
// battle walked to its result, and the arena again with its new rank ("arena.png").
#include "2d/CCMenuItem.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/arena/ArenaDialog.h"
#include "lobby/LobbyScene.h"
#include "walk/Arena.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// Shared by the steps before and after the battle. Each step finds the dialog through it afresh,
// so none relies on the instance that was open before the fight.
const Scope kArenaBattleDialog =
    lobbyChild<arena::ArenaDialog>(arena::ArenaDialog::kNodeName, "the arena dialog is not open");

std::vector<Step> arenaBattleSteps()
{
    return {
        custom(
            [](Ctx& ctx) {
                // The pets' level is asked for only once the character's own level is reached.
                // Until both hold the step is repeated, and since true ends it, the arena is
                // opened just once.
                if (!ctx.run.reachLevel(ctx.lobby, 12) || !ctx.run.reachPetLevel(ctx.lobby, 40))
                    return false;
                ctx.lobby->openArenaDialog();
                cocos2d::log("Scripted run opened the arena from the lobby at level %d", ctx.lobby->profile().level);
                return true;
            },
            Then::Settle),
        waitForOpponents(kArenaBattleDialog),
        customOn<arena::ArenaDialog>(
            kArenaBattleDialog,
            [](Ctx& ctx, arena::ArenaDialog* dialog) {
                cocos2d::Node* challenge = firstOpponentNode(dialog, "arena-challenge");
                if (!challenge)
                    return ctx.stop("the first opponent has no challenge button");
                // The rank has to be kept before the fight, because the last step recognises the
                // battle's outcome by the rank differing from this number.
                ctx.number("rank") = dialog->view().ownRank;
                tapCentreThroughWindow(challenge);
                // Indexing the first opponent needs a non-empty list. That is why this step comes
                // after waitForOpponents and after the check that the first opponent's challenge
                // button exists.
                cocos2d::log("Scripted run challenged %s from rank %d", dialog->view().opponents[0].name.c_str(),
                             dialog->view().ownRank);
                return true;
            },
            Then::Settle),
        customOn<arena::ArenaDialog>(
            kArenaBattleDialog,
            [](Ctx& ctx, arena::ArenaDialog* dialog) {
                // The confirmation is searched for inside the arena dialog's own tree. A node with
                // the right name that is not a MenuItemSprite is treated as missing.
                cocos2d::Node* fight =
                    dynamic_cast<cocos2d::MenuItemSprite*>(cocos2d::utils::findChild(dialog, "arena-challenge-fight"));
                if (!fight) {
                    // The names of the lobby's direct children go into the stop message, so the
                    // log tells which dialogs were up when the button was not found.
                    std::string shown;
                    for (cocos2d::Node* child : ctx.lobby->getChildren())
                        shown += " " + child->getName();
                    return ctx.stop("the challenge has no fight button; the lobby shows" + shown);
                }
                tapCentreThroughWindow(fight);
                cocos2d::log("Scripted run confirmed the fight");
                return true;
            }),
        playBattle(),
        custom(kArenaBattleDialog,
               [](Ctx&, cocos2d::Node*) {
                   cocos2d::log("Scripted run is back in the arena after the battle");
                   return true;
               }),
        customOn<arena::ArenaDialog>(
            kArenaBattleDialog,
            [](Ctx& ctx, arena::ArenaDialog* dialog) {
                // The state must be loaded, with no load running, and must show another rank than
                // the remembered one. With 120 remembered, a view still saying 120 keeps waiting
                // and one saying 95 passes. The test is for a difference, not for a better rank,
                // and an unchanged rank never completes the step, so the leg depends on the fight
                // moving it.
                if (dialog->stateLoading() || !dialog->stateLoaded() || dialog->view().ownRank == ctx.number("rank"))
                    return false;
                cocos2d::log("Scripted run sees the arena at rank %d (was %d)", dialog->view().ownRank,
                             static_cast<int32_t>(ctx.number("rank")));
                return true;
            },
            Then::NextFrame, "arena.png"),
    };
}

} // namespace

// The fight leaves the lobby for the battle's scenes, so the leg is registered with inBattle as
// its scene test; a leg that stays in the lobby, such as the alchemy's, passes none.
void registerArenaBattleLeg() { registerLeg({"arena-battle", "ARENA_BATTLE", 280, true, arenaBattleSteps, inBattle}); }

} // namespace qarn::walk::legs
