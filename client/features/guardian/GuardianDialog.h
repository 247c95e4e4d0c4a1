#pragma once
// The guardian's modal dialog: its rig for the stage, the five stage names, three orbs of which the
// centre one upgrades, the maturity counter, the stars and costs of the next step and the stats
// with their personality bonus. The server decides every upgrade; the dialog keeps its copy of the
// guardian in step with the committed profile and drops replies overtaken by a newer request, an
// exit or a dismissal (request generation). A confirmed upgrade plays a six-step presentation.
// Game thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "assets/MaterializedAsset.h"
#include "records/ApiError.h"
#include "records/CharacterProfile.h"
#include "records/GuardianState.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Label;
class Menu;
class MenuItem;
class MenuItemLabel;
class Sprite;
} // namespace cocos2d
namespace cocostudio {
class Armature;
}
namespace qarn::animation {
class BinAnimationPlayer;
}
namespace qarn::network {
class GameApiClient;
}

namespace qarn::guardian {

inline constexpr int32_t kMaxMaturity = 170;

// The look of an orb: an animation id (may be empty) and the image shown without it.
struct OrbLook {
    std::string animation;
    std::string image;
};
// The lit orb looks by index 0..4.
OrbLook orbLookForLitIndex(int32_t litIndex);
// -1 (no lit orb) below stage progress 2, else (stageProgress - 2) mod 5.
int32_t litOrbIndexForProgress(int32_t stageProgress);

class GuardianDialog : public ui::BaseDialog {
public:
    static constexpr const char* kName = "guardian-dialog";
    static constexpr const char* kPersonalityDialogName = "guardian-personality-dialog";
    static constexpr const char* kReportName = "guardian-upgrade-report";

    // Picks the greeting: a number from 0 to bound - 1.
    using RandomSource = std::function<int32_t(int32_t bound)>;

    // Null when the background, the personality button, its icon, the close button or the rig is
    // missing. `api` null: the process's game API client.
    static GuardianDialog* create(std::function<void()> onClosed, network::GameApiClient* api = nullptr,
                                  RandomSource random = {});

    void setProfile(const network::CharacterProfile& profile);

    void onEnter() override;
    void onExit() override;
    void dismiss(const std::function<void()>& onDismissed) override;
    void setupUi() override;
    void onDismissed() override;

    // For the tests and the lobby: what the dialog shows and knows.
    const network::GuardianState& currentState() const { return _current; }
    bool isSynced() const { return _synced; }
    bool isUnsynced() const { return _unsynced; }
    bool isBusy() const { return _busy; }
    bool isSyncRequired() const { return _syncRequired; }
    int32_t litOrbIndex() const { return _litOrbIndex; }
    int32_t displayedStage() const { return _displayedStage; }
    uint64_t requestGeneration() const { return _generation; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::Node* orb(int32_t slot) const { return slot >= 0 && slot < 3 ? _orbs[slot] : nullptr; }
    cocos2d::MenuItem* orbButton(int32_t index) const { return index >= 0 && index < 3 ? _orbButtons[index] : nullptr; }
    cocos2d::Label* statusLabel() const { return _statusLabel; }
    // The taps of the panel, as its buttons make them.
    void upgradeOrb(int32_t index);
    void openPersonalityPreview();
    void applyState(const network::GuardianState& state);

protected:
    GuardianDialog() = default;
    bool initialize(std::function<void()> onClosed, network::GameApiClient* api, RandomSource random);

    cocos2d::Sprite* sprite(const std::string& name, float width, const cocos2d::Vec2& position, int z,
                            cocos2d::Node* parent = nullptr);
    bool replaceRig(int32_t stage);
    animation::BinAnimationPlayer* animation(const std::string& id);
    void refreshOrbs();
    void refresh();
    void refreshStats();
    bool selectStage(int32_t index);
    void reconcile();
    cocos2d::Node* createOrb(int32_t index, const std::string& animationId, const std::string& image);
    void setOrbVisual(cocos2d::Node* node, const std::string& animationId, const std::string& image, float fade);
    void showUpgradeFailure(const network::ApiError& error, size_t start);
    void showUpgradeReport(const std::string& text);

    // The presentation of a confirmed upgrade, one step after the other.
    void beginConfirmedUpgrade(const network::GuardianState& state);
    void changeOrbAfterRay(int32_t index);
    void finishUpgrade(int32_t index);
    void beginOrbAdvance();
    void finishOrbAdvance();
    void completeUpgrade();

    void endHold();
    network::GameApiClient& api() const { return *_api; }

    network::GameApiClient* _api = nullptr;
    RandomSource _random;
    std::function<void()> _onClosed;
    int64_t _owner = 0;
    network::GuardianState _current;
    network::GuardianState _confirmed;
    int32_t _displayedStage = 0;
    int32_t _displayedProgress = 1;
    int32_t _litOrbIndex = -1;
    bool _synced = false;
    bool _syncRequired = false;
    bool _syncing = false;
    bool _unsynced = false;
    bool _resumeSyncOnEnter = false;
    bool _busy = false;
    bool _closing = false;
    bool _rigReady = false;
    uint64_t _generation = 0;

    cocos2d::Node* _panel = nullptr;
    cocos2d::Node* _rigHost = nullptr;
    cocos2d::Node* _orbsNode = nullptr;
    cocos2d::Menu* _menu = nullptr;
    cocos2d::Node* _orbs[3] = {nullptr, nullptr, nullptr};
    cocos2d::Node* _leavingOrb = nullptr;
    cocos2d::MenuItemLabel* _stageLabels[5] = {};
    cocos2d::MenuItem* _orbButtons[3] = {nullptr, nullptr, nullptr};
    cocos2d::Label* _statNames[5] = {};
    cocos2d::Label* _statValues[5] = {};
    cocos2d::Label* _statBonuses[5] = {};
    cocos2d::Label* _statusLabel = nullptr;
    cocos2d::Label* _heldStarsLabel = nullptr;
    cocos2d::Label* _requiredStarsLabel = nullptr;
    cocos2d::Node* _costsNode = nullptr;
    cocos2d::Node* _costItems = nullptr;
    std::map<std::string, assets::MaterializedAsset> _animationCache;
    cocostudio::Armature* _rig = nullptr;
};

} // namespace qarn::guardian
