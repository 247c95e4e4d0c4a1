// The activities hub answering a state reply of 100 gift activities: a reply that changes nothing
// the gift list shows updates its 100 cards in place; next to it the same reply, with one claim
// state flipped each time so that its signature always changes, rebuilds the list. Both sides send
// a load, get one reply of the same size, parse and apply it, each on a hub of its own. The player
// signs in at an in-process stand-in; the state replies come from the bench itself.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "Smoke.h"
#include "PairTiming.h"

#include "2d/CCScene.h"
#include "ContentStore.h"
#include "KeyFile.h"
#include "StandInServer.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "assets/CocosThread.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "core/ConfigStorage.h"
#include "core/ServerCatalogStorage.h"
#include "features/activity/ActivityDialog.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"
#include "NodeMirror.h"
#include "OffscreenContext.h"
#include "testing/PostedWork.h"
#include "ui/UIScrollView.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGifts = 100;

// Passes every request to the stand-in but the state loads, which wait for the side to answer.
class StateTransport : public qarn::network::GatewayTransport {
public:
    explicit StateTransport(std::shared_ptr<GatewayTransport> inner)
        : inner(std::move(inner))
    {
    }
    void setSSLVerification(const std::string& caFile) override { inner->setSSLVerification(caFile); }
    void setTimeouts(int connectSeconds, int readSeconds) override { inner->setTimeouts(connectSeconds, readSeconds); }
    void post(const qarn::network::GatewayHttpRequest& request, ResponseHandler handler) override
    {
        if (request.body.find("\"activities.state\"") == std::string::npos)
            inner->post(request, std::move(handler));
        else
            pending = std::move(handler);
    }
    void answer(const std::string& body)
    {
        qarn::network::GatewayHttpResponse response;
        response.present = true;
        response.succeeded = true;
        response.status = 200;
        response.body = body;
        ResponseHandler handler = std::move(pending);
        pending = nullptr;
        if (handler)
            handler(response);
    }

    std::shared_ptr<GatewayTransport> inner;
    ResponseHandler pending;
};

// 100 online gifts; `claimedFirst` flips the first one's claim state.
std::string stateBody(bool claimedFirst)
{
    std::string body = "{\"serverTime\":\"2026-02-10T12:00:00\",\"businessDate\":\"2026-02-10\","
                       "\"onlineTodaySeconds\":600,\"enabledEvents\":[],\"activities\":[";
    for (int i = 0; i < kGifts; ++i) {
        const bool claimed = i == 0 && claimedFirst;
        body += std::string(i ? "," : "") + "{\"activityId\":\"gift-" + std::to_string(i) + "\",\"name\":\"Quà " +
                std::to_string(i) +
                "\",\"description\":\"Trực tuyến đủ thời gian.\",\"kind\":\"online_daily\","
                "\"businessDate\":\"2026-02-10\",\"configurationToken\":\"t\",\"status\":\"ready\","
                "\"progressSeconds\":600,\"requiredSeconds\":1800,\"claimed\":" +
                (claimed ? "true" : "false") + ",\"canClaim\":" + (claimed ? "false" : "true") +
                ",\"rewards\":[{\"rewardType\":\"Coin\",\"quantity\":1000}]}";
    }
    return body + "]}";
}

// A client package pointing at the stand-in (its CA, the shipped store with the network config, the
// build's fonts), made the process's file root for as long as it lives.
struct Package {
    std::string root = makeTempDir("qarn-activity-bench");
    std::string previousRoot = cocos2d::FileUtils::getInstance()->getDefaultResourceRootPath();
    std::vector<std::string> previousPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
    std::string error;

