/*
 * Builds the steps that go from the challenges hub into the treasure hunt. tapTreasureHuntCard
 * taps the card and leaves the views time to move; onLoadedTreasureHunt then acts on the dialog
 * that came up.
 */
#include "walk/ChallengesHub.h"

#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/challenges/ChallengeDialog.h"
#include "features/challenges/TreasureHuntDialog.h"
#include "walk/Run.h"

namespace qarn::walk {

bool tapChallengeCard(challenge::ChallengeDialog* hub, const std::string& key)
{
    cocos2d::Node* card = hub ? cocos2d::utils::findChild(hub, "challenge-card-" + key) : nullptr;
    if (!card)
        return false;
    // The point is taken in the card's own space, 60 units below its origin, so it follows the
    // card's position and scale.
    tapThroughWindow(card->convertToWorldSpace(cocos2d::Vec2(0, -60)));
    return true;
}

bool afterChallengeStep(Ctx& ctx)
{
    ctx.run.waitUntil = Clock::now() + kChallengeStep;
    return true;
}

Step tapTreasureHuntCard(Line line)
{
    return custom([line = std::move(line)](Ctx& ctx) {
        auto* hub = lastOverLobby<challenge::ChallengeDialog>(ctx.lobby);
        if (!hub || !hub->isVisible() || !tapChallengeCard(hub, "treasure_hunt"))
            return ctx.stop("the challenges hub shows no treasure hunt");
        if (line)
            cocos2d::log("%s", line(ctx).c_str());
        return afterChallengeStep(ctx);
    });
}

Step onLoadedTreasureHunt(std::function<bool(Ctx&, challenge::TreasureHuntDialog*)> act)
{
    return custom([act = std::move(act)](Ctx& ctx) {
        auto* hunt = lastOverLobby<challenge::TreasureHuntDialog>(ctx.lobby);
        if (!hunt)
            return ctx.stop("the treasure hunt did not open");
        // While the list is loading or empty the step returns false and is tried again. `act`
        // therefore runs with at least one entry present, and its own result decides whether the
        // step is done.
        return hunt->loaded() && !hunt->loading() && !hunt->currentList().empty() && act(ctx, hunt);
    });
}

} // namespace qarn::walk
