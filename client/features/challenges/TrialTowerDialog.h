#pragma once
// The trial tower dialog: the floor reached, the next floor's guard and opponent cards, the free
// refreshes, and the actions refresh, challenge (a floor or a mystery battle), sweep (its popup
// and poll) and the three side panels. The server owns every number: the dialog redraws itself
// from the last state it received and asks again whenever something may have changed.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "records/ApiError.h"
#include "records/BattleRoom.h"
#include "records/TrialTowerState.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Label;
class Menu;
class MenuItem;
class Sprite;
} // namespace cocos2d

namespace qarn::animation {
class AnimationResponseGate;
}

namespace qarn::challenge {

// The mob's rig file and rig name as the tower loads them; an empty path draws no rig.
struct TowerRigSource {
    std::string path;
    std::string rigName;
};
TowerRigSource towerRigSource(const network::TrialTowerMob& mob);

// "hh:mm:ss" of a count of seconds (0 and below show 00:00:00).
std::string towerClock(int64_t seconds);

class TrialTowerDialog : public ui::BaseDialog {
public:
    static constexpr const char* kNodeName = "trial-tower-dialog";
    static constexpr const char* kPortalPath = "/assets/ani/60008.bin";
    static constexpr const char* kWaitingAnimationPath = "/assets/ani/5801.bin";
    static constexpr const char* kRefreshConfirmName = "trial-tower-refresh-confirm";
    static constexpr const char* kSubdialogName = "trial-tower-subdialog";
    static constexpr const char* kSweepPopupName = "trial-tower-sweep-popup";
    static constexpr const char* kWaitingName = "trial-tower-action-waiting";
    static constexpr const char* kSweepPollKey = "tower-sweep-poll";
    static constexpr const char* kSweepCountdownKey = "tower-sweep-countdown";
    static constexpr const char* kFailsafeKey = "tower-action-wait-failsafe";
    static constexpr float kFailsafeSeconds = 5.f;
    static constexpr float kSweepPollSeconds = 15.f;

    // Null off the game thread or when a required image is missing.
    static TrialTowerDialog* create();

    void setBadgeChangedCallback(std::function<void(int32_t)> callback) { badgeChangedCallback = std::move(callback); }
    void setClosedCallback(std::function<void()> callback) { closedCallback = std::move(callback); }

    void loadState();
    void applyState(const network::TrialTowerState& state);
    void renderOpponent();
    void updateRefreshButton();
    void refreshTower();
    void submitRefresh(bool purchase, int32_t expectedPrice, int32_t expectedRunId);
    void challenge();
    void challengeMystery(const std::string& instanceId);
    void openSideDialog(int index);
    void sweep();
    void pollSweep();
    void showSweepPopup();
    void updateSweepPopup();
    std::shared_ptr<animation::AnimationResponseGate> showActionWaiting();
    void finishActionWaiting(const std::shared_ptr<animation::AnimationResponseGate>& gate,
                             std::function<void()> continuation);
    void clearActionWaiting();
    void dismiss(const std::function<void()>& callback) override;

    // Read by the tests.
    const network::TrialTowerState& currentState() const { return state; }
    cocos2d::Node* panelNode() const { return panelRoot; }
    cocos2d::Node* opponentNode() const { return opponentLayer; }
    cocos2d::Label* floorText() const { return floorLabel; }
    cocos2d::Label* freeRefreshText() const { return freeRefreshLabel; }
    cocos2d::Node* mysteryBadgeNode() const { return mysteryBadge; }
    cocos2d::Menu* actions() const { return actionsMenu; }
    cocos2d::MenuItem* refreshItem() const { return refreshButton; }
    bool isClosing() const { return closing; }
    bool requestInFlight() const { return busy; }
    bool pollInFlight() const { return sweepPollInFlight; }
    bool holdsGate() const { return static_cast<bool>(responseGate); }

protected:
    TrialTowerDialog() = default;
    ~TrialTowerDialog() override;
    friend TrialTowerDialog* cocos2d::detail::finishCreate<>(TrialTowerDialog*, bool);

    bool initialize();
    void setupUi() override;
    void onExit() override;
    void onDismissed() override;

private:
    cocos2d::Sprite* image(const std::string& path, float width, const cocos2d::Vec2& position, int z,
                           cocos2d::Node* parent);
    cocos2d::MenuItem* button(const std::string& name, float width, const cocos2d::Vec2& position,
                              std::function<void()> action);
    void buildPortal();
    void buildOpponent();
    bool buildActionButtons();
    cocos2d::Sprite* cardSprite(const std::string& path);
    // Marks a battle or sweep request in flight behind the waiting animation; retains the dialog.
    std::shared_ptr<animation::AnimationResponseGate> beginWaitedRequest();
    void startBattle(bool ok, const network::BattleRoom& room, const network::ApiError& error, int32_t floor,
                     int32_t runId);
    void endSweep(bool instant);

    cocos2d::Node* panelRoot = nullptr;
    cocos2d::Node* opponentLayer = nullptr;
    cocos2d::Node* mysteryBadge = nullptr;
    cocos2d::Menu* actionsMenu = nullptr;
    bool ready = false;
    bool closing = false;
    bool busy = false;
    bool sweepPollInFlight = false;
    cocos2d::Node* waitingOverlay = nullptr;
    std::shared_ptr<animation::AnimationResponseGate> responseGate;
    std::chrono::steady_clock::time_point sweepDeadline;
    network::TrialTowerState state;
    cocos2d::Label* floorLabel = nullptr;
    cocos2d::Label* freeRefreshLabel = nullptr;
    cocos2d::MenuItem* refreshButton = nullptr;
    cocos2d::Sprite* refreshCaption = nullptr;
    cocos2d::Node* refreshPriceNode = nullptr;
    cocos2d::Sprite* refreshDiamondIcon = nullptr;
    cocos2d::Label* refreshPriceLabel = nullptr;
    std::function<void(int32_t)> badgeChangedCallback;
    std::function<void()> closedCallback;
};

} // namespace qarn::challenge
