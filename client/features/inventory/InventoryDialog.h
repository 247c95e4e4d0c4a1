#pragma once
// The bag screen: a plain node over the lobby (or the pet dialog) that shows one bag of its own
// copy of the character under five tabs, a pooled slot grid on the left and the selected item's
// details and actions on the right. Every change goes to the server; the character that comes back
// is applied with setProfile and handed to the opener. Game thread only.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "2d/CCNode.h"
#include "records/BattleRoom.h"
#include "records/CharacterProfile.h"
#include "ui/DialogTextures.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
class ScrollView;
} // namespace ui
} // namespace cocos2d

namespace qarn::ui {
class CollectionSlotVisual;
}

namespace qarn::animation {
class AnimationResponseGate;
}

namespace qarn::forge {
class EquipmentForgeRewardDialog;
}

namespace qarn::inventory {

struct TabConfig {
    const char* bagType;
    const char* activeCaption;
    const char* inactiveCaption;
};

inline constexpr TabConfig Tabs[5] = {
    {"props", "img90079", "img90083"},    {"equipment", "img90080", "img90084"}, {"treasure", "img90081", "img90085"},
    {"fragment", "img90082", "img90086"}, {"gem", "img90039", "img90040"},
};

// The dialogs of other features the bag opens. Each opener gets the character copy, the item and
// a function that receives every character the dialog produces; it gives the node (autoreleased,
// not on a parent) and how to present it, or a null node when it cannot be made.
struct InventorySubDialog {
    cocos2d::Node* node = nullptr;
    std::function<void()> present;
    std::function<void()> dismiss;
    std::function<void(const network::CharacterProfile&)> setProfile;
};
using ProfileChanged = std::function<void(const network::CharacterProfile&)>;
struct InventorySubDialogs {
    std::function<InventorySubDialog(const network::CharacterProfile&, ProfileChanged)> equipmentSell;
    std::function<InventorySubDialog(const network::CharacterProfile&, const network::CharacterInventoryItem&,
                                     ProfileChanged)>
        equipmentEnchant;
    std::function<InventorySubDialog(const network::CharacterProfile&, const network::CharacterInventoryItem&,
                                     ProfileChanged)>
        treasureEnhance;
    std::function<InventorySubDialog(const network::CharacterProfile&, const network::CharacterInventoryItem&,
                                     ProfileChanged)>
        treasureTraining;
    std::function<InventorySubDialog(const network::CharacterProfile&, const network::CharacterInventoryItem&,
                                     int32_t socketNumber, ProfileChanged)>
        gemSocket;
    // The reset dialog: tab 1 equipment, 2 treasure.
    std::function<InventorySubDialog(const network::CharacterProfile&, int32_t tab, int64_t id, int32_t templateId,
                                     ProfileChanged)>
        refresh;
    // Closes the reward grid the item use opened, as its back key does.
    std::function<void(cocos2d::Node* grid)> dismissRewardGrid;
};
// Filled by the features that own those dialogs; an empty entry shows the pending-feature toast.
InventorySubDialogs& inventorySubDialogs();

class InventoryDialog : public cocos2d::Node {
public:
    static constexpr std::size_t kNoItem = std::numeric_limits<std::size_t>::max();
    static constexpr int kSlotPoolSize = 24;

    struct SlotView {
        cocos2d::ui::Layout* widget = nullptr;
        cocos2d::Sprite* plate = nullptr;
        ui::CollectionSlotVisual* visual = nullptr;
        cocos2d::Sprite* selection = nullptr;
        cocos2d::Sprite* worn = nullptr;
        cocos2d::Sprite* newMark = nullptr;
        int64_t boundCell = -1;
        std::size_t itemIndex = kNoItem;
    };

    static InventoryDialog* create(const network::CharacterProfile& profile, std::function<void()> onClosed);

    void present(std::function<void()> onClosed);
    void dismiss();
    bool dismissTopOverlay();
    // Off the scene for good: a step that waits for an overlay's animation runs now, since the
    // animation never ends.
    void cleanup() override;
    // A sub-dialog removes itself when it closes; its handles go with it.
    void removeChild(cocos2d::Node* child, bool cleanup = true) override;
    void setProfile(const network::CharacterProfile& profile);
    void setProfileUpdateCallback(std::function<void(const network::CharacterProfile&)> callback);
    void focusEquipmentTab();
    bool openEquipmentUpgrade(int32_t templateId, int64_t id, std::function<void()> onClosed, bool previewOnly);

