#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "testing/LogCapture.h"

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

// A texture added under a key made in memory is found by that key and never looked up as a file:
// no "missing file" line. A key the cache lacks is still looked up as a file, and a file that is
// truly missing is said once per lookup.
TEST(TextureCacheLookups, KeysMadeInMemoryAreNoFileLookups)
{
    AutoreleasePool pool;
    TextureCache cache;
    cocos2d::testing::LogCapture captured;
    Image* image = opaqueImage(2, 2);
    for (const char* key : {"remote://h1/main", "bootstrap://h2/main", "memory-rig://pets/a/atlas",
                            "memory-animation://ani/71040"}) {
        Texture2D* texture = cache.addImage(image, key);
        ASSERT_NE(texture, nullptr) << key;
        EXPECT_EQ(cache.addImage(image, key), texture) << key;
        EXPECT_EQ(cache.getTextureForKey(key), texture) << key;
    }
    EXPECT_FALSE(captured.contains("No file found"));
    const auto said = [&](const std::string& line) {
        const auto lines = captured.lines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(line) != std::string::npos; });
    };
    EXPECT_EQ(cache.getTextureForKey("pictures/missing.png"), nullptr);
    EXPECT_EQ(said("fullPathForFilename: No file found at pictures/missing.png. Possible missing file."), 1);
    captured.clear();
    EXPECT_EQ(cache.addImage("pictures/missing.png"), nullptr);
    EXPECT_EQ(said("No file found at pictures/missing.png"), 1);
    image->release();
}

// The removal stamp moves on with every texture a cache drops, and as a cache is made or destroyed,
// so a texture found under a stamp that still holds is still cached; adding, finding and removals
// that drop nothing leave it.
TEST(TextureCacheRemovalStamp, MovesOnWithEveryDroppedTexture)
{
    struct Case {
        const char* name;
        std::function<void(TextureCache&, Texture2D* held)> act;
        bool moves;
    };
    const Case cases[] = {
        {"remove by key", [](TextureCache& c, Texture2D*) { c.removeTextureForKey("memory://a"); }, true},
        {"remove a texture", [](TextureCache& c, Texture2D* held) { c.removeTexture(held); }, true},
        {"remove all", [](TextureCache& c, Texture2D*) { c.removeAllTextures(); }, true},
        {"remove the unused", [](TextureCache& c, Texture2D*) { c.removeUnusedTextures(); }, true},
        {"add and find",
         [](TextureCache& c, Texture2D*) {
             Image* image = opaqueImage(2, 2);
             c.addImage(image, "memory://c");
             c.addImage(image, "memory://a");
             c.getTextureForKey("memory://b");
             image->release();
         },
         false},
        {"remove a missing key", [](TextureCache& c, Texture2D*) { c.removeTextureForKey("memory://none"); }, false},
        {"remove a texture not cached",
         [](TextureCache& c, Texture2D*) {
             auto* loose = new Texture2D();
             c.removeTexture(loose);
             loose->release();
         },
         false},
        {"remove the unused while all are held",
         [](TextureCache& c, Texture2D*) {
             c.getTextureForKey("memory://a")->retain();
             c.removeUnusedTextures();
             c.getTextureForKey("memory://a")->release();
         },
         false},
    };
    for (const Case& c : cases) {
        AutoreleasePool pool;
        TextureCache cache;
        Image* image = opaqueImage(2, 2);
        cache.addImage(image, "memory://a");
        Texture2D* held = cache.addImage(image, "memory://b");
        held->retain(); // "b" is in use: only "a" is unused
        image->release();
        const uint64_t before = TextureCache::removalStamp();
        c.act(cache, held);
        EXPECT_EQ(TextureCache::removalStamp() != before, c.moves) << c.name;
        held->release();
    }
    const uint64_t before = TextureCache::removalStamp();
    auto* made = new TextureCache();
    EXPECT_NE(TextureCache::removalStamp(), before) << "a cache made";
    const uint64_t afterMade = TextureCache::removalStamp();
    made->release();
    EXPECT_NE(TextureCache::removalStamp(), afterMade) << "a cache destroyed";
}
