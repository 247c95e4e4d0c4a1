#include "RealtimeFixture.h"

#include "HostileJson.h"

#include "localization/LocalizedText.h"
#include "network/realtime/MaintenanceCountdown.h"
#include "network/realtime/RealtimeFrames.h"

#include <rapidjson/document.h>

#include <cmath>
#include <limits>

namespace qarn::test {
namespace {

using network::realtime::maintenanceCountdownText;
using network::realtime::maintenanceRemaining;

class Dispatcher : public RealtimeFixture {
protected:
    void SetUp() override
    {
        RealtimeFixture::SetUp();
        heard.clear();
        link = &authenticatedLink();
        service->joinZone([this](const std::string& f) { heard.push_back(f); });
        link->sent.clear();
    }
    SocketRecord* link = nullptr;
    std::vector<std::string> heard;
};

TEST_F(Dispatcher, KicksEndBothSessionsAndOpenTheLoginScene)
{
    struct Case {
        const char* frame;
        const char* title;
        std::string message;
    };
    const Case cases[] = {
        {R"({"type":"sessionKicked","code":"SERVER_FULL"})", "Thông báo",
         localization::errorTextForCode("SERVER_FULL")},
        {R"({"type":"sessionKicked","code":"SESSION_REPLACED"})", "Đăng nhập thất bại",
         localization::errorTextForCode("SESSION_REPLACED")},
        {R"({"type":"sessionKicked","code":"NO_SUCH_CODE"})", "Đăng nhập thất bại",
         "Tài khoản đã đăng nhập trên máy khác.\nVui lòng đăng nhập lại."},
        {R"({"type":"sessionKicked","code":17})", "Đăng nhập thất bại",
         "Tài khoản đã đăng nhập trên máy khác.\nVui lòng đăng nhập lại."},
    };
    for (const Case& c : cases) {
        SetUp();
        deliver(*link, c.frame);
        ASSERT_EQ(presenter->logins.size(), 1u) << c.frame;
        EXPECT_EQ(presenter->logins[0].title, c.title) << c.frame;
        EXPECT_EQ(presenter->logins[0].message, c.message) << c.frame;
        EXPECT_EQ(session->clearSessions, 1) << c.frame;
        EXPECT_FALSE(service->snapshot().active) << c.frame;
        EXPECT_TRUE(link->deleted) << c.frame;
        EXPECT_TRUE(heard.empty()) << c.frame;
        scheduler->advance(30);
        EXPECT_EQ(script.sockets.size(), 1u) << c.frame; // no reconnection after a kick
    }
}

TEST_F(Dispatcher, MaintenanceNoticesReplaceAndCancel)
{
    struct Case {
        const char* frame;
        int32_t seconds;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type":"maintenanceNotice","seconds":3725,"message":"Cập nhật"})", 3725, "Cập nhật"},
        {R"({"type":"maintenanceNotice","seconds":-5})", 0, ""},
        {R"({"type":"maintenanceNotice","seconds":"90","message":7})", 0, ""},
        {R"({"type":"maintenanceNotice","seconds":12.5,"message":"x"})", 0, "x"},
        {R"({"type":"maintenanceNotice","seconds":9999999999})", 0, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        deliver(*link, c.frame);
        ASSERT_EQ(presenter->maintenanceShown.size(), 1u) << c.frame;
        EXPECT_EQ(presenter->maintenanceShown[0].first, c.seconds) << c.frame;
        EXPECT_EQ(presenter->maintenanceShown[0].second, c.message) << c.frame;
        EXPECT_TRUE(heard.empty()) << c.frame;
    }
    deliver(*link, R"({"type":"maintenanceNotice","seconds":60})");
    EXPECT_EQ(presenter->maintenanceRemoved, 1); // the earlier dialog is replaced, not stacked
    deliver(*link, R"({"type":"maintenanceCanceled"})");
    EXPECT_FALSE(presenter->maintenanceOpen);
    EXPECT_EQ(presenter->maintenanceShown.size(), 2u);
}

TEST(MaintenanceCountdown, TextAndRemainingSeconds)
{
    EXPECT_EQ(maintenanceCountdownText(3725, "Bảo trì định kỳ"), "Máy chủ sẽ bảo trì sau 01:02:05.\nBảo trì định kỳ");
    EXPECT_EQ(maintenanceCountdownText(-5, ""), "Máy chủ sẽ bảo trì sau 00:00:00.\n");
    EXPECT_EQ(maintenanceCountdownText(360000, "%s%n"), "Máy chủ sẽ bảo trì sau 100:00:00.\n%s%n");
    struct Case {
        int64_t seconds;
        double start;
        double now;
        int64_t remaining;
    };
    const Case cases[] = {
        {3725, 10.0, 10.0, 3725}, {3725, 10.0, 10.99, 3725}, {3725, 10.0, 11.0, 3724},
        {5, 10.0, 20.0, 0},       {0, 10.0, 12.0, 0},        {30, 10.0, 5.0, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maintenanceRemaining(c.seconds, c.start, c.now), c.remaining) << c.seconds << " " << c.now;
}

TEST_F(Dispatcher, FriendAndArenaNoticesBecomeEngineEvents)
{
    deliver(*link, R"({"type":"friendsChanged","code":"accepted","actorName":"Lan"})");
    deliver(*link, R"({"type":"friendsChanged","code":"unknown","actorName":"Lan"})");
    deliver(*link, R"({"type":"friendsChanged"})");
    EXPECT_EQ(presenter->toasts, std::vector<std::string>{"Lan accepted"});
    deliver(*link, R"({"type":"arenaChanged"})");
    EXPECT_EQ(session->refreshes, std::vector<int64_t>{42});
    const std::vector<std::string> events{"friends-changed", "friends-changed", "friends-changed", "arena-changed"};
    EXPECT_EQ(presenter->events, events);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Dispatcher, ChatGoesThroughTheHistoryFirst)
{
    const std::string chat = R"({"type":"chatMessage","characterId":3,"sender":"Lan","text":"chào"})";
    deliver(*link, chat);
    EXPECT_EQ(session->chatStored, std::vector<std::string>{chat});
    EXPECT_EQ(heard, std::vector<std::string>{chat});
    session->acceptChat = false;
    deliver(*link, R"({"type":"chatMessage","text":""})");
    EXPECT_EQ(heard.size(), 1u); // refused by the history: never reaches the lobby
}

TEST_F(Dispatcher, ZoneFramesReachTheListenerUnchangedOthersAreConsumed)
{
    struct Case {
        std::string frame;
        bool toLobby;
    };
    const Case cases[] = {
        {R"({"type":"zoneJoined","zoneId":1,"players":[]})", true},
        {R"({"type":"playersMoved","players":[{"accountId":5,"position":0.5}]})", true},
        {R"({"type":"chatRejected","code":"CHAT_INVALID"})", true},
        {R"({"type":"somethingNew"})", true},
        {R"({"type":7})", true},
        {R"({"noType":true})", true},
        {R"({"type":"pong"})", false},
        {R"({"type":"sessionEnded"})", false},
        {R"({"type":"authenticated"})", false},
        {R"(["type","zoneJoined"])", false},
        {"not json", false},
        {"", false},
    };
    for (const Case& c : cases) {
        heard.clear();
        deliver(*link, c.frame);
        EXPECT_EQ(heard.size(), c.toLobby ? 1u : 0u) << c.frame;
        if (c.toLobby && !heard.empty()) {
            EXPECT_EQ(heard[0], c.frame);
        }
    }
    EXPECT_TRUE(presenter->logins.empty());
    EXPECT_TRUE(service->snapshot().authenticated);
    // Binary frames are ignored before they are posted.
    network::RealtimeSocketData binary{"{}", 2, true};
    link->delegate->onMessage(link->socket, binary);
    EXPECT_TRUE(scheduler->posted.empty());
}

TEST_F(Dispatcher, ListenerMayCallTheServiceFromInside)
{
    service->joinZone([this](const std::string& f) {
        heard.push_back(f);
        service->sendMovement(0.5f, 1, true);
        service->leaveZone();
    });
    link->sent.clear();
    deliver(*link, R"({"type":"playerJoined","player":{"accountId":5}})");
    ASSERT_EQ(link->sent.size(), 2u);
    EXPECT_EQ(link->sent[1], R"({"type":"leaveZone"})");
    EXPECT_FALSE(service->snapshot().zoneRequested);
}

TEST_F(Dispatcher, MovementFramesAreClampedAndNumbered)
{
    struct Case {
        float position;
        int direction;
        bool moving;
        double sentPosition;
        int sentDirection;
    };
    const Case cases[] = {
        {0.25f, 1, true, 0.25, 1},
        {1.7f, 0, false, 1.0, 1},
        {-0.2f, -3, true, 0.0, -1},
        {std::numeric_limits<float>::quiet_NaN(), 5, true, 0.0, 1},
        {std::numeric_limits<float>::infinity(), -1, false, 0.0, -1},
    };
    uint64_t sequence = 0;
    for (const Case& c : cases) {
        link->sent.clear();
        service->sendMovement(c.position, c.direction, c.moving);
        ASSERT_EQ(link->sent.size(), 1u);
        rapidjson::Document doc;
        doc.Parse(link->sent[0].c_str());
        ASSERT_TRUE(doc.IsObject()) << link->sent[0];
        EXPECT_EQ(link->sent[0].rfind(R"({"type":"move","position":)", 0), 0u) << link->sent[0];
        EXPECT_DOUBLE_EQ(doc["position"].GetDouble(), c.sentPosition);
        EXPECT_EQ(doc["direction"].GetInt(), c.sentDirection);
        EXPECT_EQ(doc["moving"].GetBool(), c.moving);
        EXPECT_EQ(doc["sequence"].GetUint64(), ++sequence);
    }
    service->leaveZone();
    link->sent.clear();
    service->sendMovement(0.5f, 1, true); // not in the zone: nothing goes out
    EXPECT_TRUE(link->sent.empty());
}

TEST_F(Dispatcher, ChatSendNeedsTextZoneAndAuthenticatedLink)
{
    EXPECT_FALSE(service->sendChatMessage(""));
    EXPECT_TRUE(service->sendChatMessage("xin chào \"bạn\""));
    EXPECT_EQ(link->sent.back(), R"({"type":"chat","text":"xin chào \"bạn\""})");
    service->leaveZone();
    EXPECT_FALSE(service->sendChatMessage("hi"));
    service->joinZone(nullptr);
    EXPECT_TRUE(service->sendChatMessage("hi"));
    service->suspendForBackground();
    EXPECT_FALSE(service->sendChatMessage("hi"));
}

TEST(RealtimeFrames, IncomingFrameRefusesHostileText)
{
    auto read = [](const std::string& text) {
        network::realtime::IncomingFrame frame;
        if (!network::realtime::readIncomingFrame(text, &frame))
            return std::string("refused");
        return frame.kind == network::realtime::FrameKind::SessionKicked && frame.code == "SESSION_REPLACED"
            ? std::string("ok")
            : std::string("misread");
    };
    expectRefusesHostileText("realtime frame", R"({"type":"sessionKicked","code":"SESSION_REPLACED"})", read,
                             "refused");
}

} // namespace
} // namespace qarn::test
