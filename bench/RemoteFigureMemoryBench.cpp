// Memory figures of the lobby's other players (not a pair): the allocator's bytes for each player
// waiting in the zone, for the first built figure (its rig, titles, nameplate and follower pet,
// with the art the first one loads and keeps for the others) and for each further figure of the
// same art. Built with the product's own figure code over the development content's rigs.
#include <malloc.h>

#include <string>

#include <benchmark/benchmark.h>

#include "DownloadedStore.h"
#include "ListBench.h"
#include "Smoke.h"

#include "assets/AssetStorage.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCAutoreleasePool.h"
#include "lobby/world/LobbyFigures.h"
#include "lobby/zone/RemotePlayers.h"
#include "platform/CCFileUtils.h"

namespace {

using namespace qarn::lobby::zone;

constexpr int kWaiting = 200;

// The allocator's bytes in use on this thread's arena (the main one), small blocks and mapped ones;
// on the software GL a texture's storage is among them.
double allocatedBytes()
{
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// The lobby's figure steps without the lobby: the path spans the view, pets stand still behind.
class FigureHost : public RemotePlayersHost {
public:
    float ownPathPosition() const override { return 0.5f; }
    cocos2d::Vec2 pathToScreen(float t) const override { return cocos2d::Vec2(1200.0f * t, 200.0f); }
    float followerTarget(float position, int32_t direction) const override
    {
        return qarn::lobby::followerTargetPosition(position, direction, 0.03f);
    }
    float followerStepThreshold() const override { return 0.002f; }
    void advanceFollower(float& position, float& speed, float target, float) const override
    {
        speed = 0;
        position = target;
    }
    cocostudio::Armature* createPetArmature(const std::string& assetUrl, std::string* error) override
    {
        return qarn::lobby::createPetArmature(assetUrl, error);
    }
    bool presentFollowerPetRig(cocostudio::Armature* rig, const std::string& assetUrl, int32_t templateId,
                               qarn::animation::ArmatureGroundCalibration& calibration, float& scale,
                               float animationSpeed) override
    {
        return qarn::lobby::presentPetRig(rig, assetUrl, templateId, &calibration, &scale, animationSpeed, petRigs);
    }
    void buildFollowerPetNameplate(cocos2d::Node* holder, const std::string& name, int32_t classId,
                                   int32_t ascensionLevel, int32_t starLevel, float x, float y) override
    {
        qarn::lobby::buildPetNameplate(holder, name, classId, ascensionLevel, starLevel, x, y);
    }
    float configuredPetVisualHeight(int32_t templateId) const override
    {
        return qarn::lobby::configuredPetVisualHeight(templateId);
    }
    float followerPetNameplateOffsetY(int32_t templateId) const override
    {
        return qarn::lobby::followerPetNameplateOffsetY(templateId);
    }

    RigLayoutCache rigs; // the players' rigs, measured once per rig
    qarn::lobby::RigLayoutCache petRigs; // the pets' rigs, likewise
};

// Player i of the zone, near the middle of the path, with a title and a follower pet; all of the
// same art, so that each figure after the first adds only its own nodes.
ZonePlayer zonePlayer(int i)
{
    ZonePlayer p;
    p.accountId = 100 + i;
    p.name = "Người chơi " + std::to_string(i);
    p.armatureName = "nanzhujue";
    p.armatureAssetUrl = "/assets/characters/" + p.armatureName + ".character.bin";
    p.titles = {{1001, "Danh hiệu", "/assets/danhhieus/1001.bin"}};
    p.position = 0.45f + 0.1f * static_cast<float>(i % 50) / 50;
    p.direction = i % 2 ? 1 : -1;
    p.petId = 500 + i;
    p.petTemplateId = 51230;
    p.petName = "Zizerav";
    p.petClassId = 2;
    p.petStarLevel = 3;
    p.petAssetUrl = "/assets/pets/fenghuang.pet.bin";
    return p;
}

// "bytes_per_waiting_player": the store's bytes for each of 200 players waiting to be built;
// "bytes_first_figure": the first built figure with the art it loads; "bytes_per_figure": each
// further one, up to the six the lobby builds ("built").
void BM_RemotePlayerMemory(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine("qarn-figure-memory-bench");
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    const std::string writable = engine.store.dir + "writable/";
    const std::string seeded = qarn::test::seedDownloadedStore(writable + qarn::assets::AssetStorage::kDataRootName);
    std::string error;
    const std::string previousWritable = cocos2d::FileUtils::getInstance()->getWritablePath();
    cocos2d::FileUtils::getInstance()->setWritablePath(writable);
    if (!seeded.empty() || !qarn::assets::RemoteAssetManager::instance().initialize(&error)) {
        cocos2d::FileUtils::getInstance()->setWritablePath(previousWritable);
        state.SkipWithError(("no downloaded store: " + seeded + error).c_str());
        return;
    }
    FigureHost host;
    RemotePlayerLayers layers;
    layers.players = cocos2d::Node::create();
    layers.petNameplates = cocos2d::Node::create();
    layers.playerNameplates = cocos2d::Node::create();
    for (cocos2d::Node* n : {layers.players, layers.petNameplates, layers.playerNameplates})
        engine.scene->addChild(n);
    double waiting = 0, first = 0, further = 0, built = 0;
    for (auto _ : state) {
        cocos2d::AutoreleasePool pool;
        RemotePlayers players(host, layers, host.rigs, 1);
        const double empty = allocatedBytes();
        for (int i = 0; i < kWaiting; ++i)
            players.queue(zonePlayer(i));
        const double queued = allocatedBytes();
        players.materializeNext();
        pool.clear();
        const double one = allocatedBytes();
        while (players.builtPlayers().size() < RemotePlayers::kMaximumVisible && !players.pendingPlayers().empty())
            players.materializeNext();
        pool.clear();
        const double all = allocatedBytes();
        built = static_cast<double>(players.builtPlayers().size());
        waiting = (queued - empty) / kWaiting;
        first = one - queued;
        further = built > 1 ? (all - one) / (built - 1) : 0;
        bool rigged = !players.builtPlayers().empty();
        for (const auto& [id, record] : players.builtPlayers())
            rigged = rigged && record.armature && record.petArmature;
        if (!rigged) {
            state.SkipWithError("a figure was built without its rig or its pet");
            break;
        }
        // What an earlier benchmark of the process left may be freed meanwhile (its caches purged).
        if (waiting <= 0 || first <= 0 || further <= 0) {
            state.SkipWithError("memory was freed while the figures were built: run this benchmark alone");
            break;
        }
        players.clear();
    }
    state.counters["bytes_per_waiting_player"] = waiting;
    state.counters["bytes_first_figure"] = first;
    state.counters["bytes_per_figure"] = further;
    state.counters["built"] = built;
    engine.scene->removeAllChildren();
    cocos2d::FileUtils::getInstance()->setWritablePath(previousWritable);
}
BENCHMARK(BM_RemotePlayerMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
