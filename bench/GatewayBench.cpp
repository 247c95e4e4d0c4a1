// Sequential "character.profile" round trips over loopback TLS through the client's gateway (queue,
// stamp, engine HTTP client, delivery on the game thread), next to the same requests made with bare
// libcurl on one kept connection in the same run. Paced, both sides run at 60 frames a second, one
// round trip per frame at best, so the wall ratio shows lost frames and the CPU ratio the client's
// cost; unpaced, the frames run back to back and the round trip itself is the figure.
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <time.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Smoke.h"
#include "FramePace.h"
#include "GameServer.h"
#include "PairTiming.h"
#include "SecureArchiveWriter.h"
#include "StandInServer.h"
#include "TestPaths.h"
#include "assets/BootstrapResources.h"
#include "assets/CocosThread.h"
#include "core/ServerCatalogStorage.h"
#include "network/GameApiClient.h"
#include "network/GatewayReply.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"
#include "testing/PostedWork.h"

namespace {

const int kRoundTrips = qarn::bench::workCount(180, 6);

struct Setup {
    std::unique_ptr<qarn::server::GameServer> server;
    std::unique_ptr<cocos2d::testing::EngineHarness> harness;
    std::string root;
    int64_t accountId = 0;
    std::string token;
    bool ready = false;
    std::string failure = "the stand-in server or the login failed";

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
        config.certificateFile = qarn::test::devServerCert();
        config.privateKeyFile = qarn::test::devServerKey();
        config.dataDir = root + "server";
        config.passwordIterations = 1000;
        config.gameDataDir = qarn::test::StandInServer::gameDataDir();
        config.requestLog = nullptr;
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
        std::filesystem::copy_file(qarn::test::devCaPem(), root + "assets/security/cacert-20260925.pem");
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
        // The process opens its bootstrap archive once: after another benchmark's, the client would
        // call that benchmark's stand-in.
        std::string packaged;
        if (!qarn::assets::BootstrapResources::instance().readString("network_config.json", &packaged, &error) ||
            packaged.find(server->baseUrl()) == std::string::npos) {
            failure = "the process already holds another benchmark's package: run the gateway pairs alone "
                      "(--benchmark_filter=Gateway)";
            return;
        }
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

using qarn::bench::frameLoop;

double processCpuSeconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}


// The client: each round trip through the gateway queue and the engine's HTTP client, its reply
// delivered in the next engine frame, which then sends the next request.
// Frames back to back, with no pace: a trip then costs what its path costs, not whole frames.
template <typename Frame>
void unpacedLoop(Frame&& frame)
{
    while (frame()) {
    }
}

template <typename Loop>
void clientGatewaySide(Setup& s, const std::string& payload, Loop loop)
{
    auto& client = qarn::network::GameApiClient::instance();
    int sent = 0, answered = 0, failures = 0;
    bool waiting = false;
    loop([&] {
        s.harness->step();
        if (!waiting && sent < kRoundTrips) {
            waiting = true;
            ++sent;
            client.callGateway("character.profile", payload,
                               [&](bool ok, const std::string& body, const qarn::network::ApiError&) {
                                   failures += ok ? 0 : 1;
                                   benchmark::DoNotOptimize(body.size());
                                   ++answered;
                                   waiting = false;
                               });
        }
        return answered < kRoundTrips;
    });
    if (failures > 0)
        throw std::runtime_error("a client round trip failed");
}

size_t collectReply(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The bare way: the same request made with libcurl on one kept connection, on a worker thread;
// the game thread sees each reply in its next frame and then asks for the next one.
class BareGateway {
public:
    explicit BareGateway(Setup& s)
    {
        const std::string url = s.server->baseUrl() + "/api/gateway";
        _body = qarn::network::serializeGatewayRequest("character.profile",
                                                       qarn::network::serializeAccountPayload(s.accountId));
        _ca = s.root + "assets/security/cacert-20260925.pem";
        _headers = curl_slist_append(_headers, "Content-Type: application/json");
        _headers = curl_slist_append(_headers, "Accept: application/json");
        _headers = curl_slist_append(_headers, ("Authorization: Bearer " + s.token).c_str());
        _curl = curl_easy_init();
        curl_easy_setopt(_curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(_curl, CURLOPT_CAINFO, _ca.c_str());
        curl_easy_setopt(_curl, CURLOPT_HTTPHEADER, _headers);
        curl_easy_setopt(_curl, CURLOPT_POSTFIELDS, _body.c_str());
        curl_easy_setopt(_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(_body.size()));
        curl_easy_setopt(_curl, CURLOPT_WRITEFUNCTION, collectReply);
        curl_easy_setopt(_curl, CURLOPT_WRITEDATA, &_reply);
        _worker = std::thread([this] { loop(); });
    }
    ~BareGateway()
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        _worker.join();
        curl_easy_cleanup(_curl);
        curl_slist_free_all(_headers);
    }

    void request()
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _pending = true;
        }
        _wake.notify_one();
    }
    // -1 while the reply is on its way, else 1 when it was a 200 and 0 otherwise.
    int poll()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_result < 0)
            return -1;
        const int result = _result;
        _result = -1;
        return result;
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _pending || _stop; });
            if (_stop)
                return;
            _pending = false;
            lock.unlock();
            _reply.clear();
            long status = 0;
            const bool ok = curl_easy_perform(_curl) == CURLE_OK &&
                curl_easy_getinfo(_curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
            benchmark::DoNotOptimize(_reply.size());
            lock.lock();
            _result = ok ? 1 : 0;
        }
    }

    std::string _body, _ca, _reply;
    curl_slist* _headers = nullptr;
    CURL* _curl = nullptr;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _pending = false, _stop = false;
    int _result = -1;
    std::thread _worker;
};

