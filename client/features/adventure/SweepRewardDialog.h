#pragma once
// The general reward grid: a row of reward slots with their quantities that fly in one after
// another, an optional title image, a close and a confirm button. The stage and boss dialogs show it
// after a sweep; other features open it for their own rewards. It closes once and removes itself.
#include <functional>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "records/BattleRoom.h"

namespace cocos2d::ui {
class Layout;
class ScrollView;
} // namespace cocos2d::ui

namespace qarn::adventure {

class SweepRewardDialog : public cocos2d::Node {
public:
    static constexpr const char* kDefaultTitlePath = "/assets/imgs/img8424.bin";
    static constexpr const char* kTitleName = "sweep-reward-title";
    static constexpr float kStripWidth = 554.f;

    // titlePath is a whole logical path; empty selects the default title.
    static SweepRewardDialog* create(const std::vector<network::AdventureBattleReward>& rewards,
                                     std::function<void()> onClose, bool showTitle, const std::string& titlePath);
    // Once; the buttons close with the animation, callers that replace it close it at once.
    void dismiss(bool immediately);

    // The icon a reward is drawn with; empty: the reward is not shown.
    static std::string rewardAsset(const network::AdventureBattleReward& reward);

    const std::vector<network::AdventureBattleReward>& rewards() const { return _rewards; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::ui::ScrollView* strip() const { return _strip; }
    float panelScale() const { return _panelScale; }
    bool isDismissing() const { return _dismissing; }

private:
    void buildDialog();
    void finish();

    std::vector<network::AdventureBattleReward> _rewards;
    std::function<void()> _onClose;
    cocos2d::ui::Layout* _backdrop = nullptr;
    cocos2d::Node* _panel = nullptr;
    cocos2d::ui::ScrollView* _strip = nullptr;
    float _panelScale = 1.f;
    bool _dismissing = false;
    bool _showTitle = true;
    std::string _titlePath;
};

} // namespace qarn::adventure
