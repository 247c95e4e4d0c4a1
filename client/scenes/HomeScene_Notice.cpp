// The home scene's login error dialog (at most one, over everything) and the notice that greets
// the player in the first home scene of a run.
#include "scenes/HomeScene.h"

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "localization/LocalizedText.h"
#include "scenes/HomeSceneSupport.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UiActionScope.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;
using qarn::localization::localVi;
namespace vi = qarn::localization::vi;

void HomeScene::showLoginErrorDialog(const std::string& title, const std::string& message)
{
    dismissLoginErrorDialog();
    AssetUpdateDialog::Content content;
    content.title = title;
    content.message = message;
    content.actionText = localVi[vi::kClose];
    AssetUpdateDialog* dialog = AssetUpdateDialog::create(
        content, [this] { dismissLoginErrorDialog(); }, nullptr);
    if (!dialog)
        return;
    dialog->setName("home-login-error");
    addChild(dialog, kLoginErrorZ);
    _loginErrorDialog = dialog;
}

void HomeScene::dismissLoginErrorDialog()
{
    if (!_loginErrorDialog)
        return;
    _loginErrorDialog->removeFromParent();
    _loginErrorDialog = nullptr;
}

void HomeScene::buildNoticeDialog()
{
    Sprite* frame = createImageSprite(NoticeFrame);
    MenuItemSprite* close = qarn::home::createImageMenuItem(loadImageTexture(CloseButton));
    if (!frame || !close)
        return;
    _actionScope->bind(close, "home.close-notice", "", true);

    _noticeRoot = Node::create();
    _noticeRoot->setName("home-notice");
    addChild(_noticeRoot, kNoticeZ);
    if (Node* dim = qarn::home::createTouchSwallowingLayer(Color4B(23, 31, 44, 120)))
        _noticeRoot->addChild(dim, 0);

    const Vec2 C = qarn::ui::currentViewport().safeCenter;
    qarn::ui::fitWidth(frame, 520);
    frame->setPosition(C);
    _noticeRoot->addChild(frame, 1);

    const float x0 = C.x - 195;
    float y = C.y + 106;
    for (const std::size_t entry :
         {vi::kNoticeWelcome, vi::kNoticeUnderConstruction, vi::kNoticeContact, vi::kNoticeEnjoy}) {
        Label* bullet = qarn::ui::applyDialogBodyStyle(qarn::ui::createGameLabel(localVi[vi::kBullet], 20));
        Label* text = qarn::ui::applyDialogBodyStyle(qarn::ui::createGameLabel(localVi[entry], 20));
        if (!bullet || !text)
            continue;
        bullet->setAnchorPoint(Vec2(0, 1));
        bullet->setPosition(Vec2(x0 + 4, y));
        _noticeRoot->addChild(bullet, 2);
        text->setAnchorPoint(Vec2(0, 1));
        text->setDimensions(360, 0);
        text->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
        text->setPosition(Vec2(x0 + 30, y));
        _noticeRoot->addChild(text, 2);
        y -= text->getContentSize().height + 17;
    }

    if (close->getContentSize().width > 0)
        close->setScale(58.f / close->getContentSize().width);
    close->setPosition(Vec2(C.x + 201, C.y + 205));
    close->setName("home-notice-close");
    Menu* menu = Menu::create(close, nullptr);
    menu->setPosition(Vec2::ZERO);
    _noticeRoot->addChild(menu, 3);
}

void HomeScene::closeNotice(Ref*)
{
    if (!_noticeRoot)
        return;
    _noticeRoot->removeFromParent();
    _noticeRoot = nullptr;
}
