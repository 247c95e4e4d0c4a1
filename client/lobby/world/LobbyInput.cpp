/*
 * Turns touch and key events into a walking target, held-key state or one requested dialog action.
 * Each of the four handlers first looks for blocking children of the scene by name; after that the
 * hooks tell it which other dialogs are open. Walking keys write straight into the shared
 * WalkState, while dialogs are closed and taps delivered only through the hooks. _backPressed
 * joins the two halves of the back key: the early press listener clears it, keyPressed() sets it,
 * keyReleased() consumes it.
 */
#include "lobby/world/LobbyInput.h"

#include <limits>

#include "2d/CCNode.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCTouch.h"
#include "lobby/world/LobbyWorld.h"
#include "ui/ViewportLayout.h"

namespace qarn::lobby {
namespace {

using KeyCode = cocos2d::EventKeyboard::KeyCode;

bool isLeftKey(KeyCode key) { return key == KeyCode::KEY_LEFT_ARROW || key == KeyCode::KEY_A; }
bool isRightKey(KeyCode key) { return key == KeyCode::KEY_RIGHT_ARROW || key == KeyCode::KEY_D; }

} // namespace

const std::vector<const char*>& LobbyInput::touchBlockingDialogNames()
{
    static const std::vector<const char*> names = {
        "clan-dialog",        "clan-list-dialog",       "arena-dialog",
        "leaderboard-dialog", "seven-day-event-dialog", "trial-tower-dialog"};
    return names;
}

const std::vector<const char*>& LobbyInput::blockingDialogNames()
{
    static const std::vector<const char*> names = [] {
        // `auto` makes a copy here, so the names pushed below do not end up in the touch list as
        // well.
        auto all = touchBlockingDialogNames();
        all.push_back("account-wallet-dialog");
        // The arena leaders' preview closes on the back key itself; the lobby must not act on it too.
        all.push_back("arena-monument-preview");
        // The treasure hunt takes no back key: the key must not close the hub or open the logout
        // prompt beneath it.
        all.push_back("treasure-hunt-dialog");
        return all;
    }();
    return names;
}

// Only stores its arguments; no event arrives until install(). The destructor deletes neither
// `scene` nor `walk`, and both must stay valid while the listeners are registered.
LobbyInput::LobbyInput(cocos2d::Node* scene, WalkState* walk, Hooks hooks)
    : _scene(scene)
    , _walk(walk)
    , _hooks(std::move(hooks))
{
}

LobbyInput::~LobbyInput()
{
    // Held by this too: at exit the director's reset drops every listener before the scene goes.
    for (cocos2d::EventListener* listener : {_touchListener, _keyListener, _pressListener}) {
        if (!listener)
            continue;
        // A listener that is set implies a scene, because install() stops without one. Our own
        // reference is released only after the removal, so the pointer stays valid during that
        // call.
        _scene->getEventDispatcher()->removeEventListener(listener);
        listener->release();
    }
}

void LobbyInput::install()
{
    // A second call would register every handler twice, so the first listener doubles as the
    // installed mark.
    if (!_scene || _touchListener)
        return;
    auto* touch = cocos2d::EventListenerTouchOneByOne::create();
    // Other touch listeners still see a touch that the lobby claims for walking.
    touch->setSwallowTouches(false);
    touch->onTouchBegan = [this](cocos2d::Touch* t, cocos2d::Event*) { return touchBegan(t->getLocation()); };
    touch->onTouchEnded = [this](cocos2d::Touch* t, cocos2d::Event*) { touchEnded(t->getLocation()); };
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode key, cocos2d::Event*) { keyPressed(key); };
    keys->onKeyReleased = [this](KeyCode key, cocos2d::Event*) { keyReleased(key); };
    // Sees every press before any dialog can take it: a press taken above the lobby leaves its
    // release to nobody here.
    auto* presses = cocos2d::EventListenerKeyboard::create();
    presses->onKeyPressed = [this](KeyCode key, cocos2d::Event*) {
        // Runs before the lobby's own key listener. A press that gets through is cleared here and
        // then set by keyPressed(); one taken by a dialog in between stays cleared, so its release
        // does nothing.
        if (key == KeyCode::KEY_BACK)
            _backPressed = false;
    };
    auto* dispatcher = _scene->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touch, _scene);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, _scene);
    // Negative fixed priorities run before scene-graph ones, and the lowest int puts this first.
    // Such a listener is not tied to a node, so it has to be removed explicitly.
    dispatcher->addEventListenerWithFixedPriority(presses, std::numeric_limits<int>::min());
    _touchListener = touch;
    _keyListener = keys;
    _pressListener = presses;
    _touchListener->retain();
    _keyListener->retain();
    _pressListener->retain();
}

