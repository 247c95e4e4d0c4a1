/*
 * Draws a shop as a modal panel with tabs, a currency balance and a horizontal page view, and
 * sends purchases to the server. The config and the profile drive the drawing: setShopConfig
 * compares old and new config and redraws as little as it can, and setProfile updates the balance
 * and the level shown to the cells. A tab change goes through switchTab to populateItems, which
 * makes empty pages and schedules renderVisiblePages to fill them a few cells per frame. A
 * purchase runs from handleBuyItem through a quantity dialog to executePurchase, and
 * purchaseAnswered feeds the returned profile and shop state back into the same setters.
 * Dismissing hides the dialog without removing it from its parent, so present can open it again.
 */
#include "ShopDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <unordered_map>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "base/CCConsole.h"
#include "animation/PetHandbook.h"
#include "core/SafeRef.h"
#include "features/pet-details/PetHandbookPreviewDialog.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/ItemInfoDialog.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/NodeFit.h"
#include "ui/UIPageView.h"
#include "ui/UIScale9Sprite.h"
#include "ui/VipGate.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

namespace qarn::shop {
namespace vi = localization::vi;
using cocos2d::Vec2;

namespace {

// An upper limit for the scale; buildDialog goes below it when the panel would not fit the
// viewport.
constexpr float PreferredDialogScale = 1.15f;
constexpr int32_t MaxShopPurchaseQuantity = 9999;
constexpr float kPanelWidth = 870.f;
constexpr float kPanelHeight = 560.f;
constexpr float kPageWidth = 816.f;
constexpr float kPageHeight = 484.f;
// Tied to the position formula in renderVisiblePages, which lays out three columns of two rows. A
// larger number would place cells outside the page unless that formula changes too.
constexpr int kCellsPerPage = 6;
// Spreads the cost of building cells: a full page of 6 takes three frames, and a page with both
// neighbours full takes nine.
constexpr int kCellsPerFrame = 2;
// The widest the balance text may be drawn, in the units of the currency node; longer numbers are
// shrunk to it.
constexpr float kBalanceWidth = 188.f;
// The scheduler key of the render callback. populateItems and dismiss unschedule by this same key,
// so it must stay the same in all places.
const char* const kVisiblePagesKey = "shop-visible-pages";
const char* const kDataLoadingName = "shop-data-loading";
const char* const kPageLoadingName = "shop-page-loading";
// The two icon paths below are compared with a tab's iconPath in buildTabs to give those icons
// their own widths.
const char* const kShopPetIcon = "/assets/imgs/img90093.bin";
const char* const kShopVipIcon = "/assets/imgs/img9992.bin";
const cocos2d::Color3B kSelectedTint(210, 235, 255);

// The position counts through the whole tab, not one page, so the second page starts at
// "shop-item-6". renderVisiblePages looks cells up by this name to learn which ones already exist.
std::string itemNodeName(int position) { return "shop-item-" + std::to_string(position); }

// Both ends belong to the range. These templates need VIP level 1 to buy, and their daily limit is
// counted in single pieces instead of purchases (see handleBuyItem).
bool isVipRestricted(int32_t templateId) { return templateId >= 1016 && templateId <= 1018; }

// Both conditions are needed: an item in the "pet" category with another itemType is counted and
// shown like an ordinary inventory item.
bool isWholePet(const ui::ShopItemData& item) { return item.category == "pet" && item.itemType == 0; }

// The pressed look is the same texture with a tint, so no second image is needed. Two sprites are
// made because the menu item holds both as children and a node can have one parent.
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture)
{
    if (texture == nullptr)
        return nullptr;
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* selected = cocos2d::Sprite::createWithTexture(texture);
    if (normal == nullptr || selected == nullptr)
        return nullptr;
    selected->setColor(kSelectedTint);
    return cocos2d::MenuItemSprite::create(normal, selected);
}

// Returns false for an unknown key and leaves the output untouched, which lets
// buildCurrencyDisplay omit the whole currency box. A negative amount is reported as 0.
bool readCurrencyBalance(const network::CharacterProfile& profile, const std::string& key, int64_t& balance)
{
    int64_t value = 0;
    if (key == "coin" || key == "Coin")
        value = profile.coins;
    else if (key == "diamond" || key == "Diamond")
        value = profile.diamonds;
    else if (key == "clanCoin")
        value = profile.clanCoin;
    else if (key == "arenaCoin")
        value = profile.arenaCoin;
    else if (key == "warlordCoin")
        value = profile.warlordCoin;
    else
        return false;
    balance = std::max<int64_t>(0, value);
    return true;
}

// With strict off, the daily limit, the count bought today and the price are ignored. Those are
// the values an existing cell can take over through updateData, so a difference in them alone
// needs no new cells.
bool sameShopItem(const ui::ShopItemData& x, const ui::ShopItemData& y, bool strict)
{
    if (x.id != y.id || x.templateId != y.templateId || x.iconId != y.iconId || x.itemType != y.itemType ||
        x.name != y.name || x.quantity != y.quantity || x.rank != y.rank || x.rankId != y.rankId)
        return false;
    if (strict && (x.dailyLimit != y.dailyLimit || x.purchasedToday != y.purchasedToday || x.price != y.price))
        return false;
    return x.currency == y.currency && x.currencyIcon == y.currencyIcon && x.detail == y.detail &&
           x.iconPath == y.iconPath && x.category == y.category && x.sortOrder == y.sortOrder &&
           x.characterLevelRequired == y.characterLevelRequired && x.hasEquipmentPreview == y.hasEquipmentPreview &&
           x.equipmentPreview.equipSlot == y.equipmentPreview.equipSlot &&
           x.equipmentPreview.equipmentStats == y.equipmentPreview.equipmentStats &&
           x.clanLevelRequired == y.clanLevelRequired;
}

// Works at three depths for setShopConfig: everything, everything but the live item values, or
// just the shop identity, currency and tabs. Items are compared by position, so the same items in
// another order count as different.
bool sameShopConfig(const ShopConfig& a, const ShopConfig& b, bool strictItems, bool compareItems)
{
    if (a.type != b.type || a.key != b.key || a.currencyKey != b.currencyKey || a.currencyIcon != b.currencyIcon)
        return false;
    // The title is skipped along with the items, so a new title by itself does not count as a
    // change of the tabs.
    if (compareItems && a.title != b.title)
        return false;
    if (a.tabs.size() != b.tabs.size())
        return false;
    for (size_t t = 0; t < a.tabs.size(); ++t) {
        const ShopTabConfig& x = a.tabs[t];
        const ShopTabConfig& y = b.tabs[t];
        if (x.id != y.id || x.label != y.label || x.iconPath != y.iconPath || x.selectedImage != y.selectedImage ||
            x.normalImage != y.normalImage)
            return false;
        if (!compareItems)
            continue;
        if (x.items.size() != y.items.size())
            return false;
        for (size_t i = 0; i < x.items.size(); ++i)
            if (!sameShopItem(x.items[i], y.items[i], strictItems))
                return false;
    }
    return true;
}

// Callers add this label directly to a page. requestShopState relies on that: it finds the texts
// to hide by looking for Label nodes among the direct children of the pages.
cocos2d::Label* pageLabel(const std::string& text)
{
    auto* label = ui::createGameLabel(text, 24);
    if (label == nullptr)
        return nullptr;
    label->setTextColor(cocos2d::Color4B(110, 125, 145, 255));
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(Vec2(kPageWidth / 2, kPageHeight / 2));
    return label;
}

// The size has to be set here because a new Layout has none, and the page view lines its pages up
// by their own widths.
cocos2d::ui::Layout* emptyPage()
{
    auto* page = cocos2d::ui::Layout::create();
    page->setContentSize(cocos2d::Size(kPageWidth, kPageHeight));
    return page;
}

void toast(cocos2d::Node* host, const std::string& text, bool success)
{
    ui::GameNotification::show(host, text,
                               success ? ui::GameNotification::Options(ui::GameNotification::Success, 1.8f)
                                       : ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f));
}

