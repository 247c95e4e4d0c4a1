#pragma once
// One cell of a shop page: the offered item in a framed slot, its name, an info button, how often
// it can still be bought today and its price with the currency icon. The card decides nothing: a
// tap on the slot or the price hands its data to the buy callback, the info button to the info
// callback. Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "records/InventoryRecords.h"
#include "ui/UILayout.h"

namespace cocos2d {
class Label;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::ui {

class CollectionSlotVisual;

struct ShopItemData {
    int id = 0;
    int templateId = 0;
    int iconId = 0; // 0 for none
    int itemType = 0;
    std::string name;
    int quantity = 1; // units per purchase
    std::string rank;
    int rankId = 0;
    int dailyLimit = 0; // 0 or less: no limit
    int purchasedToday = 0;
    int64_t price = 0;
    std::string currency; // "coin", "diamond", "clanCoin", "arenaCoin" or "warlordCoin"
    std::string currencyIcon; // a bare image name or a logical path; empty takes the currency's
    std::string detail;
    std::string iconPath; // empty: from the ids
    std::string category; // "pet", "equipment", "props", "treasure"
    int sortOrder = 0;
    int characterLevelRequired = 0;
    int characterLevel = 0; // set by the shop, never below 0
    int clanLevelRequired = 0; // carried; the shop checks it
    bool hasEquipmentPreview = false;
    network::CharacterInventoryItem equipmentPreview;
};

// "/assets/icons/<id>.bin" for an id above 0, else empty.
std::string itemIconPathFromId(int id);
bool isCharacterLevelLocked(const ShopItemData& data);
std::string purchaseStatusText(const ShopItemData& data);
cocos2d::Color4B purchaseStatusColor(const ShopItemData& data);

class ShopItemTemplate : public cocos2d::ui::Layout {
public:
    using TextureLoader = std::function<cocos2d::Texture2D*(const std::string& logicalPath)>;
    using Callback = std::function<void(const ShopItemData&)>;

    static ShopItemTemplate* create(const ShopItemData& data, TextureLoader loadTexture, Callback onBuy,
                                    Callback onInfo);
    bool initWithData(const ShopItemData& data, TextureLoader loadTexture, Callback onBuy, Callback onInfo);
    // New limits, counts or price in place; the name, the currency icon and every position stay.
    void updateData(const ShopItemData& data);
    const ShopItemData& data() const { return _data; }
    // The item's icon: its own path, a pet fragment's pet, its icon id, else its template.
    static std::string resolveIconPath(const ShopItemData& data);

    cocos2d::Label* nameLabel() const { return _nameLabel; }
    cocos2d::Label* statusLabel() const { return _statusLabel; }
    cocos2d::Label* priceLabel() const { return _priceLabel; }
    CollectionSlotVisual* slot() const { return _slot; }
    cocos2d::Sprite* currencySprite() const { return _currencySprite; }

private:
    void buildVisuals();
    void refreshSlot();
    cocos2d::Sprite* sprite(const std::string& path) const;
    cocos2d::ui::Layout* touchArea(const cocos2d::Size& size, const cocos2d::Vec2& centre, int z, bool buy);

    ShopItemData _data;
    TextureLoader _loadTexture;
    Callback _onBuy;
    Callback _onInfo;
    cocos2d::Label* _nameLabel = nullptr;
    cocos2d::Label* _statusLabel = nullptr;
    cocos2d::Label* _priceLabel = nullptr;
    CollectionSlotVisual* _slot = nullptr;
    cocos2d::Sprite* _currencySprite = nullptr;
};

} // namespace qarn::ui
