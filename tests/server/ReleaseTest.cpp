#include "AdminControl.h"
#include "StandInServer.h"
#include "TestClients.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace qarn::test {
namespace {

using server::ReleaseAnswer;

TEST(ReleaseTest, AdminSetAnswers)
{
    StandInServer server;
    ASSERT_TRUE(server.start());
    const std::string url = server.baseUrl() + "/api/web/release";
    auto plain = httpRequest(url, HttpOptions{});
    EXPECT_EQ(plain.status, 200);
    EXPECT_EQ(plain.body, "{\"version\":\"0.2.5\"}");

    struct Case {
        const char* what;
        ReleaseAnswer answer;
        long status;
        std::string body;
    };
    // Each answer changes only the fields it is about; the rest keep their defaults, so newer
    // still has status 200.
    ReleaseAnswer newer;
    newer.version = "0.3.0";
    ReleaseAnswer malformed;
    malformed.version = "1.2";
    ReleaseAnswer garbage;
    garbage.body = "{\"version\":";
    ReleaseAnswer missing;
    missing.status = 404;
    ReleaseAnswer busy;
    busy.status = 503;
    ReleaseAnswer slowClient;
    slowClient.status = 408;
    const std::vector<Case> cases = {
        {"newer", newer, 200, "{\"version\":\"0.3.0\"}"},
        {"malformed version", malformed, 200, "{\"version\":\"1.2\"}"},
        {"malformed body", garbage, 200, "{\"version\":"},
        {"404", missing, 404, "{\"code\":\"NOT_FOUND\"}"},
        {"503", busy, 503, "{\"code\":\"SERVER_ERROR\"}"},
        {"408", slowClient, 408, "{\"code\":\"REQUEST_TIMEOUT\"}"},
    };
    for (const Case& c : cases) {
        server.admin().setReleaseAnswer(c.answer);
        auto r = httpRequest(url, HttpOptions{});
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.body, c.body) << c.what;
    }

    ReleaseAnswer oversized;
    // 70 * 1024 is 71,680 bytes, past the 65,536 checked below. The padding follows the version,
    // so the body's start is unchanged.
    oversized.paddedToBytes = 70 * 1024;
    server.admin().setReleaseAnswer(oversized);
    auto big = httpRequest(url, HttpOptions{});
    EXPECT_GT(big.body.size(), 64u * 1024);
    EXPECT_EQ(big.body.rfind("{\"version\":\"0.2.5\"", 0), 0u);

    ReleaseAnswer slow;
    slow.hold = true;
    server.admin().setReleaseAnswer(slow);
    // A held request blocks its caller, so it runs on another thread while this one releases it.
    auto answer = std::async(std::launch::async, [&] { return httpRequest(url, HttpOptions{}); });
    // Without this wait, the timeout below could just mean the request had not arrived yet.
    ASSERT_TRUE(server.admin().waitForHeld("release", 1, std::chrono::seconds(10)));
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "answered while held";
    EXPECT_EQ(server.admin().releaseHeld("release"), 1);
    EXPECT_EQ(answer.get().status, 200);

    ReleaseAnswer dropped;
    dropped.dropConnection = true;
    server.admin().setReleaseAnswer(dropped);
    // Status 0 means that no HTTP response came back.
    EXPECT_EQ(httpRequest(url, HttpOptions{}).status, 0);

    HttpOptions post;
    post.method = "POST";
    post.headers.push_back(server.adminHeader());
    post.body = "{\"status\":200,\"version\":\"9.9.9\"}";
    EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/release", post).status, 200);
    EXPECT_EQ(httpRequest(url, HttpOptions{}).body, "{\"version\":\"9.9.9\"}");
    post.body = "{}";
    // Reset brings back the default that the first request saw.
    EXPECT_EQ(httpRequest(server.baseUrl() + "/admin/release/reset", post).status, 200);
    EXPECT_EQ(httpRequest(url, HttpOptions{}).body, "{\"version\":\"0.2.5\"}");
}

} // namespace
} // namespace qarn::test
