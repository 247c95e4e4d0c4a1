// The login form of the home scene: the logo, the account and password rows, the saved accounts
// and password buttons, the registration link, the start button, and the login it sends.
#include "scenes/HomeScene.h"

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCTransition.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/ccUTF8.h"
#include "core/AccountStorage.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "scenes/HomeSceneSupport.h"
#include "scenes/LoadingScene.h"
#include "scenes/LoginDialogText.h"
#include "scenes/LoginHandOver.h"
#include "scenes/SelectCharacterScene.h"
#include "scenes/VietnameseInputFolding.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UITextField.h"
#include "ui/UiActionScope.h"
#include "ui/UiLayoutDocument.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;
using qarn::localization::localVi;
namespace vi = qarn::localization::vi;

namespace {

const Color4B kFieldTextColour(255, 249, 232, 255);

// The waiting animation of the login overlay, from the downloaded store; null when it cannot be
// shown, with the reason.
Node* createLoginAnimation(std::string* error)
{
    qarn::assets::MaterializedAsset asset;
    if (!qarn::assets::RemoteAssetManager::instance().materializeByLogicalPath(HomeScene::LoginLoadingAnimation, &asset,
                                                                               error))
        return nullptr;
    qarn::animation::BinAnimationPlayer* player = qarn::animation::BinAnimationPlayer::create(asset, error);
    if (player) {
        player->setDisplaySize(Size(176, 176));
        player->setAnchorPoint(Vec2(0.5f, 0.5f));
        player->setLoop(true);
    }
    return player;
}

} // namespace

void HomeScene::buildLoginForm()
{
    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    const float cx = viewport.safeCenter.x, cy = viewport.safeCenter.y;
    const float logoY = cy + 170, accountY = cy + 4, passwordY = cy - 64, linkY = cy - 119, startY = cy - 197;

    if (Texture2D* logo = loadImageTexture(qarn::ui::resolveUiAssetPath("home.logo", HomeLogo))) {
        Sprite* shadow = Sprite::createWithTexture(logo);
        shadow->setColor(Color3B::BLACK);
        shadow->setOpacity(80);
        qarn::ui::fitWidth(shadow, 340);
        shadow->setPosition(Vec2(cx + 5, logoY - 9));
        addChild(shadow, 3);
        Sprite* sprite = Sprite::createWithTexture(logo);
        qarn::ui::fitWidth(sprite, 340);
        sprite->setPosition(Vec2(cx, logoY));
        qarn::ui::applyUiLayoutOverride(sprite, "home.logo");
        addChild(sprite, 5);
    } else if (Label* title = qarn::ui::createGameLabel(localVi[vi::kProductTitle], 44)) {
        title->setAnchorPoint(Vec2(0.5f, 0.5f));
        title->setTextColor(Color4B(255, 224, 90, 255));
        title->enableOutline(Color4B(92, 35, 10, 255), 3);
        title->setPosition(Vec2(cx, logoY));
        addChild(title, 5);
    }

    _usernameField = addInputRow(localVi[vi::kAccountLabel], localVi[vi::kAccountPlaceholder], accountY, false);
    _passwordField = addInputRow(localVi[vi::kPasswordLabel], localVi[vi::kPasswordPlaceholder], passwordY, true);
    if (_usernameField && _passwordField) {
        if (!_prefillUsername.empty()) {
            _usernameField->setString(_prefillUsername);
            _passwordField->setString(_prefillPassword);
        } else {
            std::vector<qarn::account::SavedAccount> saved;
            if (qarn::account::AccountStorage::instance().load(&saved) && !saved.empty()) {
                _usernameField->setString(saved.front().username);
                _passwordField->setString(saved.front().password);
            }
        }
    }

    const auto addInOwnMenu = [this](MenuItem* item, int z) {
        Menu* menu = Menu::create(item, nullptr);
        menu->setPosition(Vec2::ZERO);
        addChild(menu, z);
    };
    if (MenuItemSprite* saved = qarn::home::createImageMenuItem(loadImageTexture(SavedAccountButton))) {
        _actionScope->bind(saved, "home.saved-accounts", "", true);
        if (saved->getContentSize().width > 0)
            saved->setScale(44.f / saved->getContentSize().width);
        saved->setPosition(Vec2(cx + 224, accountY));
        saved->setName("home-saved-accounts");
        addInOwnMenu(saved, 9);
    }
    if (MenuItemSprite* eye = qarn::home::createImageMenuItem(loadImageTexture(PasswordEye))) {
        _actionScope->bind(eye, "home.toggle-password", "", true);
        if (eye->getContentSize().width > 0)
            eye->setScale(43.f / eye->getContentSize().width);
        eye->setPosition(Vec2(cx + 164, passwordY));
        eye->setName("home-toggle-password");
        addInOwnMenu(eye, 9);
    }
    if (Label* text = qarn::ui::createGameLabel(localVi[vi::kRegisterLink], 20)) {
        text->setTextColor(Color4B(255, 246, 223, 255));
        text->enableOutline(Color4B(45, 25, 15, 220), 1);
        MenuItemLabel* link = MenuItemLabel::create(text);
        link->setPosition(Vec2(cx, linkY));
        link->setName("home-register");
        DrawNode* underline = DrawNode::create(2);
        underline->setPosition(Vec2(0, -2));
        underline->drawLine(Vec2::ZERO, Vec2(text->getContentSize().width, 0), Color4F(1.f, 0.96f, 0.87f, 0.8f));
        text->addChild(underline);
        _actionScope->bind(link, "home.register", "", true);
        addInOwnMenu(link, 9);
    }

    MenuItem* start = nullptr;
    if (MenuItemSprite* image = qarn::home::createImageMenuItem(
            loadImageTexture(qarn::ui::resolveUiAssetPath("home.start", StartButton)))) {
        if (image->getContentSize().width > 0)
            image->setScale(210.f / image->getContentSize().width);
        start = image;
    } else if (Label* caption = qarn::ui::createGameLabel(localVi[vi::kStartCaption], 25)) {
        caption->setTextColor(Color4B::WHITE);
        start = MenuItemLabel::create(caption);
    }
    if (start) {
        start->setPosition(Vec2(cx, startY));
        start->setName("home-start");
        qarn::ui::applyUiLayoutOverride(start, "home.start");
        _actionScope->bind(start, "home.login", "", true);
        addInOwnMenu(start, 9);
        _startButton = start;
    }
}

