// The logout confirmation: an overlay over the whole lobby; confirming ends the session and fades
// to the login scene with the account filled in, whatever the server answers.
#include <algorithm>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCTransition.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "lobby/dialogs/ProfileDialog.h"
#include "lobby/dialogs/ProfileWidgets.h"
#include "network/GameApiClient.h"
#include "records/CharacterProfile.h"
#include "scenes/HomeScene.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::lobby {

using namespace profile;

// Builds the overlay as a child of the scene, not of the hub's root, and wires its buttons to
// closeLogoutConfirm and confirmLogout. A call while the overlay is up, or without a scene, does
// nothing.
void ProfileDialog::openLogoutConfirm()
{
    if (_logoutConfirm || !_options.scene)
        return;
    const ui::ViewportLayout viewport = ui::currentViewport();
    const float s = fitScale();

    cocos2d::ui::Layout* overlay = cocos2d::ui::Layout::create();
    overlay->setName(kLogoutConfirmName);
    overlay->setContentSize(viewport.visible.size);
    overlay->setAnchorPoint(cocos2d::Vec2::ZERO);
    overlay->setPosition(viewport.visible.origin);
    overlay->setTouchEnabled(true);
    overlay->setSwallowTouches(true);
    overlay->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    overlay->setBackGroundColor(cocos2d::Color3B(7, 13, 24));
    overlay->setBackGroundColorOpacity(148);
    _options.scene->addChild(overlay, kLogoutConfirmZOrder);
    _logoutConfirm = overlay;

    cocos2d::ui::Layout* content = cocos2d::ui::Layout::create();
    content->setName(kLogoutContentName);
    content->setContentSize(cocos2d::Size(kPanelWidth, kPanelHeight));
    content->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // The overlay already sits at the visible origin, so that origin is taken off again: a safe
    // centre of (480, 360) with an origin of (0, 40) becomes (480, 320).
    content->setPosition(viewport.safeCenter - viewport.visible.origin);
    overlay->addChild(content, 1);

    if (cocos2d::Texture2D* t = texture("/assets/imgs/img004.bin")) {
        cocos2d::Sprite* background = cocos2d::Sprite::createWithTexture(t);
        stretch(background, 548.f, 326.f);
        background->setPosition(387.f, 264.5f);
        content->addChild(background, 1);
    } else {
        // The fallback covers the area of the stretched image: 387 plus or minus 274 gives 113 to
        // 661, and 264.5 plus or minus 163 gives 101.5 to 427.5. These points count upwards from
        // the content's bottom-left corner, unlike the hub's design points.
        content->addChild(solidRect(cocos2d::Vec2(113.f, 101.5f), cocos2d::Vec2(661.f, 427.5f),
                                    cocos2d::Color4F(1.f, 0.96f, 0.8f, 1.f)),
                          1);
    }
    if (cocos2d::Label* title =
            label(localization::localVi[localization::vi::kLogout], 34.f, cocos2d::Color3B(142, 62, 36))) {
        outline(title, cocos2d::Color3B(255, 247, 223), 1);
        title->setPosition(387.f, 344.f);
        content->addChild(title, 2);
    }
    if (cocos2d::Label* question =
            label(localization::localVi[localization::vi::kLogoutQuestion], 25.f, cocos2d::Color3B(117, 71, 46))) {
        question->setDimensions(488.f, 76.f);
        question->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        question->setPosition(387.f, 288.f);
        content->addChild(question, 2);
    }

    const std::weak_ptr<bool> alive = _alive;
    // Takes the button image, the caption image laid over it and the text used when that caption
    // has no texture. If no item can be made the result is null, which is why confirmLogout checks
    // both button pointers.
    const auto addButton = [&](const std::string& base, const std::string& caption, const char* fallback, float x,
                               const char* name, std::function<void()> action) -> cocos2d::MenuItem* {
        cocos2d::MenuItemSprite* item = createImageMenuItem(texture(base));
        if (!item)
            return nullptr;
        item->setName(name);
        fitWidth(item, 128.f);
        item->setPosition(x, 157.f);
        const cocos2d::Size size = item->getContentSize();
        if (cocos2d::Texture2D* t = texture(caption)) {
            cocos2d::Sprite* s = cocos2d::Sprite::createWithTexture(t);
            fitWidth(s, 0.66f * size.width);
            s->setPosition(size.width / 2.f, size.height / 2.f);
            item->addChild(s, 2);
        } else if (cocos2d::Label* l = label(fallback, 20.f, cocos2d::Color3B::WHITE)) {
            outline(l, cocos2d::Color3B(95, 45, 30), 1);
            l->setPosition(size.width / 2.f, size.height / 2.f);
            // The label inherits the button's scale, so the inverse cancels it: on a button at 0.5
            // the label gets 2. A scale of zero is left out because it cannot be inverted.
            if (item->getScale() > 0.f)
                l->setScale(1.f / item->getScale());
            item->addChild(l, 2);
        }
        item->setCallback([alive, action = std::move(action)](cocos2d::Ref*) {
            // The actions capture this, so the token has to be checked before one runs.
            if (alive.expired())
                return;
            audio::AudioService::instance().playUiClick();
            action();
        });
        addInOwnMenu(content, item, 3);
        return item;
    };
    _logoutCancelButton = addButton("/assets/imgs/img7330.bin", "/assets/imgs/img9971.bin",
                                    localization::localVi[localization::vi::kCancel], 306.f, "profile-logout-cancel",
                                    [this] { closeLogoutConfirm(); });
    _logoutConfirmButton = addButton("/assets/imgs/img7328.bin", "/assets/imgs/img9972.bin",
                                     localization::localVi[localization::vi::kAgree], 468.f,
                                     "profile-logout-confirm-button", [this] { confirmLogout(); });

    // The end scale is the hub's own fit factor, which lets every position above stay in unscaled
    // panel units.
    content->setScale(0.92f * s);
    content->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, s)));
}

