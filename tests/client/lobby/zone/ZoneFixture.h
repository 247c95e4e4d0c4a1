/*
 * Gives the zone tests a base class that wires RemotePlayers and LobbyZoneMessages to one fake
 * lobby. Tests push JSON text into messages, which updates the players component; stepping players
 * then builds and moves the figures. Calls back to the lobby are recorded in FakeLobby, and own
 * movement reports collect in sent. Since messages is built on players, it is made after it and
 * destroyed before it.
 */
#pragma once
// The zone components on a running headless scene: the three layers the lobby would give, a
// straight walk path (t -> x = 2000 t, y = 200) in a 960 x 640 view, and a lobby double that
// records what the zone frames reached.
#include "../../ui/UiFixture.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "lobby/zone/LobbyZoneMessages.h"
#include "lobby/zone/RemotePlayers.h"

namespace zonetest {

using namespace qarn::lobby::zone;

// One object plays both host roles, so both components see the same account and the same walk.
class FakeLobby : public RemotePlayersHost, public LobbyZoneHost {
public:
    // Player entries with this id stand for the own character, so tests number the others around
    // 7.
    int64_t accountId = 7;
    OwnWalk walk;
    std::vector<float> restores;
    std::vector<std::pair<std::string, std::string>> announcements;
    bool chatDialog = false;
    std::vector<std::tuple<std::string, int32_t, int32_t>> rejections;
    int historyChanges = 0;
    int petRigRequests = 0;

    float ownPathPosition() const override { return walk.position; }
    // The 960-wide view ends at t = 0.48, which leaves most of the path off screen for the culling
    // test.
    cocos2d::Vec2 pathToScreen(float t) const override { return cocos2d::Vec2(2000.0f * t, 200.0f); }
    cocos2d::Rect cullingArea() const override { return cocos2d::Rect(0, 0, 960, 640); }
    // The pet trails 0.03 behind the walking direction: an owner at 0.5 heading right gives 0.47,
    // heading left 0.53. Near the ends it is held within 0..1.
    float followerTarget(float position, int32_t direction) const override
    {
        return std::clamp(position - 0.03f * static_cast<float>(direction), 0.0f, 1.0f);
    }
    float followerStepThreshold() const override { return 0.00125f; }
    void advanceFollower(float& position, float& speed, float target, float dt) const override
    {
        // The pet covers at most 0.1495 of the path per second and lands on the target without
        // overshooting. With dt = 0.1, going from 0.40 to 0.47 moves it 0.01495.
        const float step = std::clamp(target - position, -0.1495f * dt, 0.1495f * dt);
        // A frame of zero length gives speed 0 instead of a division by zero.
        speed = dt > 0 ? step / dt : 0.0f;
        position += step;
    }
    // Refuses every rig but counts the request, so tests can tell a pet that was tried from one
    // that was skipped. error is written without a check and must not be null.
    cocostudio::Armature* createPetArmature(const std::string& path, std::string* error) override
    {
        ++petRigRequests;
        *error = "no rig at " + path;
        return nullptr;
    }
    bool presentFollowerPetRig(cocostudio::Armature*, const std::string&, int32_t,
                               qarn::animation::ArmatureGroundCalibration&, float&, float) override
    {
        return false;
    }
    void buildFollowerPetNameplate(cocos2d::Node*, const std::string&, int32_t, int32_t, int32_t, float, float) override
    {
    }
    float configuredPetVisualHeight(int32_t) const override { return 90.0f; }
    float followerPetNameplateOffsetY(int32_t) const override { return 0.0f; }

    int64_t ownAccountId() const override { return accountId; }
    OwnWalk ownWalk() const override { return walk; }
    void restoreOwnPosition(float t) override
    {
        // Both records the call and moves the walk, so a later report carries the restored
        // position.
        restores.push_back(t);
        walk.position = t;
    }
    void enqueueWorldAnnouncement(const std::string& text, const std::string& playerName) override
    {
        announcements.emplace_back(text, playerName);
    }
    bool hasChatDialog() const override { return chatDialog; }
    void showChatRejected(const std::string& code, int32_t retry, int32_t violations) override
    {
        rejections.emplace_back(code, retry, violations);
    }
    void chatHistoryChanged() override { ++historyChanges; }
};

struct Sent {
    float position;
    int direction;
    bool moving;
};

class ZoneTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        layers.players = cocos2d::Node::create();
        layers.petNameplates = cocos2d::Node::create();
        layers.playerNameplates = cocos2d::Node::create();
        // Nameplates get a higher order than the figures, and player plates lie above pet plates.
        scene->addChild(layers.players, 5);
        scene->addChild(layers.petNameplates, 9);
        scene->addChild(layers.playerNameplates, 10);
        makeComponents();
    }

    void TearDown() override
    {
        messages.reset();
        players.reset();
        UiTest::TearDown();
    }

    // As a new lobby would: the hide switch read again for the account.
    void makeComponents()
    {
        // The old pair goes before the layers are emptied, so neither component is left holding
        // nodes that were removed under it.
        messages.reset();
        players.reset();
        layers.players->removeAllChildren();
        layers.petNameplates->removeAllChildren();
        layers.playerNameplates->removeAllChildren();
        players = std::make_unique<RemotePlayers>(lobby, layers, rigLayouts, lobby.accountId);
        // sent is not cleared here, so reports add up over the whole test even when the components
        // are remade.
        messages = std::make_unique<LobbyZoneMessages>(lobby, *players, [this](float p, int d, bool m) {
            sent.push_back({p, d, m});
        });
    }

    // Writes the position with six decimals and names the player P plus the id. extra follows the
    // name and needs its own leading comma.
    static std::string player(int64_t id, float position, const std::string& extra = {})
    {
        return "{\"accountId\":" + std::to_string(id) + ",\"position\":" + std::to_string(position) + ",\"name\":\"P" +
            std::to_string(id) + "\"" + extra + "}";
    }

    void join(const std::vector<std::string>& entries, int zoneId = 3)
    {
        std::string list;
        for (const auto& e : entries)
            list += (list.empty() ? "" : ",") + e;
        messages->handle("{\"type\":\"zoneJoined\",\"zoneId\":" + std::to_string(zoneId) + ",\"players\":[" + list +
                         "]}");
    }

    // Frames of dt seconds, the way the lobby runs them.
    void run(float seconds, float dt = 1.0f / 60.0f)
    {
        // The small allowance keeps rounding in the running sum from adding an extra frame.
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            messages->advance(dt);
            players->frame(dt);
        }
    }

    // Sorted by account, so a comparison says who is built but not in which order.
    std::vector<int64_t> builtIds() const
    {
        std::vector<int64_t> ids;
        for (const auto& [id, p] : players->builtPlayers())
            ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Declared ahead of the components that use it, so it is still there when they are destroyed.
    FakeLobby lobby;
    RemotePlayerLayers layers;
    RigLayoutCache rigLayouts;
    std::unique_ptr<RemotePlayers> players;
    std::unique_ptr<LobbyZoneMessages> messages;
    std::vector<Sent> sent;
};

} // namespace zonetest
