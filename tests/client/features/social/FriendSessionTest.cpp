// The friend session against the stand-in: what each action group sends, its notice or error
// text, an unusable success, the one refresh after a stale revision (and none after a failed
// refresh), one request at a time, and a host closed while a request is in flight.
#include "SocialFixture.h"

#include "features/social/FriendSession.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"

namespace qarn::social {
namespace {

class FriendSessions : public socialtest::SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        // A second character to act on, then the player, logged in last.
        other = enter();
        otherName = other.name;
        me = enter();
        host = cocos2d::ui::Layout::create();
        scene->addChild(host);
        harness.step();
        session = FriendSession::create();
    }
    void TearDown() override
    {
        session.reset();
        SocialTest::TearDown();
    }
    // Runs and waits for the reply; the number of times `done` ran.
    int run(const std::string& action, int64_t target = 0, const std::string& query = "", int32_t templateId = 0,
            int32_t quantity = 1)
    {
        // The callback holds a reference to this local, which works because run() waits for the
        // session to stop being busy before it returns.
        int done = 0;
        session->run(host, action, target, query, templateId, quantity, [&done] { ++done; });
        EXPECT_TRUE(pump([&] { return !session->busy; }));
        EXPECT_TRUE(idle());
        // A step of zero time runs a frame without moving the clock forward.
        harness.step(0.0f);
        return done;
    }

    qarn::network::CharacterProfile other, me;
    std::string otherName;
    cocos2d::Node* host = nullptr;
    std::shared_ptr<FriendSession> session;
};

TEST_F(FriendSessions, ActionsSendTheirPayloadAndToastTheirNotice)
{
    int changed = 0;
    session->onChanged = [&changed] { ++changed; };
    EXPECT_EQ(run("search", 0, std::to_string(other.id)), 1);
    auto sent = transport->lastPayload("friends.execute");
    EXPECT_STREQ(sent["action"].GetString(), "search");
    // Before any reply has been applied the session has no revision to name and sends -1. The
    // search reply brings 0, which the next action sends.
    EXPECT_EQ(sent["revision"].GetInt64(), -1);
    EXPECT_EQ(sent["query"].GetString(), std::to_string(other.id));
    ASSERT_EQ(session->results.size(), 1u);
    EXPECT_EQ(session->results[0].name, otherName);
    EXPECT_EQ(toastText(), "") << "a search has no notice";
    // The loading node must be gone from the host once the reply is handled.
    EXPECT_EQ(host->getChildByName(FriendSession::kLoadingName), nullptr);

    EXPECT_EQ(run("request", other.id), 1);
    sent = transport->lastPayload("friends.execute");
    EXPECT_STREQ(sent["action"].GetString(), "request");
    EXPECT_EQ(sent["targetId"].GetInt64(), other.id);
    EXPECT_EQ(sent["revision"].GetInt64(), 0);
    EXPECT_EQ(sent["query"].GetString(), std::to_string(other.id)) << "the last search's text goes with every action";
    EXPECT_EQ(toastText(), "Đã gửi lời mời kết bạn.");
    ASSERT_EQ(session->results.size(), 1u) << "the last search's matches come back with every action";
    EXPECT_TRUE(session->results[0].requested);
    // Once for the search and once for the request, matching the generation checked next.
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(session->generation, 2u);

    EXPECT_EQ(run("block", other.id), 1);
    EXPECT_EQ(toastText(), "Đã chặn người chơi.");
    ASSERT_EQ(session->blocked.size(), 1u);
    EXPECT_EQ(run("unblock", other.id), 1);
    EXPECT_EQ(toastText(), "Đã bỏ chặn người chơi.");
    EXPECT_TRUE(session->blocked.empty());
}

TEST_F(FriendSessions, IncomingRequestsAreAcceptedOrRejectedWithTheirNotices)
{
    // The row is written straight to the database as a request from the other character. The
    // client learns of it when it next asks for "state", so that run has to come before the answer
    // to the request.
    auto asked = [&] {
        qarn::test::standInPackage().server->server().database().write([&](qarn::server::db::Transaction& tx) {
            tx.exec("INSERT INTO friend_requests (from_id, to_id, created_at) VALUES (?1, ?2, 0)", other.id, me.id);
            return 0;
        });
    };
    asked();
    EXPECT_EQ(run("state"), 1);
    ASSERT_EQ(session->requests.size(), 1u);
    EXPECT_EQ(session->requests[0].id, other.id);
    EXPECT_EQ(run("reject", other.id), 1);
    EXPECT_EQ(toastText(), "Đã từ chối lời mời kết bạn.");
    EXPECT_TRUE(session->requests.empty());
    // The rejected request has left the list, so accepting needs a new one.
    asked();
    EXPECT_EQ(run("state"), 1);
    EXPECT_EQ(run("accept", other.id), 1);
    EXPECT_EQ(toastText(), "Đã đồng ý kết bạn.");
    ASSERT_EQ(session->friends.size(), 1u);
    EXPECT_TRUE(session->friends[0].isFriend);
    EXPECT_EQ(run("remove", other.id), 1);
    EXPECT_EQ(toastText(), "Đã xóa kết bạn.");
    EXPECT_TRUE(session->friends.empty());
}

