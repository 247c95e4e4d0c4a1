#pragma once
// The scene that reveals the pets of a draw: an intro, then one pet on a pedestal (single draw), a
// spotlight for each pet new to the collection and a grid of all of them (multi draw), or one
// spotlight that closes the scene (a granted pet). Pet rigs are built in the background, one per
// frame, for the pet on show and the next one. Draw again and the storage expansion go through
// the opener's callbacks. Game thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "2d/CCScene.h"
#include "assets/MaterializedAsset.h"
#include "base/ccTypes.h"
#include "features/ball-machine/RewardDialogOptions.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::ballmachine {

class BallMachineRewardDialog : public cocos2d::Scene {
public:
    using SpinDeliver =
        std::function<void(bool success, const RewardDialogOptions& options, const std::string& message)>;
    using SpinAgain = std::function<void(SpinDeliver deliver)>;
    using StorageDeliver =
        std::function<void(bool success, int32_t petCount, int32_t petCapacity, const std::string& message)>;
    using ExpandPetStorage = std::function<void(StorageDeliver deliver)>;

    enum class RigState : int32_t { Pending = 0, Ready = 1, Failed = 2 };

    static constexpr const char* kPrepareRigsKey = "ball-machine-prepare-reward-rigs";
    static constexpr const char* kStorageConfirmName = "ball-machine-storage-expand-confirm";
    static constexpr float kGroundLine = 134.53381f; // above the bottom edge
    static constexpr float kFallbackWidth = 310.8f;

    // Null when the options are not valid or the scene cannot be built. Callbacks may be empty.
    static BallMachineRewardDialog* createScene(const RewardDialogOptions& options,
                                                std::function<void()> revealClosed = {}, SpinAgain spinAgain = {},
                                                ExpandPetStorage expandPetStorage = {});

    ~BallMachineRewardDialog() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void setOptions(const RewardDialogOptions& options);
    const RewardDialogOptions& currentOptions() const { return options; }
    // Single draw: always the primary reward; otherwise the reward at that (valid) index.
    const PetRewardItem& rewardPetAt(size_t index) const;
    void onSpotlightContinue();
    void dismiss();

    // Rules of the layouts, kept apart from the nodes.
    static std::string getRankBadgeAsset(int32_t rankId, const std::string& rank);
    static std::string getElementAsset(int32_t classId);
    static cocos2d::Color4B rosterNameColor(const std::string& rank);
    // 0 B, 1 A, 2 S; -1 for a rank without an aura.
    static int rankAuraIndex(const PetRewardItem& reward);
    static int64_t storageExpansionPrice(int32_t petCapacity);
    static float contentScaleFor(float safeHeight);

    // What the tests and the openers look at.
    float getContentScale() const { return contentScale; }
    const cocos2d::Size& getDesignSize() const { return designSize; }
    const std::vector<size_t>& getSpotlightOrder() const { return spotlightOrder; }
    const std::vector<size_t>& getRigQueue() const { return rigQueue; }
    size_t getSpotlightCursor() const { return spotlightCursor; }
    RigState rigStateAt(size_t index) const { return index < rigStates.size() ? rigStates[index] : RigState::Pending; }
    size_t getPendingAdvances() const { return pendingAdvances; }
    bool isIntroFinished() const { return introFinished; }
    bool isRevealStarted() const { return revealStarted; }
    bool isClosing() const { return closing; }
    bool isSpinWaiting() const { return spinWaiting; }
    bool isExpansionInFlight() const { return expansionInFlight; }
    cocos2d::Node* getRoot() const { return root; }
    cocos2d::Node* getHeader() const { return header; }
    cocos2d::Node* getSingleContent() const { return singleContent; }
    cocos2d::Node* getSpotlight() const { return spotlight; }
    cocos2d::MenuItemSprite* getContinueButton() const { return continueButton; }
    cocos2d::Node* getRoster() const { return roster; }
    cocos2d::Node* getRosterGrid() const { return rosterGrid; }
    cocos2d::Node* getRosterTitle() const { return rosterTitle; }
    cocos2d::Node* getFooter() const { return footer; }
    cocos2d::Node* getWaitOverlay() const { return waitOverlay; }
    cocos2d::Node* getRigCache() const { return rigCache; }
    cocos2d::Sprite* getRankBadge() const { return rankBadge; }
    cocos2d::Sprite* getElementIcon() const { return elementIcon; }
    cocos2d::Label* getNameLabel() const { return nameLabel; }
    size_t cachedTextureCount() const { return textureCache.size(); }

