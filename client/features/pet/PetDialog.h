#pragma once
// The full-screen pet screen the lobby keeps hidden and paused, and shows again at each opening:
// tab buttons, the header of the selected pet, the selected tab's detail and the roster strip with
// its capacity counter and storage, exchange and handbook buttons. Game thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "core/TextureRegistry.h"
#include "records/ApiError.h"
#include "records/CharacterProfile.h"

namespace cocos2d {
class Label;
class LayerColor;
class ProgressTimer;
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
class ScrollView;
} // namespace ui
} // namespace cocos2d

namespace cocostudio {
class Armature;
}

namespace qarn::pet {

class PetDialog;

// The fill and value text of an experience bar; either is null when it could not be made.
struct ProgressBarView {
    cocos2d::ProgressTimer* bar = nullptr;
    cocos2d::Label* label = nullptr;
};

using SpriteLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;

// The track, the fill from the left and the "current/maximum" text, centred on the position.
ProgressBarView addProgressBar(cocos2d::Node* parent, const cocos2d::Vec2& position, float width, int64_t current,
                               int64_t maximum, const SpriteLoader& sprite, float fontSize, float height);

class PetDialog : public cocos2d::Node {
public:
    enum Tab : int { Attribute = 0, Upgrade = 1, Ascension = 2, Star = 3, Bloodline = 4 };
    static constexpr int kTabCount = 5;
    // The most slots the roster draws: the game data's pet storage holds at most 200 pets, and a
    // larger capacity from the server would only add empty slots.
    static constexpr int kMostRosterSlots = 200;

    // One roster card and the animated frame made for it while it is in view.
    struct RosterStarFrameView {
        cocos2d::Node* card = nullptr;
        cocos2d::Node* frameEffect = nullptr;
        int rankId = 0;
        int titleLevel = 0;
    };

    using ProfileCallback = std::function<void(const network::CharacterProfile&)>;
    using PowerCallback = std::function<void(const network::CharacterProfile&, int64_t change)>;

    static constexpr const char* kNodeName = "pet-dialog";
    static constexpr const char* kRootName = "pet-dialog-root";
    static constexpr const char* kStorageConfirmName = "storage-expand-confirm";
    static constexpr const char* kRefreshDialogName = "refresh-dialog";
    static constexpr const char* kRefreshButtonName = "pet-refresh-open";
    static constexpr const char* kRigPrefix = "pet-rig-";
    static constexpr const char* kLevelUpSound = "/assets/audio/609.bin";
    static constexpr int kSelectRedrawTag = 73101;
    static constexpr int kEquipmentRedrawTag = 1162957382;

    static PetDialog* create(const network::CharacterProfile& profile, ProfileCallback profileCallback);
    ~PetDialog() override;
    // Taken off the scene for good: the experience batch ends with the animations it waited on.
    void cleanup() override;

    void present(ProfileCallback profileCallback, PowerCallback powerCallback);
    void setProfile(const network::CharacterProfile& profile);
    void dismiss();
    void setRuntimeActive(bool active);
    void setOpenHandbookCallback(std::function<void()> callback) { openHandbookCallback = std::move(callback); }
    void setOpenExchangeCallback(std::function<void()> callback) { openExchangeCallback = std::move(callback); }

    void selectTab(Tab tab);
    void selectPet(int64_t petId);
    const network::CharacterPet* selectedPet() const;
    void renderAll();
    void renderDetail();
    void renderHeader();
    void renderRoster();
    void refreshRosterSelection();
    void refreshVisibleRosterStarFrames();
    void renderAttribute(const network::CharacterPet& pet);

    void showStorageExpansionConfirmation();
    void addItemInfoTouch(cocos2d::Node* parent, const cocos2d::Vec2& position, const cocos2d::Size& size,
                          int32_t itemTemplateId, const std::string& name, int32_t rankId);
    void showItemInfo(int32_t itemTemplateId, const std::string& name, int32_t rankId);
    void showSkillInfo(int skillId);
    void showError(const std::string& text);