    const network::CharacterInventoryBag* activeBag() const;
    void selectTab(std::size_t index);
    void renderActiveBag(bool preserveScroll);
    void resetListScrollToTop();
    void selectItem(std::size_t index);
    void updateVisibleSlots(bool force);
    void renderDetail();
    static std::string inventoryItemKey(const std::string& bagType, const network::CharacterInventoryItem& item);

    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                               std::function<void()> callback, cocos2d::Node* parent);
    void warmTextureLookup();

    // Launchers of the detail pane's buttons; an index is one into the visible list.
    void showEquipmentSellDialog();
    void showEquipmentEnchantDialog(std::size_t index);
    void showTreasureEnhanceDialog(std::size_t index);
    void showTreasureTrainingDialog(std::size_t index);
    void showGemSocketDialog(const network::CharacterInventoryItem& item, int32_t socketNumber);
    void showGemCombineDialog(const network::CharacterInventoryItem& item);
    void showPendingFeature(cocos2d::Node* anchor);
    void showRefreshDialog(const network::CharacterInventoryItem& item, bool treasure);

    // The equipment upgrade preview over the panel: "upgrade-preview" on the panel root.
    void showUpgradePreview(std::size_t index);
    void playUpgradePreview(std::size_t index, bool automatic);
    std::shared_ptr<animation::AnimationResponseGate> showUpgradeWaiting();
    void clearUpgradeWaiting();
    void playUpgradeEffect(std::size_t index, int oldLevel, int newLevel);
    // min(120, character level): a piece at it shows "--" for its next values.
    int32_t upgradeLevelCap() const;

    // Fragment composition and storage expansion.
    static std::string equipmentNameFromFragment(const network::CharacterProfile& profile,
                                                 const network::CharacterInventoryItem& fragment);
    void showEquipmentFragmentConfirmation(const network::CharacterInventoryItem& item);
    void closeEquipmentFragmentConfirmation();
    void composeEquipmentFragment(const network::CharacterInventoryItem& item);
    void finishCompositionFailure();
    void showStorageExpansionConfirmation();
    static int64_t storageExpansionPrice(int32_t maxSlots);

    // Item use and sale.
    void showItemUseDialog(const network::CharacterInventoryItem& item);
    void useItem(const network::CharacterInventoryItem& item, int32_t quantity, int32_t choiceTemplateId);
    void showItemUseRewards(int32_t templateId, const std::vector<network::AdventureBattleReward>& rewards);
    void showItemSellDialog(const network::CharacterInventoryItem& item);
    void sellItem(const network::CharacterInventoryItem& item, const std::string& bagType, int32_t quantity,
                  int64_t expectedQuantity);

    // What tests and openers read.
    const network::CharacterProfile& character() const { return _character; }
    std::size_t activeTab() const { return _activeTab; }
    std::size_t selectedIndex() const { return _selectedIndex; }
    const std::vector<const network::CharacterInventoryItem*>& visibleItems() const { return _visible; }
    const std::vector<SlotView>& slotViews() const { return _slots; }
    const std::set<std::string>& dialogNewKeys() const { return _newKeys; }
    int cellCount() const { return _cellCount; }
    int rowCount() const { return _rowCount; }
    int firstVisibleRow() const { return _firstVisibleRow; }
    float innerHeight() const { return _innerHeight; }
    cocos2d::ui::ScrollView* list() const { return _list; }
    cocos2d::Label* capacityLabel() const { return _capacityLabel; }
    cocos2d::Node* panelRoot() const { return _panelRoot; }
    cocos2d::Node* detailNode() const { return _detailNode; }
    float panelScale() const { return _panelScale; }
    const std::vector<cocos2d::MenuItemSprite*>& tabButtons() const { return _tabButtons; }
    const std::vector<cocos2d::Sprite*>& tabCaptions() const { return _tabCaptions; }
    cocos2d::ui::Layout* touchBlocker() const { return _touchBlocker; }
    cocos2d::ui::Layout* compositionConfirmation() const { return _compositionConfirmation; }
    forge::EquipmentForgeRewardDialog* compositionRewardDialog() const { return _compositionRewardDialog; }
    bool closed() const { return _closed; }
    bool deferred() const { return _deferred; }
    bool staleWhileHidden() const { return _staleWhileHidden; }
    uint32_t presentationGeneration() const { return _presentationGeneration; }
    bool useInFlight() const { return _useInFlight; }
    bool saleInFlight() const { return _saleInFlight; }
    bool compositionInFlight() const { return _compositionInFlight; }
    bool expansionInFlight() const { return _expansionInFlight; }
    bool upgradeInFlight() const { return _upgradeInFlight; }
    void setUpgradeInFlight(bool inFlight) { _upgradeInFlight = inFlight; }
    const network::CharacterProfile& deferredCharacter() const { return _deferredCharacter; }
    std::size_t cachedTextureCount() const { return _textures.size(); }

protected:
    InventoryDialog() = default;
    ~InventoryDialog() override;
    friend InventoryDialog* cocos2d::detail::finishCreate<>(InventoryDialog*, bool);

