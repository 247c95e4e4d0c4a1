// One lobby frame on the offscreen GL: the real lobby scene as the product builds it over the
// development content (the map, the background, the clouds, the own character and its follower
// pet, the HUD), with 50 other players brought in by the zone's snapshot through the realtime
// link's hand-over and walking by its movement frames ten times a second; the lobby builds the
// nearest six with their figures, titles, nameplates and follower pets. Each timed lobby frame is
// the director's main loop, then glFinish.
//
// Its pair is the floor: the lobby's finished tree mirrored node by node (bench/NodeMirror.h) into
// a plain scene of the bare engine, drawn with the same calls of the frame (clear, render, swap,
// then glFinish) and no game logic. The benchmark fails when the floor's node count or draw calls
// differ from the lobby's.
//
// "ratio": the lobby's frame over the floor's (wall); "cpu_ratio": the same in this thread's CPU
// time; "budget": the lobby's frame over the 60 fps budget of 16.7 ms; "draws" and "clears": the
// lobby's draw calls and glClear calls per frame, "bare_draws" and "bare_clears" the floor's;
// "process_cpu_ms" and "bare_process_cpu_ms": each side's frame in the CPU time of the whole
// process (the software GL's threads included), a steadier figure than the wall on a busy machine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <time.h>
#include <filesystem>
#include <string>
#include <vector>

#include "DownloadedStore.h"
#include "FloorFrame.h"
#include "GlClears.h"
#include "ListBench.h"
#include "PairTiming.h"
#include "Smoke.h"

#include "2d/CCScene.h"
#include "assets/AssetStorage.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "core/ConfigStorage.h"
#include "core/DataRootSource.h"
#include "core/PlayerDataStore.h"
#include "core/ServerCatalogStorage.h"
#include "lobby/LobbyScene.h"
#include "network/realtime/GameRealtimeService.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGLView.h"
#include "renderer/CCGL.h"
#include "renderer/CCRenderer.h"

namespace {

using namespace cocos2d;

constexpr int kZonePlayers = 50;
constexpr int64_t kOwnAccount = 9001;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
// The zone relays movement ten times a second: one frame of it every six lobby frames.
constexpr int kFramesPerMove = 6;
constexpr int kMoveCycle = 24;

struct PetLook {
    int32_t templateId;
    int32_t classId;
    const char* name;
    const char* rig;
};
constexpr PetLook kPets[] = {{51230, 2, "Zizerav", "fenghuang"}, {52129, 1, "Demon", "sikula"},
                             {52330, 3, "Griffin", "gelifen"}};

qarn::network::CharacterProfile ownProfile()
{
    qarn::network::CharacterProfile p;
    p.id = kOwnAccount * 10;
    p.accountId = kOwnAccount;
    p.name = "Lan";
    p.gender = "male";
    p.level = 30;
    p.power = 12000;
    p.armatureId = 3;
    p.armatureName = "nanzhujue";
    p.armatureAssetUrl = "/assets/characters/nanzhujue.character.bin";
    p.iconUrl = "/assets/imgs/icon1.bin";
    p.selectedTitles = {{1001, "Danh hiệu", "/assets/danhhieus/1001.bin"}};
    qarn::network::CharacterPet pet;
    pet.id = 77;
    pet.petTemplateId = kPets[0].templateId;
    pet.name = kPets[0].name;
    pet.classId = kPets[0].classId;
    pet.assetUrl = std::string("/assets/pets/") + kPets[0].rig + ".pet.bin";
    pet.info.starLevel = 3;
    p.pets = {pet};
    p.formation.battlePetIds = {pet.id};
    return p;
}

// Where player i stands along the walk path, around the own character at the middle.
float basePosition(int i) { return 0.5f + 0.3f * (static_cast<float>(i % 25) / 25.f - 0.5f) + (i >= 25 ? 0.007f : 0.f); }

std::string zonePlayerJson(int i)
{
    const PetLook& pet = kPets[i % 3];
    const char* rig = i % 2 ? "nvzhujue" : "nanzhujue";
    return "{\"accountId\":" + std::to_string(100 + i) + ",\"position\":" + std::to_string(basePosition(i)) +
        ",\"name\":\"Người chơi " + std::to_string(i) + "\",\"armatureName\":\"" + rig +
        "\",\"armatureAssetUrl\":\"/assets/characters/" + rig +
        ".character.bin\",\"selectedTitles\":[{\"id\":1001,\"name\":\"Danh hiệu\",\"assetUrl\":\"/assets/danhhieus/"
        "1001.bin\"}],\"armatureAnimationSpeed\":1.25,\"direction\":" +
        (i % 2 ? "1" : "-1") + ",\"moving\":false,\"pet\":{\"id\":" + std::to_string(500 + i) +
        ",\"petTemplateId\":" + std::to_string(pet.templateId) + ",\"name\":\"" + pet.name +
        "\",\"classId\":" + std::to_string(pet.classId) + ",\"ascensionLevel\":1,\"starLevel\":3,\"assetUrl\":\"/assets/pets/" +
        pet.rig + ".pet.bin\",\"animationSpeed\":1.25}}";
}

std::string zoneSnapshot()
{
    std::string frame = "{\"type\":\"zoneJoined\",\"zoneId\":1,\"players\":[";
    for (int i = 0; i < kZonePlayers; ++i)
        frame += (i ? "," : "") + zonePlayerJson(i);
    return frame + "]}";
}

// The zone's movement frames of one cycle: every player walks a little to and fro around its place.
std::vector<std::string> movementFrames()
{
    std::vector<std::string> frames;
    for (int k = 0; k < kMoveCycle; ++k) {
        const float phase = 6.2831853f * static_cast<float>(k) / kMoveCycle;
        std::string frame = "{\"type\":\"playersMoved\",\"players\":[";
        for (int i = 0; i < kZonePlayers; ++i) {
            const float swing = std::sin(phase + static_cast<float>(i));
            frame += (i ? "," : "") + std::string("{\"accountId\":") + std::to_string(100 + i) + ",\"position\":" +
                std::to_string(basePosition(i) + 0.01f * swing) + ",\"direction\":" +
                (std::cos(phase + static_cast<float>(i)) >= 0 ? "1" : "-1") + ",\"moving\":" +
                (i % 3 ? "true" : "false") + "}";
        }
        frames.push_back(frame + "]}");
    }
    return frames;
}

// What the lobby changes in the process, put back when it goes: the downloaded store (the asset
// service opens once a process, so a second benchmark of the process seeds the root it opened
// then, and removes it again), the local stores' data folder and the player data store's profile.
struct LobbyProcessState {
    std::string previousWritable = FileUtils::getInstance()->getWritablePath();
    std::string seededRoot;
    bool removeSeeded = false;
    std::string error;

