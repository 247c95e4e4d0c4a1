// At level 24 (the stand-in's catalogue) the HUD's clan slot tapped through the window, apply on
// the list's first row, the technology tile of its home screen ("clan-technology.png"), then the
// back key, which closes the technology screen and leaves the home screen open ("clan.png").
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/clan/ClanDialog.h"
#include "features/clan/ClanListDialog.h"
#include "features/clan/ClanTechnologyDialog.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/HudFeatures.h"
#include "ui/UIScrollView.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// Walks from the HUD's clan slot into a clan's home screen and its technology screen, checking
// after each tap that the expected screen is there. The list and the home screen are children of
// the lobby, while the technology screen is a child of the home screen, so the parent searched
// tells which one is meant. The home screen is looked up again by node name in each step that
// needs it, and is null when the node is absent or of another class. A screen that is not there
// when its step runs stops the walk instead of being waited for, so the settling after each tap
// matters.
clan::ClanDialog* clanHomeOver(LobbyScene* lobby)
{
    return dynamic_cast<clan::ClanDialog*>(lobby->getChildByName(clan::ClanDialog::kNodeName));
}

std::vector<Step> clanSteps()
{
    return {
        reachLevel(24),
        custom(
            [](Ctx& ctx) {
                if (!tapNamed(ctx.lobby, lobby::hudIconName(lobby::HudRegion::Bottom, "clan")))
                    return ctx.stop("the lobby has no clan slot");
                cocos2d::log("Scripted run tapped the lobby's clan slot at level %d", ctx.lobby->profile().level);
                return true;
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                auto* list =
                    dynamic_cast<clan::ClanListDialog*>(ctx.lobby->getChildByName(clan::ClanListDialog::kNodeName));
                // A list that is open but has no rows is treated like one that did not open; this
                // also guards the front() calls below.
                if (!list || list->items().empty())
                    return ctx.stop("the clan list did not open");
                cocos2d::log("Scripted run sees the clan list: %d rows, the first %s",
                             static_cast<int>(list->items().size()), list->items().front().clanName.c_str());
                // Rows are named after the clan's id, so a first clan with id 7 is looked up as
                // "clan-list-item-7". Searching for the apply button inside that row keeps the tap
                // on this clan and not on another row's button.
                cocos2d::Node* row = cocos2d::utils::findChild(
                    list->list(), "clan-list-item-" + std::to_string(list->items().front().clanId));
                return (row && tapNamed(row, "clan-list-apply")) ||
                    ctx.stop("the clan list's first row has no apply button");
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                clan::ClanDialog* home = clanHomeOver(ctx.lobby);
                // Both halves are needed: the home screen has to be up and the list has to be
                // gone, so a home screen opened with the list left behind also stops the walk.
                if (!home || ctx.lobby->getChildByName(clan::ClanListDialog::kNodeName))
                    return ctx.stop("apply did not move on to the clan's home screen");
                cocos2d::log("Scripted run opened the clan home of %s: clan %lld, emblem %d, %d members",
                             home->viewData().clanName.c_str(), static_cast<long long>(home->viewData().clanId),
                             home->viewData().emblemIconId, static_cast<int>(home->viewData().members.size()));
                return tapNamed(home, "clan-feature-tech") || ctx.stop("the clan home has no technology tile");
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                clan::ClanDialog* home = clanHomeOver(ctx.lobby);
                // getChildByName looks at direct children only, so the technology screen has to
                // hang directly on the home screen to be found here and in the check after the
                // back key.
                if (!home || !home->getChildByName(clan::ClanTechnologyDialog::kNodeName))
                    return ctx.stop("the technology screen did not open");
                cocos2d::log("Scripted run opened the clan technology screen");
                return true;
            },
            Then::NextFrame, "clan-technology.png"),
        action([](Ctx&) {
            // The key press returns nothing to judge by; whether it closed the right screen is
            // decided in the next step.
            pressBackKey();
            cocos2d::log("Scripted run pressed the back key over the technology screen");
        }),
        custom(
            [](Ctx& ctx) {
                clan::ClanDialog* home = clanHomeOver(ctx.lobby);
                // Catches the key doing too much as well as too little: a missing home screen
                // means that both screens were closed, a technology screen still present means
                // that none was.
                if (!home || home->getChildByName(clan::ClanTechnologyDialog::kNodeName))
                    return ctx.stop("the back key did not leave the clan home with the technology screen closed");
                cocos2d::log("Scripted run is back on the clan home screen, the technology screen closed");
                return true;
            },
            Then::NextFrame, "clan.png"),
    };
}

} // namespace

void registerClanLeg() { registerLeg({"clan", "CLAN", 200, true, clanSteps}); }

} // namespace qarn::walk::legs
