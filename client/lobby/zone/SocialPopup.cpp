/*
 * Builds a two-entry popup in the scene and turns a tap on an entry into the feature's opening or
 * a notice. toggle() puts up a touch blocker and, one layer above it, the popup node, whose menu
 * entries call back into this object. Both nodes are retained here as well as held by the scene,
 * while the entry pointers are borrowed from the menu. A chosen entry closes the popup before the
 * server catalog decides what follows.
 */
#include "lobby/zone/SocialPopup.h"

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCScene.h"
#include "2d/CCSprite.h"
#include "core/ServerCatalogStorage.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "ui/DialogTextures.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::lobby::zone {
namespace {

// With centres at -48 and 48 the entries span -90 to -6 and 6 to 90, inside the background's -102
// to 102; a larger width needs those positions changed too.
constexpr float kEntryWidth = 84.0f;

} // namespace

cocos2d::Sprite* SocialPopupHost::createSprite(const std::string& path)
{
    return ui::createDialogSprite(path, nullptr);
}

SocialPopup::SocialPopup(cocos2d::Scene* scene, SocialPopupHost& host)
    : _scene(scene)
    , _host(host)
{
}

SocialPopup::~SocialPopup()
{
    // The scene goes with its children; only what refers back here is cut.
    if (_blocker) {
        _blocker->addTouchEventListener(nullptr);
        _blocker->release();
    }
    if (_popup)
        _popup->release();
}

void SocialPopup::toggle()
{
    // Closing comes before the dialog check, so a blocking dialog can stop the popup from opening
    // but not from being closed.
    if (_open) {
        close();
        return;
    }
    if (_host.blockingDialogOpen())
        return;
    open();
}

cocos2d::MenuItem* SocialPopup::makeEntry(const char* path, float x, void (SocialPopup::*choose)())
{
    cocos2d::Sprite* normal = _host.createSprite(path);
    // A second sprite, because the menu item takes both states as children and a node can have
    // only one parent.
    cocos2d::Sprite* pressed = _host.createSprite(path);
    if (!normal || !pressed)
        return nullptr;
    auto* item = cocos2d::MenuItemSprite::create(normal, pressed, [this, choose](cocos2d::Ref*) { (this->*choose)(); });
    const float width = item->getContentSize().width;
    // One factor for both axes keeps the picture's proportions: a width of 168 gives 0.5. The
    // check avoids a division by zero for an empty picture.
    if (width > 0)
        item->setScale(kEntryWidth / width);
    item->setPosition(x, 0);
    return item;
}