    // The price of the next 10 slots of a pet storage of that capacity, in diamonds.
    static int64_t storageExpansionPrice(int32_t maxPet);
    static uint64_t featuredRigCount(const network::CharacterProfile& profile, uint64_t limit);
    static bool preloadFeaturedRig(const network::CharacterProfile& profile, uint64_t index, uint64_t limit);

    // Drawing shared by the tabs.
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                               std::function<void()> callback, cocos2d::Node* parent = nullptr);
    static cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture);
    static void setMenuTexture(cocos2d::MenuItemSprite* item, cocos2d::Texture2D* texture);
    cocos2d::Label* addLabel(cocos2d::Node* parent, const std::string& text, float fontSize,
                             const cocos2d::Vec2& position, const cocos2d::Color4B& colour);
    static std::string imagePath(const std::string& name);
    static std::string iconPath(int id);
    static std::string formatInt(const char* format, long long value);
    static std::string elementBadge(int classId);
    static std::string rankBadge(const std::string& rank);
    static std::string skillFrame(const std::string& rank);
    static std::string passiveSkillFrame(int category);
    static cocostudio::Armature* createPetArmature(const network::CharacterPet& pet, std::string* error);
    static std::string petOrigin(int templateId, const std::string& fallback);

    const network::CharacterProfile& currentProfile() const { return profile; }
    Tab currentTab() const { return selectedTab; }
    int64_t currentPetId() const { return selectedPetId; }
    cocos2d::Node* panelNode() const { return panel; }
    cocos2d::Node* header() const { return headerLayer; }
    cocos2d::Node* detail() const { return detailLayer; }
    cocos2d::ui::ScrollView* roster() const { return rosterView; }
    cocos2d::Label* capacity() const { return capacityLabel; }
    const std::map<int64_t, cocos2d::ui::Layout*>& cards() const { return rosterCards; }
    cocos2d::Sprite* selectionFrame() const { return selectionMarker; }
    const std::vector<RosterStarFrameView>& starFrames() const { return rosterStarFrames; }
    bool isClosing() const { return closing; }
    bool isBusy() const { return busy; }
    bool storageRequestInFlight() const { return storageExpansionInFlight; }
    bool hasPendingProfile() const { return profilePending; }
    bool hasPendingRoster() const { return rosterPending; }

protected:
    PetDialog() = default;
    bool initWithProfile(const network::CharacterProfile& profile, ProfileCallback profileCallback);