std::string formatText(size_t index, int value) { return localization::formatText(localization::localVi[index], value); }

} // namespace

// Builds a random version 4 UUID as text. executePurchase sends it with a purchase and sends the
// same one again when that purchase is retried.
std::string makePurchaseRequestId()
{
    std::random_device random;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(random() & 0xff);
    // These two lines set the version and variant bits and leave the rest random. A byte 0xab at
    // index 6 becomes 0x0b | 0x40 = 0x4b, and 0xff at index 8 becomes 0x3f | 0x80 = 0xbf.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    // 32 hex digits, 4 hyphens and the closing zero make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Maps the known refusal codes to localized texts and falls back to the error's own message for
// other codes. The table holds indices and not strings, so the text is looked up at the time of
// the call.
std::string shopErrorText(const network::ApiError& error)
{
    static const std::unordered_map<std::string, size_t> texts = {
        {"DAILY_PURCHASE_LIMIT_REACHED", vi::kShopDailyLimitReached},
        {"CHARACTER_LEVEL_REQUIRED", vi::kShopCharacterLevelTooLow},
        {"CLAN_LEVEL_REQUIRED", vi::kShopClanLevelTooLow},
        {"INSUFFICIENT_COIN", vi::kShopNotEnoughCoin},
        {"INSUFFICIENT_DIAMOND", vi::kShopNotEnoughDiamond},
        {"INSUFFICIENT_CLANCOIN", vi::kShopNotEnoughClanCoin},
        {"INSUFFICIENT_ARENACOIN", vi::kShopNotEnoughArenaCoin},
        {"INSUFFICIENT_WARLORDCOIN", vi::kShopNotEnoughWarlordCoin},
    };
    const auto found = texts.find(error.code);
    return found != texts.end() ? localization::localVi[found->second] : error.displayMessage();
}

ShopDialog* ShopDialog::create(const network::CharacterProfile& profile, ShopType type,
                               std::function<void()> onClosed)
{
    return createWithConfig(profile, makeDefaultShopConfig(type, profile), std::move(onClosed));
}

// Follows the cocos2d ownership pattern: the result is autoreleased, so the caller must add it to
// a parent or retain it before the pool is drained. Returns null if allocation or initialization
// fails. The opening animation starts with present, not here.
ShopDialog* ShopDialog::createWithConfig(const network::CharacterProfile& profile, ShopConfig config,
                                         std::function<void()> onClosed)
{
    auto* dialog = new (std::nothrow) ShopDialog();
    if (dialog != nullptr && dialog->initWithConfig(profile, std::move(config), std::move(onClosed))) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool ShopDialog::initWithConfig(const network::CharacterProfile& profile, ShopConfig config,
                                std::function<void()> onClosed)
{
    if (!Node::init())
        return false;
    // Profile and config must be stored before the next calls, since warmTextures and buildDialog
    // read them from the members.
    _profile = profile;
    _config = std::move(config);
    _onClosed = std::move(onClosed);
    warmTextures();
    buildDialog();
    return true;
}

// An empty path gives null without a log line, as optional images may have none. A failed load is
// logged and also gives null, so callers test the result and leave that part of the picture out.
cocos2d::Texture2D* ShopDialog::loadTexture(const std::string& path)
{
    if (path.empty())
        return nullptr;
    std::string error;
    cocos2d::Texture2D* texture = _textures.loadOrGet(path, "main", &error);
    if (texture == nullptr && !error.empty())
        cocos2d::log("ShopDialog asset unavailable (%s): %s", path.c_str(), error.c_str());
    return texture;
}

cocos2d::Sprite* ShopDialog::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture != nullptr ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// Loads the images of the frame, header and tabs before the nodes are built. Results are ignored:
// a missing image is logged by loadTexture and does not stop the dialog from opening.
void ShopDialog::warmTextures()
{
    for (const char* path : {"/assets/imgs/img007.bin", "/assets/imgs/img1356.bin", "/assets/imgs/img9202.bin",
                             "/assets/imgs/img9203.bin", "/assets/imgs/img9204.bin", "/assets/imgs/img9205.bin"})
        loadTexture(path);
    if (!_config.currencyKey.empty()) {
        loadTexture(ui::shopCurrencyIconPath(_config.currencyKey, _config.currencyIcon));
        loadTexture("/assets/imgs/img1216.bin");
    }
    for (const ShopTabConfig& tab : _config.tabs)
        for (const std::string* path : {&tab.iconPath, &tab.selectedImage, &tab.normalImage})
            if (!path->empty())
                loadTexture(*path);
}

// Scales the image to the wanted width, so a 280 wide texture asked for at 140 gets scale 0.5.
// Returns null when the image is missing, and callers must allow for that. Without a parent the
// button goes to _root, which must exist by then.
cocos2d::MenuItemSprite* ShopDialog::createImageButton(const std::string& path, float width, const Vec2& position,
                                                       std::function<void()> callback, cocos2d::Node* parent)
{
    cocos2d::MenuItemSprite* item = makeImageMenuItem(loadTexture(path));
    if (item == nullptr)
        return nullptr;
    if (item->getContentSize().width > 0)
        item->setScale(width / item->getContentSize().width);
    item->setPosition(position);
    item->setCallback([callback = std::move(callback)](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    // Menu items receive touches through a Menu. An existing Menu is used directly; any other
    // parent gets a Menu of its own, moved to zero because cocos2d places a new one at the centre
    // of the window.
    if (auto* menu = dynamic_cast<cocos2d::Menu*>(parent)) {
        menu->addChild(item);
    } else {
        auto* own = cocos2d::Menu::createWithItem(item);
        own->setPosition(Vec2::ZERO);
        (parent != nullptr ? parent : _root)->addChild(own, 20);
    }
    return item;
}

// Forgets the nodes of the previous build. buildDialog calls this before removing the children, so
// no member still points at a node that has been taken away.
void ShopDialog::resetVisualReferences()
{
    _overlay = nullptr;
    _root = nullptr;
    _pageView = nullptr;
    _currencyValueLabel = nullptr;
    _tabButtons.clear();
    _tabCaptions.clear();
    _tabNodes.clear();
}

// Rebuilds the whole dialog from _config and _profile. All children are removed, which includes a
// quantity or item dialog open on top. It ends on the first tab; setShopConfig brings back the
// earlier tab and page where they still apply.
void ShopDialog::buildDialog()
{
    resetVisualReferences();
    removeAllChildren();
    const ui::ViewportLayout viewport = ui::currentViewport();

    _overlay = cocos2d::ui::Layout::create();
    _overlay->setContentSize(viewport.visible.size);
    _overlay->setPosition(viewport.visible.origin);
    _overlay->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    _overlay->setBackGroundColor(cocos2d::Color3B::BLACK);
    _overlay->setBackGroundColorOpacity(170);
    // The overlay takes the touches that no control above it handles, so the scene behind does not
    // react while the shop is open.
    _overlay->setTouchEnabled(true);
    _overlay->setSwallowTouches(true);
    _overlay->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED || _closing || _root == nullptr)
            return;
        // The panel is centred on the origin of _root, and convertToNodeSpace already undoes
        // position and scale, so the unscaled size is right here. A touch closes the shop when
        // both its start and its end lie outside; dragging from the panel to the outside keeps it
        // open.
        const cocos2d::Rect panel(-kPanelWidth / 2, -kPanelHeight / 2, kPanelWidth, kPanelHeight);
        const bool startInside = panel.containsPoint(_root->convertToNodeSpace(_overlay->getTouchBeganPosition()));
        const bool endInside = panel.containsPoint(_root->convertToNodeSpace(_overlay->getTouchEndPosition()));
        if (!startInside && !endInside)
            dismiss();
    });
    addChild(_overlay, 0);

    const cocos2d::Rect& safe = viewport.safe;
    // Picks the largest scale that fits, capped at the preferred one. A safe area of 960 x 540
    // gives 948 / 870 = 1.09 and 508 / 560 = 0.91, so 0.91 is used. The lower bound of 0.1 keeps
    // the scale positive on a tiny area.
    _dialogScale = std::min({PreferredDialogScale, std::max(0.1f, safe.size.width - 12) / kPanelWidth,
                             std::max(0.1f, safe.size.height - 32) / kPanelHeight});
    _root = cocos2d::Node::create();
    _root->setName("shop-dialog-root");
    // Lets the fades in present and dismiss, which act on _root, reach the nodes below it.
    _root->setCascadeOpacityEnabled(true);
    _root->setPosition(Vec2(safe.getMidX(), safe.getMidY() - 30));
    _root->setScale(_dialogScale);
    addChild(_root, 2);

    if (auto* panel = createSprite("/assets/imgs/img007.bin")) {
        ui::stretch(panel, kPanelWidth, kPanelHeight);
        panel->setPosition(Vec2::ZERO);
        _root->addChild(panel, 2);
    }
    if (auto* close = createImageButton("/assets/imgs/img1356.bin", 68, Vec2(427, 270), [this] { dismiss(); }, nullptr))
        close->setName("shop-close");

    // Must be set before buildTabs, which uses it to choose the selected image and the drawing
    // order.
    _currentTabId = _config.tabs.empty() ? 0 : _config.tabs.front().id;
    buildTabs();
    buildCurrencyDisplay();

    _pageView = cocos2d::ui::PageView::create();
    _pageView->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    _pageView->setBounceEnabled(true);
    _pageView->setInertiaScrollEnabled(true);
    _pageView->setScrollBarEnabled(false);
    _pageView->setClippingEnabled(true);
    _pageView->setContentSize(cocos2d::Size(kPageWidth, kPageHeight));
    _pageView->setAnchorPoint(Vec2(0.5f, 0.5f));
    _pageView->setPosition(Vec2(0, 6));
    _root->addChild(_pageView, 5);

    // Comes last because it fills the page view; populateItems does nothing while _pageView is
    // null.
    switchTab(_currentTabId);
}

// Creates one node per tab with a button and a caption. The three lists get one entry per tab,
// null where an image is missing, so that switchTab can use the same index for them and for
// _config.tabs.
void ShopDialog::buildTabs()
{
    for (cocos2d::Node* node : _tabNodes)
        node->removeFromParent();
    _tabButtons.clear();
    _tabCaptions.clear();
    _tabNodes.clear();
    for (size_t i = 0; i < _config.tabs.size(); ++i) {
        const ShopTabConfig& tab = _config.tabs[i];
        const bool selected = tab.id == _currentTabId;
        auto* node = cocos2d::Node::create();
        node->setName("shop-tab-" + std::to_string(i));
        // The selected tab is drawn at 10, above the page view at 5 and the panel at 2. The others
        // at 1 lie behind the panel, so its edge covers their lower part.
        _root->addChild(node, selected ? 10 : 1);
        auto* menu = cocos2d::Menu::create();
        menu->setPosition(Vec2::ZERO);
        node->addChild(menu);
        _tabNodes.push_back(node);

        // Tabs stand 144 apart: the first at x = -338, the second at -194, the third at -50. With
        // the panel's top edge at 280, they stick out above it.
        const Vec2 position(-338 + 144 * static_cast<float>(i), 293);
        const int32_t id = tab.id;
        // The id is captured by value, so the callback does not depend on the ShopTabConfig, which
        // setShopConfig may replace.
        cocos2d::MenuItemSprite* button = createImageButton(selected ? tab.selectedImage : tab.normalImage, 140,
                                                            position, [this, id] { switchTab(id); }, menu);
        if (button != nullptr)
            button->setName("shop-tab-button-" + std::to_string(id));
        _tabButtons.push_back(button);
        cocos2d::Node* caption = nullptr;
        if (button != nullptr) {
            Vec2 offset(-5, -3);
            // An icon is preferred. The text label is used when the tab has no icon path or its
            // image fails to load.
            if (auto* icon = tab.iconPath.empty() ? nullptr : createSprite(tab.iconPath)) {
                float width = 90;
                if (tab.iconPath == kShopPetIcon) {
                    width = 100.8f;
                } else if (tab.iconPath == kShopVipIcon) {
                    width = 64;
                    offset = Vec2(-5, -0.5f);
                }
                ui::fitWidth(icon, width);
                caption = icon;
            } else if (!tab.label.empty()) {
                if (auto* label = ui::createGameLabel(tab.label, 18)) {
                    label->setTextColor(cocos2d::Color4B(255, 240, 200, 255));
                    label->enableOutline(cocos2d::Color4B(40, 25, 10, 220), 2);
                    label->setAnchorPoint(Vec2(0.5f, 0.5f));
                    caption = label;
                }
            }
            if (caption != nullptr) {
                caption->setPosition(position + offset);
                node->addChild(caption, 5);
            }
        }
        _tabCaptions.push_back(caption);
    }
}

// Restyles the existing buttons instead of rebuilding them, so the menu item whose callback is
// running stays alive. The pages are refilled even when the tab is already the current one. An id
// that matches no tab shows the empty page.
void ShopDialog::switchTab(int32_t tabId)
{
    _currentTabId = tabId;
    for (size_t i = 0; i < _config.tabs.size() && i < _tabButtons.size(); ++i) {
        cocos2d::MenuItemSprite* button = _tabButtons[i];
        if (button == nullptr)
            continue;
        const ShopTabConfig& tab = _config.tabs[i];
        const bool selected = tab.id == tabId;
        _tabNodes[i]->setLocalZOrder(selected ? 10 : 1);
        cocos2d::Texture2D* texture = loadTexture(selected ? tab.selectedImage : tab.normalImage);
        if (texture == nullptr)
            continue;
        // setTexture keeps the sprite's old texture rectangle, so it is set as well; otherwise an
        // image of another size would be cut or padded.
        const cocos2d::Rect rect(Vec2::ZERO, texture->getContentSize());
        for (cocos2d::Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
            if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(image)) {
                sprite->setTexture(texture);
                sprite->setTextureRect(rect);
            }
        }
        // The button takes the size of its new image before it is fitted to the width of 140,
        // since the selected and normal images may differ in size.
        button->setContentSize(texture->getContentSize());
        ui::fitWidth(button, 140);
        button->getSelectedImage()->setColor(kSelectedTint);
    }
    populateItems();
}