bool LobbyInput::hasChildNamed(const std::vector<const char*>& names) const
{
    if (!_scene)
        return false;
    for (const char* name : names) {
        // getChildByName() looks at direct children only; a dialog nested deeper in the scene does
        // not block.
        if (_scene->getChildByName(name))
            return true;
    }
    return false;
}

// Without a hook the answer is false, which backKey() reads as "no inventory overlay was closed".
bool LobbyInput::act(LobbyInputAction action) const { return _hooks.act ? _hooks.act(action) : false; }

LobbyDialogFlags LobbyInput::dialogs() const { return _hooks.dialogs ? _hooks.dialogs() : LobbyDialogFlags(); }

// Returning false also means that touchEnded() is not called for this touch, so every refusal here
// cancels the walk.
bool LobbyInput::touchBegan(const cocos2d::Vec2& location)
{
    if (hasChildNamed(touchBlockingDialogNames()))
        return false;
    const LobbyDialogFlags d = dialogs();
    if (d.guardianDialogOpen || d.alchemyDialogOpen || d.questDialogOpen)
        return false;
    if (d.socialPopupOpen) {
        // The tap only closes the popup.
        act(LobbyInputAction::CloseSocialPopup);
        return false;
    }
    if (d.profileDialog || d.activityDialogOpen || d.chatDialogOpen)
        return false;
    if (d.mailDialogOpen || d.ballMachineDialogOpen || d.duckIncubatorDialogOpen || d.equipmentForgeDialogOpen ||
        d.petHandbookDialogOpen || d.petExchangeDialogOpen || d.inventoryDialogOpen || d.petDialogOpen)
        return false;
    if (d.petFormationDialogOpen)
        return false;
    // Asked only once no dialog has refused the touch, so a monument or portal beneath an open
    // dialog is not consulted.
    if (_hooks.mapObjectAt && _hooks.mapObjectAt(location))
        return false;
    const cocos2d::Rect safe = _hooks.safeRect ? _hooks.safeRect() : ui::currentViewport().safe;
    // The bounds are exclusive. For a safe area of 1280 x 720 at the origin, a touch is claimed
    // with x between 95 and 1185 and y between 105 and 615.
    return location.x > safe.getMinX() + kSideMargin && location.x < safe.getMaxX() - kSideMargin &&
        location.y > safe.getMinY() + kTopBottomMargin && location.y < safe.getMaxY() - kTopBottomMargin;
}

void LobbyInput::touchEnded(const cocos2d::Vec2& location)
{
    // Checked again because a dialog may have opened between the start and the end of the touch.
    if (hasChildNamed(blockingDialogNames()))
        return;
    const LobbyDialogFlags d = dialogs();
    if (d.guardianDialogOpen || d.alchemyDialogOpen || d.questDialogOpen)
        return;
    if (_hooks.tap)
        _hooks.tap(location);
}

void LobbyInput::keyPressed(KeyCode key)
{
    if (hasChildNamed(blockingDialogNames()))
        return;
    // Recorded before the dialog flags are looked at: backKey() closes those dialogs, so the press
    // must count while one of them is open.
    if (key == KeyCode::KEY_BACK) {
        _backPressed = true;
        return;
    }
    const LobbyDialogFlags d = dialogs();
    // Walking keys only with no dialog open.
    if (d.guardianDialogOpen || d.alchemyDialogOpen || d.questDialogOpen || d.logoutConfirm || d.socialPopupOpen ||
        d.chatDialogOpen || d.mailDialogOpen || d.activityDialogOpen || d.duckIncubatorDialogOpen ||
        d.equipmentForgeDialogOpen || d.petExchangeDialogOpen || d.petHandbookDialogOpen ||
        d.ballMachineDialogOpen || d.challengeDialogOpen || d.inventoryDialogOpen || d.petDialogOpen ||
        d.petFormationDialogOpen || d.shopDialogOpen || d.profileDialog)
        return;
    if (!_walk)
        return;
    if (isLeftKey(key)) {
        _walk->steeredByPlayer = true;
        _walk->leftKeyHeld = true;
        // With both keys held the target becomes the current position, and the next advance()
        // stops the character there. Otherwise the target is the start of the path, 0, and the
        // character walks until the key is released or the end is reached.
        _walk->target = _walk->rightKeyHeld ? _walk->position : 0.f;
    } else if (isRightKey(key)) {
        _walk->steeredByPlayer = true;
        _walk->rightKeyHeld = true;
        _walk->target = _walk->leftKeyHeld ? _walk->position : 1.f;
    }
}

