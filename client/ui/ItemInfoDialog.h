#pragma once
// What an item is: its slot, name, how many the player holds, its description and sell price, and
// a button to where it can be found. An equipment piece or treasure given as a bag item shows the
// inventory's equipment overlay instead. The dialog completes its data from the item template it
// asks for when presented, one request at a time. Game thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "2d/CCNode.h"
#include "records/CharacterProfile.h"
#include "records/InventoryRecords.h"
#include "ui/PopupPresenters.h"

namespace cocos2d {
class Label;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::ui {

class CollectionSlotVisual;

struct ItemInfoData {
    // 0 or less for a currency or other reward without a template.
    int32_t templateId = 0;
    int32_t itemType = 0;
    int32_t rankId = 0;
    // Must not be empty.
    std::string iconPath;
    std::string name;
    std::string description;
    int32_t sellPrice = 0;
    // The owned count, the price row and the collect button.
    bool showOwnedDetails = true;
    // inventoryItem holds an equipment piece or treasure for the equipment overlay.
    bool hasEquipment = false;
    network::CharacterInventoryItem inventoryItem;
    // -1: not counted yet.
    int64_t ownedCount = -1;
};

class ItemInfoDialog : public cocos2d::Node {
public:
    static constexpr const char* kNodeName = "item-info-dialog";

    // The data of a template id as the client knows it: template cache, bag, reward rules.
    static ItemInfoData fromProfile(const network::CharacterProfile& profile, int32_t templateId,
                                    const std::string& name, int32_t rankId, const std::string& iconPath,
                                    const std::string& description);
    // Quantities above 0 of every bag item of the template, stopping at the largest int64.
    static int64_t ownedQuantity(const network::CharacterProfile& profile, int32_t templateId);
    static std::string ownedQuantityText(int64_t count);

    // Null for an empty icon path or when neither the panel nor the equipment overlay can be made.
    static ItemInfoDialog* create(const ItemInfoData& data, std::function<void()> onCollect,
                                  std::function<void()> onClosed);

    // The profile for the owned count, the requests and the equipment overlay; without one the
    // dialog sends nothing.
    void setAdventureSourceProfile(const network::CharacterProfile& profile);
    void present();
    void dismiss();
    void handleCollect();

    const ItemInfoData& data() const { return _data; }
    bool isDismissing() const { return _dismissing; }
    float panelScale() const { return _panelScale; }
    cocos2d::Node* panel() const { return _panel; }
    CollectionSlotVisual* iconSlot() const { return _iconSlot; }

protected:
    ItemInfoDialog() = default;
    ~ItemInfoDialog() override = default;
    friend ItemInfoDialog* cocos2d::detail::finishCreate<>(ItemInfoDialog*, bool);

private:
    bool initWithData(const ItemInfoData& data, std::function<void()> onCollect, std::function<void()> onClosed);
    bool buildDialog();
    void requestTemplateInfo();
    void applyTemplateInfo(const network::ItemTemplateInfo& info);
    void requestAdventureSources();
    void finishWithoutAnimation();

    ItemInfoData _data;
    std::function<void()> _onCollect;
    std::function<void()> _onClosed;
    network::CharacterProfile _sourceProfile;
    bool _hasSourceProfile = false;
    cocos2d::ui::Layout* _touchLayer = nullptr;
    cocos2d::Node* _panel = nullptr;
    CollectionSlotVisual* _iconSlot = nullptr;
    cocos2d::Label* _nameLabel = nullptr;
    cocos2d::Label* _ownedLabel = nullptr;
    cocos2d::Label* _descriptionLabel = nullptr;
    cocos2d::Label* _priceLabel = nullptr;
    EquipmentInfoPopup _equipment;
    bool _hasEquipmentDialog = false;
    float _panelScale = 1.0f;
    bool _dismissing = false;
    bool _sourcesPending = false;
    bool _templatePending = false;
    bool _touchBeganOutside = false;
};

} // namespace qarn::ui
