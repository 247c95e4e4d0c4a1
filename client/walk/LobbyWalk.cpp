/*
 * Puts together the legs that Run::walkInOrder() walks after the way in: two made here from step
 * lists, then two looked up among the registered ones. Each local list acts through the window
 * first, then polls the lobby or the profile until the effect shows, and only then gets its
 * picture. The refill's early steps leave balances in the leg's memory that its later steps read,
 * so their order matters. The local legs have an empty switch and are reached through this order.
 */
#include "walk/LobbyWalk.h"

#include <algorithm>
#include <cmath>

#include "base/CCConsole.h"
#include "base/ccUTF8.h"
#include "base/ccUtils.h"
#include "lobby/LobbyScene.h"
#include "network/GameApiClient.h"
#include "ui/ResourcePurchasePrompt.h"
#include "walk/Run.h"

namespace qarn::walk {

namespace {

const network::CharacterProfile& lobbyWalkProfile() { return network::GameApiClient::instance().session().profile; }

// A tap through the window on the path, well to the right of where the character stands, then the
// walk there.
std::vector<Step> pathWalkSteps()
{
    return {
        action(
            [](Ctx& ctx) {
                const auto& walk = ctx.lobby->worldView().world().walk();
                // Capped at 1: from 0.5 the tap aims at 0.62, from 0.95 at 1 rather than 1.07.
                const cocos2d::Vec2 point = ctx.lobby->pathScreenPoint(std::min(1.f, walk.position + 0.12f));
                tapThroughWindow(point);
                cocos2d::log("Scripted run tapped the lobby at (%.0f, %.0f): walking from %.3f to %.3f", point.x,
                             point.y, walk.position, walk.target);
            },
            Then::NextFrame),
        custom(
            [](Ctx& ctx) {
                const auto& walk = ctx.lobby->worldView().world().walk();
                // Runs again each frame until the walk has stopped within 0.0001 of its target; a
                // target of 0 does not count as a walk made.
                if (walk.moving || std::abs(walk.position - walk.target) >= 1e-4f || walk.target <= 0.f)
                    return false;
                cocos2d::log("Scripted run walked in the lobby to %.3f", walk.position);
                return true;
            },
            Then::NextFrame, "lobby.png"),
    };
}

Scope staminaPrompt(std::string missing)
{
    return lobbyChild<cocos2d::Node>(ui::kResourcePurchasePromptName, std::move(missing));
}

// The stamina pill's plus tapped through the window, then the prompt's diamond purchase; done once
// the prompt shows the new day count.
std::vector<Step> staminaRefillSteps()
{
    // The balances are taken before the first tap, because the last step tells the purchase by the
    // diamonds having changed since.
    return {
        remember("diamonds", [](Ctx&) { return lobbyWalkProfile().diamonds; }),
        remember("stamina", [](Ctx&) { return int64_t{lobbyWalkProfile().staminaCurrent}; }),
        tap(
            inLobby(), "resource-touch", "the stamina pill is missing", Then::Settle,
            [](Ctx& ctx) {
                return cocos2d::StringUtils::format("Scripted run tapped the stamina pill: diamonds %lld, stamina %d",
                                                    static_cast<long long>(ctx.number("diamonds")),
                                                    static_cast<int32_t>(ctx.number("stamina")));
            },
            [](cocos2d::Node* lobby) { return cocos2d::utils::findChild(lobby, "/assets/imgs/img9405.bin"); }),
        tap(staminaPrompt("the stamina prompt is not open"), "resource-recovery-submit",
            "the stamina prompt has no submit button", Then::NextFrame),
        custom(
            staminaPrompt("the stamina prompt is not open"),
            [](Ctx& ctx, cocos2d::Node* prompt) {
                const network::CharacterProfile& committed = lobbyWalkProfile();
                // The label must show one of five purchases, so the account needs to come here
                // with none made that day.
                const std::string summary = textHolding(prompt, "Đã mua hôm nay: 1/5");
                if (summary.empty() || committed.diamonds == ctx.number("diamonds"))
                    return false;
                // The label was found by text beginning with the words looked for again below, so
                // find() cannot miss and substr() starts at a valid place.
                cocos2d::log(
                    "Scripted run bought stamina with diamonds: diamonds %lld -> %lld, stamina %d -> %d; %s",
                    static_cast<long long>(ctx.number("diamonds")), static_cast<long long>(committed.diamonds),
                    static_cast<int32_t>(ctx.number("stamina")), committed.staminaCurrent,
                    summary.substr(summary.find("Đã mua")).c_str());
                return true;
            },
            Then::NextFrame, "stamina.png"),
    };
}

} // namespace

std::vector<const Leg*> lobbyWalkOrder()
{
    // Static, since the returned pointers and the reference a LegWalk keeps to its leg must
    // outlive this call.
    static const Leg s_pathWalk{"lobby-path-walk", "", 0, false, pathWalkSteps};
    static const Leg s_staminaRefill{"stamina-refill", "", 0, false, staminaRefillSteps};
    return {&s_pathWalk, &s_staminaRefill, findLeg("bag-use"), findLeg("enchant")};
}

} // namespace qarn::walk