private:
    friend struct PetDialogTestAccess;
    struct AsyncState {
        PetDialog* dialog = nullptr;
    };

    bool buildDialog();
    void buildTabs();
    void buildRoster();
    void styleTabButton(int index, bool selected);
    void preloadLevelUpSound();
    // Whether a request of the screen is out; profiles handed in meanwhile wait for its reply.
    bool requestInFlight() const;
    void applyProfile(const network::CharacterProfile& profile);
    // Applies the newest profile kept back while a request of the screen was out.
    void applyHeldProfile();
    void openExchange();
    void openHandbook();

    // Header parts.
    void addEquipmentSlot(int slot, const network::CharacterPet& pet);
    void openRefreshDialog();
    void openBreakthrough();
    void openTitleAscension();
    template <typename Dialog>
    void openEnhancement(const network::CharacterPet& pet);
    // Seams the growth and equipment tabs fill; until then they have nothing to do.
    void closeFatePopup();
    void cancelPendingPowerReport();
    void cancelEquipmentWaits();
    void flushExpPowerNotification();
    void showEquipmentPicker(int slot);
    void showEquipmentInfo(int slot, int64_t itemId);
    void showTreasureInfo(int slot, int64_t itemId);
    void changeAllEquipment(bool removeAll);

    network::CharacterProfile profile;
    ProfileCallback profileCallback;
    PowerCallback powerCallback;
    std::function<void()> openHandbookCallback;
    std::function<void()> openExchangeCallback;
    cocos2d::LayerColor* backdrop = nullptr;
    cocos2d::ui::Layout* touchBlocker = nullptr;
    cocos2d::Node* panel = nullptr;
    cocos2d::Node* content = nullptr;
    cocos2d::Node* headerLayer = nullptr;
    cocos2d::Node* detailLayer = nullptr;
    cocos2d::Node* fateDialog = nullptr;
    bool fatePreviewMode = false;
    cocos2d::ui::ScrollView* rosterView = nullptr;
    cocos2d::Label* capacityLabel = nullptr;
    std::map<int64_t, cocos2d::ui::Layout*> rosterCards;
    cocos2d::Sprite* selectionMarker = nullptr;
    std::vector<RosterStarFrameView> rosterStarFrames;
    std::vector<cocos2d::MenuItemSprite*> tabButtons;
    std::vector<cocos2d::Sprite*> tabLabels;
    memory::TextureRegistry textureRegistry;
    int64_t selectedPetId = 0;
    Tab selectedTab = Attribute;
    float panelScale = 1.f;
    std::shared_ptr<AsyncState> asyncState;
    bool busy = false;
    bool closing = false;
    bool profilePending = false;
    bool rosterPending = false;
    bool storageExpansionInFlight = false;
    bool expRequestInFlight = false;
    // The newest profile handed in while a request was out, applied once the reply is handled.
    bool heldProfilePending = false;
    network::CharacterProfile heldProfile;
    int64_t pendingExpPowerChange = 0;
    int32_t pendingPetLevelUps = 0;
    bool petLevelUpFeedbackPlaying = false;

    // Upgrade, ascension and star tabs: experience items and their feedback, the enhancement
    // requests and their overlay.
public:
    struct ExpUseRequest {
        int32_t itemTemplateId = 0;
        bool useAll = false;
        int64_t petId = 0;
    };
    static const int32_t ExpItemIds[6];
    static const int32_t ExpItemValues[6];
    static constexpr float PetExpHoldMinimumRepeatInterval = 0.1f;
    static constexpr const char* PetExpPowerNotificationKey = "pet-exp-power-notification";
    static constexpr const char* kAutoSweepLoadingName = "pet-auto-sweep-loading";
    static constexpr const char* kAutoSweepTimeoutKey = "pet-auto-sweep-timeout";
    static constexpr int kExpAnimationTag = 73102;
    static constexpr int kLevelUpBannerTag = 73103;
    static constexpr int kExpHoldTag = 73104;
    static constexpr int kExpCardPressTag = 73105;
    static constexpr int kEnhancementOverlayZ = 200;
    static constexpr int kSweepRewardZ = 2000;

    void renderUpgrade(const network::CharacterPet& pet);
    void renderAscension(const network::CharacterPet& pet);
    void renderStar(const network::CharacterPet& pet);
    int inventoryQuantity(int templateId) const;
    int64_t queuedExpItemUses(int templateId) const;
    bool useExpItem(int templateId, bool useAll);
    bool triggerExpItemUse(int templateId, bool playClick);
    void beginExpItemHold(int templateId);
    void endExpItemHold();
    void processNextExpRequest();
    void handleExpMutation(bool ok, const network::CharacterProfile& reply, const network::ApiError& error);
    void refreshExpItemVisuals(int pressedTemplateId);
    void updateUpgradeProgressVisual(int level, int64_t exp, int64_t expMax);
    void animateExpProgress(int oldLevel, int64_t oldExp, int64_t oldExpMax, int newLevel, int64_t newExp,
                            int64_t newExpMax);
    void finishExpAnimation();
    void enqueuePetLevelUpFeedback(int levels);
    void playNextPetLevelUpFeedback();
    void showPetLevelUpFeedback();
    void scheduleExpPowerNotification();
    void autoSweepAscension();
    void starSelectedPet();
    void ascendSelectedPet();
    void previewPetEnhancement(bool star);
    void completeBreakthrough(const network::CharacterPet& before, const network::CharacterProfile& next);
    void completeTitleAscension(const network::CharacterPet& before, const network::CharacterProfile& next);
    int eligibleDuplicatePetCount(const network::CharacterPet& pet) const;
    // Level 1, no experience, no growth of any path, no fate.
    static bool isPristineDuplicatePet(const network::CharacterPet& pet);

    const std::deque<ExpUseRequest>& expQueue() const { return expUseQueue; }
    bool expInFlight() const { return expRequestInFlight; }
    int32_t heldExpItem() const { return heldExpItemId; }
    bool expAnimating() const { return expAnimationRunning; }
    int64_t pendingExpPower() const { return pendingExpPowerChange; }
    const std::map<int32_t, cocos2d::ui::Layout*>& expCards() const { return expItemCards; }
    const std::map<int32_t, cocos2d::Label*>& expQuantities() const { return expItemQuantityLabels; }
    cocos2d::Label* upgradeLevel() const { return upgradeLevelLabel; }
    cocos2d::ProgressTimer* upgradeBar() const { return upgradeProgressBar; }
    cocos2d::Label* upgradeExp() const { return upgradeExpLabel; }
    int currentAutoSweepSerial() const { return autoSweepSerial; }