// Adds the currency box for shops that name a currency the profile has a balance for. In other
// shops _currencyValueLabel stays null, and refreshCurrencyBalance then does nothing.
void ShopDialog::buildCurrencyDisplay()
{
    int64_t balance = 0;
    if (_config.currencyKey.empty() || !readCurrencyBalance(_profile, _config.currencyKey, balance))
        return;
    auto* node = cocos2d::Node::create();
    node->setName("shop-currency");
    node->setPosition(Vec2(105, 298));
    _root->addChild(node, 10);

    if (cocos2d::Texture2D* texture = loadTexture("/assets/imgs/img1216.bin")) {
        const cocos2d::Size size = texture->getContentSize();
        // Keeps 12 units at the left and right ends unstretched, so the background can grow with
        // the number without distorting its ends.
        const cocos2d::Rect caps(12, 0, std::max(0.f, size.width - 24), size.height);
        auto* background = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
            cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(Vec2::ZERO, size)), caps);
        if (background != nullptr) {
            background->setName("shop-currency-background");
            background->setContentSize(size);
            if (size.height > 0)
                background->setScale(44 / size.height);
            node->addChild(background, 0);
        }
    }
    if (auto* icon = createSprite(ui::shopCurrencyIconPath(_config.currencyKey, _config.currencyIcon))) {
        icon->setName("shop-currency-icon");
        ui::fitWidth(icon, 38);
        icon->setPosition(Vec2(24, 0));
        node->addChild(icon, 2);
    }
    _currencyValueLabel = ui::createGameLabel("0", 29);
    if (_currencyValueLabel != nullptr) {
        _currencyValueLabel->setName("shop-currency-value");
        _currencyValueLabel->setTextColor(cocos2d::Color4B::WHITE);
        _currencyValueLabel->enableOutline(cocos2d::Color4B(35, 25, 15, 255), 1);
        _currencyValueLabel->setAnchorPoint(Vec2(0, 0.5f));
        _currencyValueLabel->setPosition(Vec2(51, 0));
        node->addChild(_currencyValueLabel, 2);
    }
    refreshCurrencyBalance();
}

