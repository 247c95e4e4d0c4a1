#pragma once
// Buttons of screens do not call their handlers directly: a screen registers handlers by action id
// in the scope attached to its root node and binds each menu item to an id and an argument. A click
// then travels through the scope (availability, click sound, handler), and any code can trigger
// the same action by id. Game thread only.
#include <functional>
#include <string>
#include <unordered_map>

#include "2d/CCNode.h"

namespace cocos2d {
class MenuItem;
}

namespace qarn::ui {

struct UiActionContext {
    std::string actionId;
    std::string argument;
    cocos2d::Node* root = nullptr;
    cocos2d::Node* trigger = nullptr;
};

using UiActionHandler = std::function<void(const UiActionContext&)>;

// An invisible child of its root, named kName; a root has at most one.
class UiActionScope : public cocos2d::Node {
public:
    static constexpr const char* kName = "__qarn_ui_action_scope__";
    static constexpr const char* kLayoutKeyPrefix = "qarn-layout-";

    static UiActionScope* create(cocos2d::Node* root);

    // An empty id is ignored; an empty handler removes the id.
    void registerAction(const std::string& actionId, UiActionHandler handler);
    // True when a handler ran. A trigger, when given, must be visible itself and, for a menu item,
    // enabled.
    bool dispatch(const std::string& actionId, cocos2d::Node* trigger, const std::string& argument);
    // Makes the item's click dispatch the id (after the interface click when asked), and applies the
    // layout document's override of the item one frame later.
    void bind(cocos2d::MenuItem* item, const std::string& actionId, const std::string& argument, bool playClickSound);
    void dispose() { _handlers.clear(); }

    cocos2d::Node* root() const { return _root; }

protected:
    UiActionScope() = default;
    bool initWithRoot(cocos2d::Node* root);

private:
    cocos2d::Node* _root = nullptr; // owns this scope
    std::unordered_map<std::string, UiActionHandler> _handlers;
};

// The root's scope, made and added when it has none; null for a null root.
UiActionScope* getUiActionScope(cocos2d::Node* root);
// Empties the root's scope and removes it.
void disposeUiActionScope(cocos2d::Node* root);
// A fresh, empty scope: screens call it when they build, so handlers of an earlier build are gone.
UiActionScope* resetUiActionScope(cocos2d::Node* root);

} // namespace qarn::ui
