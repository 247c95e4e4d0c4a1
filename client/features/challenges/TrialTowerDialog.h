#pragma once
// The trial tower dialog: its frame (panel, portal, side and action buttons, floor and refresh
// labels, mystery badge, back key) and the state it shows, loaded from "trial-tower.state". The
// opponent view, the side panels, the refresh, the battles and the sweeps are the rest of the
// tower; until they land their actions answer that the feature is being finished.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "records/TrialTowerState.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Label;
class Menu;
class MenuItem;
class Sprite;
} // namespace cocos2d

namespace qarn::challenge {

class TrialTowerDialog : public ui::BaseDialog {
public:
    static constexpr const char* kNodeName = "trial-tower-dialog";
    static constexpr const char* kPortalPath = "/assets/ani/60008.bin";

    // Null off the game thread or when a required image is missing.
    static TrialTowerDialog* create();

    void applyState(const network::TrialTowerState& state);
    void loadState();
    void openSideDialog(int index);
    void refreshTower();
    void challenge();
    void sweep();
    void dismiss(const std::function<void()>& callback) override;
    void setBadgeChangedCallback(std::function<void(int32_t)> callback) { onBadgeChanged = std::move(callback); }
    void setClosedCallback(std::function<void()> callback) { onClosed = std::move(callback); }

    // Read by the tests.
    const network::TrialTowerState& currentState() const { return state; }
    cocos2d::Node* panelNode() const { return panel; }
    cocos2d::Label* floorText() const { return floorLabel; }
    cocos2d::Label* freeRefreshText() const { return freeRefreshLabel; }
    cocos2d::Node* mysteryBadgeNode() const { return mysteryBadge; }
    cocos2d::Menu* actions() const { return actionsMenu; }
    bool isClosing() const { return closing; }
    bool requestInFlight() const { return actionInFlight; }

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
    void updateRefreshPrice();
    void notFinished();

    cocos2d::Node* panel = nullptr;
    cocos2d::Node* opponentLayer = nullptr;
    cocos2d::Node* mysteryBadge = nullptr;
    cocos2d::Menu* actionsMenu = nullptr;
    bool uiReady = false;
    bool closing = false;
    bool actionInFlight = false;
    // Cleared by the destructor: replies that come later find no dialog.
    std::shared_ptr<TrialTowerDialog*> liveness;
    network::TrialTowerState state;
    cocos2d::Label* floorLabel = nullptr;
    cocos2d::Label* freeRefreshLabel = nullptr;
    cocos2d::MenuItem* refreshButton = nullptr;
    cocos2d::Sprite* refreshCaption = nullptr;
    cocos2d::Node* refreshPriceNode = nullptr;
    cocos2d::Sprite* refreshDiamond = nullptr;
    cocos2d::Label* refreshPriceLabel = nullptr;
    std::function<void(int32_t)> onBadgeChanged;
    std::function<void()> onClosed;
};

} // namespace qarn::challenge
