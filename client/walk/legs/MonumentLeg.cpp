// At the arena's level, the first place's monument tapped through the window, its leader shown, a
// chest claimed and its rewards announced ("monument-reward.png"), then the arena from the preview
// and an opponent's avatar tapped for the character card ("monument.png").
#include "2d/CCMenuItem.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/arena/ArenaCharacterDialog.h"
#include "features/arena/ArenaDialog.h"
#include "features/arena/ArenaMonumentChestDialog.h"
#include "features/arena/ArenaMonumentPreviewDialog.h"
#include "lobby/ArenaMonumentGroup.h"
#include "lobby/LobbyScene.h"
#include "ui/RewardNotification.h"
#include "walk/Arena.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// Its lines rise in one after another: the picture once the first has come in.
constexpr std::chrono::milliseconds kMonumentRewardHold(600);

// Searches the scene's direct children, not the lobby's, since the preview hangs on the scene. A
// node of another type under that name counts as not open.
const Scope kMonumentPreview{[](Ctx& ctx) -> cocos2d::Node* {
                                 return dynamic_cast<arena::ArenaMonumentPreviewDialog*>(
                                     ctx.scene->getChildByName(arena::ArenaMonumentPreviewDialog::kNodeName));
                             },
                             "the monument preview is not open"};

// This arena is a child of the monument preview, so the lookup goes through the preview's scope
// first, and a closed preview makes the arena count as closed too. The preview's scope has to be
// declared above for the lambda to name it.
const Scope kMonumentArena{[](Ctx& ctx) -> cocos2d::Node* {
                               cocos2d::Node* preview = kMonumentPreview.find(ctx);
                               return preview ? dynamic_cast<arena::ArenaDialog*>(preview->getChildByName(
                                                    arena::ArenaMonumentPreviewDialog::kArenaName))
                                              : nullptr;
                           },
                           "the monument's arena is not open"};

