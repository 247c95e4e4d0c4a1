// The director drives the scene graph, the renderer and the view, so it is built with the scene graph;
// its header stays in base/, where every layer reaches it.
// The caches the director owns or empties on reset; they belong to the renderer side.
#include "base/CCDirector.h"

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCSpriteFrameCache.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCTextureCache.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

void Director::initTextureCache()
{
    if (!_textureCache)
        _textureCache = new (std::nothrow) TextureCache();
}

void Director::destroyTextureCache()
{
    if (_textureCache) {
        _textureCache->removeAllTextures();
        _textureCache->release();
    }
    _textureCache = nullptr;
}

void Director::purgeCachedData()
{
    FontAtlasCache::purgeCachedData();
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    if (_textureCache)
        _textureCache->removeUnusedTextures();
}

void Director::purgeCachesOnReset()
{
    FontAtlasCache::purgeCachedData();
    FontFreeType::shutdownFreeType();
    SpriteFrameCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GL::invalidateStateCache();
}

} // namespace cocos2d