    explicit LobbyProcessState(const std::string& root)
    {
        auto& assets = qarn::assets::RemoteAssetManager::instance();
        seededRoot = assets.dataRoot();
        if (seededRoot.empty()) {
            const std::string writable = root + "writable/";
            seededRoot = writable + qarn::assets::AssetStorage::kDataRootName;
            FileUtils::getInstance()->setWritablePath(writable);
        } else {
            removeSeeded = !std::filesystem::exists(seededRoot);
        }
        error = qarn::test::seedDownloadedStore(seededRoot);
        if (error.empty() && !assets.initialize(&error) && error.empty())
            error = "the downloaded store did not open";
        qarn::config::ConfigStorage::instance().setDataRoot(root + "data/");
        qarn::server::ServerCatalogStorage::instance().setDataRoot(root + "data/");
        qarn::store::PlayerDataStore::instance().clear();
    }
    ~LobbyProcessState()
    {
        qarn::network::GameRealtimeService::instance().leaveZone();
        qarn::store::PlayerDataStore::instance().clear();
        qarn::config::ConfigStorage::instance().setDataRootSource(qarn::core::DataRootSource::assetManager());
        qarn::server::ServerCatalogStorage::instance().setDataRootSource(qarn::core::DataRootSource::assetManager());
        FileUtils::getInstance()->setWritablePath(previousWritable);
        std::error_code ignored;
        if (removeSeeded)
            std::filesystem::remove_all(seededRoot, ignored);
    }
    LobbyProcessState(const LobbyProcessState&) = delete;
    LobbyProcessState& operator=(const LobbyProcessState&) = delete;
};

// The CPU time of the whole process so far, the software GL's threads included, in ms.
double processCpuMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// Draw calls, clears and the process's CPU time over the frames of one side.
struct FrameCounts {
    double draws = 0, clears = 0, cpuMs = 0;
    int frames = 0;
    void add(ssize_t frameDraws, uint64_t frameClears, double frameCpuMs)
    {
        draws += static_cast<double>(frameDraws);
        clears += static_cast<double>(frameClears);
        cpuMs += frameCpuMs;
        ++frames;
    }
    double perFrame(double total) const { return frames ? total / frames : 0; }
};

using qarn::bench::floorFrame;

// Holds a node for the scope.
struct Retained {
    Node* node;
    explicit Retained(Node* held)
        : node(held)
    {
        node->retain();
    }
    ~Retained() { node->release(); }
    Retained(const Retained&) = delete;
    Retained& operator=(const Retained&) = delete;
};

void timeLobbyFrames(qarn::bench::DialogBenchEngine& engine, benchmark::State& state)
{
    const qarn::network::CharacterProfile profile = ownProfile();
    qarn::store::PlayerDataStore::instance().setProfile(profile);
    LobbyScene* lobby = LobbyScene::createScene(profile);
    if (!lobby || !lobby->mapLayer()) {
        state.SkipWithError("the lobby was built without its map");
        return;
    }
    const Retained keepLobby(lobby);
    engine.harness->runScene(lobby);
    engine.harness->step(kFrame);
    engine.harness->step(kFrame);
    auto& link = qarn::network::GameRealtimeService::instance();
    // The zone's snapshot as the link hands it over; the lobby builds its nearest players over the
    // next frames, as their cooldowns allow.
    link.handleMessageOnMainThread(zoneSnapshot());
    const std::vector<std::string> moves = movementFrames();
    int frameIndex = 0;
    const auto lobbyFrame = [&] {
        if (frameIndex % kFramesPerMove == 0)
            link.handleMessageOnMainThread(moves[(frameIndex / kFramesPerMove) % moves.size()]);
        ++frameIndex;
        engine.harness->step(kFrame);
    };
    const auto& built = lobby->remotePlayers().builtPlayers();
    const auto allRigged = [&] {
        bool rigged = built.size() == qarn::lobby::zone::RemotePlayers::kMaximumVisible;
        for (const auto& [id, player] : built)
            rigged = rigged && player.armature && player.petArmature;
        return rigged;
    };
    for (int i = 0; i < 600 && !allRigged(); ++i)
        lobbyFrame();
    // A few more frames, so that the last figures built play their animations.
    for (int i = 0; i < 12; ++i)
        lobbyFrame();
    glFinish();
    const bool rigged = allRigged();
    if (lobby->lobbyZoneId() != 1 || !rigged || !lobby->hud()) {
        state.SkipWithError(("the lobby did not show its zone: " + std::to_string(built.size()) +
                             " players built, zone " + std::to_string(lobby->lobbyZoneId()))
                                .c_str());
        return;
    }

    // The floor: the finished tree as it stands after this frame.
    lobbyFrame();
    glFinish();
    const ssize_t lobbyDraws = Director::getInstance()->getRenderer()->getDrawnBatches();
    const qarn::bench::NodeMirror mirror(lobby, true);
    Scene* bare = Scene::create();
    const Retained keepBare(bare);
    bare->addChild(mirror.build());
    const int lobbyNodes = qarn::bench::NodeMirror::count(lobby, true);
    if (!qarn::bench::checkMirror(state, mirror, lobbyNodes)) {
        return;
    }
    floorFrame(bare);
    glFinish();
    const ssize_t floorDraws = Director::getInstance()->getRenderer()->getDrawnBatches();
    if (floorDraws != lobbyDraws) {
        state.SkipWithError(("the floor drew " + std::to_string(floorDraws) + " batches, the lobby " +
                             std::to_string(lobbyDraws))
                                .c_str());
        return;
    }

    FrameCounts lobbyCounts, floorCounts;
    const auto counted = [](FrameCounts& counts, const auto& frame) {
        const uint64_t clears = qarn::bench::glClears();
        const double cpu = processCpuMs();
        frame();
        glFinish();
        counts.add(Director::getInstance()->getRenderer()->getDrawnBatches(), qarn::bench::glClears() - clears,
                   processCpuMs() - cpu);
    };
    qarn::bench::PairTiming pair(true);
    for (auto _ : state)
        pair.run([&] { counted(lobbyCounts, lobbyFrame); }, [&] { counted(floorCounts, [&] { floorFrame(bare); }); });
    pair.report(state);
    if (pair.rounds() > 0)
        state.counters["budget"] = 1e3 * pair.productSeconds() / pair.rounds() / kFrameBudgetMs;
    state.counters["draws"] = lobbyCounts.perFrame(lobbyCounts.draws);
    state.counters["bare_draws"] = floorCounts.perFrame(floorCounts.draws);
    // Without the wrapper in front of the engine's calls the clears are not known.
    state.counters["clears"] = qarn::bench::glClearsCounted() ? lobbyCounts.perFrame(lobbyCounts.clears) : -1;
    state.counters["bare_clears"] = qarn::bench::glClearsCounted() ? floorCounts.perFrame(floorCounts.clears) : -1;
    state.counters["process_cpu_ms"] = lobbyCounts.perFrame(lobbyCounts.cpuMs);
    state.counters["bare_process_cpu_ms"] = floorCounts.perFrame(floorCounts.cpuMs);
    state.counters["figures"] = static_cast<double>(built.size());
}

void BM_LobbyFrame(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine("qarn-lobby-frame-bench");
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    LobbyProcessState process(engine.store.dir);
    if (process.error.empty())
        timeLobbyFrames(engine, state);
    else
        state.SkipWithError(("no downloaded store: " + process.error).c_str());
    // The lobby leaves with the director, before the process state it used is put back.
    engine.harness.reset();
}

} // namespace

// A fixed count of rounds (a lobby frame and a floor frame each): one run of the function, whose
// set-up (the content, the lobby and its zone) is not repeated.
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMillisecond)->Iterations(qarn::bench::iterations(300, 2));
