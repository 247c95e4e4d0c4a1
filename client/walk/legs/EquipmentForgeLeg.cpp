// The forge from its launcher at level 23, a basic then a super single craft tapped through the
// window, each reveal seen ("forge-reveal.png" the first) and its confirm tapped; the super pity text
// before and after ("forge.png").
#include "2d/CCLabel.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/upgrading/EquipmentForgeDialog.h"
#include "features/upgrading/EquipmentForgeRewardDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// Crafts once on the basic machine and once on the super one, both through the same four steps:
// tap the craft, see the reveal, tap its confirm, see the reveal gone. forgeOver gives the dialog
// only while the lobby has it open, so a forge that is kept but closed counts as missing. The pity
// text is stored when the forge's state has loaded and compared in the log after the super craft.
// The level and the materials are reached before the launcher is used, since the crafts depend on
// them.
forge::EquipmentForgeDialog* forgeOver(LobbyScene* lobby)
{
    if (!lobby->keptDialogOpen(LobbyScene::Kept::EquipmentForge))
        return nullptr;
    return dynamic_cast<forge::EquipmentForgeDialog*>(
        lobby->keptDialog(LobbyScene::Kept::EquipmentForge)->dialogNode());
}

// A label that does not exist reads as empty text, so the log lines need no null checks of their
// own.
std::string forgeText(cocos2d::Label* label) { return label ? label->getString() : std::string(); }

std::string forgePity(forge::EquipmentForgeDialog* dialog)
{
    return dialog ? forgeText(dialog->labels().superPity) : std::string();
}

// One craft: `super` picks the super machine's single craft; the first craft's reveal is shot.
void appendForgeCraft(std::vector<Step>& steps, bool super)
{
    const std::string button = super ? "equipment-forge-craft-2-1" : "equipment-forge-craft-0-1";
    // The name and the flag are captured by value because the step runs after this function has
    // returned.
    steps.push_back(custom([button, super](Ctx& ctx) {
        forge::EquipmentForgeDialog* dialog = forgeOver(ctx.lobby);
        // A closed forge and a missing button end in the same stop.
        if (!dialog || !tapNamed(dialog, button))
            return ctx.stop("the forge has no " + button);
        cocos2d::log("Scripted run tapped the forge's %s craft", super ? "super" : "basic");
        return true;
    }));
    steps.push_back(custom(
        [](Ctx& ctx) {
            forge::EquipmentForgeDialog* dialog = forgeOver(ctx.lobby);
            forge::EquipmentForgeRewardDialog* overlay = dialog ? dialog->rewardDialog() : nullptr;
            // No overlay at this point is a failure, while an overlay whose rewards are not shown
            // yet is only waited for. Only the first craft passes a picture name, so the second
            // does not overwrite it.
            if (!overlay)
                return ctx.stop("the forge's craft ended without a reveal");
            if (!overlay->rewardsShown())
                return false;
            for (const forge::EquipmentForgeRewardItem& piece : overlay->rewards())
                cocos2d::log("Scripted run sees the forged piece %d of rank %d", piece.itemTemplateId, piece.rankId);
            return true;
        },
        Then::Settle, super ? "" : "forge-reveal.png"));
    steps.push_back(custom(
        [](Ctx& ctx) {
            forge::EquipmentForgeDialog* dialog = forgeOver(ctx.lobby);
            // The named node is the button's holder, and the tap goes to its first child; the
            // check for children below has to come before at(0).
            cocos2d::Node* confirm = dialog && dialog->rewardDialog()
                ? cocos2d::utils::findChild(dialog->rewardDialog(), "forge-reward-confirm")
                : nullptr;
            if (!confirm || confirm->getChildren().empty())
                return ctx.stop("the forged piece has no confirm button");
            tapCentreThroughWindow(confirm->getChildren().at(0));
            return true;
        },
        Then::Settle));
    steps.push_back(custom(
        [super](Ctx& ctx) {
            forge::EquipmentForgeDialog* dialog = forgeOver(ctx.lobby);
            // The overlay must be gone before the next craft is tapped, as it would still lie over
            // the forge's buttons.
            if (!dialog || dialog->rewardDialog())
                return ctx.stop("the forged piece was not confirmed");
            cocos2d::log("Scripted run confirmed the forged piece");
            // The stored text dates from before both crafts, so the logged change spans the basic
            // craft too. The texts are only logged: equal ones do not stop the walk.
            if (super)
                cocos2d::log("Scripted run moved the forge's pity: %s -> %s", ctx.text("pity").c_str(),
                             forgePity(dialog).c_str());
            return true;
        },
        Then::NextFrame, super ? "forge.png" : ""));
}

std::vector<Step> forgeSteps()
{
    std::vector<Step> steps = {
        // Five of each material, for a basic and a super craft.
        reachLevel(23),
        reachItems(1070, 5),
        reachItems(1071, 5),
        openLauncher("equipment_forge", nullptr, {},
                     [](Ctx& ctx) {
                         return "Scripted run opened the forge from the lobby at level " +
                             std::to_string(ctx.lobby->profile().level);
                     }),
        custom([](Ctx& ctx) {
            forge::EquipmentForgeDialog* dialog = forgeOver(ctx.lobby);
            if (!dialog)
                return ctx.stop("the forge did not open");
            // The labels are read only after the state has loaded; read earlier, the stored pity
            // text would not be the starting value.
            if (!dialog->stateLoaded())
                return false;
            ctx.text("pity") = forgePity(dialog);
            cocos2d::log("Scripted run sees the forge: %s basic and %s super materials, %s",
                         forgeText(dialog->labels().basicOwned).c_str(), forgeText(dialog->labels().superOwned).c_str(),
                         ctx.text("pity").c_str());
            return true;
        }),
    };
    // The basic craft must come first: its reveal is the one pictured, and the super craft's last
    // step takes the closing picture and logs the pity.
    appendForgeCraft(steps, false);
    appendForgeCraft(steps, true);
    return steps;
}

} // namespace

void registerEquipmentForgeLeg() { registerLeg({"equipment-forge", "FORGE", 140, true, forgeSteps}); }

} // namespace qarn::walk::legs
