#pragma once
// One short rising line per granted reward ("Nhận 500 Vàng"), emitted 0.18 s apart by a per-scene
// stream node so that the lines form a rising column. The stream removes itself once it has shown
// everything. Game thread only.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "2d/CCNode.h"

namespace qarn::network {
struct AdventureBattleReward;
struct TrialTowerReward;
} // namespace qarn::network

namespace qarn::ui {

class RewardNotification {
public:
    // The line of one reward, or "" when it gives none.
    static std::string message(const std::string& rewardType, int64_t quantity, const std::string& name);
    // Queues one line per reward on the stream of the host's scene (the running scene when the host
    // is in none).
    static void show(cocos2d::Node* host, const std::vector<network::AdventureBattleReward>& rewards);
    static void show(cocos2d::Node* host, const std::vector<network::TrialTowerReward>& rewards);

private:
    static void showRewards(cocos2d::Node* host, const std::vector<std::string>& lines);
};

class RewardStream : public cocos2d::Node {
public:
    static constexpr const char* kNodeName = "__qarn_reward_notifications__";
    static constexpr int kZOrder = 10001;
    static constexpr float kEmitInterval = 0.18f;
    static constexpr const char* kBackgroundPath = "/assets/kernal/9Atlas95.bin";

    CREATE_FUNC(RewardStream);
    // Queues the lines; the first append emits one at once and starts the per-frame update.
    void append(const std::vector<std::string>& lines);
    void update(float dt) override;

    size_t pendingCount() const { return _pendingLines.size(); }

private:
    void emit();

    std::deque<std::string> _pendingLines;
    float _emitCountdown = 0.f;
    bool _started = false;
};

} // namespace qarn::ui
