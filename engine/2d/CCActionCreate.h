#pragma once
// Internal to the action sources: the tail of every two-step create().

namespace cocos2d::actiondetail {

// Autoreleases an action whose init succeeded; deletes it and gives null otherwise.
template <class T>
T* finish(T* action, bool ok)
{
    if (action && ok) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

} // namespace cocos2d::actiondetail