TEST_F(FriendSessions, GiftsAndClaimsNameTheirNoticeByTemplate)
{
    // The same empty state answers all the cases, so the notice can depend on nothing but the
    // action and template that were sent.
    const std::string state = "{\"revision\":1,\"maxFriends\":50,\"friends\":[],\"requests\":[],\"blocked\":[],"
                              "\"results\":[],\"owned\":{}}";
    // Template 1055 takes the flower text, 1010 and 1011 the will text. The claims send template 0
    // and are told apart by their action alone.
    const struct {
        const char* action;
        int32_t templateId, quantity;
        const char* notice;
    } cases[] = {
        {"gift", 1055, 3, "Tặng hoa thành công. Độ thân của cả hai đã tăng."},
        {"gift", 1010, 1, "Tặng Ý chí thành công."},
        {"gift", 1011, 1, "Tặng Ý chí thành công."},
        {"claim", 0, 1, "Nhận Ý chí thành công"},
        {"claim-all", 0, 1, "Nhận Ý chí thành công"},
    };
    for (const auto& c : cases) {
        answer("friends.execute", 200, state);
        EXPECT_EQ(run(c.action, other.id, "", c.templateId, c.quantity), 1) << c.action;
        const auto sent = transport->lastPayload("friends.execute");
        EXPECT_EQ(sent["templateId"].GetInt(), c.templateId) << c.action;
        EXPECT_EQ(sent["quantity"].GetInt(), c.quantity) << c.action;
        EXPECT_EQ(toastText(), c.notice) << c.action << " " << c.templateId;
        // "claim" and "claim-all" share a text, so a toast left over from the first would let the
        // second pass without showing one.
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
    }
}

TEST_F(FriendSessions, FailuresToastTheirTextAndStillRunDone)
{
    // An empty body means the server refuses with the code; otherwise the body is sent as a
    // success. The last one lacks everything but the revision, so the reply check refuses it and
    // the general text appears, as for an unknown code.
    const struct {
        const char* what;
        int status;
        std::string code, body;
        std::string toast;
    } cases[] = {
        {"a code with a text", 409, "FEATURE_DISABLED", "", "Tính năng đang hoàn thiện."},
        {"a code with a text of its own", 409, "FRIENDS_FULL", "", "Danh sách bạn bè đã đầy."},
        {"a code without one", 409, "FRIENDS_NO_SUCH_CODE", "", "Không thể thực hiện thao tác. Vui lòng thử lại."},
        {"an unusable success", 200, "", "{\"revision\":1}", "Không thể thực hiện thao tác. Vui lòng thử lại."},
    };
    for (const auto& c : cases) {
        if (c.body.empty())
            fail("friends.execute", c.status, c.code);
        else
            answer("friends.execute", c.status, c.body);
        int changed = 0;
        session->onChanged = [&changed] { ++changed; };
        EXPECT_EQ(run("remove", other.id), 1) << c.what;
        // onChanged runs once after a failure too, even though nothing in the session has changed.
        EXPECT_EQ(changed, 1) << c.what;
        EXPECT_EQ(session->generation, 0u) << c.what;
        EXPECT_EQ(toastText(), c.toast) << c.what;
        // c is a reference into the array, so &c - cases is its index: the third case expects 2 +
        // 1 = 3 requests in total. A refresh after any of them would make the count too high.
        EXPECT_EQ(transport->count("friends.execute"), &c - cases + 1u) << c.what << ": no refresh";
    }
}

TEST_F(FriendSessions, AStaleRevisionRefreshesOnceAndAFailedRefreshDoesNotLoop)
{
    // The server moved on: the request is refused, one "state" follows, done runs after it.
    fail("friends.execute", 409, "FRIENDS_STATE_CHANGED");
    EXPECT_EQ(run("request", other.id), 1);
    // The refused request and the refresh make two sends, yet done ran a single time.
    EXPECT_EQ(transport->count("friends.execute"), 2u);
    EXPECT_STREQ(transport->lastPayload("friends.execute")["action"].GetString(), "state");
    // The refusal applied nothing; this one generation comes from the refresh.
    EXPECT_EQ(session->generation, 1u);

    // The refresh itself refused so: it ends like any other failure.
    fail("friends.execute", 409, "FRIENDS_ALREADY_REQUESTED", 5);
    int changed = 0;
    session->onChanged = [&changed] { ++changed; };
    EXPECT_EQ(run("state"), 1);
    // One more than the two before: the failed "state" was not followed by another.
    EXPECT_EQ(transport->count("friends.execute"), 3u);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(toastText(), "Bạn đã gửi lời mời kết bạn cho người này.");
    // Faults that were not used up must not reach a later test.
    server().admin().clearFaults();
}

TEST_F(FriendSessions, OneRequestAtATimeAndNothingAfterTheHostCloses)
{
    int first = 0, second = 0;
    session->run(host, "state", 0, "", 0, 1, [&first] { ++first; });
    // The session is already busy here, so this call is dropped, not queued: it sends nothing, and
    // its callback does not run even after the first reply.
    session->run(host, "search", 0, "x", 0, 1, [&second] { ++second; });
    EXPECT_TRUE(session->busy);
    ASSERT_NE(host->getChildByName(FriendSession::kLoadingName), nullptr);
    EXPECT_TRUE(idle());
    harness.step(0.0f);
    EXPECT_EQ(transport->count("friends.execute"), 1u);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(session->query.empty()) << "the dropped search stored nothing";

    int done = 0, changed = 0;
    session->onChanged = [&changed] { ++changed; };
    session->run(host, "request", other.id, "", 0, 1, [&done] { ++done; });
    // The host leaves while the request is still in flight. The fixture's pointer to it may dangle
    // from here on and must not be used again.
    host->removeFromParent();
    EXPECT_TRUE(idle());
    harness.step(0.0f);
    EXPECT_FALSE(session->busy);
    // Both callbacks are skipped and no toast is shown, but the session becomes free for the next
    // request.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(session->generation, 2u) << "a valid reply is still applied";
    EXPECT_EQ(toastText(), "");
}

} // namespace
} // namespace qarn::social
