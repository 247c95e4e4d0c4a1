// The guardian from the lobby at its level, its first orb's upgrade tapped through the window once
// the server's state is in, and "guardian.png" once the maturity the presentation held back shows.
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "base/CCConsole.h"
#include "features/guardian/GuardianDialog.h"
#include "lobby/LobbyScene.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// The cast is unchecked, so pass only nodes that come from the guardian dialog's scope below.
guardian::GuardianDialog* guardianOf(cocos2d::Node* node) { return static_cast<guardian::GuardianDialog*>(node); }

std::vector<Step> guardianSteps()
{
    // Both steps that work on the dialog use this one scope, so they look it up in the same way
    // and stop with the same message.
    const Scope dialog =
        lobbyChild<guardian::GuardianDialog>(LobbyScene::kGuardianDialogName, "the guardian dialog is not open");
    return {
        reachLevel(13),
        openDialog([](Ctx& ctx) { ctx.lobby->openGuardianDialog(); },
                   [](Ctx& ctx) { return ctx.lobby->getChildByName(LobbyScene::kGuardianDialogName) != nullptr; },
                   "the guardian did not open",
                   [](Ctx& ctx) {
                       return "Scripted run opened the guardian from the lobby at level " +
                           std::to_string(ctx.lobby->profile().level);
                   }),
        custom(dialog,
               [](Ctx& ctx, cocos2d::Node* node) {
                   guardian::GuardianDialog* guardian = guardianOf(node);
                   // Until the state is in and no request is running, the orb's enabled state is
                   // not judged; testing it sooner could stop the run for a button that is merely
                   // not ready.
                   if (!guardian->isSynced() || guardian->isBusy())
                       return false;
                   cocos2d::MenuItem* orb = guardian->orbButton(1);
                   if (!orb || !orb->isEnabled())
                       return ctx.stop("the guardian's first orb cannot be upgraded");
                   // Must be stored before the tap: the last step recognises the upgrade only by
                   // the label differing from this text.
                   ctx.text("maturity") = guardian->statusLabel()->getString();
                   tapCentreThroughWindow(orb);
                   cocos2d::log("Scripted run tapped the guardian's orb at %s", ctx.text("maturity").c_str());
                   return true;
               }),
        custom(
            dialog,
            [](Ctx& ctx, cocos2d::Node* node) {
                guardian::GuardianDialog* guardian = guardianOf(node);
                const std::string& before = ctx.text("maturity");
                // The end of the request alone does not finish the step, as the label may still
                // show the old text. Only a changed label does, so while it equals the stored text
                // the step goes on waiting.
                if (guardian->isBusy() || !guardian->isSynced() || guardian->statusLabel()->getString() == before)
                    return false;
                cocos2d::log("Scripted run upgraded the guardian: %s -> %s", before.c_str(),
                             guardian->statusLabel()->getString().c_str());
                return true;
            },
            Then::NextFrame, "guardian.png"),
    };
}

} // namespace

// Passes the builder function, so the scope and the steps are created when it is called, not at
// registration.
void registerGuardianLeg() { registerLeg({"guardian", "GUARDIAN", 80, true, guardianSteps}); }

} // namespace qarn::walk::legs
