/*
 * Keeps a stack of pools, each holding objects that are owed a release. A pool pushes itself on
 * construction and drains and pops itself on destruction, so pools must be destroyed in the
 * reverse order of their creation.
 */
#include "base/CCAutoreleasePool.h"

namespace cocos2d {

AutoreleasePool::AutoreleasePool()
    : AutoreleasePool("")
{
}

AutoreleasePool::AutoreleasePool(const std::string& name)
    : _name(name)
{
    _managedObjects.reserve(150);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool()
{
    clear();
    PoolManager::getInstance()->pop();
}

// Takes no reference of its own. An object added twice is released twice.
void AutoreleasePool::addObject(Ref* object) { _managedObjects.push_back(object); }

void AutoreleasePool::clear()
{
    // Releasing can autorelease more objects into this pool; drain until it stays empty.
    while (!_managedObjects.empty()) {
        std::vector<Ref*> releasing;
        // Objects added during the release calls land in the emptied member vector, so the loop
        // below does not have its iterators invalidated.
        releasing.swap(_managedObjects);
        for (Ref* obj : releasing)
            obj->release();
    }
}

bool AutoreleasePool::contains(Ref* object) const
{
    for (Ref* obj : _managedObjects)
        if (obj == object)
            return true;
    return false;
}

namespace {
PoolManager* s_poolManager = nullptr;
}

PoolManager* PoolManager::getInstance()
{
    if (!s_poolManager) {
        // The pointer must be set before the pool is built: the pool's constructor calls
        // getInstance() and would otherwise recurse.
        s_poolManager = new PoolManager();
        // The bottom pool is the per-frame pool the director clears after each frame.
        new AutoreleasePool("cocos2d autorelease pool");
    }
    return s_poolManager;
}

void PoolManager::destroyInstance()
{
    // Cleared only after the delete, because each pool's destructor still reaches the manager
    // through getInstance().
    delete s_poolManager;
    s_poolManager = nullptr;
}

PoolManager::PoolManager() { _releasePoolStack.reserve(10); }

PoolManager::~PoolManager()
{
    while (!_releasePoolStack.empty())
        delete _releasePoolStack.back(); // the destructor pops itself
}

AutoreleasePool* PoolManager::getCurrentPool() const { return _releasePoolStack.back(); }

bool PoolManager::isObjectInPools(Ref* obj) const
{
    for (const auto* pool : _releasePoolStack)
        if (pool->contains(obj))
            return true;
    return false;
}

void PoolManager::push(AutoreleasePool* pool) { _releasePoolStack.push_back(pool); }

void PoolManager::pop() { _releasePoolStack.pop_back(); }

} // namespace cocos2d
