#pragma once
// The duck incubator screen the lobby keeps: the hatch tab (two pet slots) and the fuse tab (six
// duck-card slots), the paged selector, auto selection, single and ten-times operations with their
// confirmation, the waiting overlay, and the chain of animations that ends in the reward popup (or
// the adventure's reward grid for ten). A plain node that hides itself when closed.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "core/TextureRegistry.h"
#include "features/duck-incubator/DuckBatchPlanner.h"
#include "records/CharacterProfile.h"
#include "records/DuckIncubatorRecords.h"

namespace cocos2d {
class Label;
class MenuItem;
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
class PageView;
} // namespace ui
} // namespace cocos2d

namespace qarn::animation {
class AnimationResponseGate;
}

namespace qarn::duck_incubator {

class DuckRewardReveal;

// The rotation of an arrow drawn from `from` to `to`, in degrees.
float hatchArrowRotation(const cocos2d::Vec2& from, const cocos2d::Vec2& to);

class DuckIncubatorDialog : public cocos2d::Node {
public:
    enum class Tab : int { Hatch = 0, Fuse = 1 };

    static constexpr const char* kWaitingName = "duck-incubator-server-waiting";
    static constexpr const char* kSelectorRefreshKey = "duck-incubator-selector-refresh";
    static constexpr const char* kConfirmName = "duck-incubator-confirm";
    static constexpr const char* kSelectorName = "duck-incubator-selector";
    static constexpr const char* kRewardGridName = "duck-incubator-reward-grid";
    static constexpr const char* kAutoSelectName = "duck-auto-select";
    static constexpr const char* kActionName = "duck-action";
    static constexpr const char* kConfirmOkName = "duck-confirm-ok";
    static constexpr int kWaitingZ = 2500;
    static constexpr int kConfirmZ = 2400;
    static constexpr int kRewardRevealZ = 3000;
    static constexpr int kRewardGridZ = 2500;
    static constexpr int kTenTimesVipLevel = 4;

    static DuckIncubatorDialog* create(const network::CharacterProfile& profile);

    void present(std::function<void()> onClosed);
    void dismiss();
    // Off the scene for good (a logout or a kick): a reply waiting on the waiting animation, or
    // still to come, no longer waits for it, so the request state clears and the hold ends.
    void cleanup() override;
    void setProfile(const network::CharacterProfile& profile);
    void setOpenBallMachineCallback(std::function<void()> callback) { openBallMachineCallback = std::move(callback); }
    void setProfileUpdateCallback(std::function<void(const network::CharacterProfile&)> callback)
    {
        profileUpdateCallback = std::move(callback);
    }
    // The auto selection's uniform choice among the best; a randomly seeded engine unless replaced.
    void setRandomSource(std::function<size_t(size_t count)> pick) { randomPick = std::move(pick); }

    // The steps below are public so that the lobby's adapter and the tests drive them as the
    // buttons and touch areas do.
    bool initWithProfile(const network::CharacterProfile& profile);
    void selectTab(Tab t);
    void handleBallMachine();
    int64_t currentCoinCost() const;
    DuckBatchPlan makeBatchPlan() const;
    int32_t rewardIconForItemTemplate(int32_t templateId) const;
    void loadBatchRules();
    void refreshBatchProfile();

    void refreshMaterialSlots();
    void openPetSelector(int slot);
    void closePetSelector();
    void selectSelectorPage(int page);
    void selectPendingMaterialPet(int64_t id);
    void confirmPendingMaterialPet();
    void handleAutoSelect();
    void clearMaterialIds();

    void handleHatchOrFuse();
    void startHatchPreview(bool confirmed);
    void startFusePreview(bool confirmed);
    void showOperationConfirmation(Tab tab, int64_t cost, const DuckBatchPlan& plan);
    void closeOperationConfirmation();
    void handleHatchTen();
    void executeBatch(Tab tab, const DuckBatchPlan& plan);
    void clearHatchPreview();