template <typename Loop>
void bareGatewaySide(Setup& s, BareGateway& bare, Loop loop)
{
    int sent = 0, answered = 0, failures = 0;
    bool waiting = false;
    loop([&] {
        s.harness->step();
        if (waiting) {
            const int result = bare.poll();
            if (result >= 0) {
                failures += result ? 0 : 1;
                ++answered;
                waiting = false;
            }
        }
        if (!waiting && sent < kRoundTrips) {
            waiting = true;
            ++sent;
            bare.request();
        }
        return answered < kRoundTrips;
    });
    if (failures > 0)
        throw std::runtime_error("a bare round trip failed");
}

// Both sides' round trips with the frame loop given, in one pair; the CPU the whole process spent
// on each side is added up. False, with the benchmark skipped, when they could not run.
bool runGatewayPair(benchmark::State& state, void (*loop)(std::function<bool()>&&), qarn::bench::PairTiming& pair,
                    double& clientCpu, double& bareCpu)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError(s.failure.c_str());
        return false;
    }
    const std::string payload = qarn::network::serializeAccountPayload(s.accountId);
    BareGateway bare(s);
    try {
        for (auto _ : state) {
            pair.run(
                [&] {
                    const double start = processCpuSeconds();
                    clientGatewaySide(s, payload, loop);
                    clientCpu += processCpuSeconds() - start;
                },
                [&] {
                    const double start = processCpuSeconds();
                    bareGatewaySide(s, bare, loop);
                    bareCpu += processCpuSeconds() - start;
                });
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return false;
    }
    return true;
}

// "ratio": the client's wall time over the bare side's at the same frame pace (1.0 when neither
// loses a frame); "cpu_ratio": the CPU the whole process spent (client, stand-in server, both
// sides' threads) over the bare side's, the cost of the client's own path.
void BM_GatewayRoundTrips(benchmark::State& state)
{
    qarn::bench::PairTiming pair;
    double clientCpu = 0, bareCpu = 0;
    if (!runGatewayPair(state, frameLoop<std::function<bool()>>, pair, clientCpu, bareCpu))
        return;
    pair.report(state);
    state.counters["cpu_ratio"] = bareCpu > 0 ? clientCpu / bareCpu : 0;
    state.counters["client_cpu_us_per_trip"] = 1e6 * clientCpu / (double(pair.rounds()) * kRoundTrips);
    state.counters["bare_cpu_us_per_trip"] = 1e6 * bareCpu / (double(pair.rounds()) * kRoundTrips);
    state.counters["round_trips"] = kRoundTrips;
}
BENCHMARK(BM_GatewayRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(qarn::bench::iterations(3));

// "ratio": the client's round trip over the bare one with the frames back to back, so that a trip
// shows its own time rather than the frames it waits; "client_us_per_trip" and "bare_us_per_trip"
// are the figures (the paced pair's "cpu_ratio" is the cost).
void BM_GatewayUnpacedRoundTrips(benchmark::State& state)
{
    qarn::bench::PairTiming pair;
    double clientCpu = 0, bareCpu = 0;
    if (!runGatewayPair(state, unpacedLoop<std::function<bool()>>, pair, clientCpu, bareCpu))
        return;
    pair.report(state);
    state.counters["client_us_per_trip"] = 1e6 * pair.productSeconds() / (double(pair.rounds()) * kRoundTrips);
    state.counters["bare_us_per_trip"] = 1e6 * pair.bareSeconds() / (double(pair.rounds()) * kRoundTrips);
    state.counters["round_trips"] = kRoundTrips;
}
BENCHMARK(BM_GatewayUnpacedRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(qarn::bench::iterations(3));

} // namespace
