/*
 * Holds one treasure, a copy of the profile and four material selections, and draws the panel from
 * them. The picker edits only a pending selection, and confirming copies it into its slot. After
 * that the slots are refreshed before the summary, because the slot refresh can clear selections
 * that the summary counts. While the busy flag is set the picker does not open and a tap beside
 * the panel does not close the dialog. Widgets are raw pointers into the node tree, so they must
 * be nulled when their nodes are removed, and the refresh methods skip those that are null.
 */
#pragma once
// The overlay that raises one treasure's enhancement level with up to four materials of the
// treasure bag: the panel with the level-exp bar and the percent options, the four slots with
// their picker and auto-select, one "pet.equipment.equip" request per press and the staged
// effects played while the server answers. Game thread only.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "features/upgrading/TreasureRules.h"
#include "features/upgrading/TreasureDrawing.h"
#include "network/GameApiClient.h"
#include "records/ApiError.h"
#include "records/CharacterProfile.h"
#include "records/InventoryRecords.h"

namespace cocos2d {
class Label;
class MenuItem;
class ProgressTimer;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
class PageView;
} // namespace ui
} // namespace cocos2d

namespace qarn::ui {
class CollectionSlotVisual;
}

namespace qarn::inventory {

class TreasureEnhanceDialog : public cocos2d::Node {
public:
    // Progress of one enhancement, held through a shared pointer so that other holders can keep it
    // alive apart from the dialog's own reference. The reply fields and the effect fields are
    // separate, so either side can finish first.
    struct EnhancementState {
        int32_t pendingMaterialEffects = 0;
        // While true, refreshMaterialSlots draws the four slots empty but leaves the selections
        // untouched; while false, a selection without a matching material is cleared.
        bool materialsHidden = false;
        bool replyReceived = false;
        bool succeeded = false;
        bool treasureEffectStarted = false;
        bool treasureEffectFinished = false;
        network::CharacterProfile profile;
        network::ApiError error;
    };
    using RequestSender =
        std::function<void(const std::vector<network::EquipmentEnchantMaterial>&, network::ProfileCallback)>;

    static constexpr const char* kWaitingName = "treasure-enhance-server-waiting";

    static TreasureEnhanceDialog* create(const network::CharacterProfile& profile,
                                         const network::CharacterInventoryItem& item, std::function<void()> onClosed,
                                         std::function<void(const network::CharacterProfile&)> onProfileUpdated);

    void present();
    void dismiss();

    std::vector<network::CharacterInventoryItem> compatibleMaterials() const;
    // An empty result means that the selection names nothing usable; refreshMaterialSlots then
    // clears the slot.
    std::optional<network::CharacterInventoryItem> findMaterial(const MaterialSelection& selection) const;
    // The slot is passed because the answer depends on which slot is being edited. The picker
    // lists an item only when this is above zero.
    int32_t availableQuantity(const network::CharacterInventoryItem& item, int slot) const;
    int64_t selectedExperience() const;
    int64_t selectedCoinCost() const;
    void refreshSelectionSummary();
    void refreshMaterialSlots();
    void autoSelectMaterials();
    void submitEnhancement();
    void applyUpdatedProfile(const network::CharacterProfile& newProfile);
    // Writes a slot directly, without the picker's pending step.
    void setSelection(int slot, const MaterialSelection& selection);

    // The picker.
    void openMaterialSelector(int slot);
    void renderMaterialSelector();
    void selectPendingMaterial(int64_t itemId, int32_t templateId);
    void confirmPendingMaterial();
    void closeMaterialSelector();

    void update(float delta) override;
    void onExit() override;

    // Replaces the request to the game server (tests hand in their own).
    void setRequestSender(RequestSender sender) { _requestSender = std::move(sender); }

