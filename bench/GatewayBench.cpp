// 1,000 sequential "character.profile" round trips over loopback TLS through the client's
// gateway (queue, stamp, engine HTTP client, delivery on the game thread), next to the same
// requests made by a bare libcurl loop in the same run.
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameData.h"
#include "GameServer.h"
#include "QarnDevCerts.h"
#include "SecureArchiveWriter.h"
#include "assets/BootstrapResources.h"
#include "assets/CocosThread.h"
#include "core/ServerCatalogStorage.h"
#include "network/GameApiClient.h"
#include "network/GatewayReply.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"
#include "testing/PostedWork.h"

namespace {

constexpr int kRoundTrips = 1000;

struct Setup {
    std::unique_ptr<qarn::server::GameServer> server;
    std::unique_ptr<cocos2d::testing::EngineHarness> harness;
    std::string root;
    int64_t accountId = 0;
    std::string token;
    bool ready = false;

    template <typename Predicate>
    bool pump(Predicate done)
    {
        return cocos2d::testing::PostedWork::runUntil(
            done, [this] { harness->step(0.0f); }, std::chrono::seconds(20));
    }

    Setup()
    {
        qarn::threading::CocosThread::bindCurrentThread();
        char pattern[] = "/tmp/qarn-gateway-bench-XXXXXX";
        root = std::string(::mkdtemp(pattern)) + "/";
        qarn::server::ServerConfig config;
        config.certificateFile = QARN_DEV_SERVER_CERT;
        config.privateKeyFile = QARN_DEV_SERVER_KEY;
        config.dataDir = root + "server";
        config.gameDataDir = qarn::gamedata::findGameDataFolder();
        config.passwordIterations = 1000;
        std::filesystem::create_directories(config.dataDir);
        server = std::make_unique<qarn::server::GameServer>(config);
        if (!server->start())
            return;

        auto* files = cocos2d::FileUtils::getInstance();
        files->createDirectory(root + "assets/security/");
        files->setDefaultResourceRootPath(root);
        files->addSearchPath("assets/", true);
        files->createDirectory(root + "writable/");
        qarn::server::ServerCatalogStorage::instance().setDataRoot(root + "writable/");
        std::filesystem::copy_file(QARN_DEV_CA_PEM, root + "assets/security/cacert-20260925.pem");
        qarn::tools::SecureArchiveWriter writer;
        std::string error;
        const std::string json = "{\"serverBaseUrl\":\"" + server->baseUrl() + "\"}";
        writer.add("network_config.json", std::vector<uint8_t>(json.begin(), json.end()), true, &error);
        std::vector<uint8_t> bytes;
        writer.write(qarn::assets::compiledResourceMasterKey(), &bytes, &error);
        std::ofstream(root + "assets/core.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

        harness = std::make_unique<cocos2d::testing::EngineHarness>();
        auto& client = qarn::network::GameApiClient::instance();
        bool done = false;
        client.registerAccount("bench", "mat-khau-1", "b@x.vn", "0900",
                               [&](bool, const qarn::network::ApiError&) { done = true; });
        if (!pump([&] { return done; }))
            return;
        done = false;
        client.login("bench", "mat-khau-1",
                     [&](bool, const qarn::network::LoginResult&, const qarn::network::ApiError&) { done = true; });
        if (!pump([&] { return done; }) || client.session().accountId <= 0)
            return;
        accountId = client.session().accountId;
        token = client.session().accessToken;
        done = false;
        client.createCharacter(
            accountId, "Bench", "male",
            [&](bool, const qarn::network::CharacterProfile&, const qarn::network::ApiError&) { done = true; });
        ready = pump([&] { return done; }) && client.session().hasCharacter;
    }
};

Setup& setup()
{
    static Setup s_setup;
    return s_setup;
}

void BM_ClientProfileRoundTrips(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("the stand-in server or the login failed");
        return;
    }
    auto& client = qarn::network::GameApiClient::instance();
    const std::string payload = qarn::network::serializeAccountPayload(s.accountId);
    for (auto _ : state) {
        int failures = 0;
        for (int i = 0; i < kRoundTrips; ++i) {
            bool done = false;
            client.callGateway("character.profile", payload,
                               [&](bool ok, const std::string& body, const qarn::network::ApiError&) {
                                   failures += ok ? 0 : 1;
                                   benchmark::DoNotOptimize(body.size());
                                   done = true;
                               });
            s.pump([&] { return done; });
        }
        if (failures > 0)
            state.SkipWithError("a round trip failed");
    }
    state.counters["round_trips"] = kRoundTrips;
}
BENCHMARK(BM_ClientProfileRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(3);

size_t collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// `reuse`: one handle kept alive across requests; otherwise a fresh handle (and so a fresh TLS
// connection) per request, as the engine's HTTP client does.
void BM_BareCurlProfileRoundTrips(benchmark::State& state)
{
    const bool reuse = state.range(0) != 0;
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("the stand-in server or the login failed");
        return;
    }
    const std::string url = s.server->baseUrl() + "/api/gateway";
    const std::string body = qarn::network::serializeGatewayRequest(
        "character.profile", qarn::network::serializeAccountPayload(s.accountId));
    const std::string ca = s.root + "assets/security/cacert-20260925.pem";
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: application/json");
    headers = curl_slist_append(headers, ("Authorization: Bearer " + s.token).c_str());
    std::string reply;
    auto open = [&] {
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        return curl;
    };
    CURL* curl = open();
    for (auto _ : state) {
        int failures = 0;
        for (int i = 0; i < kRoundTrips; ++i) {
            if (!reuse) {
                curl_easy_cleanup(curl);
                curl = open();
            }
            reply.clear();
            long status = 0;
            if (curl_easy_perform(curl) != CURLE_OK ||
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
                ++failures;
            benchmark::DoNotOptimize(reply.size());
        }
        if (failures > 0)
            state.SkipWithError("a round trip failed");
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    state.counters["round_trips"] = kRoundTrips;
}
BENCHMARK(BM_BareCurlProfileRoundTrips)->ArgName("reuse")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
