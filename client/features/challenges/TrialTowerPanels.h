#pragma once
// The tower's three side panels over its dialog: the milestone rewards, the ranking (a row opens
// the inspected character's card) and the mystery battles (a row's attack hands its instance back
// to the dialog). Each shows a copy of the data it was made with and closes at once.
#include <functional>
#include <string>
#include <vector>

#include "records/TrialTowerState.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class MenuItem;
class Sprite;
namespace ui {
class ListView;
class Scale9Sprite;
class Widget;
} // namespace ui
} // namespace cocos2d

namespace qarn::challenge {

// "/assets/icons/<id>.bin" for an empty path; a bare name goes under the icons; slashes forward.
std::string logicalIconPath(const std::string& path, int32_t id);

class TrialTowerPanel : public ui::BaseDialog {
public:
    static constexpr const char* kNodeName = "trial-tower-subdialog";

    void dismiss(const std::function<void()>& callback) override;
    cocos2d::Node* rootNode() const { return root; }
    // The shared set-up; false when the panel cannot be built.
    bool initialize(const cocos2d::Size& size, const std::string& rootName, float maxScale);

protected:
    cocos2d::MenuItem* button(const std::string& image, float width, const cocos2d::Vec2& position,
                              const std::string& name, std::function<void()> action, cocos2d::Node* parent);
    cocos2d::Sprite* image(const std::string& path, float width, const cocos2d::Vec2& position, cocos2d::Node* parent,
                           int z);
    cocos2d::ui::Scale9Sprite* frame(const std::string& image, const cocos2d::Size& size, const cocos2d::Vec2& position,
                                     cocos2d::Node* parent, int z);
    cocos2d::ui::ListView* list(const cocos2d::Size& size, const cocos2d::Vec2& position, const std::string& name,
                                float margin);
    // Runs `action` for a touch that ends within 8 points of where it began; touches go on to the list.
    static void onTap(cocos2d::ui::Widget* widget, std::function<void()> action);

    cocos2d::Node* root = nullptr;
    cocos2d::Size panelSize;
    cocos2d::Vec2 closePosition;
    bool built = false;
    bool dismissing = false;
};

class TrialTowerRewardsDialog : public TrialTowerPanel {
public:
    static TrialTowerRewardsDialog* create(const std::vector<network::TrialTowerMilestone>& milestones);
    void setupUi() override;
    void showItemInfo(const network::TrialTowerReward& reward);

private:
    cocos2d::ui::Widget* createListItem(const network::TrialTowerMilestone& milestone);
    std::vector<network::TrialTowerMilestone> milestones;
};

class TrialTowerRankingDialog : public TrialTowerPanel {
public:
    static TrialTowerRankingDialog* create(int32_t highestFloor, const std::vector<network::TrialTowerRankingEntry>& entries);
    void setupUi() override;
    void inspectCharacter(const network::TrialTowerRankingEntry& entry);
    bool isInspecting() const { return inspecting; }

private:
    cocos2d::ui::Widget* createListItem(const network::TrialTowerRankingEntry& entry);
    bool inspecting = false;
    int32_t highestFloor = 0;
    std::vector<network::TrialTowerRankingEntry> entries;
};

class TrialTowerMysteryDialog : public TrialTowerPanel {
public:
    static TrialTowerMysteryDialog* create(const std::vector<network::TrialTowerMystery>& mysteries,
                                           std::function<void(const std::string&)> challengeCallback);
    void setupUi() override;

private:
    cocos2d::ui::Widget* createListItem(const network::TrialTowerMystery& mystery);
    std::vector<network::TrialTowerMystery> mysteries;
    std::function<void(const std::string&)> challengeCallback;
};

} // namespace qarn::challenge