// Performs at most one step per key release, judged from a single snapshot of the flags. The order
// of the tests is the priority: with both chat and mail open, the first release closes chat and
// the next one mail.
void LobbyInput::backKey()
{
    const LobbyDialogFlags d = dialogs();
    // The topmost open dialog decides.
    const std::pair<bool, LobbyInputAction> chain[] = {
        {d.socialPopupOpen, LobbyInputAction::CloseSocialPopup},
        {d.chatDialogOpen, LobbyInputAction::CloseChatDialog},
        {d.mailDialogOpen, LobbyInputAction::CloseMailDialog},
        {d.activityDialogOpen, LobbyInputAction::CloseActivityDialog},
        {d.duckIncubatorDialogOpen, LobbyInputAction::CloseDuckIncubatorDialog},
        {d.equipmentForgeDialogOpen, LobbyInputAction::CloseEquipmentForgeDialog},
        {d.petExchangeDialogOpen, LobbyInputAction::ClosePetExchangeDialog},
        {d.petHandbookDialogOpen, LobbyInputAction::ClosePetHandbookDialog},
        {d.ballMachineDialogOpen, LobbyInputAction::CloseBallMachineDialog},
        {d.challengeDialogOpen, LobbyInputAction::CloseChallengeDialog},
    };
    if (d.guardianDialogOpen || d.alchemyDialogOpen)
        return; // those dialogs take the back key themselves
    if (d.questDialogOpen) {
        act(LobbyInputAction::DismissQuestDialog);
        return;
    }
    if (d.logoutConfirm) {
        // While a logout is running the key is used up without effect, so it cannot reach the
        // dialogs below or reopen the prompt.
        if (!d.logoutInProgress)
            act(LobbyInputAction::CloseLogoutConfirm);
        return;
    }
    for (const auto& [open, action] : chain) {
        if (open) {
            act(action);
            return;
        }
    }
    if (d.inventoryDialogOpen) {
        // An overlay inside the inventory goes first; the inventory itself closes only when the
        // scene answers that there was none to dismiss.
        if (!act(LobbyInputAction::DismissInventoryOverlay))
            act(LobbyInputAction::CloseInventoryDialog);
        return;
    }
    const std::pair<bool, LobbyInputAction> lastChain[] = {
        {d.petDialogOpen, LobbyInputAction::ClosePetDialog},
        {d.petFormationDialogOpen, LobbyInputAction::ClosePetFormationDialog},
        {d.shopDialogOpen, LobbyInputAction::CloseShopDialog},
        {d.profileDialog, LobbyInputAction::CloseProfileDialog},
    };
    for (const auto& [open, action] : lastChain) {
        if (open) {
            act(action);
            return;
        }
    }
    act(LobbyInputAction::OpenLogoutConfirm);
}

void LobbyInput::keyReleased(KeyCode key)
{
    if (hasChildNamed(blockingDialogNames()))
        return;
    if (key == KeyCode::KEY_BACK) {
        if (_backPressed) {
            // Cleared before acting, so one press yields one action even if another release
            // follows.
            _backPressed = false;
            backKey();
        }
        return;
    }
    const LobbyDialogFlags d = dialogs();
    if (d.guardianDialogOpen || d.alchemyDialogOpen || d.questDialogOpen || d.profileDialog || d.activityDialogOpen ||
        d.chatDialogOpen || d.mailDialogOpen || d.ballMachineDialogOpen || d.duckIncubatorDialogOpen ||
        d.equipmentForgeDialogOpen || d.petHandbookDialogOpen || d.petExchangeDialogOpen || d.inventoryDialogOpen ||
        d.petDialogOpen || d.petFormationDialogOpen)
        return;
    if (!_walk)
        return;
    // Any other key returns without touching the target; otherwise releasing it would cancel a
    // walk started by a tap.
    if (isLeftKey(key))
        _walk->leftKeyHeld = false;
    else if (isRightKey(key))
        _walk->rightKeyHeld = false;
    else
        return;
    // One key still held takes over: with left and right down, releasing right sets the target to
    // 0 and the character walks left. With none held it stops where it is.
    if (_walk->leftKeyHeld != _walk->rightKeyHeld)
        _walk->target = _walk->leftKeyHeld ? 0.f : 1.f;
    else
        _walk->target = _walk->position;
}

} // namespace qarn::lobby
