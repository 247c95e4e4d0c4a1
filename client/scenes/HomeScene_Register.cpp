// The registration dialog of the home scene: five fields checked on the client, the gateway
// registration, and on success the new account put into the login form. The dialog's generation
// changes at every opening and closing, so a reply that comes after the dialog closed is dropped.
#include "scenes/HomeScene.h"

#include <algorithm>

#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "localization/LocalizedText.h"
#include "records/ApiError.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "scenes/HomeSceneSupport.h"
#include "scenes/RegistrationValidation.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UITextField.h"
#include "ui/UiActionScope.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;
using qarn::localization::localVi;
namespace vi = qarn::localization::vi;

namespace {

struct RegisterRow {
    std::size_t label;
    std::size_t placeholder;
    int maxLength;
    bool password;
};

const RegisterRow kRows[HomeScene::kRegisterFieldCount] = {
    {vi::kAccountLabel, vi::kAccountRule, 32, false},
    {vi::kPasswordLabel, vi::kPasswordRule, 64, true},
    {vi::kConfirmPasswordLabel, vi::kConfirmPasswordPlaceholder, 64, true},
    {vi::kEmailLabel, vi::kExamplePrefix, 191, false},
    {vi::kPhoneLabel, vi::kPhoneExample, 10, false},
};

} // namespace

void HomeScene::openRegisterDialog()
{
    if (_loginBusy || _registerDialog)
        return;
    for (cocos2d::ui::TextField* field : {_usernameField, _passwordField})
        if (field)
            field->didNotSelectSelf();
    closeSavedAccounts();
    dismissLoginErrorDialog();

    _registerDialog = Node::create();
    _registerDialog->setName("home-register-dialog");
    ++_registerDialogGeneration;
    addChild(_registerDialog, kRegisterDialogZ);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) {
        if (key != EventKeyboard::KeyCode::KEY_ESCAPE)
            return;
        event->stopPropagation();
        closeRegisterDialog();
    };
    _registerDialog->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, _registerDialog);

    if (Node* dim = qarn::home::createTouchSwallowingLayer(Color4B(12, 15, 25, 205)))
        _registerDialog->addChild(dim, 0);

    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    Node* panel = Node::create();
    panel->setName("panel");
    panel->setPosition(viewport.safeCenter);
    panel->setScale(std::min({1.f, viewport.safe.size.width / 660.f, viewport.safe.size.height / 580.f}));
    _registerDialog->addChild(panel, 1);

    Texture2D* frameTexture = loadImageTexture(RegisterFrame);
    if (!frameTexture) {
        closeRegisterDialog();
        return;
    }
    const Size frameSize = frameTexture->getContentSize();
    auto* frame = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(frameTexture, Rect(0, 0, frameSize.width, frameSize.height)),
        Rect(24, 24, frameSize.width - 48, frameSize.height - 48));
    if (!frame) {
        closeRegisterDialog();
        return;
    }
    frame->setContentSize(Size(632, 556));
    frame->setPosition(Vec2::ZERO);
    panel->addChild(frame, 0);

    if (Sprite* title = createImageSprite(RegisterTitle)) {
        qarn::ui::fitWidth(title, 230);
        title->setPosition(Vec2(0, 227));
        panel->addChild(title, 2);
    }

    for (int i = 0; i < kRegisterFieldCount; ++i) {
        const RegisterRow& row = kRows[i];
        const float y = 149.f - 63.f * static_cast<float>(i);
        if (Label* label = qarn::ui::createGameLabel(localVi[row.label], 19)) {
            label->setAnchorPoint(Vec2(1, 0.5f));
            label->setPosition(Vec2(-112, y));
            label->setTextColor(Color4B(255, 246, 223, 255));
            panel->addChild(label, 2);
        }
        DrawNode* inputPanel = DrawNode::create(2);
        qarn::home::drawInputPanel(inputPanel, Rect(-98, y - 23, 380, 46), false);
        panel->addChild(inputPanel, 1);

        std::string placeholder = localVi[row.placeholder];
        if (i == 3)
            placeholder += kExampleEmail;
        auto* field = cocos2d::ui::TextField::create(placeholder, qarn::ui::kGameFontFile, 18);
        if (!field)
            continue;
        field->ignoreContentAdaptWithSize(false);
        field->setContentSize(Size(350, 44));
        field->setTouchSize(Size(350, 46));
        field->setTouchAreaEnabled(true);
        field->setAnchorPoint(Vec2(0.5f, 0.5f));
        field->setPosition(Vec2(92, y));
        field->setTextHorizontalAlignment(TextHAlignment::LEFT);
        field->setTextVerticalAlignment(TextVAlignment::CENTER);
        field->setTextColor(Color4B(255, 249, 232, 255));
        field->setPlaceHolderColor(Color4B(224, 198, 161, 210));
        field->setMaxLengthEnabled(true);
        field->setMaxLength(row.maxLength);
        field->setPasswordStyleText(localVi[vi::kPasswordMask]);
        field->setPasswordEnabled(row.password);
        field->setCursorEnabled(true);
        field->setName("register-field-" + std::to_string(i));
        panel->addChild(field, 2);
        _registerFields[static_cast<size_t>(i)] = field;
    }

    _registerErrorLabel = qarn::ui::createGameLabel("", 18);
    if (_registerErrorLabel) {
        _registerErrorLabel->setDimensions(548, 40);
        _registerErrorLabel->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        _registerErrorLabel->setTextColor(Color4B(255, 174, 142, 255));
        _registerErrorLabel->setPosition(Vec2(0, -153));
        _registerErrorLabel->setName("register-error");
        panel->addChild(_registerErrorLabel, 3);
    }

    qarn::ui::UiActionScope* scope = qarn::ui::resetUiActionScope(_registerDialog);
    if (scope) {
        scope->registerAction("register.submit", [this](const qarn::ui::UiActionContext&) { submitRegistration(); });
        scope->registerAction("register.cancel", [this](const qarn::ui::UiActionContext&) { closeRegisterDialog(); });
    }

    MenuItemSprite* cancel = qarn::home::createImageMenuItem(loadImageTexture(RegisterCancelButton));
    MenuItemSprite* submit = qarn::home::createImageMenuItem(loadImageTexture(RegisterSubmitButton));
    if (!scope || !cancel || !submit) {
        closeRegisterDialog();
        return;
    }
    for (MenuItemSprite* item : {cancel, submit})
        if (item->getContentSize().width > 0)
            item->setScale(144.f / item->getContentSize().width);
    cancel->setPosition(Vec2(-104, -199));
    submit->setPosition(Vec2(104, -199));
    cancel->setName("register-cancel");
    submit->setName("register-submit");
    scope->bind(cancel, "register.cancel", "", true);
    scope->bind(submit, "register.submit", "", true);
    Menu* menu = Menu::create(cancel, submit, nullptr);
    menu->setPosition(Vec2::ZERO);
    panel->addChild(menu, 3);
    _registerCancelButton = cancel;
    _registerSubmitButton = submit;
}

