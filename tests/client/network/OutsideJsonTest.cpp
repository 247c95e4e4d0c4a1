// Every gateway-side reader of outside text refuses hostile nesting, bytes after the value and
// invalid UTF-8 with the text its failure path gives an unreadable reply.
#include "GatewayFixture.h"

#include "HostileJson.h"
#include "localization/LocalizedText.h"
#include "network/GatewayReply.h"
#include "network/NetworkConfig.h"

using namespace gwtest;
using qarn::test::expectRefusesHostileText;

namespace {

// The one success marker shared by the reader lambdas. Any other string a lambda returns is either
// the expected failure text or a sign that something was misread.
const std::string kOk = "ok";

// Each reader has its own way to report failure, so each lambda reduces the outcome to one string:
// kOk when the accepted text is read correctly, otherwise the text its failure path produced.
TEST(OutsideJson, ConfigurationAndErrorBodies)
{
    expectRefusesHostileText(
        "network_config.json", "{\"serverBaseUrl\":\"https://game.example\"}",
        [](const std::string& text) {
            NetworkConfig config;
            std::string error;
            if (!parseNetworkConfig(text, &config, &error))
                return error;
            // A config that parses with the wrong address returns that address, which matches
            // neither kOk nor the malformed text.
            return config.serverBaseUrl == "https://game.example" ? kOk : config.serverBaseUrl;
        },
        "network_config.json is malformed.");
    expectRefusesHostileText(
        "error body", "{\"code\":\"NOT_ENOUGH_COINS\"}",
        [](const std::string& text) {
            const ApiError error = parseApiError(409, text, "");
            // parseApiError returns no success flag, so the code it read stands in for one. A
            // refused body leaves the code empty, which gives exactly "code ''".
            return error.code == "NOT_ENOUGH_COINS" ? kOk : "code '" + error.code + "'";
        },
        "code ''");
    expectRefusesHostileText(
        "mutation reply", "{\"character\":" + characterJson({}) + "}",
        [](const std::string& text) {
            CharacterProfile profile;
            ApiError error;
            return parseMutationProfile(text, &profile, &error) ? kOk : error.message;
        },
        qarn::localization::localVi[qarn::localization::vi::kUnreadableProfile]);
}

using OutsideReplies = ClientTest;

// The replies of the session and profile operations, read on the game thread.
TEST_F(OutsideReplies, SessionAndProfileReplies)
{
    // Binds the depth and the last argument once, so the calls below differ only in name, accepted
    // text, reader and refusal.
    auto onGameThread = [](const char* name, const std::string& accepted,
                           std::function<std::string(const std::string&)> read, const std::string& refused) {
        expectRefusesHostileText(name, accepted, read, refused, qarn::test::kHostileDepth, false);
    };
    onGameThread(
        "login reply", loginReply(42, "tok-1"),
        [&](const std::string& body) {
            // Starts as a text that is neither kOk nor a refusal, so an operation that never calls
            // back is noticed. The callback writes to this local by reference, so it has to run
            // inside replyNext, before the lambda returns.
            std::string answer = "no answer";
            client->login("hoa", "secret",
                          [&](bool ok, const LoginResult&, const ApiError& e) { answer = ok ? kOk : e.message; });
            transport->replyNext(200, body);
            return answer;
        },
        "Phản hồi đăng nhập không hợp lệ.");
    onGameThread(
        "register reply", "{\"id\":5}",
        [&](const std::string& body) {
            std::string answer = "no answer";
            client->registerAccount("hoa", "secret", "", "",
                                    [&](bool ok, const ApiError& e) { answer = ok ? kOk : e.message; });
            transport->replyNext(200, body);
            return answer;
        },
        "Chưa đăng ký được tài khoản. Vui lòng thử lại.");
    // Gives the operations below a known session for account 42, whatever the last login reply
    // above left behind.
    loginAs(42, "tok-1");
    onGameThread(
        "character creation reply", characterJson({}),
        [&](const std::string& body) {
            std::string answer = "no answer";
            client->createCharacter(42, "Hoa", "female", [&](bool ok, const CharacterProfile&, const ApiError& e) {
                answer = ok ? kOk : e.message;
            });
            transport->replyNext(200, body);
            return answer;
        },
        "Phản hồi tạo nhân vật không hợp lệ.");
    onGameThread(
        "profile reply", characterJson({}),
        [&](const std::string& body) {
            std::string answer = "no answer";
            client->refreshCharacterProfile(
                42, [&](bool ok, const CharacterProfile&, const ApiError& e) { answer = ok ? kOk : e.message; });
            transport->replyNext(200, body);
            return answer;
        },
        qarn::localization::localVi[qarn::localization::vi::kUnreadableProfile]);
    onGameThread(
        "reconciled mutation reply", "{\"success\":true}",
        [&](const std::string& body) {
            std::string answer = "no answer";
            // Here the outside text is the mutation's own reply, passed as an argument, while the
            // transport answers the follow-up refresh with a readable profile. The outcome
            // therefore depends on body alone: {"success":true} gives kOk, and text that cannot be
            // read gives the unknown-result code despite the good refresh.
            client->reconcileCommittedProfile(
                42, body, [&](bool ok, const CharacterProfile&, const ApiError& e) { answer = ok ? kOk : e.code; });
            transport->replyNext(200, characterJson({}));
            return answer;
        },
        "MUTATION_RESULT_UNKNOWN");
}

} // namespace
