#pragma once
// The replay tests: battle scenes made from the stand-in's seeded battles, with or without the
// pets' rigs on their side nodes, driven frame by frame on the stepped clock until the outcome.
#include "LoadingFixture.h"

#include "GameServer.h"
#include "animation/LegacyRigLoader.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "renderer/CCTexture2D.h"

namespace battletest {

// The scene with the test's view of its state.
class ReplayProbe : public qarn::battle::BattleScene {
public:
    static ReplayProbe* create(const qarn::battle::BattlePayload& payload)
    {
        auto* scene = new (std::nothrow) ReplayProbe();
        if (scene && scene->initWithData(payload)) {
            scene->autorelease();
            scene->join();
            return scene;
        }
        delete scene;
        return nullptr;
    }

    qarn::battle::BattlePayload& state() { return _payload; }
    cocos2d::Node* holder(int side) const { return _sideNodes[side]; }
    cocostudio::Armature* rig(int side) const { return _activeRigs[side]; }
    bool switching(int side) const { return _sideSwitching[side]; }
    void setSpeed(int index) { _speedIndex = index; }
    void setPlaybackMultiplier(float multiplier) { _actionPlaybackMultiplier = multiplier; }
    // The side's rig taken off the stage and forgotten, as a switch does; nothing else holds it.
    void dropRig(int side)
    {
        if (!_activeRigs[side])
            return;
        cocostudio::Armature* rig = _activeRigs[side];
        _activeRigs[side] = nullptr;
        rig->removeFromParent();
    }
    void clearHitReactions()
    {
        _hitReactedPets[0].clear();
        _hitReactedPets[1].clear();
    }
    void setNextEventIndex(unsigned index) { _nextEventIndex = index; }
    std::set<unsigned>& consumed() { return _consumedEventIndices; }
    void setMovementDone(bool done) { _actionMovementDone = done; }
    // The side's pending return, as the end of an impact wave takes it.
    bool runPendingReturn(int side)
    {
        std::function<void()> back = std::move(_returnMoves[side]);
        _returnMoves[side] = nullptr;
        if (back)
            back();
        return static_cast<bool>(back);
    }

    // The stage's side nodes with the active pets' rigs (none when the templates have no rig),
    // shown as the pets' entrance would leave them.
    void placeSides()
    {
        buildStageRigs();
        for (int side = 0; side < 2; ++side) {
            if (_sideNodes[side])
                _sideNodes[side]->setVisible(true);
            if (_activeRigs[side])
                _activeRigs[side]->setVisible(true);
        }
    }
    void join() { joinReplayParts(); }
    // What the driver sets before a special skill's cinematic.
    void setSpecialInput(int turn, bool pending)
    {
        _specialTurn = turn;
        _specialInputPending = pending;
    }
    // A skip or cancel moving the presentation on.
    void moveOn() { ++_presentationGeneration; }
    void markEnding() { _battleEnding = true; }
    // The picture at the path is missing from now on, as when its asset was never downloaded.
    void hidePicture(const std::string& path)
    {
        const auto found = _textureCache.find(path);
        if (found != _textureCache.end() && found->second)
            found->second->release();
        _textureCache[path] = nullptr;
    }

protected:
    ReplayProbe() = default;
    ~ReplayProbe() override
    {
        for (auto it = _textureCache.begin(); it != _textureCache.end();)
            it = it->second ? std::next(it) : _textureCache.erase(it);
    }
};

class ReplayTest : public LoadingTest {
protected:
    // A player whose character has the level and VIP level, logged in through the client.
    qarn::network::CharacterProfile loggedInWith(int32_t level, int32_t vip)
    {
        const std::string user = uniqueName("rp");
        int64_t id = 0;
        auto& server = BattleEnvironment::server()->server();
        EXPECT_TRUE(server.accounts().registerAccount(user, "matkhau!9", user + "@mail.vn", "0912345678", &id).ok);
        EXPECT_TRUE(server.accounts().createCharacter(id, "Nv" + std::to_string(id), "male").ok);
        server.database().write([&](qarn::server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET vip_level = ?2, level = ?3 WHERE account_id = ?1", id, vip, level);
            return 0;
        });
        bool done = false;
        client().login(user, "matkhau!9",
                       [&](bool ok, const qarn::network::LoginResult&, const qarn::network::ApiError& error) {
                           EXPECT_TRUE(ok) << error.code;
                           done = true;
                       });
        EXPECT_TRUE(pump([&] { return done; }));
        return client().session().profile;
    }

    qarn::battle::BattlePayload scenarioPayload(const std::string& name, uint64_t seed)
    {
        room = scenarioRoom(name, seed);
        if (profile.accountId == 0)
            profile = loggedIn();
        return qarn::battle::BattleLoadingScene::makePayload(room, profile, kMap, kStage, 1, {}, {}, false);
    }

    // Pushes the scene over the caller; the replay starts when the test says so.
    ReplayProbe* show(qarn::battle::BattlePayload payload, bool withRigs)
    {
        // Without rigs: every template lacks its rig, as when none could be downloaded.
        if (!withRigs)
            for (auto& entry : payload.templates)
                entry.rigPath.clear();
        scene = ReplayProbe::create(payload);
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return nullptr;
        scene->setOutcomeHandler([this] {
            ++outcomes;
            outcomeAt = elapsed;
        });
        cocos2d::Director::getInstance()->pushScene(scene);
        harness->step();
        harness->step();
        scene->placeSides();
        return scene;
    }

    // One frame; the interface clock (which spaces the floating numbers) moves with the scene's.
    void frame(float dt = 1.0f / 60.0f)
    {
        clock += dt;
        LoadingTest::frame(dt);
    }
    bool framesUntil(const std::function<bool()>& done, float seconds, float dt = 1.0f / 60.0f)
    {
        for (float t = 0; t < seconds; t += dt) {
            if (done())
                return true;
            frame(dt);
        }
        return done();
    }

    // Frames of 1/60 s until the outcome, at most `seconds`; notes when the list ran out.
    bool runToOutcome(float seconds)
    {
        const float dt = 1.0f / 60.0f;
        for (float t = 0; t < seconds && outcomes == 0; t += dt) {
            frame(dt);
            elapsed += dt;
            if (scene->battleEnding() && endedAt < 0)
                endedAt = elapsed;
        }
        return outcomes > 0;
    }

    // Each pet's hit points in the room's final snapshot, by side and pet id.
    std::map<std::pair<int, int64_t>, int64_t> finalHp() const
    {
        std::map<std::pair<int, int64_t>, int64_t> out;
        for (int side = 0; side < 2; ++side)
            for (const auto& unit : (side == 0 ? room.battle.attacker : room.battle.defender).units)
                out[{side, unit.petId}] = unit.remainingHp;
        return out;
    }

    qarn::network::CharacterProfile profile;
    qarn::network::BattleRoom room;
    ReplayProbe* scene = nullptr;
    int outcomes = 0;
    float elapsed = 0.0f;
    float outcomeAt = -1.0f;
    float endedAt = -1.0f;
};

} // namespace battletest
