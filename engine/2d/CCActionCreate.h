#pragma once
// Internal to the action sources: the shared create() tail under the name they use.
#include "platform/CCPlatformMacros.h"

namespace cocos2d::actiondetail {

template <class T>
T* finish(T* action, bool ok)
{
    return detail::finishCreate(action, ok);
}

} // namespace cocos2d::actiondetail