// Writes the balance and fits text and background to each other. It can be called at any time, as
// it returns early when the shop has no currency box.
void ShopDialog::refreshCurrencyBalance()
{
    int64_t balance = 0;
    if (_currencyValueLabel == nullptr || !readCurrencyBalance(_profile, _config.currencyKey, balance))
        return;
    _currencyValueLabel->setString(std::to_string(balance));
    // Back to full size first, so a balance that was shrunk before grows again when the number
    // gets shorter. A text 400 wide is then drawn at 188 / 400 = 0.47.
    _currencyValueLabel->setScale(1);
    const float width = _currencyValueLabel->getContentSize().width;
    if (width > kBalanceWidth)
        _currencyValueLabel->setScale(kBalanceWidth / width);
    // Right edge of the text plus a margin of 12. A text 100 wide starting at x = 51 gives 51 +
    // 100 + 12 = 163, and the background is centred at 81.5.
    const float w =
        _currencyValueLabel->getPositionX() + _currencyValueLabel->getContentSize().width * _currencyValueLabel->getScale() + 12;
    cocos2d::Node* parent = _currencyValueLabel->getParent();
    if (auto* background = parent != nullptr ? parent->getChildByName("shop-currency-background") : nullptr) {
        // The background carries a scale of its own, so the width is divided by it: 163 at scale
        // 0.5 needs a content width of 326.
        if (background->getScaleX() > 0)
            background->setContentSize(cocos2d::Size(w / background->getScaleX(), background->getContentSize().height));
        background->setPosition(Vec2(w / 2, 0));
    }
}