cocos2d::ui::TextField* HomeScene::addInputRow(const std::string& label, const std::string& placeholder, float y,
                                               bool password)
{
    const float x0 = qarn::ui::currentViewport().safeCenter.x + 30;
    if (Label* caption = qarn::ui::createGameLabel(label, 20)) {
        caption->setAnchorPoint(Vec2(1, 0.5f));
        caption->setPosition(Vec2(x0 - 179, y));
        caption->setTextColor(Color4B(255, 246, 223, 255));
        caption->enableOutline(Color4B(77, 35, 12, 230), 1);
        caption->enableShadow(Color4B(0, 0, 0, 140), Size(1, -1.5f), 2);
        addChild(caption, 7);
    }
    const Rect panelRect(x0 - 165, y - 26, 330, 52);
    DrawNode* normalPanel = DrawNode::create(2);
    qarn::home::drawInputPanel(normalPanel, panelRect, false);
    addChild(normalPanel, 6);
    DrawNode* focusedPanel = DrawNode::create(2);
    qarn::home::drawInputPanel(focusedPanel, panelRect, true);
    focusedPanel->setVisible(false);
    addChild(focusedPanel, 6);

    auto* field = cocos2d::ui::TextField::create(placeholder, qarn::ui::kGameFontFile, 21);
    if (!field)
        return nullptr;
    const float left = x0 - 147;
    const float right = password ? x0 + 165 - 64 : x0 + 165 - 18;
    field->ignoreContentAdaptWithSize(false);
    field->setAnchorPoint(Vec2(0.5f, 0.5f));
    field->setPosition(Vec2((left + right) / 2, y));
    field->setContentSize(Size(right - left, 48));
    field->setTouchSize(Size(right - left, 52));
    field->setTouchAreaEnabled(true);
    field->setTextHorizontalAlignment(TextHAlignment::LEFT);
    field->setTextVerticalAlignment(TextVAlignment::CENTER);
    field->setTextColor(kFieldTextColour);
    field->setPlaceHolderColor(Color4B(244, 213, 165, 180));
    field->setCursorEnabled(true);
    field->setCursorChar('|');
    field->setMaxLengthEnabled(true);
    field->setMaxLength(kLoginFieldMaxLength);
    field->setPasswordStyleText(localVi[vi::kPasswordMask]);
    field->setPasswordEnabled(password);
    field->setName(password ? "home-password" : "home-username");
    field->addEventListener([normalPanel, focusedPanel](Ref* sender, cocos2d::ui::TextField::EventType event) {
        auto* self = static_cast<cocos2d::ui::TextField*>(sender);
        switch (event) {
        case cocos2d::ui::TextField::EventType::ATTACH_WITH_IME:
            normalPanel->setVisible(false);
            focusedPanel->setVisible(true);
            break;
        case cocos2d::ui::TextField::EventType::DETACH_WITH_IME:
            focusedPanel->setVisible(false);
            normalPanel->setVisible(true);
            break;
        case cocos2d::ui::TextField::EventType::INSERT_TEXT: {
            const std::string current = self->getString();
            const std::string folded = qarn::home::normalizeVietnameseInput(current);
            if (folded != current) {
                self->setString(folded);
                self->setCursorPosition(
                    static_cast<size_t>(std::max(0L, StringUtils::getCharacterCountInUTF8String(folded))));
            }
            break;
        }
        case cocos2d::ui::TextField::EventType::DELETE_BACKWARD: break;
        }
    });
    addChild(field, 8);
    return field;
}

void HomeScene::togglePassword(Ref*)
{
    if (_passwordField)
        _passwordField->setPasswordEnabled(!_passwordField->isPasswordEnabled());
}

