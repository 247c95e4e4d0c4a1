// The saved accounts list of the home scene: one row per saved login, newest first; a row fills
// the form, its delete button forgets the login at once. Rows scroll by touch and by the wheel.
#include "scenes/HomeScene.h"

#include <algorithm>
#include <cmath>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerMouse.h"
#include "base/CCEventMouse.h"
#include "core/AccountStorage.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "scenes/HomeSceneSupport.h"
#include "ui/GameLabel.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"
#include "ui/UiActionScope.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;
using qarn::localization::localVi;
namespace vi = qarn::localization::vi;

// Builds the list as one node tree under _savedAccountsRoot, so closing it means removing that
// node. While the root exists a further call does nothing; a refresh has to close the list first,
// as deleteSavedAccount does.
void HomeScene::openSavedAccounts(Ref*)
{
    if (_savedAccountsRoot)
        return;
    std::vector<qarn::account::SavedAccount> accounts;
    // A failed read is shown as an empty list. Rows keep the order in which load returns them,
    // since nothing here sorts.
    if (!qarn::account::AccountStorage::instance().load(&accounts))
        accounts.clear();

    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    const Vec2 C = viewport.safeCenter;
    // One scale drives the layout: the 765 by 485 panel fits the safe area with 36 and 26 units to
    // spare, within 0.1 and 0.74. A safe area of 1136 by 640 gives ratios of 1.44 and 1.27, so s
    // is 0.74.
    const float s = std::max(
        0.1f, std::min({0.74f, (viewport.safe.size.width - 36) / 765.f, (viewport.safe.size.height - 26) / 485.f}));
    const float W = 765 * s, H = 485 * s;
    const float LW = W - 58 * s, LH = H - 126 * s;
    const Vec2 listOrigin(C.x - LW / 2, C.y - H / 2 + 26 * s);
    const float b = 82 * s;
    const float RB = b * 71.f / 59.f;
    const float g = 8 * s;
    // Rows are drawn at 0.92, so RH and P are sizes as seen in the scroll view, while RB, RW, N
    // and E are in the row's own unscaled units.
    const float RH = 0.92f * RB;
    const float P = 0.92f * (b + g);
    const float RW = LW - 2 * g;
    const float N = g + RW * 7.f / 329.f + 24;
    const float E = g + RW - RW * 5.f / 329.f;
    const size_t n = accounts.size();
    // The zero case stands apart because n is unsigned and n - 1 would wrap.
    const float contentHeight = n == 0 ? 0.f : RH + static_cast<float>(n - 1) * P;
    // Never lower than the view, so a short list hangs from the top and doesn't scroll. At s =
    // 0.74 the view is about 265.7 high: four rows need 262.8 and stay put, five need 324.1 and
    // scroll.
    const float IH = std::max(LH, contentHeight + 2 * g);

    _savedAccountsRoot = Node::create();
    _savedAccountsRoot->setName("home-saved-accounts-list");
    addChild(_savedAccountsRoot, kSavedAccountsZ);
    if (Node* dim = qarn::home::createTouchSwallowingLayer(Color4B(6, 10, 16, 150)))
        _savedAccountsRoot->addChild(dim, 0);

    if (Sprite* panel = createImageSprite(SavedAccountsBackground)) {
        panel->setScale(s);
        panel->setName("home-saved-accounts-panel");
        panel->setPosition(C);
        _savedAccountsRoot->addChild(panel, 1);
    } else if (auto* plain = LayerColor::create(Color4B(130, 76, 38, 255), W, H)) {
        // A LayerColor is placed by its lower left corner, unlike the centred sprite, hence the
        // half size taken off.
        plain->setPosition(C - Vec2(W / 2, H / 2));
        _savedAccountsRoot->addChild(plain, 1);
    }

    if (Label* title = qarn::ui::createGameLabel(localVi[vi::kAccountLabel], std::max(32.f, 38 * s))) {
        title->setAnchorPoint(Vec2(0.5f, 0.5f));
        title->setTextColor(Color4B(255, 239, 45, 255));
        title->enableOutline(Color4B(118, 67, 12, 255), std::max(1, static_cast<int>(2 * s)));
        title->setPosition(Vec2(C.x, C.y + H / 2 - 54 * s));
        _savedAccountsRoot->addChild(title, 3);
    }

    if (MenuItemSprite* close = qarn::home::createImageMenuItem(loadImageTexture(CloseButton))) {
        _actionScope->bind(close, "home.saved-accounts.close", "", true);
        close->setScale(0.92f * s);
        close->setPosition(Vec2(C.x + W / 2 - 8 * s, C.y + H / 2 - 5 * s));
        close->setName("home-saved-accounts-close");
        Menu* menu = Menu::create(close, nullptr);
        menu->setPosition(Vec2::ZERO);
        _savedAccountsRoot->addChild(menu, 5);
    }

    auto* scroll = cocos2d::ui::ScrollView::create();
    scroll->setName("home-saved-accounts-scroll");
    scroll->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    scroll->setBounceEnabled(true);
    scroll->setInertiaScrollEnabled(true);
    scroll->setScrollBarEnabled(false);
    scroll->setClippingEnabled(true);
    scroll->setContentSize(Size(LW, LH));
    scroll->setInnerContainerSize(Size(LW, IH));
    scroll->setAnchorPoint(Vec2::ZERO);
    scroll->setPosition(listOrigin);
    _savedAccountsRoot->addChild(scroll, 2);

    // One wheel step moves the rows by one pitch, within the first and the last row.
    auto* wheel = EventListenerMouse::create();
    wheel->onMouseScroll = [scroll, LH, IH, P](EventMouse* event) {
        if (!event || !scroll->isRunning() || IH <= LH)
            return;
        const Vec2 local = scroll->convertToNodeSpace(event->getLocation());
        if (!Rect(0, 0, scroll->getContentSize().width, LH).containsPoint(local))
            return;
        cocos2d::ui::Layout* inner = scroll->getInnerContainer();
        // The inner container's y runs from LH - IH, with the first row at the top, up to 0, with
        // the last row at the bottom. For five rows at s = 0.74 that is about -58.5 to 0, so a
        // scroll of 1 from the bottom asks for -61.3 and is held at -58.5.
        const float y = std::min(0.f, std::max(LH - IH, inner->getPositionY() - event->getScrollY() * P));
        inner->setPosition(Vec2(inner->getPositionX(), y));
    };
    // Tied to the scroll node, the listener goes away with the list, and with it the bare scroll
    // pointer it captured.
    scroll->getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, scroll);

    if (n == 0) {
        if (Label* empty = qarn::ui::createGameLabel(localVi[vi::kNoSavedAccounts], 24 * s)) {
            empty->setAnchorPoint(Vec2(0.5f, 0.5f));
            empty->setTextColor(Color4B(255, 239, 208, 255));
            empty->enableOutline(Color4B(75, 42, 20, 220), 1);
            empty->setPosition(Vec2(LW / 2, 0.62f * IH));
            empty->setName("home-saved-accounts-empty");
            scroll->addChild(empty, 2);
        }
    }

    Texture2D* rowTexture = loadImageTexture(SavedAccountRowBackground);
    Texture2D* deleteTexture = loadImageTexture(DeleteAccountButton);
    for (size_t i = 0; i < n; ++i) {
        const std::string username = accounts[i].username;
        auto* row = cocos2d::ui::Layout::create();
        row->setTouchEnabled(false);
        row->setAnchorPoint(Vec2::ZERO);
        row->setScale(0.92f);
        // The row has no size of its own: y is its middle line and the children sit around 0. The
        // shift of 0.04 * LW is half of what the 0.92 scale takes from the width, which keeps the
        // row centred.
        row->setPosition(Vec2(0.04f * LW, IH - g - RH / 2 - static_cast<float>(i) * P));
        row->setName("home-saved-account-" + std::to_string(i));
        scroll->addChild(row, 1);

        if (rowTexture) {
            Sprite* background = Sprite::createWithTexture(rowTexture);
            background->setScale(RW / rowTexture->getContentSize().width, RB / rowTexture->getContentSize().height);
            background->setPosition(Vec2(LW / 2, 0));
            row->addChild(background, 0);
            auto* hit = cocos2d::ui::Layout::create();
            hit->setAnchorPoint(Vec2(0.5f, 0.5f));
            hit->setContentSize(Size(RW, RB));
            hit->setTouchEnabled(true);
            hit->setPosition(Vec2(LW / 2, 0));
            hit->setName("select");
            // The listener owns a copy of the username, as the accounts vector ends with this
            // call; the password is read from storage only when the row is chosen. The background
            // pointer stays valid because both nodes belong to the same row.
            hit->addClickEventListener([this, username, background](Ref*) {
                qarn::audio::AudioService::instance().playUiClick();
                _actionScope->dispatch("home.saved-account.select", background, username);
            });
            row->addChild(hit, 1);
        }

        // The width follows the picture's shape: at s = 0.74 the button is 48.8 high, and a 2:1
        // picture makes it 97.7 wide.
        const float DH = std::max(46.f, b - 16 * s);
        const float DW = deleteTexture && deleteTexture->getContentSize().height > 0
            ? deleteTexture->getContentSize().width * DH / deleteTexture->getContentSize().height
            : 86.f;
        const float DX = E - 10 - DW / 2;

        if (Label* name = qarn::ui::createGameLabel(username, std::max(24.f, 29 * s))) {
            name->setAnchorPoint(Vec2(0, 0.5f));
            name->setPosition(Vec2(N, 0));
            name->setTextColor(Color4B::WHITE);
            name->enableOutline(Color4B(68, 50, 37, 255), 1);
            name->setName("name");
            // The name may run from N to 14 units short of the button. In the example above that
            // is about 347, so a name 500 wide is scaled to 0.69.
            const float room = DX - DW / 2 - N - 14;
            if (name->getContentSize().width > room && name->getContentSize().width > 0)
                name->setScale(std::max(0.f, room) / name->getContentSize().width);
            row->addChild(name, 2);
        }

        if (deleteTexture) {
            Sprite* button = Sprite::createWithTexture(deleteTexture);
            button->setScale(DH / deleteTexture->getContentSize().height);
            button->setPosition(Vec2(DX, 0));
            row->addChild(button, 3);
            // Overlaps the row's own touch area. The higher z order gets the touch first and
            // widgets swallow touches by default, so a press on delete doesn't also select the
            // row.
            auto* hit = cocos2d::ui::Layout::create();
            hit->setAnchorPoint(Vec2(0.5f, 0.5f));
            hit->setContentSize(Size(DW, DH));
            hit->setTouchEnabled(true);
            hit->setPosition(Vec2(DX, 0));
            hit->setName("delete");
            hit->addClickEventListener([this, username, button](Ref*) {
                qarn::audio::AudioService::instance().playUiClick();
                _actionScope->dispatch("home.saved-account.delete", button, username);
            });
            row->addChild(hit, 5);
            if (Label* caption = qarn::ui::createGameLabel(localVi[vi::kDelete], 23)) {
                caption->setAnchorPoint(Vec2(0.5f, 0.5f));
                caption->setPosition(Vec2(DX, 0));
                caption->setTextColor(Color4B::WHITE);
                caption->enableOutline(Color4B(92, 42, 17, 255), 2);
                row->addChild(caption, 4);
            }
        }
    }
    scroll->jumpToTop();
}

