/*
 * Checks how the network settings are read from JSON and how the client puts them to use. The
 * parser tests feed text straight to parseNetworkConfig and compare the resulting fields or the
 * error text. The client tests run on the scripted transport and move the shared CA bundle away
 * and back, so each must restore it before the next test needs it. The last test covers the
 * mapping from the server address to the realtime socket address.
 */
#include "GatewayFixture.h"

#include <cstdio>

#include "network/NetworkConfig.h"

using namespace gwtest;

TEST(NetworkConfigParse, DefaultsClampsAndPaths)
{
    // The expected values follow the order of the fields: three addresses, three numbers, then the
    // debug flag.
    struct Case {
        std::string json;
        std::string base, gateway, realtime;
        int loading, connect, read;
        bool debug;
    } cases[] = {
        {"{\"serverBaseUrl\":\"https://a.test///\"}", "https://a.test", "/api/gateway", "/ws/lobby", 650, 10, 20,
         false},
        {"{\"serverBaseUrl\":\"h\",\"gatewayPath\":\"gw\",\"lobbyRealtimePath\":\"/rt\"}", "h", "/gw", "/rt", 650, 10,
         20, false},
        {"{\"serverBaseUrl\":\"h\",\"gatewayPath\":\"\",\"lobbyRealtimePath\":5}", "h", "/api/gateway", "/ws/lobby",
         650, 10, 20, false},
        {"{\"serverBaseUrl\":\"h\",\"apiReadTimeoutSeconds\":0,\"apiConnectTimeoutSeconds\":500}", "h", "/api/gateway",
         "/ws/lobby", 650, 120, 1, false},
        {"{\"serverBaseUrl\":\"h\",\"apiReadTimeoutSeconds\":\"30\",\"loadingMinDurationMs\":-5}", "h", "/api/gateway",
         "/ws/lobby", 0, 10, 20, false},
        {"{\"serverBaseUrl\":\"h\",\"apiReadTimeoutSeconds\":30.0,\"loadingMinDurationMs\":4294967296,"
         "\"debugLifecycleLog\":true}",
         "h", "/api/gateway", "/ws/lobby", 650, 10, 20, true},
    };
    // Trailing slashes leave the base and a missing leading one is added to a path. Numbers out of
    // range are clamped: read timeout 0 becomes 1, connect timeout 500 becomes 120, duration -5
    // becomes 0. Values that are no 32-bit integer take the default instead: "30" and 30.0 both
    // give 20, and 4294967296 gives 650.
    for (const Case& c : cases) {
        qarn::network::NetworkConfig config;
        std::string error;
        ASSERT_TRUE(qarn::network::parseNetworkConfig(c.json, &config, &error)) << c.json << error;
        EXPECT_EQ(config.serverBaseUrl, c.base);
        EXPECT_EQ(config.gatewayPath, c.gateway);
        EXPECT_EQ(config.lobbyRealtimePath, c.realtime);
        EXPECT_EQ(config.loadingMinDurationMs, c.loading);
        EXPECT_EQ(config.apiConnectTimeoutSeconds, c.connect);
        EXPECT_EQ(config.apiReadTimeoutSeconds, c.read);
        EXPECT_EQ(config.debugLifecycleLog, c.debug);
    }
}

// A missing key or a bare string gives no hosts. Within an array, the empty string and the 7 are
// dropped one by one, and the remaining hosts keep their order.
TEST(NetworkConfigParse, QrImageHosts)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {R"({"serverBaseUrl":"h"})", {}},
        {R"({"serverBaseUrl":"h","qrImageHosts":"qr.test"})", {}},
        {R"({"serverBaseUrl":"h","qrImageHosts":["qr.test","",7,"img.test"]})", {"qr.test", "img.test"}},
    };
    for (const auto& [json, hosts] : cases) {
        qarn::network::NetworkConfig config;
        std::string error;
        ASSERT_TRUE(qarn::network::parseNetworkConfig(json, &config, &error)) << json;
        EXPECT_EQ(config.qrImageHosts, hosts) << json;
    }
}

