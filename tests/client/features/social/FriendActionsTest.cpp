// Friend actions with the stand-in: the duel flow (at once, after polls, a failed room, 90 polls
// without a final status, a refused duel, a host closed while polling), replays with the sides
// swapped for the defender, the duel reports, the player menu and inspection guards.
#include "SocialFixture.h"

#include <string>
#include <utility>

#include "battle/BattleLoadingScene.h"
#include "features/arena/ArenaReportsDialog.h"
#include "features/social/FriendActions.h"
#include "features/social/FriendSession.h"
#include "ui/ContextActionMenu.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"

namespace qarn::social {
namespace {

// One room as the reply to both "duel" and "duel-get". The room and battle ids are always
// "duel-7", which the check of the polled query relies on. The status goes into the JSON
// unescaped, so it must be a plain word.
std::string roomBody(const std::string& status, int64_t attacker = 1, int64_t defender = 2)
{
    return "{\"roomId\":\"duel-7\",\"status\":\"" + status +
        "\",\"battle\":{\"battleId\":\"duel-7\",\"attacker\":{\"accountId\":" + std::to_string(attacker) +
        ",\"characterName\":\"A\"},\"defender\":{\"accountId\":" + std::to_string(defender) +
        ",\"characterName\":\"D\"}}}";
}

class FriendDuels : public socialtest::SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        me = enter();
        host = cocos2d::ui::Layout::create();
        scene->addChild(host);
        harness.step();
        session = FriendSession::create();
        // The inspection test asks for this same id and expects an error, as no character has it.
        row.id = 4242;
        row.name = "Lan";
        row.avatarPath = "/assets/imgs/avatar-lan.bin";
        row.isFriend = true;
    }
    void TearDown() override
    {
        // Released here because a fixture member would otherwise live until the destructor, after
        // the base class has torn down.
        session.reset();
        SocialTest::TearDown();
    }
    // Counts the friend requests with one action. `sent` and `bodies` are read by the same index,
    // so a test that clears one must clear the other too. Requests to other endpoints are left
    // out.
    size_t sent(const std::string& action) const
    {
        size_t n = 0;
        for (size_t i = 0; i < transport->sent.size(); ++i) {
            rapidjson::Document d;
            d.Parse(transport->bodies[i].c_str());
            // The object and member checks come first because rapidjson asserts when a missing
            // member is read with [].
            if (transport->sent[i] == "friends.execute" && d.IsObject() && d.HasMember("payload") &&
                d["payload"]["action"] == action.c_str())
                ++n;
        }
        return n;
    }
    // Replies and poll timers until the duel overlay is gone (or `limit` polls passed).
    void follow(int limit = 100)
    {
        // One round waits for the reply, then runs a step without time so its result reaches the
        // host. The default of 100 rounds lies above the 90 polls allowed, so a duel that behaves
        // ends this loop by removing its overlay, not by the limit.
        for (int i = 0; i < limit && host->getChildByName(FriendActions::kDuelLoading); ++i) {
            EXPECT_TRUE(idle());
            harness.step(0.0f);
            // Looked up again because the reply just handled may have been the final one. Time
            // moves only while polling goes on, a little past the interval so that the timer is
            // due.
            if (host->getChildByName(FriendActions::kDuelLoading))
                harness.advance(FriendActions::kPollSeconds + 0.02f);
        }
        EXPECT_TRUE(idle());
        harness.step(0.0f);
    }
    static size_t entries(ui::ContextActionMenu* menu)
    {
        // Probes the names with index 0 to 7 and adds one for each found, so a menu with more than
        // eight entries would still count as eight.
        size_t n = 0;
        for (int i = 0; i < 8; ++i)
            n += find(menu, "context-action-" + std::to_string(i)) != nullptr;
        return n;
    }
    // Null when the running scene is of another type, which lets the tests check both that a
    // battle began and that none did.
    static battle::BattleLoadingScene* battleScene()
    {
        return dynamic_cast<battle::BattleLoadingScene*>(cocos2d::Director::getInstance()->getRunningScene());
    }

    qarn::network::CharacterProfile me;
    // Owned by the scene graph; the fixture holds only a plain pointer, not to be used once the
    // host is removed.
    cocos2d::Node* host = nullptr;
    std::shared_ptr<FriendSession> session;
    FriendItemData row;
};

