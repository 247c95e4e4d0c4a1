/*
 * Declares two ways to receive touches. The one-by-one listener gets a single touch per call and
 * may claim it, while the all-at-once listener gets a vector of touches and has no claiming or
 * swallowing.
 */
#pragma once
#include <functional>
#include <vector>

#include "base/CCEventListener.h"
#include "base/CCTouch.h"

namespace cocos2d {

class Event;

class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    ~EventListenerTouchOneByOne() override = default;

    // A claiming listener with swallowing on keeps the touch from listeners below it.
    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() { return _needSwallow; }

    EventListenerTouchOneByOne* clone() override;
    bool checkAvailable() override;

    using ccTouchBeganCallback = std::function<bool(Touch*, Event*)>;
    using ccTouchCallback = std::function<void(Touch*, Event*)>;

    // Returning true claims the touch.
    ccTouchBeganCallback onTouchBegan;
    ccTouchCallback onTouchMoved;
    ccTouchCallback onTouchEnded;
    ccTouchCallback onTouchCancelled;

    EventListenerTouchOneByOne() = default;
    bool init();

private:
    // Plain pointers that are not retained here, so an entry must be removed before its touch goes
    // away.
    std::vector<Touch*> _claimedTouches;
    // Off by default, so a claimed touch still goes on to the listeners below.
    bool _needSwallow = false;

    // Needed besides the friend line in EventListener: friendship with the base does not open the
    // private members of a derived class.
    friend class EventDispatcher;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchAllAtOnce* create();
    ~EventListenerTouchAllAtOnce() override = default;

    EventListenerTouchAllAtOnce* clone() override;
    bool checkAvailable() override;

    using ccTouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;

    ccTouchesCallback onTouchesBegan;
    ccTouchesCallback onTouchesMoved;
    ccTouchesCallback onTouchesEnded;
    ccTouchesCallback onTouchesCancelled;

    EventListenerTouchAllAtOnce() = default;
    bool init();

    friend class EventDispatcher;
};

} // namespace cocos2d
