#pragma once
#include "base/CCPlatformMacros.h"

namespace cocos2d {

// Objects that can copy themselves (actions).
class Clonable {
public:
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
};

// Intrusive reference count; an object starts owned once by its creator.
class Ref {
public:
    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    virtual ~Ref();

protected:
    Ref();

    unsigned int _referenceCount;
};

using SEL_SCHEDULE = void (Ref::*)(float);
#define CC_SCHEDULE_SELECTOR(_SELECTOR) static_cast<cocos2d::SEL_SCHEDULE>(&_SELECTOR)

} // namespace cocos2d