    bool initWithProfile(const network::CharacterProfile& profile, std::function<void()> onClosed);

private:
    void buildDialog();
    void buildTabs();
    void buildSlotPool();
    void restyleTabs();
    void bindSlot(SlotView& slot, int64_t cell);
    void trackNewInventoryItems(const network::CharacterProfile& previous, const network::CharacterProfile& next);
    // An answer for an earlier opening, or for a dialog that no longer runs.
    bool answerIsStale(uint32_t generation) const
    {
        return !isRunning() || _closed || generation != _presentationGeneration;
    }
    // A sub-dialog's character, applied when the dialog still runs, then handed to the opener.
    void applyChangedProfile(const network::CharacterProfile& profile);
    void openSubDialog(InventorySubDialog sub, const char* name, int z);
    const network::CharacterInventoryItem* visibleItem(std::size_t index) const;
    void notifyProfileUpdated();
    void completeUpgrade(bool ok, const network::CharacterProfile& profile, const std::string& errorText,
                         const network::CharacterInventoryItem& sent);

    network::CharacterProfile _character;
    network::CharacterProfile _deferredCharacter;
    bool _deferred = false;
    bool _staleWhileHidden = false;
    bool _useInFlight = false;
    bool _saleInFlight = false;
    bool _upgradeInFlight = false;
    bool _compositionInFlight = false;
    bool _expansionInFlight = false;
    bool _closed = false;
    uint32_t _presentationGeneration = 0;
    std::function<void()> _onClosed;
    std::function<void(const network::CharacterProfile&)> _profileUpdated;
    std::function<void()> _upgradeOnClosed;
    InventorySubDialog _sellSubDialog;
    // The other sub-dialogs shown over the bag, in opening order.
    std::vector<InventorySubDialog> _layeredSubDialogs;
    cocos2d::Node* _panelRoot = nullptr;
    float _panelScale = 1.0f;
    cocos2d::ui::Layout* _touchBlocker = nullptr;
    cocos2d::ui::ScrollView* _list = nullptr;
    cocos2d::Node* _detailNode = nullptr;
    cocos2d::ui::Layout* _compositionConfirmation = nullptr;
    forge::EquipmentForgeRewardDialog* _compositionRewardDialog = nullptr;
    // A failed composition's step after the overlay's waiting animation; it holds the bag.
    std::function<void()> _compositionFailureStep;
    cocos2d::Label* _capacityLabel = nullptr;
    std::vector<cocos2d::MenuItemSprite*> _tabButtons;
    std::vector<cocos2d::Sprite*> _tabCaptions;
    // The tab each button stands for, so a tab left out for a missing image shifts no style.
    std::vector<std::size_t> _tabIndices;
    std::vector<const network::CharacterInventoryItem*> _visible;
    std::vector<SlotView> _slots;
    std::set<std::string> _newKeys;
    ui::DialogTextureSet _textures{"Inventory"};
    std::size_t _activeTab = 0;
    std::size_t _selectedIndex = 0;
    int _cellCount = 0;
    int _rowCount = 0;
    int _firstVisibleRow = -1;
    float _innerHeight = 0.0f;
    bool _scrollEventsSuppressed = false;
};

// The order of the active tab over sort entries (key, item). The key is the name's bagSortKey: its
// Vietnamese folding in natural order, as bytes in plain order; it views storage the caller keeps.
// `head` is left 0, or set for every entry of one sort by prepareBagSortEntries.
struct BagSortEntry {
    std::string_view key;
    const network::CharacterInventoryItem* item = nullptr;
    uint64_t head = 0;
};
// Readies entries for one sort without changing their order: the prefix every key shares is dropped
// and each entry's head is the first 8 bytes of what is left, big-endian and zero-padded, so that most
// comparisons are one of two integers.
void prepareBagSortEntries(std::vector<BagSortEntry>& entries);
std::string bagSortKey(const std::string& name);
// The same key, appended to `out`; `folded` is scratch the caller may keep between names.
void appendBagSortKey(std::string& out, std::string& folded, const std::string& name);
bool bagTabLess(std::size_t tab, const BagSortEntry& a, const BagSortEntry& b);
// The items of a bag in the tab's display order.
std::vector<const network::CharacterInventoryItem*> sortBagItems(std::size_t tab,
                                                                  const network::CharacterInventoryBag& bag);

} // namespace qarn::inventory