// The pointer leads into _config.tabs and is valid until the config is replaced, so it should not
// be kept across calls. With duplicate ids the first tab wins.
const ShopTabConfig* ShopDialog::currentTab() const
{
    for (const ShopTabConfig& tab : _config.tabs)
        if (tab.id == _currentTabId)
            return &tab;
    return nullptr;
}

// Starts the current tab over at page 0. It creates empty pages and leaves the cells to the
// scheduled callback, so a long list does not stall the frame in which the tab is opened.
void ShopDialog::populateItems()
{
    if (_pageView == nullptr)
        return;
    // Scrolling and the render callback are stopped before the pages are removed, so neither goes
    // on working with the old pages.
    _pageView->stopAutoScroll();
    unschedule(kVisiblePagesKey);
    // Matches no page index, so the next render pass treats its page as new and clears the texture
    // store.
    _renderedPage = -1;
    _pageView->removeAllPages();
    const ShopTabConfig* tab = currentTab();
    // An empty tab still gets one page to carry its text, and nothing is scheduled. The text
    // depends on _loading, which is why requestShopState calls this again after an empty answer.
    if (tab == nullptr || tab->items.empty()) {
        auto* page = emptyPage();
        if (auto* label = pageLabel(localization::localVi[_loading ? vi::kLoadingData : vi::kShopNoData]))
            page->addChild(label);
        _pageView->addPage(page);
        _pageView->setCurrentPageIndex(0);
        return;
    }
    // Rounds up: 13 items give (13 + 5) / 6 = 3 pages, the last with a single cell.
    const int pages = std::max(1, static_cast<int>((tab->items.size() + kCellsPerPage - 1) / kCellsPerPage));
    for (int k = 0; k < pages; ++k)
        _pageView->addPage(emptyPage());
    _pageView->setCurrentPageIndex(0);
    if (auto* label = pageLabel(localization::localVi[vi::kLoadingData])) {
        label->setName(kPageLoadingName);
        _pageView->getItems().at(0)->addChild(label, 100);
    }
    schedule([this](float) { renderVisiblePages(); }, 0, kVisiblePagesKey);
}