private:
    friend struct PetGrowthTestAccess;
    void clearUpgradeViews();
    void expHoldTick(int templateId);
    // Ends the experience batch without drawing: the screen is off the scene.
    void dropExpBatch();
    // The end shared by the four growth steps: the new profile, the redraw and the overlay.
    void showEnhancementResult(const network::CharacterPet& before, const network::CharacterProfile& next,
                               int64_t powerBefore, int mode, bool withSource);
    void finishGrowthBatch();
    // A growth button's caption above its price in coins, red when the profile holds less.
    void decoratePriceButton(cocos2d::MenuItemSprite* button, const std::string& captionPath, int64_t price,
                             const std::string& priceName);

    std::deque<ExpUseRequest> expUseQueue;
    int32_t heldExpItemId = 0;
    int32_t expHoldRepeatCount = 0;
    float expHoldElapsed = 0;
    float expHoldNextUseAt = 0;
    std::map<int32_t, cocos2d::ui::Layout*> expItemCards;
    std::map<int32_t, cocos2d::Label*> expItemQuantityLabels;
    std::map<int32_t, cocos2d::Sprite*> expItemIcons;
    cocos2d::Label* upgradeLevelLabel = nullptr;
    cocos2d::ProgressTimer* upgradeProgressBar = nullptr;
    cocos2d::Label* upgradeExpLabel = nullptr;
    bool expAnimationRunning = false;
    int autoSweepSerial = 0;
    // The power when a breakthrough or title dialog opened; its result is measured against it.
    int64_t handOffPowerBefore = 0;
    bool handOffPowerKept = false;

    // Bloodline tab, equipment picker and changes, upgrade hand-offs, fate popup and preview.