    bool make(const std::string& serverUrl)
    {
        const std::string package = root + "package/";
        fs::create_directories(package + "assets");
        fs::create_directories(package + "security");
        std::error_code ignored;
        fs::create_directory_symlink(qarn::test::binaryDir() + "/package/fonts", package + "fonts", ignored);
        fs::copy_file(qarn::test::StandInServer::caPath(), package + "security/cacert-20260925.pem");
        std::ofstream(root + "network_config.json") << R"({"serverBaseUrl": ")" << serverUrl << R"(/"})";
        qarn::tools::KeyFile keys;
        qarn::tools::ManifestSpec manifest;
        qarn::tools::BootstrapStoreOptions options;
        options.extraEntries = {{"network_config.json", root + "network_config.json"}};
        if (!qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error) ||
            !qarn::tools::buildBootstrapStore(qarn::test::binaryDir() + "/content", package + "assets/core.dat", keys,
                                              options, &manifest, &error))
            return false;
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(package);
        files->setSearchPaths({"assets/"});
        qarn::config::ConfigStorage::instance().setDataRoot(root + "data");
        qarn::server::ServerCatalogStorage::instance().setDataRoot(root + "data");
        return true;
    }
    ~Package()
    {
        qarn::server::ServerCatalogStorage::instance().setDataRoot("");
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(previousRoot);
        files->setSearchPaths(previousPaths);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// The stand-in and the client package, made once per process: the process reads its bootstrap
// archive once, so a second run must meet the stand-in the first one met.
struct Stage {
    qarn::test::StandInServer server;
    Package package;
    std::string error;
    bool ok = false;
    Stage() { ok = server.start(&error) && package.make(server.baseUrl()); }
};

Stage& processStage()
{
    static Stage stage;
    return stage;
}

// "ratio": the in-place reply over the rebuilding one; "cards": the cards either list holds.
void BM_ActivityGiftsReplyInPlace(benchmark::State& state)
{
    cocos2d::testing::LogCapture quiet; // pictures the bench's hubs leave out are logged
    qarn::bench::OffscreenContext gl(1200, 660);
    if (!gl.ok()) {
        state.SkipWithError(("no GL context: " + gl.error()).c_str());
        return;
    }
    qarn::threading::CocosThread::bindCurrentThread();
    Stage& stage = processStage();
    if (!stage.ok) {
        state.SkipWithError(("no stand-in: " + stage.error + stage.package.error).c_str());
        return;
    }
    auto harness = std::make_unique<cocos2d::testing::EngineHarness>();
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = cocos2d::Scene::create();
    harness->runScene(scene);
    harness->step();
    qarn::network::GatewayTransport::install(nullptr);
    auto transport = std::make_shared<StateTransport>(qarn::network::GatewayTransport::current());
    qarn::network::GatewayTransport::install(transport);
    const auto frames = [&](const std::function<bool()>& done) {
        return cocos2d::testing::PostedWork::runUntil(done, [&] { harness->step(0.f); }, std::chrono::seconds(20));
    };
    {
        qarn::network::GameApiClient api;
        int steps = 0;
        const auto step = [&](bool ok, const auto&...) { steps += ok ? 1 : 100; };
        // The stand-in's rows outlive a run, and a process may run this more than once.
        static int runs = 0;
        const std::string run = "x" + std::to_string(++runs);
        const std::string user = "gb" + std::to_string(::getpid()) + run;
        api.registerAccount(user, "mat-khau-1", user + "@bench.vn", "0900", step);
        frames([&] { return steps >= 1; });
        api.login(user, "mat-khau-1", step);
        frames([&] { return steps >= 2; });
        api.createCharacter(api.session().accountId, "Gb" + std::to_string(::getpid() % 100000) + run, "female", step);
        frames([&] { return steps >= 3; });
        const std::string unchanged = stateBody(false);
        const std::string flipped = stateBody(true);
        // One reply cycle: the load goes out, the reply is handed over and applied on the game
        // thread's next scheduler tick. No frame is drawn: drawing is not part of applying a reply.
        const auto cycle = [&](qarn::activity::ActivityDialog* hub, const std::string& body) {
            hub->refreshActivities();
            transport->answer(body);
            cocos2d::testing::PostedWork::runUntil([&] { return !hub->loadingActivities(); },
                                                   [] { cocos2d::Director::getInstance()->getScheduler()->update(0.f); },
                                                   std::chrono::seconds(20));
        };
        const auto makeHub = [&] {
            auto* hub = qarn::activity::ActivityDialog::create(api.session().profile, {}, &api);
            scene->addChild(hub);
            cycle(hub, unchanged); // the load of its creation
            hub->present({});
            cycle(hub, unchanged);
            harness->advance(0.3f);
            return hub;
        };
        qarn::activity::ActivityDialog* inPlace = steps == 3 ? makeHub() : nullptr;
        qarn::activity::ActivityDialog* rebuilt = steps == 3 ? makeHub() : nullptr;
        if (!inPlace || !rebuilt || !inPlace->activityList()) {
            state.SkipWithError("the player or the hubs could not be made");
        } else {
            bool flip = true;
            const auto rebuild = [&] {
                cycle(rebuilt, flip ? flipped : unchanged);
                flip = !flip;
            };
            // Warm-up: the first texts of each kind upload their glyphs, which waits for the GL.
            for (int round = 0; round < 4; ++round) {
                cycle(inPlace, unchanged);
                rebuild();
            }
            pool.clear();
            qarn::bench::PairTiming pair(true);
            for (auto _ : state) {
                pair.run([&] { cycle(inPlace, unchanged); }, rebuild);
                pool.clear();
            }
            // The rebuilt list ends on the unchanged reply, so both lists must hold the same nodes.
            if (!flip)
                rebuild();
            const int inPlaceNodes = qarn::bench::NodeMirror::count(inPlace->activityList());
            const int rebuiltNodes =
                rebuilt->activityList() ? qarn::bench::NodeMirror::count(rebuilt->activityList()) : -1;
            if (inPlaceNodes != rebuiltNodes) {
                state.SkipWithError(("the rebuilt list holds " + std::to_string(rebuiltNodes) +
                                     " nodes, the list updated in place " + std::to_string(inPlaceNodes))
                                        .c_str());
            } else {
                pair.report(state);
                state.counters["nodes"] = inPlaceNodes;
            }
            state.counters["cards"] = static_cast<double>(inPlace->activityList()->getInnerContainer()->getChildrenCount());
        }
        scene->removeAllChildren();
        frames([&] { return !api.requestQueue().inFlight(); });
        api.clearSession();
    }
    qarn::network::GatewayTransport::install(transport->inner);
    harness->endDirector();
}
BENCHMARK(BM_ActivityGiftsReplyInPlace)->Unit(benchmark::kMillisecond)->Iterations(qarn::bench::iterations(20));

} // namespace
