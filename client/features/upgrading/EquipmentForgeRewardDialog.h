#pragma once
// The full-screen overlay between a crafting request and its answer: a waiting animation while
// the request is out, then the reveal of one or ten pieces with their halos and a confirm button,
// or removal by its owner after a failure. Game thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "2d/CCNode.h"

namespace cocos2d {
class Sprite;
}

namespace qarn::forge {

struct EquipmentForgeRewardItem {
    int32_t iconId = 0;
    int32_t rankId = 0;
    // 0 turns the reward information tap off.
    int32_t itemTemplateId = 0;
    EquipmentForgeRewardItem() = default;
    EquipmentForgeRewardItem(int32_t icon, int32_t rank, int32_t templateId)
        : iconId(icon)
        , rankId(rank)
        , itemTemplateId(templateId)
    {
    }
};

class EquipmentForgeRewardDialog : public cocos2d::Node {
public:
    // Null for a list of any size but 0, 1 or 10.
    static EquipmentForgeRewardDialog* create(const std::vector<EquipmentForgeRewardItem>& rewards,
                                              std::function<void()> onClosed);

    void presentWaiting();
    // Runs once the waiting animation has ended (at once when it has); once per overlay.
    void finishWaiting(std::function<void()> continuation);
    void setRewardsAndReveal(const std::vector<EquipmentForgeRewardItem>& rewards);
    void clearCloseCallback() { _onClosed = nullptr; }
    void dismiss();

    bool waitingStarted() const { return _waitingStarted; }
    bool waitingAnimationEnded() const { return _waitingAnimationEnded; }
    bool rewardsShown() const { return _rewardsShown; }
    const std::vector<EquipmentForgeRewardItem>& rewards() const { return _rewards; }
    cocos2d::Node* content() const { return _content; }

protected:
    EquipmentForgeRewardDialog() = default;
    ~EquipmentForgeRewardDialog() override = default;
    friend EquipmentForgeRewardDialog* cocos2d::detail::finishCreate<>(EquipmentForgeRewardDialog*, bool);

private:
    bool initWithRewards(const std::vector<EquipmentForgeRewardItem>& rewards, std::function<void()> onClosed);
    void tryFinishWaiting();
    void playReveal();
    void showRewards();
    void addReward(const EquipmentForgeRewardItem& reward, const cocos2d::Vec2& position, bool ten);
    void addConfirmButton();

    std::vector<EquipmentForgeRewardItem> _rewards;
    std::function<void()> _onClosed;
    std::function<void()> _continuation;
    cocos2d::Node* _content = nullptr;
    float _contentScale = 1.0f;
    float _safeHeight = 0.0f;
    bool _waitingStarted = false;
    bool _waitingAnimationEnded = false;
    bool _continuationRegistered = false;
    bool _rewardsShown = false;
    bool _dismissing = false;
};

} // namespace qarn::forge