public:
    // Whether the pet wears anything: some worn entry names a template or an item.
    static bool hasEquippedItem(const network::CharacterPet& pet);

    static constexpr const char* kEquipmentPickerName = "equipment-picker";
    static constexpr const char* kTransferConfirmationName = "transfer-confirmation";
    static constexpr const char* kEquipmentWaitingName = "pet-equipment-server-waiting";
    static constexpr const char* kEquipmentInfoName = "equipment-info-dialog";
    static constexpr const char* kEquipmentUpgradeName = "equipment-upgrade-inventory";
    static constexpr const char* kEquipmentEnchantName = "equipment-enchant-dialog";
    static constexpr const char* kGemSocketName = "gem-socket-dialog";
    static constexpr const char* kTreasureEnhanceName = "treasure-enhance-dialog";
    static constexpr const char* kTreasureTrainingName = "treasure-training-dialog";
    static constexpr const char* kFateDialogName = "pet-fate-dialog";
    static constexpr const char* kFateContentName = "pet-fate-dialog-content";
    static constexpr const char* kFatePanelName = "pet-fate-dialog-panel";
    static constexpr const char* kFateActionName = "pet-fate-activation-action";
    static constexpr const char* kFatePreviewName = "handbook-preview-fate";

    // The pieces a worn-piece hand-off may open on.
    enum class Handoff { Enchant, GemSocket, TreasureEnhance, TreasureTraining };

    // Pieces of the slot's kind the pet of that level may wear, in list order.
    static std::vector<const network::CharacterInventoryItem*> equipmentCandidates(
        const network::CharacterProfile& profile, int slot, int32_t petLevel);
    // The first piece of each template of the slot's kind, in list order, repeated to 100 entries.
    static std::vector<const network::CharacterInventoryItem*> equipmentCatalogue(
        const network::CharacterProfile& profile, int slot);
    static const network::CharacterInventoryItem* handoffPiece(const network::CharacterProfile& profile,
                                                               Handoff handoff, int32_t templateId, int64_t itemId);
    static std::string fateIconAsset(const network::CharacterPetFate& fate);

    void removeEquipment(int slot, int64_t itemId);
    void showEquipmentWaiting();
    void clearEquipmentWaiting();
    void applyEquipmentProfile(const network::CharacterProfile& profile, int64_t petId);
    void applyEquipmentProfileSmooth(const network::CharacterProfile& profile, int64_t petId, int64_t powerChange);

    void showEquipmentUpgrade(int templateId, int64_t itemId);
    void showEquipmentEnchantDialog(int templateId, int64_t itemId);
    void showGemSocketDialog(int templateId, int64_t itemId, int socketIndex);
    void showTreasureEnhance(int templateId, int64_t itemId);
    void showTreasureTraining(int templateId, int64_t itemId);

    void renderBloodline(const network::CharacterPet& pet);
    bool fateUsesSupportedRequirements(const network::CharacterPetFate& fate) const;
    bool ownsFateRequirements(const network::CharacterPetFate& fate) const;
    void activateFate(int fateId);
    void showFateDialog(int fateId);
    void closeFateDialog();
    static PetDialog* createFatePreview(const network::CharacterPet& pet, const network::CharacterProfile& profile,
                                        int fateId);

private:
    friend struct PetFatesTestAccess;
    // What a wear request keeps from the picker's build until its answer.
    struct WearRequest {
        int slot = 0;
        int64_t petId = 0;
        int64_t itemId = 0;
        int32_t templateId = 0;
        int64_t wearerId = 0;
    };
    void onWearTapped(const WearRequest& request, cocos2d::Node* picker);
    void showTransferConfirmation(const WearRequest& request, cocos2d::Node* picker);
    // By value: the button that asks may go with the picker before the request is sent.
    void sendWearRequest(WearRequest request);
    void sendEquipmentRequest(int64_t petId, int slot, int32_t templateId, int64_t itemId, int64_t expectedPetId,
                              const std::string& mode);
    void showWornPieceInfo(int slot, int64_t itemId, bool treasure);
    void selectEquipmentProfile(const network::CharacterProfile& profile, int64_t petId);
    // The change is measured from powerBefore, which then takes the new power.
    void refreshAfterHandoff(const network::CharacterProfile& profile, int64_t& powerBefore, bool detailDialog,
                             int32_t templateId, int64_t itemId);
    bool fateTargetMet(int32_t type, int32_t target, const network::CharacterPet* pet, bool previewCollections) const;
    void onFateAnswer(bool ok, const network::CharacterProfile& answer, const std::string& errorText, int64_t petId,
                      int fateId);
};

} // namespace qarn::pet