    // What the screen shows and holds.
    Tab currentTab() const { return tab; }
    const network::CharacterProfile& storedProfile() const { return profile; }
    const network::DuckIncubatorState& rulesState() const { return state; }
    const std::array<int64_t, 2>& petSlots() const { return selectedPetIds; }
    const std::array<int32_t, 6>& cardSlots() const { return selectedCardIds; }
    void setPetSlots(int64_t a, int64_t b) { selectedPetIds = {a, b}; }
    void setCardSlots(const std::array<int32_t, 6>& cards) { selectedCardIds = cards; }
    int selectorPageCountNow() const { return selectorPageCount; }
    int selectorSlotNow() const { return selectorSlot; }
    int64_t pendingSelection() const { return pendingSelectionId; }
    bool isAnimating() const { return animating; }
    bool isRequestInFlight() const { return requestInFlight; }
    bool areRulesLoaded() const { return rulesLoaded; }
    bool isProfileSynced() const { return profileSynced; }
    float panelScale() const { return baseScale; }
    cocos2d::Node* panelNode() const { return panel; }
    cocos2d::Node* resultPreviewNode() const { return resultPreview; }
    cocos2d::Node* selectorDotsNode() const { return selectorDots; }
    cocos2d::ui::PageView* selectorPageView() const { return selectorPages; }
    cocos2d::ui::Layout* confirmationLayer() const { return confirmLayer; }
    cocos2d::Label* costText() const { return costLabel; }
    cocos2d::Label* hintText() const { return hintLabel; }
    cocos2d::MenuItemSprite* actionMenuItem() const { return actionButton; }
    cocos2d::MenuItemSprite* batchMenuItem() const { return batchButton; }
    DuckRewardReveal* openRewardReveal() const { return rewardReveal; }
    // The card templates and counts of the card pages as last rendered.
    const std::vector<std::pair<int32_t, int32_t>>& cardCandidates() const { return lastCardCandidates; }
    const std::vector<int64_t>& petCandidates() const { return lastPetCandidates; }

protected:
    DuckIncubatorDialog() = default;
    ~DuckIncubatorDialog() override;

private:
    void warmTextures();
    void buildDialog();
    void buildTabs();
    void refreshMachineVisuals();
    void refreshCurrency();
    void refreshBatchButton();
    void showServerWaiting();
    void clearServerWaiting();
    cocos2d::Texture2D* loadTexture(const std::string& path) const;
    cocos2d::Sprite* createSprite(const std::string& path) const;
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                               std::function<void()> callback, cocos2d::Node* parent);
    void setMenuTexture(cocos2d::MenuItemSprite* item, cocos2d::Texture2D* texture) const;
    cocos2d::ui::Layout* createTouchArea(const cocos2d::Size& size, const cocos2d::Vec2& centre, int slot);
    void toastAbove(cocos2d::Node* anchor, const std::string& text, bool success);

    void renderMaterialSlot(cocos2d::Node* node, const network::CharacterPet* pet);
    void renderMaterialItemSlot(cocos2d::Node* node, const network::CharacterInventoryItem* item);
    void refreshResultPreview();
    void renderPetSelector();
    void renderDuckCardSelector();
    void renderSelectorPetCard(cocos2d::Node* cell, const network::CharacterPet& pet, float size, bool selected);
    void renderSelectorItemCard(cocos2d::Node* cell, const network::CharacterInventoryItem& item, int32_t count,
                                float size, bool selected);
    void refreshSelectorPageDots();
    template <typename Candidate, typename Render>
    void renderSelectorPages(const std::vector<Candidate>& candidates, const char* emptyCellImage,
                             const std::string& emptyText, Render render);
    int32_t otherCardSlotsHolding(int32_t templateId, int exceptSlot) const;
    size_t pick(size_t count);

