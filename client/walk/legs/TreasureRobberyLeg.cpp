// At level 18 with a piece of the set held and the pets at 60 (so that the battle is won), the
// challenges hub from its HUD slot, the treasure hunt's card, the set's fragment 370802 tapped, the
// fragment dialog's rob button, the first opponent's single rob once the list is in, the battle won
// at the highest speed with a card chosen, then back on the hunt with both robbery dialogs gone
// ("treasure-robbery.png").
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "core/PlayerDataStore.h"
#include "features/challenges/ChallengeDialog.h"
#include "features/challenges/TreasureFragmentInfoDialog.h"
#include "features/challenges/TreasureHuntDialog.h"
#include "features/challenges/TreasureRobberyDialog.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/HudFeatures.h"
#include "walk/ChallengesHub.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

constexpr int32_t kRobbedFragment = 370802;

// Accepts a null hunt, so the callers can pass the result of lastOverLobby straight in and test
// one pointer; null also covers a child of another type.
ui::TreasureFragmentInfoDialog* fragmentInfoOver(challenge::TreasureHuntDialog* hunt)
{
    return hunt ? dynamic_cast<ui::TreasureFragmentInfoDialog*>(
                      hunt->getChildByName(challenge::TreasureHuntDialog::kFragmentInfo))
                : nullptr;
}

// Counts the node itself and its whole subtree, so that dialogs nested at whatever depth show up;
// a null node counts 0.
int nodesNamed(cocos2d::Node* node, const std::string& name)
{
    if (!node)
        return 0;
    int n = node->getName() == name ? 1 : 0;
    for (cocos2d::Node* child : node->getChildren())
        n += nodesNamed(child, name);
    return n;
}

