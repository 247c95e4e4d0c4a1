/*
 * Counts owners from one upward and deletes the object inside release() when the count reaches
 * zero, so a caller must not touch it after its last release.
 */
#include "base/CCRef.h"

#include "base/CCAutoreleasePool.h"

namespace cocos2d {

Ref::Ref()
    : _referenceCount(1)
{
}

Ref::~Ref() = default;

void Ref::retain()
{
    CCASSERT(_referenceCount > 0, "retain on a released object");
    ++_referenceCount;
}

void Ref::release()
{
    CCASSERT(_referenceCount > 0, "release on a released object");
    if (--_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

} // namespace cocos2d