// Serves both the cancel button and closeProfileDialog. It does nothing once a logout has begun,
// and it clears all three pointers before the removal, which may free the nodes they point to.
void ProfileDialog::closeLogoutConfirm()
{
    if (!_logoutConfirm || _logoutInProgress)
        return;
    cocos2d::ui::Layout* overlay = _logoutConfirm;
    _logoutConfirm = nullptr;
    _logoutCancelButton = nullptr;
    _logoutConfirmButton = nullptr;
    overlay->setVisible(false);
    overlay->removeFromParent();
}

void ProfileDialog::confirmLogout()
{
    if (_logoutInProgress)
        return;
    // Besides stopping a second request, this flag makes closeLogoutConfirm and closeProfileDialog
    // return early, so neither the overlay nor the hub can be closed while the answer is pending.
    _logoutInProgress = true;
    if (_logoutCancelButton)
        _logoutCancelButton->setEnabled(false);
    if (_logoutConfirmButton)
        _logoutConfirmButton->setEnabled(false);

    // The answer runs after the lobby may be gone: it holds only the account and the client.
    network::GameApiClient* client = &api();
    auto homeScene = _options.homeScene;
    // Copied now because the answer clears the session before it makes the login scene, which
    // needs both values.
    const std::string username = client->session().username;
    const std::string password = client->session().password;
    auto answer = [client, homeScene, username, password](bool ok, const network::ApiError& error) {
        if (!ok)
            cocos2d::log("Logout sync failed; returning home anyway: %s", error.displayMessage().c_str());
        client->clearSession();
        cocos2d::Scene* home =
            homeScene ? homeScene(username, password) : HomeScene::createSceneForAccount(username, password);
        if (!home) {
            cocos2d::log("Logout: the login scene could not be made.");
            return;
        }
        cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFade::create(kLogoutFadeSeconds, home));
    };
    const int64_t accountId = profile().accountId;
    // Without a positive account id there is no server call: the answer runs at once, inside this
    // method, as a success.
    if (accountId > 0)
        client->logout(accountId, std::move(answer));
    else
        answer(true, network::ApiError());
}

} // namespace qarn::lobby
