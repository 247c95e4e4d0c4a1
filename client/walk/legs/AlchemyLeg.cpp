// The alchemy at its level from its HUD slot, two crafts through the window, each answered, then
// the coins they brought ("alchemy.png").
#include "base/CCConsole.h"
#include "lobby/LobbyScene.h"
#include "lobby/dialogs/AlchemyDialog.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// The cast is unchecked. It holds because the nodes passed in come from alchemyScope, whose finder
// has already proved the type with a dynamic_cast.
alchemy::AlchemyDialog* alchemyOf(cocos2d::Node* node) { return static_cast<alchemy::AlchemyDialog*>(node); }

// Looks the dialog up by name again on each call, so no step keeps a pointer that could dangle if
// the dialog closes in between. A child of that name but of another type counts as not found, just
// like an absent one.
Scope alchemyScope(std::string missing)
{
    return {[](Ctx& ctx) -> cocos2d::Node* {
                return dynamic_cast<alchemy::AlchemyDialog*>(
                    ctx.lobby->getChildByName(alchemy::AlchemyDialog::kNodeName));
            },
            std::move(missing)};
}

// The `count`th craft, once the last one is answered.
Step alchemyCraft(int count)
{
    // Both crafts run through this one step; count only numbers the log line.
    return custom(
        alchemyScope("the alchemy closed while crafting"),
        [count](Ctx& ctx, cocos2d::Node* node) {
            alchemy::AlchemyDialog* dialog = alchemyOf(node);
            // Returning false keeps the step waiting, so the second craft is not tapped while the
            // first is still unanswered.
            if (dialog->isBusy())
                return false;
            // craftAllowed is asked first, so nothing is tapped when the craft is refused. A
            // refusal and a button that can't be tapped end the walk with the same message.
            if (!dialog->craftAllowed() || !tapNamed(dialog, "alchemy-craft"))
                return ctx.stop("the alchemy does not let the character craft");
            cocos2d::log("Scripted run tapped the alchemy's craft (%d)", count);
            return true;
        },
        Then::Settle);
}

std::vector<Step> alchemySteps()
{
    // The coins are remembered before the window opens, so the opening log and the closing one
    // both measure from the same starting amount.
    return {
        reachLevel(14),
        remember("coins", [](Ctx& ctx) { return ctx.lobby->profile().coins; }),
        openHudSlot("alchemy", nullptr, {}, {}),
        waitFor(alchemyScope("the alchemy did not open"),
                [](Ctx& ctx, cocos2d::Node* node) {
                    if (!alchemyOf(node)->isLoaded() || alchemyOf(node)->isBusy())
                        return false;
                    cocos2d::log("Scripted run opened the alchemy with %lld coins",
                                 static_cast<long long>(ctx.number("coins")));
                    return true;
                }),
        alchemyCraft(1),
        alchemyCraft(2),
        custom(
            alchemyScope("the alchemy closed while crafting"),
            [](Ctx& ctx, cocos2d::Node* node) {
                if (alchemyOf(node)->isBusy())
                    return false;
                // Read only once the dialog is no longer busy, so that the second craft's answer
                // is in. The two amounts are logged, not compared.
                const long long coins = ctx.lobby->profile().coins;
                cocos2d::log("Scripted run crafted twice at the alchemy: coins %lld -> %lld",
                             static_cast<long long>(ctx.number("coins")), coins);
                return true;
            },
            Then::NextFrame, "alchemy.png"),
    };
}

} // namespace

void registerAlchemyLeg() { registerLeg({"alchemy", "ALCHEMY", 210, false, alchemySteps}); }

} // namespace qarn::walk::legs
