#pragma once
// The shop screen: a dimmed backdrop, a panel with a row of tabs, the balance of the shop's
// currency and a horizontally paged grid of item cells, six to a page. Cells are built a few per
// frame and only for the current page and its neighbours; a page shows once it is complete. A cell
// starts the purchase (client checks, the quantity chooser, the request with a request id that a
// retry reuses) or the item information. Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "ShopConfig.h"
#include "core/TextureRegistry.h"
#include "records/ApiError.h"
#include "records/CharacterProfile.h"
#include "records/ShopRecords.h"
#include "records/ShopState.h"

namespace cocos2d {
class Label;
class Menu;
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
class PageView;
} // namespace ui
} // namespace cocos2d

namespace qarn::shop {

class ShopDialog : public cocos2d::Node {
public:
    static ShopDialog* create(const network::CharacterProfile& profile, ShopType type, std::function<void()> onClosed);
    static ShopDialog* createWithConfig(const network::CharacterProfile& profile, ShopConfig config,
                                        std::function<void()> onClosed);
    bool initWithConfig(const network::CharacterProfile& profile, ShopConfig config, std::function<void()> onClosed);

    void present(std::function<void()> onClosed);
    void dismiss();

    void setProfile(const network::CharacterProfile& profile);
    void setShopState(const network::ShopState& state);
    void setShopConfig(ShopConfig next);
    void requestShopState();
    void switchTab(int32_t tabId);

    // The buy and info taps of a cell, and the chooser's confirmation.
    void handleBuyItem(const ui::ShopItemData& item);
    void executePurchase(const ui::ShopItemData& item, int32_t quantity);
    void handleShowItemInfo(const ui::ShopItemData& item);

    const ShopConfig& config() const { return _config; }
    const network::CharacterProfile& profile() const { return _profile; }
    cocos2d::ui::PageView* pageView() const { return _pageView; }
    cocos2d::Label* currencyValueLabel() const { return _currencyValueLabel; }
    cocos2d::Node* root() const { return _root; }
    cocos2d::ui::Layout* overlay() const { return _overlay; }
    int32_t currentTabId() const { return _currentTabId; }
    float dialogScale() const { return _dialogScale; }
    bool closing() const { return _closing; }
    bool purchasing() const { return _purchasing; }
    bool loading() const { return _loading; }
    const std::string& pendingRequestId() const { return _pendingRequestId; }

private:
    void warmTextures();
    void buildDialog();
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                               std::function<void()> callback, cocos2d::Node* parent);
    void resetVisualReferences();
    void buildTabs();
    void buildCurrencyDisplay();
    void refreshCurrencyBalance();
    void populateItems();
    void renderVisiblePages();
    void refreshItemData();
    const ShopTabConfig* currentTab() const;
    void purchaseAnswered(bool ok, const network::ShopPurchaseResult& result, const network::ApiError& error,
                          const ui::ShopItemData& item, int32_t quantity, const std::string& requestId);

    network::CharacterProfile _profile;
    ShopConfig _config;
    std::function<void()> _onClosed;
    cocos2d::ui::Layout* _overlay = nullptr;
    cocos2d::Node* _root = nullptr;
    cocos2d::ui::PageView* _pageView = nullptr;
    cocos2d::Label* _currencyValueLabel = nullptr;
    int32_t _currentTabId = 0;
    std::vector<cocos2d::MenuItemSprite*> _tabButtons;
    std::vector<cocos2d::Node*> _tabCaptions;
    std::vector<cocos2d::Node*> _tabNodes;
    float _dialogScale = 1.f;
    bool _closing = false;
    bool _purchasing = false;
    int32_t _pendingShopItemId = 0;
    int32_t _pendingQuantity = 0;
    std::string _pendingRequestId;
    bool _loading = false;
    int32_t _renderedPage = -1;
    memory::TextureRegistry _textures;
};

// The player's text of a refused purchase.
std::string shopErrorText(const network::ApiError& error);
// A new RFC 4122 version-4 UUID in lower-case hexadecimal.
std::string makePurchaseRequestId();

} // namespace qarn::shop
