#pragma once
// The modal panel of the bosses of one adventure map: a stamina bar with its purchase and close
// buttons, and up to three boss cards (name, standing rig, drops, clear rewards, stamina cost,
// attempts, attack and sweep). Behind the buttons the battle start, the single sweep with its reward
// grid and the attempt purchase; a map or boss the server reports unavailable closes the dialog with
// a toast on its owner. It hides itself when closed and tells its owner whether the server state
// changed meanwhile; the owner removes it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "records/AdventureRecords.h"
#include "records/BattleRoom.h"
#include "records/ApiError.h"
#include "records/CharacterProfile.h"

namespace cocos2d {
class Sprite;
class Texture2D;
class MenuItemSprite;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::adventure {

class SweepRewardDialog;

// Among the enabled modes with a positive id, the first of the smallest sortOrder; null when none.
const network::AdventureStageMode* primaryMode(const network::AdventureMapStage& stage);
// Enabled, unlocked and with a primary mode.
bool bossAttackAllowed(const network::AdventureMapStage& stage);
// A primary mode, the stage and the mode cleared, and the mode's best stars above 0.
bool bossSweepShown(const network::AdventureMapStage& stage);
// The codes that close the boss dialog rather than only show a toast.
bool isUnavailableError(const network::ApiError& error);

class BossStageDialog : public cocos2d::Node {
public:
    static constexpr const char* kAttemptPurchaseName = "attempt-purchase-confirm";
    static constexpr const char* kWaitingAnimationPath = "/assets/ani/5801.bin";

    static BossStageDialog* create(const network::CharacterProfile& profile, int mapId, const std::string& mapName,
                                   const std::vector<network::AdventureMapStage>& stages);
    ~BossStageDialog() override;

    void present(std::function<void(bool)> onClosed);
    void dismiss(bool immediately);
    void refreshResourceValues();
    void refreshFromMap(const network::AdventureMapDetail& detail, bool reportUnavailable);

    // The buttons' operations.
    void handleAttack(int stageId);
    void handleSweep(int stageId);
    void showAttemptPurchase(int stageId);
    void showWaiting();
    void clearWaiting();
    void refreshAfterBattle();
    void showRewards(const std::vector<network::AdventureBattleReward>& rewards);
    void finishWithUnavailable(const std::string& text);

    const std::vector<network::AdventureMapStage>& stages() const { return _bossStages; }
    const network::CharacterProfile& currentProfile() const { return _profile; }
    const std::string& mapName() const { return _mapName; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::Node* cardsNode() const { return _cardsNode; }
    cocos2d::Node* waitingOverlay() const { return _waitingOverlay; }
    SweepRewardDialog* rewardDialog() const { return _rewardDialog; }
    float panelScale() const { return _panelScale; }
    bool actionInFlight() const { return _actionInFlight; }
    bool purchaseInFlight() const { return _purchaseInFlight; }
    bool refreshNeeded() const { return _refreshNeeded; }

private:
    bool initWithStage(const network::CharacterProfile& profile, int mapId, const std::string& mapName,
                       const std::vector<network::AdventureMapStage>& stages);
    void buildDialog();
    void rebuildCards();
    void buildCard(const network::AdventureMapStage& stage, int index, int count);
    void finish();
    void toast(const std::string& text);
    // The insufficient-resource prompt, else closing on an unavailable code, else a toast.
    void failWith(const network::ApiError& error, const std::string& fallback);
    void takeSessionProfile();
    const network::AdventureMapStage* stageById(int stageId) const;

    cocos2d::Texture2D* loadTexture(const std::string& path) const;
    cocos2d::Sprite* createSprite(const std::string& path) const;
    cocos2d::MenuItemSprite* createButton(const std::string& imagePath, const cocos2d::Size& size,
                                          const cocos2d::Vec2& position, std::function<void()> callback,
                                          cocos2d::Node* parent);

    network::CharacterProfile _profile;
    std::vector<network::AdventureMapStage> _bossStages;
    int _mapId = 0;
    std::string _mapName;
    std::function<void(bool)> _onClosed;
    cocos2d::ui::Layout* _backdrop = nullptr;
    cocos2d::Node* _panel = nullptr;
    cocos2d::Node* _cardsNode = nullptr;
    cocos2d::Node* _waitingOverlay = nullptr;
    SweepRewardDialog* _rewardDialog = nullptr;
    uint64_t _rewardSerial = 0;
    float _panelScale = 1.f;
    bool _actionInFlight = false;
    bool _purchaseInFlight = false;
    bool _refreshNeeded = false;
    bool _dismissing = false;
};

} // namespace qarn::adventure

namespace qarn::adventure {
// The armature name of a rig path: its file name without ".pet.bin", or else without ".bin".
std::string rigNameFromPath(const std::string& path);
} // namespace qarn::adventure
