// The lobby's remote-player frame pass with 200 players in the zone (six built, the rest waiting)
// next to the same frame's work done plainly over the same figures and waiting players.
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

// The same frame's work done plainly over the same figures: prediction, smoothing and the placing
// of each built figure's two nodes, culling and the choice of the nearest six, their visibility,
// and the budget's look for the nearest waiting player and the farthest built one. It starts from
// the product's state after its warm-up, so both sides move the same figures.
struct BareZone {
    struct Figure {
        int64_t id = 0;
        float target = 0, shown = 0, since = 0;
        int direction = 1;
        bool moving = false, visible = false;
        cocos2d::Node* rig = nullptr;
        cocos2d::Node* plate = nullptr;
    };
    struct Waiting {
        int64_t id = 0;
        float position = 0;
    };
    std::vector<Figure> figures;
    std::vector<Waiting> waiting;
    cocos2d::Node* holder = cocos2d::Node::create();
    bool wouldSwap = false;

    explicit BareZone(const RemotePlayers& players)
    {
        holder->retain();
        for (const auto& [id, p] : players.builtPlayers()) {
            Figure f;
            f.id = p.accountId;
            f.target = p.targetPosition;
            f.shown = p.shownPosition;
            f.since = p.sinceUpdate;
            f.direction = p.direction;
            f.moving = p.moving;
            f.visible = p.shown;
            f.rig = cocos2d::Node::create();
            f.plate = cocos2d::Node::create();
            holder->addChild(f.rig);
            holder->addChild(f.plate);
            figures.push_back(f);
        }
        for (const PendingRemotePlayer& p : players.pendingPlayers())
            waiting.push_back({p.accountId, p.position});
    }
    ~BareZone() { holder->release(); }
    BareZone(const BareZone&) = delete;
    BareZone& operator=(const BareZone&) = delete;

    void pass(float dt)
    {
        const cocos2d::Rect cull(-190, -190, 960 + 380, 640 + 380);
        const float own = 0.5f;
        const float blend = 1.0f - std::exp(-18.0f * dt);
        Figure* nearest[6] = {};
        float nearestDistance[6] = {};
        size_t chosen = 0;
        for (Figure& f : figures) {
            f.since = std::min(f.since + dt, 0.2f);
            const float predicted =
                std::clamp(f.target + (f.moving ? static_cast<float>(f.direction) * 0.115f * f.since : 0.0f), 0.0f, 1.0f);
            const float delta = predicted - f.shown;
            f.shown = std::fabs(delta) >= 0.18f ? predicted : f.shown + delta * blend;
            const cocos2d::Vec2 screen(2000.0f * f.shown, 200.0f);
            f.rig->setPosition(screen);
            f.plate->setPosition(screen);
            if (!cull.containsPoint(screen))
                continue;
            const float distance = std::fabs(f.shown - own);
            size_t at = chosen;
            while (at > 0 && nearestDistance[at - 1] > distance)
                --at;
            if (at >= 6)
                continue;
            for (size_t k = std::min<size_t>(chosen, 5); k > at; --k) {
                nearest[k] = nearest[k - 1];
                nearestDistance[k] = nearestDistance[k - 1];
            }
            nearest[at] = &f;
            nearestDistance[at] = distance;
            chosen = std::min<size_t>(chosen + 1, 6);
        }
        for (Figure& f : figures) {
            const bool selected = std::find(nearest, nearest + chosen, &f) != nearest + chosen;
            if (f.visible != selected) {
                f.visible = selected;
                f.rig->setVisible(selected);
                f.plate->setVisible(selected);
            }
        }
        if (waiting.empty() || figures.empty())
            return;
        size_t closest = 0;
        float closestDistance = std::fabs(waiting.front().position - own);
        for (size_t i = 1; i < waiting.size(); ++i) {
            const float d = std::fabs(waiting[i].position - own);
            if (d < closestDistance) {
                closest = i;
                closestDistance = d;
            }
        }
        float farthestDistance = 0;
        for (const Figure& f : figures)
            farthestDistance = std::max(farthestDistance, std::fabs(f.target - own));
        wouldSwap = wouldSwap || closestDistance + 0.02f < farthestDistance;
        benchmark::DoNotOptimize(closest);
    }
};

// Times the frame passes of a settled zone against BareZone's.
void timeFramePasses(benchmark::State& state, RemotePlayers& players)
{
    // The same figures on both sides: six built with their figure and name plate nodes, the
    // rest waiting; a frame pass that swaps one for a waiting player is not timed here.
    const auto builtIds = [&] {
        std::vector<int64_t> ids;
        for (const auto& [id, p] : players.builtPlayers())
            if (p.rigRoot && p.nameplateRoot)
                ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const std::vector<int64_t> before = builtIds();
    BareZone bare(players);
    if (before.size() != RemotePlayers::kMaximumVisible || bare.figures.size() != before.size() ||
        bare.waiting.size() != players.pendingPlayers().size() || bare.waiting.size() + before.size() != kPlayers) {
        state.SkipWithError("the zone did not settle to six built figures and the rest waiting");
        return;
    }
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
    if (builtIds() != before || bare.wouldSwap) {
        state.SkipWithError("a frame pass swapped a built figure for a waiting one");
        return;
    }
    pair.report(state);
    if (pair.rounds() > 0) {
        const double passes = double(pair.rounds()) * kPassesPerRegion;
        state.counters["product_ns_per_player"] = 1e9 * pair.productSeconds() / passes / kPlayers;
        state.counters["product_us_per_pass"] = 1e6 * pair.productSeconds() / passes;
        state.counters["bare_us_per_pass"] = 1e6 * pair.bareSeconds() / passes;
    }
    state.counters["built"] = static_cast<double>(players.builtPlayers().size());
}

// "ratio": one lobby frame of the remote players (prediction, smoothing, culling and selection of
// the built figures, and the budget's pass over the waiting ones) over the same work done plainly
// (BareZone), each side timed over 1,000 passes at a time; "product_ns_per_player" is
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

        timeFramePasses(state, players);
    }
    for (cocos2d::Node* n : {layers.players, layers.petNameplates, layers.playerNameplates})
        n->release();
}
BENCHMARK(BM_RemotePlayersFramePass)->Unit(benchmark::kMicrosecond)->MinTime(qarn::bench::minTime(0.5));

} // namespace
