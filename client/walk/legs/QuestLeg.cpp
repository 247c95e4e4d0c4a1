// The quests from their HUD slot, the ready alchemy quest's reward tapped through the window for its
// information ("quest-reward.png"), the information closed, then the claim through the window
// until the quest shows claimed ("quest.png").
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "lobby/LobbyScene.h"
#include "lobby/dialogs/QuestDialog.h"
#include "ui/ItemInfoDialog.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// Finds one daily quest by its key, looks at its reward, claims it and checks the new status. The
// helpers accept a missing dialog and pass null along, so the steps can chain them and test the
// result once. Steps hold no pointers between tries: the dialog and the quest entry are looked up
// again each time. A pending reply means another try, while a wrong status after the reply stops
// the walk.
constexpr const char* kQuestLegKey = "daily-alchemy";

// Gives null while the lobby reports the quests closed, even if it still holds a dialog object.
quest::QuestDialog* questOver(LobbyScene* lobby) { return lobby->questDialogOpen() ? lobby->questDialog() : nullptr; }

// The result points into the dialog's own entries, so use it at once and do not keep it across a
// reply that may rebuild them.
const quest::QuestEntry* alchemyQuestIn(quest::QuestDialog* dialog)
{
    if (!dialog)
        return nullptr;
    for (const quest::QuestEntry& entry : dialog->entries())
        if (entry.key == kQuestLegKey)
            return &entry;
    return nullptr;
}

ui::ItemInfoDialog* rewardInfoIn(quest::QuestDialog* dialog)
{
    return dialog ? dynamic_cast<ui::ItemInfoDialog*>(dialog->getChildByName(ui::ItemInfoDialog::kNodeName)) : nullptr;
}

std::vector<Step> questSteps()
{
    // The message is the reason the walk gives when the scope's node cannot be found.
    const Scope quests{[](Ctx& ctx) -> cocos2d::Node* { return questOver(ctx.lobby); }, "the quests did not open"};
    const Scope info{[](Ctx& ctx) -> cocos2d::Node* { return rewardInfoIn(questOver(ctx.lobby)); },
                     "the quest reward's information did not open"};
    return {
        openHudSlot("quest", nullptr, {}, {}),
        custom(
            quests,
            [](Ctx& ctx, cocos2d::Node* node) {
                auto* dialog = static_cast<quest::QuestDialog*>(node);
                // The status is judged after the reply, as an entry read earlier could still show
                // an old state and stop the walk for nothing.
                if (dialog->replyPending())
                    return false;
                const quest::QuestEntry* alchemy = alchemyQuestIn(dialog);
                // The quest must be listed, ready and have a card; the order matters, because the
                // card is looked up by the key of an entry that has to exist.
                if (!alchemy || alchemy->status != quest::QuestDialog::kReady || !dialog->card(alchemy->key))
                    return ctx.stop("the alchemy quest is not ready to claim");
                cocos2d::Node* area = cocos2d::utils::findChild(dialog->card(alchemy->key), "activity-reward-info-0");
                if (!area)
                    return ctx.stop("the alchemy quest shows no reward");
                tapCentreThroughWindow(area);
                cocos2d::log("Scripted run tapped the alchemy quest's reward");
                return true;
            },
            Then::Settle),
        custom(
            info,
            [](Ctx&, cocos2d::Node* node) {
                auto* shown = static_cast<ui::ItemInfoDialog*>(node);
                // An information dialog on its way out still has its node, so it must not be taken
                // for the open one.
                if (shown->isDismissing())
                    return false;
                cocos2d::log("Scripted run sees the quest reward's information: %s", shown->data().name.c_str());
                return true;
            },
            Then::NextFrame, "quest-reward.png"),
        custom(
            [](Ctx& ctx) {
                quest::QuestDialog* dialog = questOver(ctx.lobby);
                // Closing takes several tries: the first starts the dismissal and later ones
                // return false until the node is gone, so the claim is not tapped under the
                // dialog.
                if (ui::ItemInfoDialog* shown = rewardInfoIn(dialog)) {
                    // Keeps a repeated try from dismissing a dialog that is already closing.
                    if (!shown->isDismissing())
                        shown->dismiss();
                    return false;
                }
                if (!dialog || !alchemyQuestIn(dialog) ||
                    !tapNamed(dialog->card(kQuestLegKey), "activity-claim-button"))
                    return ctx.stop("the alchemy quest has no claim");
                cocos2d::log("Scripted run tapped the alchemy quest's claim");
                return true;
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                quest::QuestDialog* dialog = questOver(ctx.lobby);
                if (!dialog || dialog->replyPending() || !alchemyQuestIn(dialog))
                    return false;
                // With no reply pending the status is final for this claim, so anything but
                // claimed is a failure and not a reason to wait.
                if (alchemyQuestIn(dialog)->status != quest::QuestDialog::kClaimed)
                    return ctx.stop("the alchemy quest was not claimed");
                cocos2d::log("Scripted run claimed the alchemy quest: diamonds %lld",
                             static_cast<long long>(ctx.lobby->profile().diamonds));
                return true;
            },
            Then::NextFrame, "quest.png"),
    };
}

} // namespace

void registerQuestLeg() { registerLeg({"quest", "QUEST", 220, false, questSteps}); }

} // namespace qarn::walk::legs
