/*
 * Builds a shop card of fixed size with a name, an item slot, a purchase status and a price, and
 * reports taps to the owner. create() runs initWithData(), which stores the data and callbacks
 * before buildVisuals() makes the nodes. Later changes go through updateData(), which refreshes
 * the slot, status and price text in place. Images come from the loader given to create(), and an
 * image that cannot be loaded is left out. The tap listeners read _data when tapped, so the
 * callbacks receive the values of the latest update.
 */
#include "ui/ShopItemTemplate.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/NodeFit.h"

namespace qarn::ui {
namespace {

// Card layout in points from the lower left corner. The positions written out in buildVisuals()
// assume this size, such as (130, 118) for the centre, so they must change together.
constexpr float kCardWidth = 260.f;
constexpr float kCardHeight = 236.f;
constexpr float kSlotDisplay = 86.f;
constexpr float kPriceCentreX = 130.f;
constexpr float kPriceY = 35.f;
constexpr float kCurrencySize = 32.f;
constexpr float kPriceGap = 6.f;


} // namespace

// An id of 0 or less gives an empty path, which sprite() answers with null.
std::string itemIconPathFromId(int id)
{
    return id > 0 ? assets::iconAssetPath(id) : std::string();
}

bool isCharacterLevelLocked(const ShopItemData& data)
{
    // A requirement of 0 or less never locks; with a requirement of 10, level 9 is locked and
    // level 10 is not.
    return data.characterLevelRequired > 0 && data.characterLevel < data.characterLevelRequired;
}

std::string purchaseStatusText(const ShopItemData& data)
{
    namespace vi = localization::vi;
    // The level lock comes first: a locked item shows the level it needs, not the purchases left.
    if (isCharacterLevelLocked(data))
        return localization::formatText(localization::localVi[vi::kShopLevelRequired], data.characterLevelRequired);
    // No daily limit is shown as 9999. A limit of 5 with 2 bought leaves 3, and with 7 bought
    // leaves 0 rather than a negative count.
    const int left = data.dailyLimit <= 0 ? 9999 : std::max(0, data.dailyLimit - data.purchasedToday);
    return localization::formatText(localization::localVi[vi::kShopPurchasesLeft], left);
}

cocos2d::Color4B purchaseStatusColor(const ShopItemData& data)
{
    return isCharacterLevelLocked(data) ? cocos2d::Color4B(220, 35, 35, 255) : cocos2d::Color4B(235, 140, 20, 255);
}

ShopItemTemplate* ShopItemTemplate::create(const ShopItemData& data, TextureLoader loadTexture, Callback onBuy,
                                           Callback onInfo)
{
    auto* card = new (std::nothrow) ShopItemTemplate();
    if (!card || !card->initWithData(data, std::move(loadTexture), std::move(onBuy), std::move(onInfo))) {
        delete card;
        return nullptr;
    }
    // The caller gets an autoreleased card and must add it to a parent or retain it to keep it.
    card->autorelease();
    return card;
}

bool ShopItemTemplate::initWithData(const ShopItemData& data, TextureLoader loadTexture, Callback onBuy,
                                    Callback onInfo)
{
    if (!Layout::init())
        return false;
    _data = data;
    _loadTexture = std::move(loadTexture);
    _onBuy = std::move(onBuy);
    _onInfo = std::move(onInfo);
    setContentSize(cocos2d::Size(kCardWidth, kCardHeight));
    setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // The card takes no touches itself; only the areas made by touchArea() do.
    setTouchEnabled(false);
    buildVisuals();
    return true;
}

// Null for an empty path, a missing loader or a texture that fails to load, so callers must check
// the result.
cocos2d::Sprite* ShopItemTemplate::sprite(const std::string& path) const
{
    cocos2d::Texture2D* texture = _loadTexture && !path.empty() ? _loadTexture(path) : nullptr;
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// Adds an invisible button centred on the given point; buy selects _onBuy, otherwise a tap goes to
// _onInfo. The click sound plays even if that callback is not set.
cocos2d::ui::Layout* ShopItemTemplate::touchArea(const cocos2d::Size& size, const cocos2d::Vec2& centre, int z,
                                                 bool buy)
{
    auto* area = cocos2d::ui::Layout::create();
    area->setContentSize(size);
    area->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    area->setPosition(centre);
    area->setTouchEnabled(true);
    area->setSwallowTouches(true);
    area->addClickEventListener([this, buy](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        const Callback& callback = buy ? _onBuy : _onInfo;
        if (callback)
            callback(_data);
    });
    addChild(area, z);
    return area;
}

void ShopItemTemplate::buildVisuals()
{
    // Removing the children may free them, so the member pointers are cleared before anything can
    // use them again.
    removeAllChildren();
    _nameLabel = _statusLabel = _priceLabel = nullptr;
    _slot = nullptr;
    _currencySprite = nullptr;

    if (cocos2d::Sprite* background = sprite("/assets/imgs/img9204.bin")) {
        stretch(background, kCardWidth, kCardHeight);
        background->setPosition(cocos2d::Vec2(130, 118));
        addChild(background, 1);
    }
    if ((_nameLabel = createGameLabel(_data.name, 18.f))) {
        _nameLabel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        _nameLabel->setPosition(cocos2d::Vec2(116, 212));
        _nameLabel->setTextColor(cocos2d::Color4B(240, 248, 255, 255));
        _nameLabel->enableOutline(cocos2d::Color4B(45, 75, 110, 255), 2);
        addChild(_nameLabel, 3);
    }
    // The info button exists only together with its icon; its touch area is 3 points larger on
    // each side.
    if (cocos2d::Sprite* info = sprite("/assets/imgs/img9205.bin")) {
        stretch(info, 50.f, 50.f);
        info->setPosition(cocos2d::Vec2(232, 212));
        addChild(info, 4);
        touchArea(cocos2d::Size(56, 56), cocos2d::Vec2(232, 212), 5, false)->setName("shop-item-info");
    }

    // The slot loads its images through this card's sprite(), so it must not be used after the
    // card is gone.
    _slot = CollectionSlotVisual::create(kSlotDisplay, [this](const std::string& path) { return sprite(path); });
    if (_slot) {
        _slot->setPosition(cocos2d::Vec2(130, 134));
        addChild(_slot, 1);
        refreshSlot();
    }
    // Tapping the item picture buys, just like tapping the price.
    touchArea(cocos2d::Size(kSlotDisplay, kSlotDisplay), cocos2d::Vec2(130, 134), 4, true)->setName("shop-item-slot");

    if ((_statusLabel = createGameLabel(purchaseStatusText(_data), 14.5f))) {
        _statusLabel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        _statusLabel->setPosition(cocos2d::Vec2(130, 78));
        _statusLabel->setTextColor(purchaseStatusColor(_data));
        addChild(_statusLabel, 3);
    }

    // Icon, a gap of 6 and the price, centred on x 130.
    _priceLabel = createGameLabel(std::to_string(_data.price), 22.f);
    // With a price 44 wide the group is 32 + 6 + 44 = 82, so left is 89, the icon's centre 105 and
    // the price starts at 127. The width of 40 stands in when the label could not be made.
    const float w = _priceLabel ? _priceLabel->getContentSize().width : 40.f;
    const float left = kPriceCentreX - (kCurrencySize + kPriceGap + w) / 2;
    if ((_currencySprite = sprite(shopCurrencyIconPath(_data.currency, _data.currencyIcon)))) {
        stretch(_currencySprite, kCurrencySize, kCurrencySize);
        _currencySprite->setPosition(cocos2d::Vec2(left + kCurrencySize / 2, kPriceY));
        addChild(_currencySprite, 3);
    }
    if (_priceLabel) {
        // Anchored at its left edge, so a price text changed later grows to the right, away from
        // the icon.
        _priceLabel->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
        _priceLabel->setPosition(cocos2d::Vec2(left + kCurrencySize + kPriceGap, kPriceY));
        _priceLabel->setTextColor(cocos2d::Color4B(85, 60, 45, 255));
        addChild(_priceLabel, 3);
    }
    touchArea(cocos2d::Size(156, 42), cocos2d::Vec2(kPriceCentreX, kPriceY), 5, true)->setName("shop-item-price");

    updateData(_data);
}

void ShopItemTemplate::updateData(const ShopItemData& data)
{
    _data = data;
    refreshSlot();
    if (_statusLabel) {
        _statusLabel->setString(purchaseStatusText(_data));
        _statusLabel->setTextColor(purchaseStatusColor(_data));
    }
    if (_priceLabel)
        _priceLabel->setString(std::to_string(_data.price));
}

void ShopItemTemplate::refreshSlot()
{
    if (!_slot)
        return;
    // The equipment preview is the base when there is one, and the shop's own fields then
    // overwrite the identity, rank and icon. What is not overwritten, such as the level, stays
    // from the preview.
    CollectionSlotData slot = _data.hasEquipmentPreview ? collectionSlotData(_data.equipmentPreview) : CollectionSlotData();
    slot.templateId = _data.templateId;
    slot.itemType = _data.itemType;
    slot.isPet = _data.category == "pet" && _data.itemType == 0;
    slot.rank = _data.rank;
    slot.rankId = _data.rankId;
    slot.iconPath = resolveIconPath(_data);
    // Pets and items of type 1 have at least level 1: 0 becomes 1, while 12 stays.
    if (slot.isPet || _data.itemType == 1)
        slot.level = std::max(1, slot.level);
    // A single item does not set a quantity text.
    if (_data.quantity > 1)
        slot.quantityText = std::to_string(_data.quantity);
    _slot->setData(slot);
}

// An explicit path wins. For item type 7 a template id divisible by 100 comes next, even before
// iconId: 4200 gives icon 42. Otherwise iconId is used if positive, else the template id, so 4250
// without an iconId gives icon 4250.
std::string ShopItemTemplate::resolveIconPath(const ShopItemData& data)
{
    if (!data.iconPath.empty())
        return data.iconPath;
    if (data.itemType == 7 && data.templateId > 0 && data.templateId % 100 == 0)
        return itemIconPathFromId(data.templateId / 100);
    return itemIconPathFromId(data.iconId > 0 ? data.iconId : data.templateId);
}

} // namespace qarn::ui