std::vector<Step> treasureRobberySteps()
{
    return {
        // A piece of the set held, so that the hunt offers the rest of it to rob.
        custom([](Ctx& ctx) {
            // The conditions are tried in this order and || stops at the first one not yet met, so
            // the false return brings the step back until the preview is closed and level, held
            // fragment and pet level are all reached.
            if (ctx.run.closeLevelUpPreview(ctx.lobby) || !ctx.run.reachLevel(ctx.lobby, 18) ||
                !ctx.run.reachItems(ctx.lobby, 370801, 1) || !ctx.run.reachPetLevel(ctx.lobby, 60))
                return false;
            if (!tapNamed(ctx.lobby, lobby::hudIconName(lobby::HudRegion::Bottom, "challenge")))
                return ctx.stop("the lobby has no challenge slot");
            return afterChallengeStep(ctx);
        }),
        tapTreasureHuntCard(),
        onLoadedTreasureHunt([](Ctx& ctx, challenge::TreasureHuntDialog* hunt) {
            // i is the item's place in the list and k the fragment's place within that item: the
            // first serves the selection, the second the slot.
            const auto& list = hunt->currentList();
            for (size_t i = 0; i < list.size(); ++i) {
                const auto& fragments = list[i].fragments;
                for (size_t k = 0; k < fragments.size(); ++k) {
                    if (fragments[k].templateId != kRobbedFragment)
                        continue;
                    // The slots belong to the selected item, so another item has to be selected
                    // first. The negated result leaves the step unfinished, and its next run finds
                    // the item selected and goes on to the tap.
                    if (hunt->selected() != static_cast<int32_t>(i)) {
                        hunt->selectItem(static_cast<int32_t>(i));
                        return !afterChallengeStep(ctx);
                    }
                    // k indexes the slot nodes as well as the data, so the node count is checked
                    // before at(): k = 2 needs three children or more.
                    if (!hunt->fragments() || static_cast<size_t>(hunt->fragments()->getChildrenCount()) <= k)
                        return ctx.stop("the treasure hunt shows no fragment slots");
                    cocos2d::Node* slot = hunt->fragments()->getChildren().at(static_cast<ssize_t>(k));
                    // The tap goes to the slot's local origin in world coordinates, while the rob
                    // buttons of the later steps are tapped at their centre.
                    tapThroughWindow(slot->convertToWorldSpace(cocos2d::Vec2::ZERO));
                    afterChallengeStep(ctx);
                    cocos2d::log("Scripted run tapped the hunt's fragment %d", kRobbedFragment);
                    return true;
                }
            }
            return ctx.stop("the treasure hunt lists no fragment 370802");
        }),
        custom([](Ctx& ctx) {
            ui::TreasureFragmentInfoDialog* info =
                fragmentInfoOver(lastOverLobby<challenge::TreasureHuntDialog>(ctx.lobby));
            cocos2d::Node* rob = info ? cocos2d::utils::findChild(info, "fragment-info-rob-button") : nullptr;
            if (!rob)
                return ctx.stop("the fragment information did not open");
            tapCentreThroughWindow(rob);
            afterChallengeStep(ctx);
            cocos2d::log("Scripted run opened the robbery of fragment %d", info->data().fragmentId);
            return true;
        }),
        custom([](Ctx& ctx) {
            ui::TreasureFragmentInfoDialog* info =
                fragmentInfoOver(lastOverLobby<challenge::TreasureHuntDialog>(ctx.lobby));
            // The robbery dialog is a child of the fragment information, so that one has to stay
            // open beneath it.
            auto* robbery = info
                ? dynamic_cast<ui::TreasureRobberyDialog*>(info->getChildByName(ui::TreasureRobberyDialog::kName))
                : nullptr;
            if (!robbery)
                return ctx.stop("the robbery did not open");
            // The wait comes before the test for opponents, because a list still on its way could
            // look empty and stop the walk.
            if (robbery->requestOutstanding())
                return false;
            if (robbery->currentData().opponents.empty())
                return ctx.stop("the robbery lists no opponents");
            cocos2d::Node* rob = cocos2d::utils::findChild(robbery, "opponent-rob-one");
            if (!rob)
                return ctx.stop("the robbery's first opponent has no rob button");
            // Read before the tap, so that the last step can log the value from before and after
            // the robbery.
            ctx.number("will") = store::PlayerDataStore::instance().will();
            tapCentreThroughWindow(rob);
            cocos2d::log("Scripted run robs %s once at will %d", robbery->currentData().opponents.front().name.c_str(),
                         static_cast<int32_t>(ctx.number("will")));
            return true;
        }),
        playBattle(),
        action([](Ctx&) {}),
        custom(
            [](Ctx& ctx) {
                auto* hunt = lastOverLobby<challenge::TreasureHuntDialog>(ctx.lobby);
                // A hunt that exists but is hidden counts as gone too, since the shot is meant to
                // show it.
                if (!hunt || !hunt->isVisible())
                    return ctx.stop("the treasure hunt is gone after the robbery");
                // Sums two item templates over all bags: 3 of 1010 in one and 2 of 1012 in another
                // give 5. The || binds tighter than ?:, so both ids share the quantity branch.
                int items = 0;
                for (const auto& bag : store::PlayerDataStore::instance().profile().inventories)
                    for (const auto& item : bag.items)
                        items +=
                            item.templateId == 1010 || item.templateId == 1012 ? static_cast<int>(item.quantity) : 0;
                // Both dialog counts are 0 once the robbery is closed. They are searched from the
                // hunt down, because the fragment dialog hangs off the hunt and the robbery off
                // the fragment dialog.
                cocos2d::log("Scripted run is back on the treasure hunt: will %d to %d, fragment dialogs %d, robbery "
                             "dialogs %d, cards' items %d",
                             static_cast<int32_t>(ctx.number("will")), store::PlayerDataStore::instance().will(),
                             nodesNamed(hunt, challenge::TreasureHuntDialog::kFragmentInfo),
                             nodesNamed(hunt, ui::TreasureRobberyDialog::kName), items);
                return true;
            },
            Then::NextFrame, "treasure-robbery.png"),
    };
}

} // namespace

void registerTreasureRobberyLeg()
{
    registerLeg({"treasure-robbery", "TREASURE_ROBBERY", 170, false, treasureRobberySteps, inBattle});
}

} // namespace qarn::walk::legs
