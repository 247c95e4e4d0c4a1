// The activities hub opened as its launcher opens it, the gifts tab tapped, lunch's claim button
// tapped through the window, then, once its claimed stamp shows, "activities.png" with the toast;
// then the check-in tab, today checked in through the window and, once the button says so,
// "activities-check-in.png"; then the hub closed, the seven-day event from the lobby and its day 1
// claimed through the window ("seven-day-event.png").
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "2d/CCLabel.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "core/PlayerDataStore.h"
#include "features/activity/ActivityDialog.h"
#include "lobby/LobbyScene.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "ui/GameNotification.h"
#include "ui/UIScrollView.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// The first line of the toast over the lobby, or empty.
std::string activitiesToast(LobbyScene* lobby)
{
    if (cocos2d::Node* note = cocos2d::utils::findChild(lobby, ui::GameNotification::kNodeName))
        for (cocos2d::Node* child : note->getChildren())
            if (auto* label = dynamic_cast<cocos2d::Label*>(child))
                return label->getString();
    return {};
}

// The claim button of an activity card tapped through the window once the card is there.
Step claimCard(std::string card, std::string missing, std::string said, std::function<void(Ctx&)> before = {})
{
    return custom([card = std::move(card), missing = std::move(missing), said = std::move(said),
                   before = std::move(before)](Ctx& ctx) {
        cocos2d::Node* shown = cocos2d::utils::findChild(ctx.lobby, card);
        if (!shown)
            return false; // the state is still on its way
        cocos2d::Node* button = cocos2d::utils::findChild(shown, "activity-claim-button");
        if (!button || !button->isVisible())
            return ctx.stop(missing);
        if (before)
            before(ctx);
        tapCentreThroughWindow(button);
        cocos2d::log("%s", said.c_str());
        return true;
    });
}

// Whether the card's claimed stamp shows.
bool stampedClaimed(LobbyScene* lobby, const char* card)
{
    cocos2d::Node* shown = cocos2d::utils::findChild(lobby, card);
    cocos2d::Node* stamp = shown ? cocos2d::utils::findChild(shown, "activity-claim-status") : nullptr;
    return stamp && stamp->isVisible();
}

// Whether lunch can be claimed: the stand-in's clock within its window (11:00 to 13:00 players'
// time, UTC+7, the data set's), ten minutes to spare. With admin access the walk reads the clock
// (an advance by nothing answers it) and, outside the window, sets it running from the next noon;
// without, a test or an operator has set it.
enum class ActivitiesLunchClock { Unread, Reading, Setting, Ready };

void postActivitiesClock(Run& run, const std::string& body,
                         std::function<void(const network::GatewayHttpResponse&)> then)
{
    network::GatewayHttpRequest request;
    request.url =
        (run.adminUrl.empty() ? network::GameApiClient::instance().serverBaseUrl() : run.adminUrl) + "/admin/clock";
    request.headers = {"Content-Type: application/json", "X-Qarn-Admin-Token: " + run.adminToken};
    request.body = body;
    network::GatewayTransport::current()->post(request, std::move(then));
}

Step reachLunchTime()
{
    auto clock = std::make_shared<ActivitiesLunchClock>(ActivitiesLunchClock::Unread);
    return custom(
        [clock](Ctx& ctx) {
            if (*clock == ActivitiesLunchClock::Ready || ctx.run.adminToken.empty())
                return true;
            if (*clock != ActivitiesLunchClock::Unread)
                return false;
            *clock = ActivitiesLunchClock::Reading;
            const std::string need = "lunch time (the stand-in's clock from 11:00 to 13:00 players' time)";
            ctx.run.logWait(need);
            postActivitiesClock(ctx.run, "{\"advanceMs\":0}", [clock, need](const network::GatewayHttpResponse& reply) {
                long long nowMs = -1;
                if (reply.status != 200 || std::sscanf(reply.body.c_str(), "{\"unixMs\":%lld", &nowMs) != 1) {
                    cocos2d::log("Scripted run was refused %s: status %lld %s", need.c_str(),
                                 static_cast<long long>(reply.status), reply.body.c_str());
                    run().finish("dialog");
                    return;
                }
                constexpr long long kZoneMs = 7 * 3600 * 1000LL, kDayMs = 24 * 3600 * 1000LL, kMinuteMs = 60 * 1000LL;
                const long long minute = ((nowMs + kZoneMs) % kDayMs) / kMinuteMs;
                if (minute >= 11 * 60 && minute < 13 * 60 - 10) {
                    *clock = ActivitiesLunchClock::Ready;
                    return;
                }
                long long noon = nowMs - (nowMs + kZoneMs) % kDayMs + 12 * 60 * kMinuteMs;
                if (noon <= nowMs)
                    noon += kDayMs;
                *clock = ActivitiesLunchClock::Setting;
                postActivitiesClock(run(), "{\"unixMs\":" + std::to_string(noon) + "}",
                                    [clock, need](const network::GatewayHttpResponse& set) {
                                        if (set.status != 200) {
                                            cocos2d::log("Scripted run was refused %s: status %lld %s", need.c_str(),
                                                         static_cast<long long>(set.status), set.body.c_str());
                                            run().finish("dialog");
                                            return;
                                        }
                                        cocos2d::log("Scripted run was granted %s: %s", need.c_str(), set.body.c_str());
                                        *clock = ActivitiesLunchClock::Ready;
                                    });
            });
            return false;
        },
        Then::SameFrame);
}