void SocialPopup::open()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    if (_blocker) {
        _blocker->removeFromParent();
        _blocker->release();
    }
    _blocker = cocos2d::ui::Layout::create();
    _blocker->retain();
    _blocker->setContentSize(viewport.visible.size);
    _blocker->setPosition(viewport.visible.origin);
    _blocker->setTouchEnabled(true);
    _blocker->setSwallowTouches(true);
    // The menu lies higher and is offered touches first; what it doesn't take, taps on the popup's
    // background included, lands here and closes.
    _blocker->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::ENDED)
            close();
    });
    _scene->addChild(_blocker, kBlockerZ);

    cocos2d::Vec2 anchor(viewport.visible.getMidX(), viewport.visible.getMaxY() - 94.0f - 12.0f);
    if (cocos2d::Node* icon = _host.socialIcon()) {
        const cocos2d::Size size = icon->getContentSize();
        anchor = _scene->convertToNodeSpace(icon->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    }
    if (_popup) {
        _popup->stopAllActions();
        _popup->removeFromParent();
        _popup->release();
    }
    _popup = cocos2d::Node::create();
    _popup->retain();
    _popup->setCascadeOpacityEnabled(true);
    // The background is 96 high and centred on this node, so its top edge ends up 31 below the
    // anchor: an anchor y of 500 puts the node at 421 and the edge at 469.
    _popup->setPosition(anchor.x - 22.0f, anchor.y - 31.0f - 48.0f);
    _scene->addChild(_popup, kPopupZ);
    if (cocos2d::Sprite* background = _host.createSprite(kBackgroundPath)) {
        const cocos2d::Size size = background->getContentSize();
        if (size.width > 0 && size.height > 0) {
            background->setScaleX(204.0f / size.width);
            background->setScaleY(96.0f / size.height);
        }
        _popup->addChild(background, 1);
    }
    auto* menu = cocos2d::Menu::create();
    // A menu starts out at the window's centre; zero makes the entries' offsets count from the
    // popup's middle.
    menu->setPosition(cocos2d::Vec2::ZERO);
    menu->setCascadeOpacityEnabled(true);
    _popup->addChild(menu, 5);
    _friendsItem = makeEntry(kFriendsPath, -48.0f, &SocialPopup::chooseFriends);
    _mailItem = makeEntry(kMailPath, 48.0f, &SocialPopup::chooseMail);
    for (cocos2d::MenuItem* item : {_friendsItem, _mailItem})
        if (item)
            menu->addChild(item);
    // Either pointer is null when its picture could not be created, so a host has to cope with
    // null here.
    _host.attachEntryBadges(_friendsItem, _mailItem);

    _open = true;
    _popup->setScale(0.8f);
    _popup->setOpacity(0);
    _popup->runAction(cocos2d::Spawn::create(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, 1.0f)),
                                             cocos2d::FadeIn::create(0.12f), nullptr));
}

void SocialPopup::close()
{
    if (!_open)
        return;
    _open = false;
    _friendsItem = nullptr;
    _mailItem = nullptr;
    _host.detachEntryBadges();
    if (_blocker) {
        _blocker->addTouchEventListener(nullptr);
        _blocker->removeFromParent();
        _blocker->release();
        _blocker = nullptr;
    }
    if (_popup) {
        _popup->stopAllActions();
        _popup->runAction(cocos2d::Sequence::create(
            cocos2d::Spawn::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.12f, 0.8f)),
                                   cocos2d::FadeOut::create(0.12f), nullptr),
            cocos2d::RemoveSelf::create(), nullptr));
        // The scene's own reference keeps the node alive until RemoveSelf runs after the fade.
        // With _popup null, a toggle in the meantime builds a fresh node instead of reusing the
        // fading one.
        _popup->release();
        _popup = nullptr;
    }
}

void SocialPopup::chooseFriends()
{
    choose("friends", false, false, localization::localVi[localization::vi::kFriendsUnlockLevel],
           &SocialPopupHost::openFriends);
}

void SocialPopup::chooseMail()
{
    choose("mail", true, true, localization::localVi[localization::vi::kMailUnlockLevel], &SocialPopupHost::openMail);
}

void SocialPopup::choose(const char* key, bool implemented, bool enabled, const char* levelMessage,
                         void (SocialPopupHost::*openFeature)())
{
    _host.playClick();
    close();
    const server::ServerFeatureAccess access =
        server::ServerCatalogStorage::instance().featureAccess(key, _host.characterLevel(), 1, implemented, enabled);
    const ui::GameNotification::Options notice(ui::GameNotification::Notice, 2.6f, 0.0f);
    // Availability is tested ahead of the level, so a player isn't told to reach a level that
    // would not open the feature.
    if (!access.implemented || !access.enabled) {
        ui::GameNotification::show(_scene, localization::localVi[localization::vi::kFeatureInProgress], notice);
        return;
    }
    if (!access.levelReached) {
        std::string text = access.message;
        // The message from the catalog wins; the local template, filled with the unlock level, is
        // used when that is empty.
        if (text.empty())
            text = localization::formatText(levelMessage, access.unlockLevel);
        ui::GameNotification::show(_scene, text, notice);
        return;
    }
    (_host.*openFeature)();
}

} // namespace qarn::lobby::zone