    // Footer actions, as the buttons run them.
    void onCloseClicked();
    void onDrawAgainClicked();

protected:
    BallMachineRewardDialog() = default;
    bool initWithOptions(const RewardDialogOptions& options, std::function<void()> revealClosed, SpinAgain spinAgain,
                         ExpandPetStorage expandPetStorage);

private:
    struct AnimationAsset {
        assets::MaterializedAsset asset;
        bool ready = false;
    };

    // Sequence.
    void warmTextures();
    void buildDialog();
    void playSpawnAnimation();
    void finishRewardIntro();
    void tryRevealPreparedReward();
    void playEntranceAnimation();
    void advancePreparedSpotlight();
    void revealRosterGrid();

    // Rigs.
    void resetRigPreparation();
    void queueRigPreparation();
    void prepareNextRig(float dt);
    void mountPreparedPet(size_t index, cocos2d::Node* holder, const std::string& name);

    // Layouts.
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                               std::function<void()> action, cocos2d::Node* parent, int z);
    cocos2d::Node* createRankAura(const PetRewardItem& reward, float size);
    bool ensureAnimation(AnimationAsset& member, const std::string& path, std::string* error);
    void buildBackgrounds();
    void buildHeader(const PetRewardItem& reward);
    void buildSingleContent();
    void buildMultiContent();
    void showSpotlightItem(size_t index);
    void addPetSparkles(cocos2d::Node* holder);
    void buildQuoteCard(cocos2d::Node* holder, const PetRewardItem& reward);

    // Draw again and storage.
    void buildFooterActions();
    void onSpinAgainClicked();
    void beginSpinWait();
    void handleSpinAgainResult(bool success, const RewardDialogOptions& result, const std::string& message);
    void completeSpinWaitIfReady();
    void showPetStorageExpansionConfirmation();
    void updateFooterVisibility();

    RewardDialogOptions options;
    std::function<void()> revealClosed;
    SpinAgain spinAgain;
    ExpandPetStorage expandPetStorage;
    cocos2d::Node* root = nullptr;
    cocos2d::Sprite* background = nullptr;
    cocos2d::Node* backgroundLayer = nullptr;
    cocos2d::Node* header = nullptr;
    cocos2d::Node* singleContent = nullptr;
    cocos2d::Node* spotlight = nullptr;
    cocos2d::MenuItemSprite* continueButton = nullptr;
    cocos2d::Node* roster = nullptr;
    cocos2d::Node* rosterTitle = nullptr;
    cocos2d::Node* rosterGrid = nullptr;
    cocos2d::Node* footer = nullptr;
    cocos2d::Node* waitOverlay = nullptr;
    cocos2d::Sprite* rankBadge = nullptr;
    cocos2d::Sprite* elementIcon = nullptr;
    cocos2d::Label* nameLabel = nullptr;
    std::vector<size_t> spotlightOrder;
    size_t spotlightCursor = 0;
    cocos2d::Node* rigCache = nullptr; // retained, never in the scene graph
    std::vector<size_t> rigQueue;
    std::vector<RigState> rigStates;
    bool introFinished = false;
    bool revealStarted = false;
    size_t pendingAdvances = 0;
    std::map<std::string, cocos2d::Texture2D*> textureCache; // retained
    cocos2d::Size designSize;
    float contentScale = 1.0f;
    RewardDialogOptions pendingOptions;
    std::string pendingMessage;
    bool spinWaiting = false;
    bool spinResultReady = false;
    bool spinResultOk = false;
    bool closing = false;
    bool redrawDone = false;
    bool expansionInFlight = false;
    AnimationAsset spawnAnimationAsset;
    AnimationAsset titleAnimationAsset;
    AnimationAsset waitAnimationAsset;
    AnimationAsset auraAssets[3];
};

} // namespace qarn::ballmachine
