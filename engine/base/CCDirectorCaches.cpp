// The caches the director owns or empties on reset. The texture, sprite-frame and font caches
// belong to the renderer side of the engine; they are created and purged from here.
#include "base/CCDirector.h"

namespace cocos2d {

void Director::initTextureCache() {}

void Director::destroyTextureCache() { _textureCache = nullptr; }

void Director::purgeCachedData() {}

void Director::purgeCachesOnReset() {}

} // namespace cocos2d