// Runs every frame while a tab with items is shown. It fills the current page and its neighbours
// and drops the cells of pages further away, so at most three pages hold cells. Once they are
// complete, a pass just looks up names and builds nothing.
void ShopDialog::renderVisiblePages()
{
    if (_closing || !isVisible() || _pageView == nullptr)
        return;
    const ShopTabConfig* tab = currentTab();
    if (tab == nullptr || tab->items.empty())
        return;
    auto& pages = _pageView->getItems();
    const int pageCount = static_cast<int>(pages.size());
    const int p = static_cast<int>(_pageView->getCurrentPageIndex());
    if (p < 0 || p >= pageCount)
        return;
    // On a change of page, the pages more than one step away lose their cells and are built again
    // when the user comes back. Moving from page 1 to page 2 empties page 0. The texture store is
    // emptied too; cocos2d sprites retain the textures they still draw with.
    if (p != _renderedPage) {
        for (int k = 0; k < pageCount; ++k)
            if (std::abs(k - p) > 1)
                pages.at(k)->removeAllChildren();
        _textures.clear();
        _renderedPage = p;
    }
    const int n = static_cast<int>(tab->items.size());
    int budget = kCellsPerFrame;
    // The current page comes first, so the frame's budget goes to what the user sees before it is
    // spent on the neighbours.
    for (int k : {p, p - 1, p + 1}) {
        if (k < 0 || k >= pageCount)
            continue;
        cocos2d::ui::Widget* page = pages.at(k);
        const int first = kCellsPerPage * k;
        const int last = std::min(n, first + kCellsPerPage);
        for (int i = first; i < last; ++i) {
            // Existing cells are skipped before the budget is touched, so each pass carries on
            // where the last one stopped.
            if (page->getChildByName(itemNodeName(i)) != nullptr)
                continue;
            if (budget <= 0)
                break;
            --budget;
            // Works on a copy because the character's level comes from the profile and is not part
            // of the config. refreshItemData does the same, and both must stay alike.
            ui::ShopItemData item = tab->items[static_cast<size_t>(i)];
            item.characterLevel = std::max(0, _profile.level);
            auto* cell = ui::ShopItemTemplate::create(
                item, [this](const std::string& path) { return loadTexture(path); },
                [this](const ui::ShopItemData& data) { handleBuyItem(data); },
                [this](const ui::ShopItemData& data) { handleShowItemInfo(data); });
            if (cell == nullptr)
                continue;
            const int slot = i % kCellsPerPage;
            cell->setName(itemNodeName(i));
            // Slots fill column by column: slot 0 is top left, slot 1 below it, slot 2 starts the
            // next column. Slot 3 lands at x = 138 + 270 = 408 and y = 363 - 242 = 121.
            cell->setPosition(Vec2(138 + 270 * static_cast<float>(slot / 2), 363 - 242 * static_cast<float>(slot % 2)));
            page->addChild(cell);
        }
        // A page counts as complete when a cell exists for each of its items. Until then the cells
        // already built stay hidden behind the loading text, so the user does not see a page fill
        // up piece by piece.
        bool complete = true;
        for (int i = first; i < last; ++i)
            complete = complete && page->getChildByName(itemNodeName(i)) != nullptr;
        cocos2d::Node* loadingLabel = page->getChildByName(kPageLoadingName);
        if (complete && loadingLabel != nullptr) {
            loadingLabel->removeFromParent();
        } else if (!complete && loadingLabel == nullptr) {
            if (auto* label = pageLabel(localization::localVi[vi::kLoadingData])) {
                label->setName(kPageLoadingName);
                page->addChild(label, 100);
            }
        }
        for (int i = first; i < last; ++i)
            if (cocos2d::Node* cell = page->getChildByName(itemNodeName(i)))
                cell->setVisible(complete);
    }
}

// Updates the cells that exist without rebuilding them, which keeps the page and scroll position.
// Cells are matched by item id, and one whose id is gone from the tab is left as it is. Pages
// without cells need nothing, since they read the new config when rendered.
void ShopDialog::refreshItemData()
{
    const ShopTabConfig* tab = currentTab();
    if (_pageView == nullptr || tab == nullptr)
        return;
    std::unordered_map<int32_t, const ui::ShopItemData*> byId;
    for (const ui::ShopItemData& item : tab->items)
        byId[item.id] = &item;
    for (cocos2d::ui::Widget* page : _pageView->getItems()) {
        for (cocos2d::Node* child : page->getChildren()) {
            auto* cell = dynamic_cast<ui::ShopItemTemplate*>(child);
            if (cell == nullptr)
                continue;
            const auto found = byId.find(cell->data().id);
            if (found == byId.end())
                continue;
            ui::ShopItemData item = *found->second;
            item.characterLevel = std::max(0, _profile.level);
            cell->updateData(item);
        }
    }
}

// Takes over a new config with the smallest redraw that will do: nothing, new values in existing
// cells, new pages for the current tab, or a full rebuild. The comparisons and the remembered tab
// and page must be taken before _config is overwritten.
void ShopDialog::setShopConfig(ShopConfig next)
{
    if (sameShopConfig(_config, next, true, true))
        return;
    const bool onlyLiveValues = sameShopConfig(_config, next, false, true);
    const bool sameTabs = sameShopConfig(_config, next, false, false);
    const bool sameShop = _config.type == next.type && _config.key == next.key;
    const int32_t rememberedTab = _currentTabId;
    const int rememberedPage = _pageView != nullptr ? static_cast<int>(_pageView->getCurrentPageIndex()) : 0;
    _config = std::move(next);

    // The new list may be shorter: page 3 remembered with two pages left gives page 1. An index of
    // -1 becomes 0.
    const auto showRemembered = [this, rememberedPage] {
        const int pages = static_cast<int>(_pageView->getItems().size());
        _pageView->setCurrentPageIndex(std::clamp(rememberedPage, 0, std::max(0, pages - 1)));
    };
    if (onlyLiveValues && _pageView != nullptr) {
        refreshItemData();
        return;
    }
    if (sameTabs && _pageView != nullptr) {
        populateItems();
        showRemembered();
        return;
    }
    // The tabs, currency or shop changed, so stored textures are dropped and loaded anew for the
    // new config before the nodes are built.
    _textures.clear();
    warmTextures();
    buildDialog();
    // For another shop the first tab chosen by buildDialog stands, because a tab id from the old
    // shop means nothing there.
    if (!sameShop || _pageView == nullptr)
        return;
    const bool tabExists = std::any_of(_config.tabs.begin(), _config.tabs.end(),
                                       [&](const ShopTabConfig& tab) { return tab.id == rememberedTab; });
    if (!tabExists)
        return;
    if (rememberedTab != _currentTabId)
        switchTab(rememberedTab);
    showRemembered();
}

void ShopDialog::setShopState(const network::ShopState& state) { setShopConfig(makeShopConfig(state)); }