void HomeScene::closeRegisterDialog()
{
    if (!_registerDialog)
        return;
    ++_registerDialogGeneration;
    _registrationBusy = false;
    for (cocos2d::ui::TextField* field : _registerFields)
        if (field)
            field->didNotSelectSelf();
    _registerDialog->removeFromParent();
    _registerDialog = nullptr;
    _registerFields.fill(nullptr);
    _registerErrorLabel = nullptr;
    _registerSubmitButton = nullptr;
    _registerCancelButton = nullptr;
}

void HomeScene::setRegistrationBusy(bool busy)
{
    _registrationBusy = busy;
    for (cocos2d::ui::TextField* field : _registerFields) {
        if (!field)
            continue;
        if (busy)
            field->didNotSelectSelf();
        field->setTouchEnabled(!busy);
    }
    if (_registerSubmitButton)
        _registerSubmitButton->setEnabled(!busy);
    if (busy && _registerErrorLabel)
        _registerErrorLabel->setString(localVi[vi::kRegistering]);
}

void HomeScene::submitRegistration()
{
    if (!_registerDialog || _registrationBusy)
        return;
    const auto text = [this](int index) {
        cocos2d::ui::TextField* field = _registerFields[static_cast<size_t>(index)];
        return field ? field->getString() : std::string();
    };
    qarn::auth::RegistrationValues values;
    values.account = qarn::home::trimmed(text(0));
    values.password = text(1);
    values.confirmation = text(2);
    values.email = qarn::home::trimmed(text(3));
    values.phone = qarn::home::trimmed(text(4));
    const qarn::auth::RegistrationCheck failed = qarn::auth::firstFailedRegistrationCheck(values);
    if (failed != qarn::auth::RegistrationCheck::None) {
        if (_registerErrorLabel)
            _registerErrorLabel->setString(qarn::auth::registrationCheckMessage(failed));
        return;
    }
    if (_registerErrorLabel)
        _registerErrorLabel->setString("");
    setRegistrationBusy(true);
    const int64_t generation = _registerDialogGeneration;
    retain();
    qarn::network::GameApiClient::instance().registerAccount(
        values.account, values.password, values.email, values.phone,
        [this, generation, account = values.account, password = values.password](bool ok,
                                                                                 const qarn::network::ApiError& error) {
            handleRegistrationReply(ok, error, generation, account, password);
            release();
        });
}

void HomeScene::handleRegistrationReply(bool ok, const qarn::network::ApiError& error, int64_t generation,
                                        const std::string& account, const std::string& password)
{
    if (generation != _registerDialogGeneration || !_registerDialog)
        return;
    setRegistrationBusy(false);
    if (!isRunning())
        return;
    if (!ok) {
        if (_registerErrorLabel)
            _registerErrorLabel->setString(error.displayMessage());
        return;
    }
    closeRegisterDialog();
    if (_usernameField)
        _usernameField->setString(account);
    if (_passwordField)
        _passwordField->setString(password);
    qarn::ui::GameNotification::show(
        this, localVi[vi::kRegistered],
        qarn::ui::GameNotification::Options(qarn::ui::GameNotification::Success, 4.f, 0.f));
}
