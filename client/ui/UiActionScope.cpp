/*
 * Routes clicks and direct triggers to handlers stored by action id in a hidden child of a
 * screen's root. A bound item finds the scope through the root at click time and calls dispatch,
 * which checks the trigger and runs the handler. Handlers and bindings may therefore be made in
 * either order. Binding also schedules the layout override of the item.
 */
#include "ui/UiActionScope.h"

#include "2d/CCMenuItem.h"
#include "core/audio/AudioService.h"
#include "ui/UiLayoutDocument.h"

namespace qarn::ui {

UiActionScope* UiActionScope::create(cocos2d::Node* root)
{
    auto* scope = new (std::nothrow) UiActionScope();
    return cocos2d::detail::finishCreate(scope, scope && scope->initWithRoot(root));
}

bool UiActionScope::initWithRoot(cocos2d::Node* root)
{
    if (!root || !Node::init())
        return false;
    _root = root;
    setName(kName);
    setVisible(false);
    return true;
}

void UiActionScope::registerAction(const std::string& actionId, UiActionHandler handler)
{
    if (actionId.empty())
        return;
    if (!handler) {
        _handlers.erase(actionId);
        return;
    }
    _handlers[actionId] = std::move(handler);
}

bool UiActionScope::dispatch(const std::string& actionId, cocos2d::Node* trigger, const std::string& argument)
{
    if (actionId.empty())
        return false;
    // Without a trigger these checks are skipped, so code can run an action that has no button on
    // screen.
    if (trigger) {
        if (!trigger->isVisible())
            return false;
        auto* item = dynamic_cast<cocos2d::MenuItem*>(trigger);
        if (item && !item->isEnabled())
            return false;
    }
    const auto found = _handlers.find(actionId);
    if (found == _handlers.end() || !found->second)
        return false;
    // A copy: the handler may register, remove or reset actions of this very scope.
    const UiActionHandler handler = found->second;
    // Nothing of the scope is used after this call, because a handler that resets the scope may
    // have destroyed it.
    handler(UiActionContext{actionId, argument, _root, trigger});
    return true;
}

void UiActionScope::bind(cocos2d::MenuItem* item, const std::string& actionId, const std::string& argument,
                         bool playClickSound)
{
    if (!item || !_root || actionId.empty())
        return;
    cocos2d::Node* root = _root;
    // The click sound comes before the lookup, so it is heard even when no handler is registered
    // for the id.
    item->setCallback([root, actionId, argument, playClickSound](cocos2d::Ref* sender) {
        auto* clicked = dynamic_cast<cocos2d::MenuItem*>(sender);
        if (!clicked || !clicked->isEnabled())
            return;
        if (playClickSound)
            audio::AudioService::instance().playUiClick();
        // Looked up again, so a binding reaches the handlers of a scope made after a reset.
        if (UiActionScope* scope = getUiActionScope(root))
            scope->dispatch(actionId, clicked, argument);
    });

    // Id "buy" with argument "3" looks for the layout entry "buy.3" first and falls back to "buy",
    // so one entry can serve a group of buttons.
    const std::string elementKey = argument.empty() ? actionId : actionId + "." + argument;
    const std::string key = kLayoutKeyPrefix + elementKey;
    item->unschedule(key); // a second binding replaces the pending override
    // The override is relative to the item's position, so waiting lets the building code place the
    // item after binding it. The timer belongs to the item and goes when the item is cleaned up.
    item->scheduleOnce(
        [item, elementKey, actionId](float) {
            const std::string& name = uiLayoutEntry(elementKey) ? elementKey : actionId;
            applyUiLayoutOverride(item, name);
        },
        0.f, key);
}

namespace {
UiActionScope* findScope(cocos2d::Node* root)
{
    for (cocos2d::Node* child : root->getChildren())
        if (child->getName() == UiActionScope::kName)
            if (auto* scope = dynamic_cast<UiActionScope*>(child))
                return scope;
    return nullptr;
}
} // namespace

UiActionScope* getUiActionScope(cocos2d::Node* root)
{
    if (!root)
        return nullptr;
    if (UiActionScope* existing = findScope(root))
        return existing;
    UiActionScope* scope = UiActionScope::create(root);
    if (scope)
        root->addChild(scope);
    return scope;
}

// Uses findScope rather than getUiActionScope, which would create a scope just to remove it.
// Handlers are cleared before the removal, so a scope still retained elsewhere has nothing left to
// run.
void disposeUiActionScope(cocos2d::Node* root)
{
    if (!root)
        return;
    UiActionScope* scope = findScope(root);
    if (!scope)
        return;
    scope->dispose();
    scope->removeFromParent();
}

UiActionScope* resetUiActionScope(cocos2d::Node* root)
{
    if (!root)
        return nullptr;
    // The old scope has to leave the root first, otherwise the next call would find it and return
    // it again.
    disposeUiActionScope(root);
    return getUiActionScope(root);
}

} // namespace qarn::ui