std::vector<Step> activitiesSteps()
{
    return {
        reachLunchTime(),
        openDialog([](Ctx& ctx) { ctx.lobby->openActivityDialog(); },
                   [](Ctx& ctx) { return ctx.lobby->keptDialogOpen(LobbyScene::Kept::Activity); },
                   "the activities hub did not open", said("Scripted run opened the activities hub")),
        tap(inLobby(), "activity-tab-touch-0", "the activities hub has no gifts tab"),
        claimCard(
            "activity-card-lunch", "lunch cannot be claimed", "Scripted run tapped the claim of lunch",
            [](Ctx& ctx) { ctx.number("stamina") = store::PlayerDataStore::instance().profile().staminaCurrent; }),
        shotAfter(
            [](Ctx& ctx) {
                if (!stampedClaimed(ctx.lobby, "activity-card-lunch"))
                    return false;
                cocos2d::log("Scripted run claimed lunch: \"%s\", stamina %d to %d", activitiesToast(ctx.lobby).c_str(),
                             static_cast<int32_t>(ctx.number("stamina")),
                             store::PlayerDataStore::instance().profile().staminaCurrent);
                // The claimed card closes the list: scrolled down to it, the toast still shown.
                if (auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(
                        cocos2d::utils::findChild(ctx.lobby, "activity-gift-list")))
                    list->jumpToBottom();
                return true;
            },
            std::chrono::milliseconds(400), "activities.png"),
        tap(inLobby(), "activity-tab-touch-1", "the activities hub has no check-in tab"),
        custom([](Ctx& ctx) {
            cocos2d::Node* button = cocos2d::utils::findChild(ctx.lobby, "check-in-today-button");
            if (!button)
                return false; // the state is still on its way
            tapCentreThroughWindow(button);
            cocos2d::log("Scripted run tapped today's check-in");
            return true;
        }),
        shotAfter(
            [](Ctx& ctx) {
                cocos2d::Node* claimed = cocos2d::utils::findChild(ctx.lobby, "check-in-today-claimed-caption");
                if (!claimed || !claimed->isVisible())
                    return false;
                std::string ticked; // the grid's claimed cells, by name
                if (auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(
                        cocos2d::utils::findChild(ctx.lobby, "check-in-reward-list")))
                    for (cocos2d::Node* cell : list->getInnerContainer()->getChildren())
                        if (cell->getChildByName("check-in-claimed-tick"))
                            ticked += (ticked.empty() ? "" : " ") + cell->getName();
                cocos2d::log("Scripted run checked in today: \"%s\", claimed cells: %s",
                             activitiesToast(ctx.lobby).c_str(), ticked.c_str());
                return true;
            },
            std::chrono::milliseconds(400), "activities-check-in.png"),
        action([](Ctx& ctx) {
            cocos2d::Node* root = cocos2d::utils::findChild(ctx.lobby, "activity-dialog-root");
            if (auto* hub = root ? dynamic_cast<activity::ActivityDialog*>(root->getParent()) : nullptr)
                hub->dismiss();
        }),
        custom(
            [](Ctx& ctx) {
                if (ctx.lobby->keptDialogOpen(LobbyScene::Kept::Activity))
                    return false;
                ctx.lobby->openSevenDayEventDialog();
                if (!ctx.lobby->getChildByName("seven-day-event-dialog"))
                    return ctx.stop("the seven-day event did not open");
                cocos2d::log("Scripted run opened the seven-day event");
                return true;
            },
            Then::Settle),
        claimCard("activity-card-seven-day-event-1", "day 1 of the seven-day event cannot be claimed",
                  "Scripted run tapped the claim of the seven-day event's day 1"),
        shotAfter(
            [](Ctx& ctx) {
                if (!cocos2d::utils::findChild(ctx.lobby, "seven-day-event-rewards") ||
                    !stampedClaimed(ctx.lobby, "activity-card-seven-day-event-1"))
                    return false;
                cocos2d::log(
                    "Scripted run claimed the seven-day event's day 1: the reward grid, day 1 stamped claimed");
                return true;
            },
            std::chrono::milliseconds(600), "seven-day-event.png"),
    };
}

} // namespace

void registerActivitiesLeg() { registerLeg({"activities", "ACTIVITIES", 70, false, activitiesSteps}); }

} // namespace qarn::walk::legs