    void confirmOrSendSingle(Tab operation, int64_t cost, int64_t expected, bool confirmed);
    void sendSingle(Tab tab, int64_t expectedCost);
    using ReplyHandler = std::function<void(bool ok, const network::DuckIncubatorMutationResult& result,
                                            const network::ApiError& error)>;
    // Marks the request out, shows the waiting overlay, keeps the dialog alive; the callback to send.
    std::function<void(bool, const network::DuckIncubatorMutationResult&, const network::ApiError&)>
    beginRequest(ReplyHandler handler);
    void handleSingleReply(Tab tab, bool ok, const network::DuckIncubatorMutationResult& result,
                           const network::ApiError& error);
    void handleBatchReply(bool ok, const network::DuckIncubatorMutationResult& result,
                          const network::ApiError& error);
    void commitProfile(const network::CharacterProfile& committed);
    void beginHatchAnimation(int32_t rewardIconId);
    void beginFuseAnimation(int32_t rewardIconId);
    void beginAnimation(int32_t rewardIconId, bool fuse);
    void playHatchMaterialEffects();
    void playHatchArrowEffects();
    void playFuseMaterialEffects();
    void playFuseArrowEffects();
    void playHatchResultEffect();
    void showHatchPreviewResult();
    // Plays each animation once and runs `done` on the next frame after the last has ended.
    struct Effect {
        std::string path;
        cocos2d::Size size;
        cocos2d::Vec2 position;
        float rotation = 0;
    };
    void playEffects(const std::vector<Effect>& effects, std::function<void()> done);
    void fadeAnchors(bool fuse);

    network::CharacterProfile profile;
    std::function<void()> onClosed;
    std::function<void()> openBallMachineCallback;
    std::function<void(const network::CharacterProfile&)> profileUpdateCallback;
    cocos2d::ui::Layout* touchLayer = nullptr;
    cocos2d::Node* panel = nullptr;
    cocos2d::Node* machineLayer = nullptr;
    cocos2d::Sprite* machineSprite = nullptr;
    cocos2d::MenuItemSprite* actionButton = nullptr;
    cocos2d::MenuItemSprite* batchButton = nullptr;
    cocos2d::Label* hintLabel = nullptr;
    cocos2d::Label* costLabel = nullptr;
    cocos2d::Node* hatchAnchorA = nullptr;
    cocos2d::Node* hatchAnchorB = nullptr;
    cocos2d::Node* resultNode = nullptr;
    cocos2d::Node* resultPreview = nullptr;
    cocos2d::ui::Layout* confirmLayer = nullptr;
    cocos2d::Sprite* leftArrow = nullptr;
    cocos2d::Sprite* rightArrow = nullptr;
    std::array<cocos2d::ui::Layout*, 2> hatchSlotTouch{};
    std::array<cocos2d::Node*, 6> fuseSlotNodes{};
    std::array<cocos2d::ui::Layout*, 6> fuseSlotTouch{};
    cocos2d::Node* effectLayer = nullptr;
    DuckRewardReveal* rewardReveal = nullptr;
    cocos2d::ui::Layout* waitingLayer = nullptr;
    std::shared_ptr<animation::AnimationResponseGate> responseGate;
    cocos2d::Node* selectorLayer = nullptr;
    cocos2d::ui::PageView* selectorPages = nullptr;
    cocos2d::Node* selectorDots = nullptr;
    std::vector<cocos2d::MenuItemSprite*> tabButtons;
    std::vector<cocos2d::Sprite*> tabLabels;
    std::array<int64_t, 2> selectedPetIds{};
    std::array<int32_t, 6> selectedCardIds{};
    Tab tab = Tab::Hatch;
    int32_t selectorSlot = -1;
    int32_t selectorPage = 0;
    int32_t selectorPageCount = 1;
    int64_t pendingSelectionId = 0;
    int32_t pendingRewardIconId = 0;
    float baseScale = 1.0f;
    bool animating = false;
    bool requestInFlight = false;
    bool rulesLoaded = false;
    bool rulesLoading = false;
    bool profileSynced = true;
    network::DuckIncubatorState state;
    mutable memory::TextureRegistry textures;

    // The single operation's price the open confirmation showed; -1 when none was confirmed.
    int64_t confirmedSingleCost = -1;
    std::function<size_t(size_t)> randomPick;
    // Seeded afresh for each dialog, so the choices differ from one start to the next.
    std::mt19937 randomEngine{std::random_device{}()};
    std::vector<std::pair<int32_t, int32_t>> lastCardCandidates;
    std::vector<int64_t> lastPetCandidates;
};

} // namespace qarn::duck_incubator