void HomeScene::submitLogin(Ref*)
{
    if (_loginBusy || _registerDialog || !_usernameField || !_passwordField)
        return;
    const std::string account = qarn::home::trimmed(_usernameField->getString());
    const std::string password = _passwordField->getString();
    _usernameField->setString(account);
    if (account.empty() || password.empty()) {
        showLoginErrorDialog(localVi[vi::kMissingDetailsTitle], localVi[vi::kFillAccountAndPassword]);
        return;
    }
    setLoginBusy(true);
    retain();
    qarn::network::GameApiClient::instance().login(account, password,
                                                   [this, account, password](bool ok,
                                                                             const qarn::network::LoginResult& result,
                                                                             const qarn::network::ApiError& error) {
                                                       handleLoginReply(ok, result, error, account, password);
                                                       release();
                                                   });
}

void HomeScene::handleLoginReply(bool ok, const qarn::network::LoginResult& result,
                                 const qarn::network::ApiError& error, const std::string& account,
                                 const std::string& password)
{
    if (!isRunning())
        return;
    if (!ok) {
        setLoginBusy(false);
        const qarn::home::LoginDialogText text = qarn::home::loginDialogText(error);
        showLoginErrorDialog(text.title, text.message);
        return;
    }
    if (!qarn::account::AccountStorage::instance().save({account, password}))
        log("Could not persist the successfully authenticated account.");

    const auto& handOver = qarn::home::LoginHandOver::instance();
    Scene* next = nullptr;
    if (result.hasCharacter) {
        next =
            handOver.loadingScene ? handOver.loadingScene(result.profile) : LoadingScene::createScene(result.profile);
    } else {
        const std::string name = result.displayName.empty() ? account : result.displayName;
        next = handOver.characterCreation ? handOver.characterCreation(result.accountId, name)
                                          : SelectCharacterScene::createScene(result.accountId, name);
    }
    if (next) {
        // The form stays busy until the transition takes this scene away.
        Director::getInstance()->replaceScene(TransitionFade::create(kNextSceneFadeSeconds, next));
        return;
    }
    setLoginBusy(false);
    showLoginErrorDialog(localVi[vi::kCannotContinueTitle], localVi[vi::kCannotPrepareNextScreen]);
}

void HomeScene::setLoginBusy(bool busy)
{
    _loginBusy = busy;
    if (busy)
        dismissLoginErrorDialog();
    if (_startButton)
        _startButton->setEnabled(!busy);
    for (cocos2d::ui::TextField* field : {_usernameField, _passwordField}) {
        if (!field)
            continue;
        if (busy)
            field->didNotSelectSelf();
        field->setTouchEnabled(!busy);
    }
    if (!busy) {
        if (_loginBusyOverlay) {
            _loginBusyOverlay->removeFromParent();
            _loginBusyOverlay = nullptr;
        }
        return;
    }
    if (_loginBusyOverlay)
        return;
    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    const Size size = viewport.visible.size;
    _loginBusyOverlay = Node::create();
    _loginBusyOverlay->setName("home-login-busy");
    _loginBusyOverlay->setPosition(viewport.visible.origin);
    _loginBusyOverlay->setContentSize(size);
    addChild(_loginBusyOverlay, kLoginBusyZ);
    if (Node* dim = qarn::home::createTouchSwallowingLayer(Color4B(4, 12, 24, 185))) {
        dim->setPosition(Vec2::ZERO);
        _loginBusyOverlay->addChild(dim, 0);
    }
    const Vec2 centre(size.width / 2, size.height / 2);
    std::string error;
    if (Node* animation = createLoginAnimation(&error)) {
        animation->setPosition(centre);
        _loginBusyOverlay->addChild(animation, 1);
    } else if (!error.empty()) {
        log("Home login animation unavailable (%s): %s", LoginLoadingAnimation, error.c_str());
    }
    const std::string text = localVi[vi::kLoadingData];
    if (Label* label = qarn::ui::createGameLabel(text, 24)) {
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setTextColor(Color4B::WHITE);
        label->enableBold();
        label->setPosition(centre + Vec2(0, -116));
        label->setName("home-login-busy-label");
        _loginBusyOverlay->addChild(label, 2);
        const auto setText = [label](const std::string& value) {
            return CallFunc::create([label, value] { label->setString(value); });
        };
        label->runAction(RepeatForever::create(Sequence::create(
            setText(text), DelayTime::create(0.22f), setText(text + "."), DelayTime::create(0.22f),
            setText(text + ".."), DelayTime::create(0.22f), setText(text + "..."), DelayTime::create(0.36f), nullptr)));
        label->runAction(RepeatForever::create(
            Sequence::create(Spawn::create(ScaleTo::create(0.5f, 1.04f), FadeTo::create(0.5f, 220), nullptr),
                             Spawn::create(ScaleTo::create(0.5f, 1.f), FadeTo::create(0.5f, 255), nullptr), nullptr)));
    }
}
