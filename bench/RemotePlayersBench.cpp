// The lobby's remote-player frame pass with 200 players in the zone (six built, the rest waiting)
// next to a bare loop over the same 200 positions doing the motion arithmetic alone.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Smoke.h"
#include "PairTiming.h"

#include "2d/CCNode.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "lobby/zone/LobbyZoneMessages.h"
#include "lobby/zone/RemotePlayers.h"
#include "testing/LogCapture.h"

namespace {

using namespace qarn::lobby::zone;

constexpr int kPlayers = 200;
constexpr float kFrame = 1.0f / 60.0f;
// Frame passes per timed region: one pass takes about a microsecond, less than the clock calls.
const int kPassesPerRegion = qarn::bench::workCount(1000, 10);

class BenchLobby : public RemotePlayersHost, public LobbyZoneHost {
public:
    float ownPathPosition() const override { return 0.5f; }
    cocos2d::Vec2 pathToScreen(float t) const override { return cocos2d::Vec2(2000.0f * t, 200.0f); }
    cocos2d::Rect cullingArea() const override { return cocos2d::Rect(0, 0, 960, 640); }
    float followerTarget(float position, int32_t direction) const override
    {
        return std::clamp(position - 0.03f * static_cast<float>(direction), 0.0f, 1.0f);
    }
    float followerStepThreshold() const override { return 0.00125f; }
    void advanceFollower(float& position, float& speed, float target, float dt) const override
    {
        speed = (target - position) / std::max(dt, 1e-6f);
        position = target;
    }
    cocostudio::Armature* createPetArmature(const std::string&, std::string*) override { return nullptr; }
    bool presentFollowerPetRig(cocostudio::Armature*, const std::string&, int32_t,
                               qarn::animation::ArmatureGroundCalibration&, float&, float) override
    {
        return false;
    }
    void buildFollowerPetNameplate(cocos2d::Node*, const std::string&, int32_t, int32_t, int32_t, float,
                                   float) override
    {
    }
    float configuredPetVisualHeight(int32_t) const override { return 90.0f; }
    float followerPetNameplateOffsetY(int32_t) const override { return 0.0f; }
    cocos2d::Sprite* createSprite(const std::string&) override { return nullptr; }

    int64_t ownAccountId() const override { return 1; }
    OwnWalk ownWalk() const override { return {}; }
    void restoreOwnPosition(float) override {}
    void enqueueWorldAnnouncement(const std::string&, const std::string&) override {}
    bool hasChatDialog() const override { return false; }
    void showChatRejected(const std::string&, int32_t, int32_t) override {}
    void chatHistoryChanged() override {}
};

float startPosition(int i) { return static_cast<float>((i * 37) % kPlayers) / kPlayers; }

// What the pass must do for each player at the least: predict, smooth and measure the distance.
struct BareMotion {
    std::vector<float> target, shown, since;
    std::vector<int> direction;
    std::vector<char> moving;
    float nearest = 0;

    BareMotion()
    {
        for (int i = 0; i < kPlayers; ++i) {
            target.push_back(startPosition(i));
            shown.push_back(startPosition(i));
            since.push_back(0);
            direction.push_back(i % 2 ? 1 : -1);
            moving.push_back(i % 3 == 0);
        }
    }

    void pass(float dt)
    {
        float best = 2.0f;
        const float blend = 1.0f - std::exp(-18.0f * dt);
        for (int i = 0; i < kPlayers; ++i) {
            since[i] = std::min(since[i] + dt, 0.2f);
            float predicted = target[i] + (moving[i] ? direction[i] * 0.115f * since[i] : 0.0f);
            predicted = std::clamp(predicted, 0.0f, 1.0f);
            const float delta = predicted - shown[i];
            shown[i] = std::fabs(delta) >= 0.18f ? predicted : shown[i] + delta * blend;
            best = std::min(best, std::fabs(shown[i] - 0.5f));
        }
        nearest = best;
        benchmark::DoNotOptimize(nearest);
    }
};

// "ratio": one lobby frame of the remote players (prediction, smoothing, culling and selection of
// the built figures, and the budget's pass over the waiting ones) over the bare motion loop over
// the same 200 positions, each side timed over 1,000 passes at a time; "product_ns_per_player" is
// the frame's cost per player in the zone ("product_ms" and "bare_ms" are per 1,000 passes).
void BM_RemotePlayersFramePass(benchmark::State& state)
{
    cocos2d::testing::LogCapture quiet; // figures without art log their missing rigs
    cocos2d::Director::getInstance();
    cocos2d::AutoreleasePool pool;
    BenchLobby lobby;
    RemotePlayerLayers layers;
    layers.players = cocos2d::Node::create();
    layers.petNameplates = cocos2d::Node::create();
    layers.playerNameplates = cocos2d::Node::create();
    for (cocos2d::Node* n : {layers.players, layers.petNameplates, layers.playerNameplates})
        n->retain();
    RigLayoutCache rigs;
    {
        RemotePlayers players(lobby, layers, rigs, 1);
        LobbyZoneMessages messages(lobby, players, {});
        std::string snapshot = R"({"type":"zoneJoined","zoneId":1,"players":[)";
        for (int i = 0; i < kPlayers; ++i)
            snapshot += (i ? "," : "") + std::string(R"({"accountId":)") + std::to_string(i + 2) +
                R"(,"position":)" + std::to_string(startPosition(i)) + R"(,"moving":)" +
                (i % 3 == 0 ? "true" : "false") + R"(,"direction":)" + (i % 2 ? "1" : "-1") + "}";
        messages.handle(snapshot + "]}");
        for (int i = 0; i < 60; ++i)
            players.frame(0.1f);

        BareMotion bare;
        qarn::bench::PairTiming pair(true);
        for (auto _ : state)
            pair.run(
                [&] {
                    for (int i = 0; i < kPassesPerRegion; ++i)
                        players.frame(kFrame);
                },
                [&] {
                    for (int i = 0; i < kPassesPerRegion; ++i)
                        bare.pass(kFrame);
                });
        pair.report(state);
        if (pair.rounds() > 0) {
            const double passes = double(pair.rounds()) * kPassesPerRegion;
            state.counters["product_ns_per_player"] = 1e9 * pair.productSeconds() / passes / kPlayers;
            state.counters["product_us_per_pass"] = 1e6 * pair.productSeconds() / passes;
            state.counters["bare_us_per_pass"] = 1e6 * pair.bareSeconds() / passes;
        }
        state.counters["built"] = static_cast<double>(players.builtPlayers().size());
    }
    for (cocos2d::Node* n : {layers.players, layers.petNameplates, layers.playerNameplates})
        n->release();
}
BENCHMARK(BM_RemotePlayersFramePass)->Unit(benchmark::kMicrosecond)->MinTime(qarn::bench::minTime(0.5));

} // namespace