TEST_F(FriendDuels, TheRoomIsPolledUntilItIsFinalAndNoMoreThanNinetyTimes)
{
    // Each case plays one duel from the first request to the battle or the error toast, and counts
    // the requests by action. The host and session are shared by the cases, so each must leave no
    // battle scene, toast or queued reply behind.
    struct Case {
        const char* what;
        std::vector<std::string> statuses; // the "duel" reply, then each "duel-get"
        int times; // how many replies the last status answers
        size_t gets;
        bool battle;
    };
    // In the last case one "duel" and 90 "duel-get" make 91 requests. The 95 replies are more than
    // that, so the polling ends by its own limit and not for want of an answer.
    const Case cases[] = {
        {"completed at once", {"completed"}, 1, 0, true},
        {"settled after polls", {"running", "running", "settled"}, 1, 2, true},
        {"failed", {"running", "failed"}, 1, 1, false},
        {"canceled", {"canceled"}, 1, 0, false},
        {"never final", {"running"}, 95, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        transport->sent.clear();
        transport->bodies.clear();
        // Drops replies an earlier case did not use up, which would otherwise answer this one.
        server().admin().clearFaults();
        // Each reply in turn: a fault answers a set number of requests, so they are queued one by one.
        size_t step = 0;
        // The only status of a case is repeated `times` times; when others follow, the first
        // answers just the "duel" request.
        answer("friends.execute", 200, roomBody(c.statuses[0]), c.statuses.size() == 1 ? c.times : 1);
        FriendActions::duel(host, row, session);
        ASSERT_NE(host->getChildByName(FriendActions::kDuelLoading), nullptr);
        // Asked again while the overlay is up: the count of one "duel" below shows that this call
        // sends nothing.
        FriendActions::duel(host, row, session);
        // For running, running, settled: step 1 waits for the "duel" reply, sets the second
        // "running" and lets the timer send a poll; step 2 waits for that poll's reply, sets
        // "settled" and sends the next poll. follow() then handles the last reply, giving two
        // polls.
        while (++step < c.statuses.size()) {
            // The previous request answered before the next reply is set (a new fault replaces the old).
            EXPECT_TRUE(
                pump([&] { return transport->count("friends.execute") == step && !api().requestQueue().inFlight(); }));
            answer("friends.execute", 200, roomBody(c.statuses[step]), step + 1 == c.statuses.size() ? c.times : 1);
            EXPECT_TRUE(idle());
            harness.step(0.0f);
            harness.advance(FriendActions::kPollSeconds + 0.02f);
        }
        follow();
        EXPECT_EQ(sent("duel"), 1u);
        EXPECT_EQ(sent("duel-get"), c.gets);
        EXPECT_EQ(host->getChildByName(FriendActions::kDuelLoading), nullptr);
        if (c.battle) {
            ASSERT_NE(battleScene(), nullptr);
            EXPECT_TRUE(battleScene()->battlePayload().isFriendDuel);
            // Without this the battle would still be the running scene in the next case, and a
            // failed duel there would seem to have started one.
            cocos2d::Director::getInstance()->popScene();
            harness.step();
        } else {
            EXPECT_EQ(battleScene(), nullptr);
            EXPECT_EQ(toastText(), "Không thể thực hiện thao tác. Vui lòng thử lại.");
        }
        // Removed so that the next case cannot read this case's toast.
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
    }
    // The last request is a poll of the case that never ends; it names the room by the id from the
    // "duel" reply.
    EXPECT_EQ(transport->lastPayload("friends.execute")["query"].GetString(), std::string("duel-7"));
}

TEST_F(FriendDuels, ARefusedDuelRefreshesTheStateAndAClosedHostEndsThePolling)
{
    fail("friends.execute", 409, "FEATURE_DISABLED");
    FriendActions::duel(host, row, session);
    // The refresh follows the refusal, so the session may not be busy yet. Either sign of it is
    // awaited first; otherwise the next wait could pass before the refresh had begun.
    EXPECT_TRUE(pump([&] { return session->busy || transport->count("friends.execute") == 2u; }));
    EXPECT_TRUE(pump([&] { return !session->busy; }));
    harness.step(0.0f);
    EXPECT_EQ(sent("state"), 1u);
    EXPECT_EQ(host->getChildByName(FriendActions::kDuelLoading), nullptr);

    // Busy sessions start no duel.
    session->busy = true;
    FriendActions::duel(host, row, session);
    session->busy = false;
    EXPECT_EQ(host->getChildByName(FriendActions::kDuelLoading), nullptr);

    // Five replies are ready, so the absence of a poll below is not due to a missing answer.
    answer("friends.execute", 200, roomBody("running"), 5);
    FriendActions::duel(host, row, session);
    EXPECT_TRUE(idle());
    harness.step(0.0f);
    // The timer belongs to the host node, so taking the host out of the scene stops it, as cocos2d
    // unschedules a node removed with cleanup.
    EXPECT_TRUE(host->isScheduled(FriendActions::kDuelPollKey));
    host->removeFromParent();
    harness.advance(2.0f);
    EXPECT_TRUE(idle());
    EXPECT_EQ(sent("duel-get"), 0u);
    EXPECT_EQ(battleScene(), nullptr);
}

TEST_F(FriendDuels, AReplayPlaysTheViewersSideAsTheAttacker)
{
    const int64_t mine = me.accountId;
    struct Case {
        const char* what;
        int64_t attacker, defender;
        int64_t shownAttacker;
    };
    // With 77 attacking and the player defending, the sides are swapped and the player is shown as
    // attacker. When the player attacked, the room stays as it is. Both cases therefore expect the
    // same account.
    const Case cases[] = {
        {"the player defended", 77, mine, mine},
        {"the player attacked", mine, 77, mine},
    };
    for (const Case& c : cases) {
        network::BattleRoom room;
        room.roomId = "duel-7";
        room.status = "completed";
        room.battle.battleId = "duel-7";
        room.battle.attacker.accountId = c.attacker;
        room.battle.defender.accountId = c.defender;
        FriendActions::play(host, session, row, room, true);
        harness.step();
        ASSERT_NE(battleScene(), nullptr) << c.what;
        EXPECT_EQ(battleScene()->room().battle.attacker.accountId, c.shownAttacker) << c.what;
        EXPECT_TRUE(battleScene()->battlePayload().isReplay) << c.what;
        // Back to the fixture's scene, so the next case finds its own battle and not this one.
        cocos2d::Director::getInstance()->popScene();
        harness.step();
    }
}

// A long reply shows its first 20 reports, in order.
TEST_F(FriendDuels, ReportsShowTheFirstTwenty)
{
    // Exactly the limit, one above it, and far above it.
    const std::pair<int, size_t> cases[] = {{20, 20}, {21, 20}, {3000, 20}};
    for (const auto& [sent, shown] : cases) {
        std::string body = "{\"reports\":[";
        for (int i = 0; i < sent; ++i)
            body += (i ? "," : "") + std::string("{\"battleId\":\"b-") + std::to_string(i) + "\"}";
        body += "]}";
        answer("friends.execute", 200, body);
        FriendActions::reports(host, session);
        auto* reports =
            dynamic_cast<arena::ArenaReportsDialog*>(host->getChildByName(arena::ArenaReportsDialog::kNodeName));
        ASSERT_NE(reports, nullptr) << sent;
        // The dialog is there at once but its entries come with the reply, so the size is checked
        // only after the list has filled.
        EXPECT_TRUE(pump([&] { return !reports->reports().empty(); })) << sent;
        ASSERT_EQ(reports->reports().size(), shown) << sent;
        for (size_t i = 0; i < shown; ++i)
            EXPECT_EQ(reports->reports()[i].battleId, "b-" + std::to_string(i)) << sent;
        // An open reports dialog keeps a second request from being sent, so each round needs it
        // gone.
        reports->removeFromParent();
    }
}

TEST_F(FriendDuels, ReportsListTheObjectEntriesOrTheLoadError)
{
    // Three entries with a bare number in the middle: the number is skipped and two reports
    // remain. "Mai" has no level and is listed with level 1.
    answer("friends.execute", 200,
           "{\"reports\":[{\"opponentName\":\"Lan\",\"opponentLevel\":9,\"won\":true,\"battleId\":\"b-1\","
           "\"replayAvailable\":true,\"opponentIconUrl\":\"/i.bin\"},3,{\"opponentName\":\"Mai\",\"draw\":true}]}");
    FriendActions::reports(host, session);
    // The second call finds the dialog open; the single request counted below shows it asks for
    // nothing.
    FriendActions::reports(host, session);
    auto* reports =
        dynamic_cast<arena::ArenaReportsDialog*>(host->getChildByName(arena::ArenaReportsDialog::kNodeName));
    ASSERT_NE(reports, nullptr);
    EXPECT_TRUE(pump([&] { return reports->reports().size() == 2u; }));
    EXPECT_EQ(transport->count("friends.execute"), 1u);
    EXPECT_EQ(reports->reports()[0].opponentName, "Lan (Lv.9)");
    EXPECT_EQ(reports->reports()[0].battleId, "b-1");
    EXPECT_TRUE(reports->reports()[0].won && reports->reports()[0].replayAvailable);
    EXPECT_EQ(reports->reports()[1].opponentName, "Mai (Lv.1)");
    EXPECT_TRUE(reports->reports()[1].draw);
    reports->removeFromParent();

    // Status 200, but "reports" is an object where a list is expected, which ends in the same
    // message as a failed load.
    answer("friends.execute", 200, "{\"reports\":{}}");
    FriendActions::reports(host, session);
    reports = dynamic_cast<arena::ArenaReportsDialog*>(host->getChildByName(arena::ArenaReportsDialog::kNodeName));
    ASSERT_NE(reports, nullptr);
    EXPECT_TRUE(idle());
    harness.step(0.0f);
    EXPECT_EQ(labelOf(reports, "arena-reports-error"), "Không thể kết nối máy chủ. Vui lòng thử lại.");
}

TEST_F(FriendDuels, TheMenuListsItsEntriesAndInspectionWaitsForItsAnswer)
{
    int asked = 0;
    // The loader gives no sprite, and the menu must still be built.
    const auto loader = [](const std::string&) -> cocos2d::Sprite* { return nullptr; };
    FriendActions::menu(
        host, row, session, loader, [&asked](bool) { ++asked; }, false);
    auto* menu = dynamic_cast<ui::ContextActionMenu*>(host->getChildByName(ui::ContextActionMenu::kNodeName));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(menu), 5u);
    menu->removeFromParent();

    FriendItemData stranger = row;
    stranger.isFriend = false;
    FriendActions::menu(host, stranger, session, loader, nullptr, true);
    menu = dynamic_cast<ui::ContextActionMenu*>(host->getChildByName(ui::ContextActionMenu::kNodeName));
    ASSERT_NE(menu, nullptr);
    // The same player without the friend flag, and with the last argument true, gets one entry
    // fewer than the friend above.
    EXPECT_EQ(entries(menu), 4u) << "invitation, inspect, placeholder, block";
    FriendActions::menu(host, stranger, session, loader, nullptr, true);
    size_t menus = 0;
    // Counted by hand because getChildByName returns only the first match and would hide a second
    // menu.
    for (cocos2d::Node* child : host->getChildren())
        menus += child->getName() == ui::ContextActionMenu::kNodeName;
    EXPECT_EQ(menus, 1u);
    menu->removeFromParent();

    // Keeps the first inspection unanswered, so the second call surely comes while it is pending
    // and must send nothing.
    hold("character.inspect");
    FriendActions::inspect(host, 4242);
    FriendActions::inspect(host, 4242);
    EXPECT_NE(host->getChildByName(FriendActions::kInspectionLoading), nullptr);
    // Repeated until something is released, since the request may not have reached the server at
    // the first try.
    EXPECT_TRUE(pump([&] { return server().admin().releaseHeld("character.inspect") > 0; }));
    EXPECT_TRUE(idle());
    harness.step(0.0f);
    EXPECT_EQ(transport->count("character.inspect"), 1u);
    EXPECT_EQ(host->getChildByName(FriendActions::kInspectionLoading), nullptr);
    EXPECT_FALSE(toastText().empty()) << "no such character: its error is shown";
}

} // namespace
} // namespace qarn::social