    const network::CharacterProfile& profile() const { return _profile; }
    const network::CharacterInventoryItem& treasure() const { return _treasure; }
    const MaterialSelections& selections() const { return _selections; }
    const MaterialSelection& pendingSelection() const { return _pendingSelection; }
    int selectorSlot() const { return _selectorSlot; }
    bool busy() const { return _busy; }
    bool closing() const { return _closing; }
    float panelScale() const { return _panelScale; }
    // Hands out shared ownership, so the returned state outlives a later reset of the dialog's
    // pointer. It is null when the dialog holds no state.
    std::shared_ptr<EnhancementState> state() const { return _state; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::Node* content() const { return _content; }
    cocos2d::Node* effectsLayer() const { return _effectsLayer; }
    cocos2d::Node* activeEffects() const { return _activeEffects; }
    cocos2d::ui::Layout* touchBlocker() const { return _touchBlocker; }
    cocos2d::ProgressTimer* expBar() const { return _expBar; }
    cocos2d::Label* expProgressLabel() const { return _expProgressLabel; }
    cocos2d::Label* expValueLabel() const { return _expValueLabel; }
    cocos2d::Label* feeValueLabel() const { return _feeValueLabel; }
    cocos2d::MenuItem* enhanceButton() const { return _enhanceButton; }
    // Returns null for a slot outside 0 to 3, and also for a valid slot whose button could not be
    // built.
    cocos2d::Node* slotHolder(int slot) const { return slot >= 0 && slot < 4 ? _slotHolders[slot] : nullptr; }
    cocos2d::Node* selectorOverlay() const { return _selectorOverlay; }
    cocos2d::ui::PageView* selectorPages() const { return _selectorPages; }
    cocos2d::Node* pageDots() const { return _pageDots; }

protected:
    TreasureEnhanceDialog() = default;
    ~TreasureEnhanceDialog() override;
    // Gives the creation helper access to the protected constructor and destructor, which ordinary
    // callers cannot use.
    friend TreasureEnhanceDialog* cocos2d::detail::finishCreate<>(TreasureEnhanceDialog*, bool);

    bool initWithTreasure(const network::CharacterProfile& profile, const network::CharacterInventoryItem& item,
                          std::function<void()> onClosed,
                          std::function<void(const network::CharacterProfile&)> onProfileUpdated);

private:
    void buildDialog();
    void renderContent();
    void renderOptionRows();
    void prepareEnhancementEffects();
    void resetEnhancementEffects();
    void startMaterialEffects();
    void showServerWaiting();
    void clearServerWaiting();
    void finishSuccess();
    void finishFailure();
    void showToast(const std::string& text, int kind, float seconds, float offset);
    void renderDots();
    void forgetContentWidgets();

    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::MenuItem* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                         std::function<void()> callback, cocos2d::Node* parent);

    // A copy made for this dialog; changes to the caller's profile do not show here until a new
    // one is applied.
    network::CharacterProfile _profile;
    network::CharacterInventoryItem _treasure;
    std::function<void()> _onClosed;
    std::function<void(const network::CharacterProfile&)> _onProfileUpdated;
    // The node pointers from here on do not own their nodes; the parent node keeps them alive.
    // They are valid only while the node stays in the tree.
    cocos2d::Node* _panel = nullptr;
    cocos2d::Node* _content = nullptr;
    ui::CollectionSlotVisual* _treasureSlot = nullptr;
    cocos2d::Node* _activeEffects = nullptr;
    cocos2d::Node* _effectsLayer = nullptr;
    std::shared_ptr<EnhancementState> _state;
    RequestSender _requestSender;
    cocos2d::ui::Layout* _touchBlocker = nullptr;
    cocos2d::Node* _selectorOverlay = nullptr;
    cocos2d::Node* _selectorPanel = nullptr;
    cocos2d::ui::PageView* _selectorPages = nullptr;
    cocos2d::Node* _pageDots = nullptr;
    // One entry per slot, with the same index as the holders and buttons. An entry can be empty.
    MaterialSelections _selections;
    // Child nodes of the slot buttons that carry the material picture. Emptying a holder redraws
    // its slot without rebuilding the button and its callback.
    std::array<cocos2d::Node*, 4> _slotHolders{};
    std::array<cocos2d::MenuItem*, 4> _slotButtons{};
    cocos2d::ProgressTimer* _expBar = nullptr;
    cocos2d::Label* _expProgressLabel = nullptr;
    cocos2d::Label* _expValueLabel = nullptr;
    cocos2d::Label* _feeValueLabel = nullptr;
    cocos2d::MenuItem* _enhanceButton = nullptr;
    // The slot being edited, 0 to 3, or -1 while no picker is open.
    int _selectorSlot = -1;
    // The picker's mark. It reaches the slot only through confirmPendingMaterial and is dropped
    // whenever the picker closes.
    MaterialSelection _pendingSelection;
    treasure::DialogImages _textureCache{"Treasure enhance"};
    // Factor from the 520 by 650 design size to the screen, at most 1. The outside-tap test needs
    // it as well as the drawing.
    float _panelScale = 1.0f;
    // Also passed into the summary that decides whether the enhance button is enabled, so
    // refreshSelectionSummary has to run after it changes.
    bool _busy = false;
    bool _closing = false;
};

} // namespace qarn::inventory