// Does nothing when no list is open. The parent owns the node, so the pointer is cleared here; a
// stale one would keep openSavedAccounts from ever building the list again.
void HomeScene::closeSavedAccounts()
{
    if (!_savedAccountsRoot)
        return;
    _savedAccountsRoot->removeFromParent();
    _savedAccountsRoot = nullptr;
}

// Looks the login up again by exact name. If the store can't be read or the account is gone, the
// form keeps its text and the list stays open.
void HomeScene::selectSavedAccount(const std::string& username)
{
    std::vector<qarn::account::SavedAccount> accounts;
    if (!qarn::account::AccountStorage::instance().load(&accounts))
        return;
    const auto found = std::find_if(accounts.begin(), accounts.end(),
                                    [&](const qarn::account::SavedAccount& a) { return a.username == username; });
    if (found == accounts.end())
        return;
    if (_usernameField)
        _usernameField->setString(found->username);
    if (_passwordField)
        _passwordField->setString(found->password);
    // Comes last, as username may be a string held by the row that is removed here.
    closeSavedAccounts();
}

void HomeScene::deleteSavedAccount(const std::string& username)
{
    if (!qarn::account::AccountStorage::instance().remove(username))
        return;
    // Rebuilt from storage, since row positions, node names and the inner height all depend on the
    // count. Deleting the last account ends in the empty text.
    closeSavedAccounts();
    openSavedAccounts(nullptr);
}
