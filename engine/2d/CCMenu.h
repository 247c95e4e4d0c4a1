#pragma once
#include "2d/CCLayer.h"
#include "base/CCVector.h"

namespace cocos2d {

class MenuItem;
class Touch;
class Event;

// A container of MenuItems with its own one-by-one, swallowing touch listener (scene-graph
// priority). It takes a touch only when it is enabled, it and every ancestor are visible, and an
// enabled, visible item lies under the finger. It ignores its anchor and starts at the centre of
// the window with the window's size, so callers usually move it to (0,0).
class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };

    static Menu* create();
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithArray(const Vector<MenuItem*>& arrayOfItems);
    static Menu* createWithItem(MenuItem* item);

    virtual void setEnabled(bool value) { _enabled = value; }
    virtual bool isEnabled() const { return _enabled; }
    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;
    void onExit() override;
    void setOpacityModifyRGB(bool) override { }
    bool isOpacityModifyRGB() const override { return false; }
    std::string getDescription() const override;

    Menu() = default;
    ~Menu() override = default;
    bool init() override;
    bool initWithArray(const Vector<MenuItem*>& arrayOfItems);

protected:
    // The top-most enabled, visible item under the touch, or null.
    MenuItem* getItemForTouch(Touch* touch);

    bool _enabled = false;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Menu);
};

} // namespace cocos2d