// A base of "///" loses all its slashes and then counts as missing, just like a number or an
// absent key.
TEST(NetworkConfigParse, RefusesMalformedAndMissingBase)
{
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"[1]", "network_config.json is malformed."},
        {"{", "network_config.json is malformed."},
        {"{}", "serverBaseUrl is missing from network_config.json."},
        {"{\"serverBaseUrl\":7}", "serverBaseUrl is missing from network_config.json."},
        {"{\"serverBaseUrl\":\"///\"}", "serverBaseUrl is missing from network_config.json."},
    };
    for (const Case& c : cases) {
        qarn::network::NetworkConfig config;
        // A refused text must leave the caller's settings untouched, so the field is filled first
        // and compared afterwards.
        config.serverBaseUrl = "kept";
        std::string error;
        EXPECT_FALSE(qarn::network::parseNetworkConfig(c.json, &config, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(config.serverBaseUrl, "kept");
    }
}

using ClientConfiguration = ClientTest;

TEST_F(ClientConfiguration, InitializeReadsOnceAndSetsTheHttpClient)
{
    // Before initialize the client answers with defaults: the loading time is 650, and the
    // realtime address is only the path because the base is still empty.
    EXPECT_EQ(client->loadingMinDurationMs(), 650);
    EXPECT_EQ(client->lobbyRealtimeUrl(), "/ws/lobby");
    std::string error;
    ASSERT_TRUE(client->initialize(&error)) << error;
    EXPECT_EQ(client->serverBaseUrl(), "https://gateway.test");
    EXPECT_EQ(client->lobbyRealtimeUrl(), "wss://gateway.test/ws/lobby");
    EXPECT_EQ(transport->caFile, PackageEnvironment::caFile());
    EXPECT_EQ(transport->connect, 1);
    EXPECT_EQ(transport->read, 120);

    // Later calls neither look for the bundle nor touch the TLS setting.
    const std::string moved = PackageEnvironment::caFile() + ".away";
    // With the bundle gone, a second search for it would fail, so the success below shows that the
    // first result is kept. The SSL call count stays at 1 for the same reason.
    std::rename(PackageEnvironment::caFile().c_str(), moved.c_str());
    EXPECT_TRUE(client->initialize(&error));
    EXPECT_EQ(transport->sslCalls, 1);
    // The bundle belongs to the package all tests share and has to be back before the next one.
    std::rename(moved.c_str(), PackageEnvironment::caFile().c_str());
}

TEST_F(ClientConfiguration, MissingCaBundleFailsEveryCallBeforeTheArchive)
{
    const std::string moved = PackageEnvironment::caFile() + ".away";
    std::rename(PackageEnvironment::caFile().c_str(), moved.c_str());
    // The second attempt must fail with the same text: a failed start is not remembered as done.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string error;
        EXPECT_FALSE(client->initialize(&error));
        EXPECT_EQ(error, "Thiếu dữ liệu chứng chỉ HTTPS. Vui lòng cài lại game.");
    }
    EXPECT_FALSE(qarn::network::configureTlsTrust());
    EXPECT_EQ(qarn::network::tlsCaBundlePath(), "");
    // A gateway call reports the same text without sending.
    ApiError seen;
    // The callback runs before callGateway returns. No reply is scripted, yet the error is checked
    // right after the call, and nothing was posted.
    client->callGateway("character.profile", "{}", [&](bool ok, const std::string& body, const ApiError& e) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(body, "");
        seen = e;
    });
    EXPECT_EQ(seen.message, "Thiếu dữ liệu chứng chỉ HTTPS. Vui lòng cài lại game.");
    EXPECT_TRUE(transport->posted.empty());
    std::rename(moved.c_str(), PackageEnvironment::caFile().c_str());
    // The same client starts normally once the bundle is back, so an earlier failure does not
    // stick. A null error pointer is accepted.
    EXPECT_TRUE(client->initialize(nullptr));
}

TEST(LobbyRealtimeUrl, MapsOnlyLowerCaseSchemes)
{
    using qarn::network::lobbyRealtimeUrlFor;
    EXPECT_EQ(lobbyRealtimeUrlFor("http://127.0.0.1:8080", "/ws/lobby"), "ws://127.0.0.1:8080/ws/lobby");
    EXPECT_EQ(lobbyRealtimeUrlFor("https://a.test:9", "/rt"), "wss://a.test:9/rt");
    EXPECT_EQ(lobbyRealtimeUrlFor("HTTPS://a.test", "/ws/lobby"), "HTTPS://a.test/ws/lobby");
    EXPECT_EQ(lobbyRealtimeUrlFor("", "/ws/lobby"), "/ws/lobby");
}
