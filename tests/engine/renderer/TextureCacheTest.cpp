#include <gtest/gtest.h>

#include <vector>

#include "base/CCAutoreleasePool.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

using namespace cocos2d;

namespace {

Image* opaqueImage(int w, int h)
{
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 200);
    auto* img = new Image();
    img->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h, 8);
    return img;
}

} // namespace

// The cache's byte total follows what it holds: each texture counted once by its own size, a key
// added again not counted twice, a removed one no longer counted; the info's summary agrees.
TEST(TextureCacheBytes, TotalFollowsTheCachedTextures)
{
    AutoreleasePool pool;
    TextureCache cache;
    EXPECT_EQ(cache.getTotalTextureBytes(), 0u);
    Image* odd = opaqueImage(3, 5);
    Image* wide = opaqueImage(64, 32);
    ASSERT_NE(cache.addImage(odd, "memory://odd"), nullptr);
    ASSERT_NE(cache.addImage(wide, "memory://wide"), nullptr);
    const size_t both = 3 * 5 * 4 + 64 * 32 * 4;
    EXPECT_EQ(cache.getTotalTextureBytes(), both);
    EXPECT_NE(cache.addImage(wide, "memory://odd"), nullptr);
    EXPECT_EQ(cache.getTotalTextureBytes(), both);
    const std::string info = cache.getCachedTextureInfo();
    EXPECT_NE(info.find("TextureCache: 2 textures, " + std::to_string(both / 1024) + " KB"), std::string::npos) << info;

    cache.removeTextureForKey("memory://odd");
    EXPECT_EQ(cache.getTotalTextureBytes(), 64u * 32u * 4u);
    cache.removeAllTextures();
    EXPECT_EQ(cache.getTotalTextureBytes(), 0u);
    odd->release();
    wide->release();
}