std::vector<Step> monumentSteps()
{
    return {
        custom(
            [](Ctx& ctx) {
                // The order matters: on a pass that closes a level-up preview the level is not
                // pursued at all, and only a pass with nothing to close goes on to it. The
                // monuments are not looked at before level 12 is reported as reached.
                if (ctx.run.closeLevelUpPreview(ctx.lobby) || !ctx.run.reachLevel(ctx.lobby, 12))
                    return false;
                ui::ArenaMonumentGroup* group = ctx.lobby->arenaMonuments();
                if (!group)
                    return ctx.stop("the lobby shows no monuments");
                if (group->loading()) {
                    // The stored number serves as a flag, so the waiting line is logged once and
                    // not on every pass while the leaders load.
                    if (!ctx.number("wait logged"))
                        cocos2d::log("Scripted run waits for the monuments' leaders");
                    ctx.number("wait logged") = 1;
                    return false;
                }
                // Index 0 is the first place. The rectangle is in the group's own coordinates, so
                // its middle is converted to world space before the tap: an x of 10 with a width
                // of 40 gives a local middle of 30.
                const cocos2d::Rect& area = group->hitRects()[0];
                tapThroughWindow(group->convertToWorldSpace(cocos2d::Vec2(area.getMidX(), area.getMidY())));
                cocos2d::log("Scripted run tapped the first place's monument at level %d", ctx.lobby->profile().level);
                return true;
            },
            Then::Settle),
        customOn<arena::ArenaMonumentPreviewDialog>(
            kMonumentPreview,
            [](Ctx& ctx, arena::ArenaMonumentPreviewDialog* preview) {
                // Three things must hold before the chest is touched: the leader's data is loaded,
                // no chest request is running, and the chests have a revision of at least 1. The
                // last keeps the step from going on just because no request is running.
                if (!preview->inspectionLoaded() || preview->loadingChests() || preview->chests().revision < 1)
                    return false;
                // Only the first chest, index 0, is used, and it is searched for at any depth
                // below the footer.
                cocos2d::Node* chest = cocos2d::utils::findChild(preview->footer(), "monument-chest-0");
                if (!chest)
                    return ctx.stop("the monument shows no chest");
                cocos2d::log("Scripted run sees the monument leader %s", preview->inspection().profile.name.c_str());
                tapCentreThroughWindow(chest);
                return true;
            },
            Then::Settle),
        customOn<arena::ArenaMonumentPreviewDialog>(kMonumentPreview,
                                                    [](Ctx& ctx, arena::ArenaMonumentPreviewDialog* preview) {
                                                        auto* chest = dynamic_cast<arena::ArenaMonumentChestDialog*>(
                                                            preview->getChildByName(
                                                                arena::ArenaMonumentChestDialog::kNodeName));
                                                        // The tap reaches the chest through the window, a
                                                        // frame or more later on a loaded machine: wait for it.
                                                        if (!chest)
                                                            return false;
                                                        // The dialog is waited for, but its button is not:
                                                        // once the dialog exists without one, the run stops.
                                                        if (!chest->claimButton())
                                                            return ctx.stop("the chest dialog has no claim button");
                                                        tapCentreThroughWindow(chest->claimButton());
                                                        cocos2d::log("Scripted run claims the chest");
                                                        return true;
                                                    }),
        heldFor(kMonumentRewardHold,
                customOn<arena::ArenaMonumentPreviewDialog>(
                    kMonumentPreview,
                    [](Ctx& ctx, arena::ArenaMonumentPreviewDialog* preview) {
                        // Both are required: the claim has been answered, and the reward
                        // announcement exists. The announcement is looked for on the scene, as it
                        // is no child of the preview.
                        if (preview->claiming() || !ctx.scene->getChildByName(ui::RewardStream::kNodeName))
                            return false;
                        cocos2d::log("Scripted run sees the chest's rewards announced");
                        return true;
                    },
                    Then::NextFrame, "monument-reward.png")),
        customOn<arena::ArenaMonumentPreviewDialog>(
            kMonumentPreview,
            [](Ctx& ctx, arena::ArenaMonumentPreviewDialog* preview) {
                // The arena button: the left one of the two that share its picture.
                cocos2d::Node* arenaButton = nullptr;
                // Two levels are walked, the root's children and their children, and the matching
                // item with the smallest x is kept. With items at 120 and then 60, the first is
                // taken and then replaced by the second. Both positions are compared as they
                // stand, each relative to its own parent.
                for (cocos2d::Node* menu : preview->root()->getChildren())
                    for (cocos2d::Node* item : menu->getChildren())
                        if (item->getName() == "img7328" &&
                            (!arenaButton || item->getPositionX() < arenaButton->getPositionX()))
                            arenaButton = item;
                if (!arenaButton)
                    return ctx.stop("the monument has no arena button");
                tapCentreThroughWindow(arenaButton);
                return true;
            },
            Then::Settle),
        waitForOpponents(kMonumentArena),
        customOn<arena::ArenaDialog>(kMonumentArena,
                                     [](Ctx& ctx, arena::ArenaDialog* dialog) {
                                         // The null test below also comes before opponents[0] is
                                         // read for the log, which needs at least one opponent;
                                         // the wait in the step before is there for the same
                                         // reason.
                                         cocos2d::Node* avatar = firstOpponentNode(dialog, "arena-avatar-click");
                                         if (!avatar)
                                             return ctx.stop("the first opponent has no avatar");
                                         tapCentreThroughWindow(avatar);
                                         cocos2d::log("Scripted run tapped the avatar of %s",
                                                      dialog->view().opponents[0].name.c_str());
                                         return true;
                                     }),
        customOn<arena::ArenaDialog>(
            kMonumentArena,
            [](Ctx&, arena::ArenaDialog* dialog) {
                auto* card = dynamic_cast<arena::ArenaCharacterDialog*>(
                    dialog->getChildByName(arena::ArenaCharacterDialog::kNodeName));
                // A card that is already open is not enough while the inspection is still running;
                // its player data is read only after that has ended.
                if (!card || dialog->inspecting())
                    return false;
                cocos2d::log("Scripted run sees the character card of %s", card->data().player.name.c_str());
                return true;
            },
            Then::Settle, "monument.png"),
    };
}

} // namespace

// As a function pointer the builder costs nothing at registration; the list of steps is made on
// the call.
void registerMonumentLeg() { registerLeg({"monument", "MONUMENT", 290, false, monumentSteps}); }

} // namespace qarn::walk::legs