// The balance is refreshed on each call, the cells just when the level changed, because the level
// is the one profile value copied into them.
void ShopDialog::setProfile(const network::CharacterProfile& profile)
{
    const bool levelChanged = profile.level != _profile.level;
    _profile = profile;
    refreshCurrencyBalance();
    if (levelChanged)
        refreshItemData();
}

// Fetches the shop's state from the server. Does nothing while a request is running, while the
// dialog is closing or without a valid account.
void ShopDialog::requestShopState()
{
    if (_loading || _closing || _profile.accountId <= 0)
        return;
    _loading = true;
    ui::setDataLoading(this, kDataLoadingName, true);
    if (_pageView != nullptr)
        for (cocos2d::ui::Widget* page : _pageView->getItems())
            for (cocos2d::Node* child : page->getChildren())
                if (auto* label = dynamic_cast<cocos2d::Label*>(child)) {
                    // The page texts are hidden while the request runs. A failure shows them again
                    // below; an empty answer replaces them through populateItems.
                    label->setVisible(false);
                }
    memory::SafeRef<ShopDialog> self(this);
    network::GameApiClient::instance().getShopState(
        _profile.accountId, _config.key,
        [self](bool ok, const network::ShopState& state, const network::ApiError& error) {
            ShopDialog* dialog = self.get();
            // Reset before the early return, so that an answer arriving after the dialog was
            // dismissed does not block later requests.
            dialog->_loading = false;
            ui::setDataLoading(dialog, kDataLoadingName, false);
            if (dialog->_closing || !dialog->isRunning())
                return;
            if (ok) {
                dialog->setShopState(state);
                // An empty answer can equal the current config, in which case setShopConfig
                // returns without drawing. This call then replaces the hidden text with the one
                // for no data.
                if (state.items.empty())
                    dialog->populateItems();
                return;
            }
            if (dialog->_pageView != nullptr)
                for (cocos2d::ui::Widget* page : dialog->_pageView->getItems())
                    for (cocos2d::Node* child : page->getChildren())
                        if (auto* label = dynamic_cast<cocos2d::Label*>(child))
                            label->setVisible(true);
            toast(dialog, error.displayMessage(), false);
        },
        false);
}

// Opens the dialog or reopens a dismissed one, starting at the first tab. An empty callback keeps
// the one set earlier. switchTab also schedules the rendering again, which dismiss had stopped.
void ShopDialog::present(std::function<void()> onClosed)
{
    if (onClosed)
        _onClosed = std::move(onClosed);
    _closing = false;
    if (_pageView != nullptr)
        _pageView->stopAutoScroll();
    switchTab(_config.tabs.empty() ? 0 : _config.tabs.front().id);
    setVisible(true);
    if (_overlay != nullptr)
        _overlay->setTouchEnabled(true);
    if (_root != nullptr) {
        // Ends a closing animation that is still running; otherwise its last step would hide the
        // reopened dialog and call _onClosed.
        _root->stopAllActions();
        _root->setScale(_dialogScale * 0.9f);
        _root->setOpacity(0);
        _root->runAction(cocos2d::Spawn::create(
            cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, _dialogScale)), cocos2d::FadeIn::create(0.14f),
            nullptr));
    }
}

// Closes with an animation and then calls _onClosed. _closing makes a second call do nothing and
// also blocks buying, item details and new requests until present clears it.
void ShopDialog::dismiss()
{
    if (_closing)
        return;
    _closing = true;
    unschedule(kVisiblePagesKey);
    ui::setDataLoading(this, kDataLoadingName, false);
    if (_overlay != nullptr)
        _overlay->setTouchEnabled(false);
    if (_root == nullptr) {
        if (_onClosed)
            _onClosed();
        setVisible(false);
        return;
    }
    _root->stopAllActions();
    // The spawn lasts as long as its longest part, 0.14 s, and the callback runs after it, so the
    // dialog stays visible until the animation has ended.
    _root->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::ScaleTo::create(0.14f, _dialogScale * 0.88f), cocos2d::FadeOut::create(0.12f),
                               nullptr),
        cocos2d::CallFunc::create([this] {
            setVisible(false);
            if (_onClosed)
                _onClosed();
        }),
        nullptr));
}

// Checks what can be decided locally, in the order VIP, character level, daily limit, and then
// asks for the quantity. A refusal over clan level or balance comes from the server and is worded
// by shopErrorText.
void ShopDialog::handleBuyItem(const ui::ShopItemData& item)
{
    if (_closing || _purchasing)
        return;
    const bool vipRestricted = isVipRestricted(item.templateId);
    if (vipRestricted && !ui::requireVip(this, _profile.vipLevel, 1))
        return;
    if (item.characterLevelRequired > 0 && _profile.level < item.characterLevelRequired) {
        toast(this, formatText(vi::kShopLevelRequired, item.characterLevelRequired), false);
        return;
    }
    if (item.dailyLimit > 0 && item.purchasedToday >= item.dailyLimit) {
        toast(this, localization::localVi[vi::kShopDailyLimitReached], false);
        return;
    }
    int32_t maximum = MaxShopPurchaseQuantity;
    if (item.dailyLimit > 0) {
        // With a limit of 10, 3 used and a pack of 2, a VIP item allows 7 / 2 = 3 packs, while
        // other items allow 7. A VIP pack larger than the remainder gives 0 and ends in the limit
        // message below.
        const int32_t unit = vipRestricted ? std::max(1, item.quantity) : 1;
        maximum = std::min(MaxShopPurchaseQuantity, (item.dailyLimit - item.purchasedToday) / unit);
    }
    if (maximum <= 0) {
        toast(this, localization::localVi[vi::kShopDailyLimitReached], false);
        return;
    }
    int64_t owned = 0;
    // Pets are separate entries in the profile, so they are counted one by one. Other items are
    // added up over all bags, since one template may fill several stacks; a stack with quantity 0
    // or less counts as 1.
    if (isWholePet(item)) {
        owned = std::count_if(_profile.pets.begin(), _profile.pets.end(),
                              [&](const network::CharacterPet& pet) { return pet.petTemplateId == item.templateId; });
    } else {
        for (const network::CharacterInventoryBag& bag : _profile.inventories)
            for (const network::CharacterInventoryItem& held : bag.items)
                if (held.templateId == item.templateId)
                    owned = std::min<int64_t>(INT32_MAX, owned + std::max(1, held.quantity));
    }

    ui::QuantityDialogParams params;
    // Mode 0 is used when a single unit is all that can be bought, mode 1 when there is a quantity
    // to choose.
    params.mode = maximum == 1 ? 0 : 1;
    params.itemTemplateId = item.templateId;
    params.itemName = item.name;
    params.ownedQuantity = static_cast<int32_t>(owned);
    params.unitPrice = item.price;
    params.currency = item.currency;
    params.currencyIcon = item.currencyIcon;
    params.minQuantity = 1;
    params.maxQuantity = maximum;
    params.initialQuantity = 1;
    params.confirmText = "Mua";
    params.confirmIcon = "/assets/imgs/img9936.bin";
    // The item is copied into the callback, because the cell it came from can be removed or
    // updated while the quantity dialog is open.
    auto* chooser = ui::ItemQuantityDialog::create(
        params, [this](const std::string& path) { return loadTexture(path); },
        [this, item](int32_t quantity) { executePurchase(item, quantity); }, nullptr);
    if (chooser == nullptr)
        return;
    chooser->setName("item-quantity-dialog");
    addChild(chooser, 700);
    chooser->present();
}

