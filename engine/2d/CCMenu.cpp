/*
 * Turns a finger's touch into selected(), unselected() and activate() calls on the menu's items. A
 * touch that begins on an item moves the menu from WAITING to TRACKING_TOUCH and stores the item
 * in _selectedItem; moves swap that pointer as the finger slides between items, and lifting the
 * finger activates the item it then holds. Each end of a touch puts the state back to WAITING,
 * without which no later touch would be taken.
 */
#include "2d/CCMenu.h"

#include <cstdarg>

#include "2d/CCMenuItem.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCTouch.h"
#include "base/ccUTF8.h"

namespace cocos2d {

Menu* Menu::create() { return Menu::createWithArray(Vector<MenuItem*>()); }

// The argument list must end with a null pointer, since va_arg has no other way to find its end. A
// null first item gives an empty menu.
Menu* Menu::create(MenuItem* item, ...)
{
    Vector<MenuItem*> items;
    if (item) {
        items.pushBack(item);
        va_list args;
        va_start(args, item);
        while (MenuItem* next = va_arg(args, MenuItem*))
            items.pushBack(next);
        va_end(args);
    }
    return Menu::createWithArray(items);
}

Menu* Menu::createWithItem(MenuItem* item)
{
    Vector<MenuItem*> items;
    if (item)
        items.pushBack(item);
    return Menu::createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& arrayOfItems)
{
    auto* ret = new (std::nothrow) Menu();
    return cocos2d::detail::finishCreate(ret, ret && ret->initWithArray(arrayOfItems));
}

bool Menu::init() { return initWithArray(Vector<MenuItem*>()); }

bool Menu::initWithArray(const Vector<MenuItem*>& arrayOfItems)
{
    if (!Layer::init())
        return false;
    _enabled = true;
    const Size winSize = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(winSize);
    setPosition(winSize.width / 2, winSize.height / 2);

    // Rising z puts later items on top: three items get z 0, 1 and 2, and getItemForTouch tries
    // the third first.
    int z = 0;
    for (MenuItem* item : arrayOfItems)
        addChild(item, z++);

    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::addChild(Node* child, int zOrder, int tag) { Layer::addChild(child, zOrder, tag); }

void Menu::addChild(Node* child, int zOrder, const std::string& name) { Layer::addChild(child, zOrder, name); }

void Menu::removeChild(Node* child, bool cleanup)
{
    // _selectedItem holds no reference of its own, so it is dropped before the removal may free
    // the item.
    if (child && child == _selectedItem) {
        _selectedItem = nullptr;
        _state = State::WAITING;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::onExit()
{
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) {
            _selectedItem->unselected();
            _selectedItem = nullptr;
        }
        _state = State::WAITING;
    }
    Layer::onExit();
}

bool Menu::onTouchBegan(Touch* touch, Event*)
{
    // While one finger is tracked the state is not WAITING, so a second finger is refused.
    if (_state != State::WAITING || !_visible || !_enabled)
        return false;
    for (Node* c = _parent; c; c = c->getParent())
        if (!c->isVisible())
            return false;
    _selectedItem = getItemForTouch(touch);
    if (!_selectedItem)
        return false;
    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*)
{
    MenuItem* current = getItemForTouch(touch);
    if (current == _selectedItem)
        return;
    if (_selectedItem)
        _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem)
        _selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, Event*)
{
    // The callback may remove the menu.
    retain();
    MenuItem* item = _selectedItem;
    // Reset before the callback runs, so that an onExit() it causes finds no touch to undo.
    _state = State::WAITING;
    if (item) {
        // The callback may also remove this item; the reference keeps it alive until activate()
        // returns.
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
    release();
}

void Menu::onTouchCancelled(Touch*, Event*)
{
    retain();
    if (_selectedItem)
        _selectedItem->unselected();
    _state = State::WAITING;
    release();
}

MenuItem* Menu::getItemForTouch(Touch* touch)
{
    const Vec2 location = touch->getLocation();
    const auto& children = getChildren();
    // Back to front, so of two overlapping items the one drawn later wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        const Vec2 local = item->convertToNodeSpace(location);
        Rect r = item->rect();
        // The touch is now in the item's own space, whose origin is the item's corner, while
        // rect() gives the parent's space. Only its size is kept.
        r.origin = Vec2::ZERO;
        if (r.containsPoint(local))
            return item;
    }
    return nullptr;
}

std::string Menu::getDescription() const { return StringUtils::format("<Menu | Tag = %d>", _tag); }

} // namespace cocos2d
