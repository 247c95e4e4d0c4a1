#pragma once
// The modal panel of one regular stage of an adventure map: title, stamina cost, daily attempts and
// one row per difficulty with its rewards, drops and buttons (attack, sweep once, sweep N times);
// behind them the battle start, the sweeps with their reward grid and the attempt purchase. It hides
// itself when closed and tells its owner whether the server state changed meanwhile.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "records/AdventureRecords.h"
#include "records/ApiError.h"
#include "records/BattleRoom.h"
#include "records/CharacterProfile.h"
#include "ui/AssetUpdateDialog.h"

namespace cocos2d {
class Sprite;
class Texture2D;
namespace ui {
class Layout;
class ScrollView;
} // namespace ui
} // namespace cocos2d

namespace qarn::animation {
class AnimationResponseGate;
}

namespace qarn::adventure {

class SweepRewardDialog;

// One difficulty row of the stage dialog.
struct DifficultyConfig {
    int tier = 0;
    std::string rowBackground;
    std::string difficultyLabel;
    bool cleared = false;
    int32_t bestStars = 0;
    int64_t experience = 0;
    int64_t coins = 0;
    std::string dropCaption;
    std::vector<network::AdventureStageReward> drops;
};

// 1 "easy", 2 "normal", 3 "hard"; 0 for any other text.
int difficultyTier(const std::string& mode);
// The 64-bit sum of max(0, quantity) over the rewards of that reward type.
// What a battle of the mode may grant: its clear rewards, then its first-clear ones while not cleared.
std::vector<network::AdventureStageReward> battleRewards(const network::AdventureStageMode& mode);
// The confirmation of buying more daily attempts of the stage, with its prices and counts.
::AssetUpdateDialog::Content attemptPurchaseContent(const network::AdventureMapStage& stage);
int64_t rewardQuantity(const std::vector<network::AdventureStageReward>& rewards, const std::string& rewardType);

class StageChallengeDialog : public cocos2d::Node {
public:
    static constexpr const char* kAttemptPurchaseName = "attempt-purchase-confirm";
    static constexpr const char* kFailsafeKey = "stage-challenge-wait-failsafe";
    static constexpr const char* kWaitingAnimationPath = "/assets/ani/5801.bin";
    static constexpr float kFailsafeSeconds = 5.f;

    static StageChallengeDialog* create(const network::AdventureMapStage& stage, int mapId,
                                        const std::string& mapName, const network::CharacterProfile& profile);
    ~StageChallengeDialog() override;

    void present(std::function<void(bool)> onClosed);
    void dismiss(bool immediately);
    void setStage(const network::AdventureMapStage& stage, int mapId, const std::string& mapName,
                  const network::CharacterProfile& profile);
    void applyStageRefresh(const network::AdventureMapStage& stage, int mapId, const std::string& mapName,
                           const network::CharacterProfile& profile);
    void applyDeferredStageRefresh();

    // The buttons' operations.
    void handleAttack(int tier);
    void handleSweep(int tier, int count);
    void handleSecretBook();
    void showAttemptPurchase();
    void refreshAfterBattle();
    void showSweepRewardDialog(const std::vector<network::AdventureBattleReward>& rewards);
    void closeSweepRewardDialog();

    // The rows the stage shows, in mode order.
    std::vector<DifficultyConfig> difficultyConfigs() const;
    // What the stamina line reads.
    std::string staminaText() const;
    std::string titleText() const;
    std::string attemptsText() const;
    // The count the multi-sweep button sends.
    int multiSweepCount() const;

    const network::AdventureMapStage& currentStage() const { return _stage; }
    const network::CharacterProfile& currentProfile() const { return _profile; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::Node* rowsContent() const { return _rowsContent; }
    cocos2d::ui::ScrollView* rowsScroll() const { return _rowsScroll; }
    cocos2d::Node* waitingOverlay() const { return _waitingOverlay; }
    SweepRewardDialog* rewardDialog() const { return _rewardDialog; }
    bool actionInFlight() const { return _actionInFlight; }
    bool purchaseInFlight() const { return _purchaseInFlight; }
    bool refreshNeeded() const { return _refreshNeeded; }
    bool pendingRefresh() const { return _pendingRefresh; }
    float panelScale() const { return _panelScale; }

private:
    bool initWith(const network::AdventureMapStage& stage, int mapId, const std::string& mapName,
                  const network::CharacterProfile& profile);
    void buildDialog();
    void renderDifficultyRows();
    void renderRow(const DifficultyConfig& config, int index);
    void finishClose();
    void showSweepWaiting();
    void clearSweepWaiting();
    // The first enabled mode of the tier, or null.
    const network::AdventureStageMode* modeOfTier(int tier) const;
    void toast(const std::string& text, float seconds, float yOffset, int kind = 0);
    void failWith(const network::ApiError& error, const std::string& fallback);
    void takeSessionProfile();

    cocos2d::Texture2D* loadTexture(const std::string& path) const;
    cocos2d::Sprite* createSprite(const std::string& path) const;
    void createImageButton(const std::string& imagePath, float width, const cocos2d::Vec2& position,
                           std::function<void()> callback, cocos2d::Node* parent, const std::string& name = {});

    network::AdventureMapStage _stage;
    int _mapId = 0;
    std::string _mapName;
    network::CharacterProfile _profile;
    std::function<void(bool)> _onClosed;
    cocos2d::ui::Layout* _backdrop = nullptr;
    cocos2d::Node* _panel = nullptr;
    cocos2d::ui::ScrollView* _rowsScroll = nullptr;
    cocos2d::Node* _rowsContent = nullptr;
    float _panelScale = 1.f;
    bool _actionInFlight = false;
    bool _refreshNeeded = false;
    bool _purchaseInFlight = false;
    cocos2d::Node* _waitingOverlay = nullptr;
    std::shared_ptr<animation::AnimationResponseGate> _responseGate;
    SweepRewardDialog* _rewardDialog = nullptr;
    uint64_t _rewardSerial = 0;
    bool _pendingRefresh = false;
    network::AdventureMapStage _pendingStage;
    int _pendingMapId = 0;
    std::string _pendingMapName;
    network::CharacterProfile _pendingProfile;
};

} // namespace qarn::adventure