// Sends one purchase at a time; _purchasing stays set until purchaseAnswered clears it.
void ShopDialog::executePurchase(const ui::ShopItemData& item, int32_t quantity)
{
    if (quantity <= 0 || _purchasing)
        return;
    _purchasing = true;
    // The request id belongs to one item and one quantity. If buying 3 of item 12 times out,
    // trying the same again sends the same id, while asking for 4 makes a new one.
    if (_pendingRequestId.empty() || _pendingShopItemId != item.id || _pendingQuantity != quantity) {
        _pendingShopItemId = item.id;
        _pendingQuantity = quantity;
        _pendingRequestId = makePurchaseRequestId();
    }
    memory::SafeRef<ShopDialog> self(this);
    const std::string requestId = _pendingRequestId;
    network::GameApiClient::instance().purchaseShopItem(
        _profile.accountId, _config.key, item.id, quantity, requestId,
        [self, item, quantity, requestId](bool ok, const network::ShopPurchaseResult& result,
                                          const network::ApiError& error) {
            self->purchaseAnswered(ok, result, error, item, quantity, requestId);
        });
}

// Settles the attempt first and touches the display afterwards, so the purchase state is correct
// even when the dialog has left the scene by the time the answer comes.
void ShopDialog::purchaseAnswered(bool ok, const network::ShopPurchaseResult& result, const network::ApiError& error,
                                  const ui::ShopItemData& item, int32_t quantity, const std::string& requestId)
{
    _purchasing = false;
    // A success, or a definite refusal the gateway would replay for the same id, ends the attempt;
    // a time-out, a transport error or a server fault keeps the id for the retry.
    const bool refused = !ok && error.httpStatus >= 400 && error.httpStatus < 500;
    if ((ok || refused) && _pendingRequestId == requestId) {
        _pendingShopItemId = 0;
        _pendingQuantity = 0;
        _pendingRequestId.clear();
    }
    if (!isRunning())
        return;
    if (!ok) {
        toast(this, shopErrorText(error), false);
        return;
    }
    // The profile goes first, so that any cells or currency box rebuilt for the new shop state
    // already use the new level and balance.
    if (result.hasCharacter)
        setProfile(result.character);
    setShopState(result.shop);
    const std::string text =
        quantity == 1 ? localization::formatText(localization::localVi[vi::kShopPurchaseDone], item.name)
                      : localization::formatText(localization::localVi[vi::kShopPurchaseDoneCount], quantity, item.name);
    toast(this, text, true);
}

// Whole pets open the handbook preview, other items the item info dialog. A second tap keeps a pet
// preview that is already open, whereas an open info dialog is replaced by a new one.
void ShopDialog::handleShowItemInfo(const ui::ShopItemData& item)
{
    if (_closing)
        return;
    if (isWholePet(item)) {
        if (getChildByName(pet::PetHandbookPreviewDialog::kNodeName) != nullptr)
            return;
        // The preview copies the entry's texts, so the fallback may point into the item.
        pet::PetHandbookEntry entry(item.templateId, item.name.c_str(), item.name.c_str(), item.rankId, "", 0, "", 1.f);
        // The handbook's own entry is preferred; the one built from the shop item serves pets the
        // handbook does not list.
        if (const pet::PetHandbookEntry* known = pet::findHandbookPet(item.templateId))
            entry = *known;
        if (auto* preview = pet::PetHandbookPreviewDialog::create(entry, _profile))
            preview->show(this, 600);
        return;
    }
    removeChildByName(ui::ItemInfoDialog::kNodeName);
    ui::ItemInfoData data = ui::ItemInfoDialog::fromProfile(_profile, item.templateId, item.name, item.rankId,
                                                            ui::ShopItemTemplate::resolveIconPath(item), item.detail);
    // These fields come from the shop item and not from the profile, so the dialog shows the
    // equipment on offer.
    data.itemType = item.itemType;
    data.hasEquipment = item.hasEquipmentPreview;
    data.inventoryItem = item.equipmentPreview;
    auto* dialog = ui::ItemInfoDialog::create(data, nullptr, nullptr);
    if (dialog == nullptr)
        return;
    dialog->setName(ui::ItemInfoDialog::kNodeName);
    dialog->setAdventureSourceProfile(_profile);
    addChild(dialog, 600);
    dialog->present();
}

} // namespace qarn::shop
