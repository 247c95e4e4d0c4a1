/*
 * Checks the memory cache through which players of one animation share decoded frames: hits,
 * misses, preloading, eviction by size, clearing and key building. The fixture writes entries with
 * invented byte counts straight into the shared cache and links a logical path to each key; the
 * tests then ask by path what can still be played. Cache, path map and byte total are shared by
 * all players, so the order of inserts and touches inside a test decides which entry goes first.
 * Textures are followed through the engine's own texture cache, which shows whether an eviction
 * really let go of the atlas.
 */
#include "AnimationTestSupport.h"

#include "animation/SharedAnimationCache.h"
#include "platform/CCImage.h"

namespace animtest {
namespace {

namespace qa = qarn::animation;
// The tests reckon in this unit; the cache limit equals 128 of them, as
// TrimEvictsOnlyAboveTheLimit asserts.
constexpr uint64_t kMiB = 1024 * 1024;

// Entries here claim up to 300 MiB while their pictures take 64 bytes, so the budget can be
// overrun without using the memory.
class AnimationCache : public SceneTest {
protected:
    // A timeline of one frame over a small texture of its own, counted as `bytes` of atlas.
    qa::CachedAnimation entry(const std::string& textureKey, uint64_t bytes)
    {
        // 4 x 4 pixels of four bytes each, all with the value 200.
        std::vector<unsigned char> pixels(4 * 4 * 4, 200);
        auto* image = new cocos2d::Image();
        image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 4, 4, 8);
        cocos2d::Texture2D* texture = cocos2d::Director::getInstance()->getTextureCache()->addImage(image, textureKey);
        // Gives back the reference that `new` made. What stays is the texture, held under
        // textureKey.
        image->release();
        qa::CachedAnimation e;
        e.frames.pushBack(cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 4, 4)));
        e.frameRate = 12;
        // The claimed size, not a measured one; eviction reckons with this number.
        e.bytes = bytes;
        return e;
    }
    // Fills both maps: the cache under the key, and the path map that leads from the logical path
    // to that key. A lookup by path needs the two of them.
    void insert(const std::string& key, uint64_t bytes, const std::string& path)
    {
        // Drains the autoreleased frame and its references on return. Otherwise they would keep
        // the texture in use, and an eviction could not free it.
        cocos2d::AutoreleasePool pool;
        qa::insertSharedAnimation(key, entry("memory-animation://test/" + key, bytes));
        qa::logicalPathAnimationCache()[path] = key;
    }
    bool resolves(const std::string& path)
    {
        // The trial player is freed when the pool ends, so asking the question leaves no player
        // holding the frames.
        cocos2d::AutoreleasePool pool;
        return BinAnimationPlayer::createPreloadedByLogicalPath(path) != nullptr;
    }
};

TEST_F(AnimationCache, ASecondPlayerOfTheSameAssetComesFromTheCacheWithoutDecoding)
{
    const std::string id = uniqueName("shared");
    const MaterializedAsset asset = animationAsset(id, fileOf(smallSpec(id)), "/assets/ani/" + id + ".bin");
    auto* first = BinAnimationPlayer::create(asset);
    ASSERT_NE(first, nullptr);
    // Taken after the first decode; both numbers must be the same once two more players exist.
    const size_t bytes = BinAnimationPlayer::cachedMemoryBytes();
    const size_t textures = cocos2d::Director::getInstance()->getTextureCache()->getTextureCount();

    // Same cache key, no readable bytes at all: only the cache can have made it.
    MaterializedAsset emptied = asset;
    // Three bytes are fewer than the twelve a package needs, so any attempt to decode them would
    // fail.
    emptied.files.begin()->second.bytes.assign(3, 0);
    std::string error;
    auto* second = BinAnimationPlayer::create(emptied, &error);
    ASSERT_NE(second, nullptr) << error;
    auto* third = BinAnimationPlayer::createPreloadedByLogicalPath(asset.logicalPath, &error);
    ASSERT_NE(third, nullptr) << error;
    for (auto* player : {second, third}) {
        // The same texture pointer shows that the atlas is shared and not a copy with equal
        // content.
        EXPECT_EQ(innerSprite(player)->getTexture(), innerSprite(first)->getTexture());
        EXPECT_EQ(player->getDuration(), first->getDuration());
        EXPECT_EQ(player->getFrameRate(), first->getFrameRate());
    }
    EXPECT_EQ(BinAnimationPlayer::cachedMemoryBytes(), bytes);
    EXPECT_EQ(cocos2d::Director::getInstance()->getTextureCache()->getTextureCount(), textures);
    EXPECT_TRUE(BinAnimationPlayer::touchPreloadedByLogicalPath(asset.logicalPath));
}

TEST_F(AnimationCache, PathsThatWereNeverDecodedMissWithoutAnErrorText)
{
    // Filled beforehand, so that an error text left alone can be told from one that was cleared. A
    // miss is an ordinary answer and must not write to it.
    std::string error = "kept";
    EXPECT_EQ(BinAnimationPlayer::createPreloadedByLogicalPath("/assets/ani/never.bin", &error), nullptr);
    EXPECT_FALSE(BinAnimationPlayer::touchPreloadedByLogicalPath("/assets/ani/never.bin"));
    EXPECT_EQ(error, "kept");

    // A failed decode still records its path, which then leads to nothing.
    const std::string id = uniqueName("failed");
    const std::string path = "/assets/ani/" + id + ".bin";
    EXPECT_EQ(
        BinAnimationPlayer::create(animationAsset(id, fileOf(smallSpec(id), anim::AnimationFault::BadMagic), path)),
        nullptr);
    EXPECT_EQ(qa::logicalPathAnimationCache().count(path), 1u);
    EXPECT_EQ(BinAnimationPlayer::createPreloadedByLogicalPath(path, &error), nullptr);
    EXPECT_EQ(error, "kept");
}

TEST_F(AnimationCache, PreloadKeepsTheTimelineButNoPlayer)
{
    const std::string id = uniqueName("preload");
    const MaterializedAsset asset = animationAsset(id, fileOf(smallSpec(id)), "/assets/ani/" + id + ".bin");
    std::string error;
    ASSERT_TRUE(BinAnimationPlayer::preload(asset, &error)) << error;
    cocos2d::Texture2D* texture = cachedTexture(textureKeyOf(asset));
    ASSERT_NE(texture, nullptr);
    // The texture cache and the cached frames hold the atlas; no player survived the preload.
    const auto frames = qa::sharedAnimationCache().at(qa::animationCacheKey(asset)).frames.size();
    ASSERT_EQ(frames, 4);
    // One reference from the texture cache and one from each of the four frames make 5. A player
    // still alive would raise the count through its sprite.
    EXPECT_EQ(texture->getReferenceCount(), 5u);
    EXPECT_TRUE(resolves(asset.logicalPath));
    EXPECT_FALSE(BinAnimationPlayer::preload(animationAsset("bad", {1, 2, 3}), &error));
    EXPECT_EQ(error, "Animation package is empty or missing the animation role.");
}

TEST_F(AnimationCache, PastItsBudgetTheLeastRecentlyUsedGoesButNeverTheNewest)
{
    insert("a", 100 * kMiB, "/a");
    EXPECT_EQ(BinAnimationPlayer::cachedMemoryBytes(), 100 * kMiB);
    // 100 + 100 MiB is over the limit of 128, so the older "a" goes and 100 remain.
    insert("b", 100 * kMiB, "/b");
    EXPECT_EQ(BinAnimationPlayer::cachedMemoryBytes(), 100 * kMiB);
    EXPECT_FALSE(resolves("/a"));
    EXPECT_TRUE(resolves("/b"));
    EXPECT_EQ(cachedTexture("memory-animation://test/a"), nullptr) << "its unused texture went with it";

    // Alone above the limit, the newest entry stays.
    insert("huge", 300 * kMiB, "/huge");
    EXPECT_TRUE(resolves("/huge"));
    EXPECT_FALSE(resolves("/b"));
    // The total may stand above the limit when a single entry is the cause: everything older was
    // dropped and the 300 MiB entry was kept.
    EXPECT_EQ(BinAnimationPlayer::cachedMemoryBytes(), 300 * kMiB);

    BinAnimationPlayer::clearMemoryCache();
    insert("c", 50 * kMiB, "/c");
    insert("d", 50 * kMiB, "/d");
    // A second path to the same key. Use is recorded for the entry, so touching "/c" protects
    // "/c2" as well.
    qa::logicalPathAnimationCache()["/c2"] = "c";
    // Inserted in the order c, d, the touch makes d the oldest. Adding e gives 150 MiB; dropping d
    // alone brings it to 100, so c stays.
    EXPECT_TRUE(BinAnimationPlayer::touchPreloadedByLogicalPath("/c"));
    insert("e", 50 * kMiB, "/e");
    EXPECT_TRUE(resolves("/c")) << "touched after d";
    EXPECT_TRUE(resolves("/c2"));
    EXPECT_FALSE(resolves("/d"));
    EXPECT_TRUE(resolves("/e"));
}

TEST_F(AnimationCache, TrimEvictsOnlyAboveTheLimit)
{
    insert("f", 64 * kMiB, "/f");
    insert("g", 64 * kMiB, "/g");
    // 64 + 64 MiB is exactly the limit, which still counts as within it.
    ASSERT_EQ(BinAnimationPlayer::cachedMemoryBytes(), qa::kSharedAnimationCacheLimit);
    // A texture nothing uses shows whether the engine was asked to drop unused textures.
    {
        cocos2d::AutoreleasePool pool;
        // The returned entry is thrown away at once. After the pool has drained, only the texture
        // cache holds this texture.
        entry("memory-animation://test/unused", 0);
    }
    BinAnimationPlayer::trimMemoryCache();
    EXPECT_TRUE(resolves("/f"));
    EXPECT_TRUE(resolves("/g"));
    EXPECT_NE(cachedTexture("memory-animation://test/unused"), nullptr);

    // The entry and the total must grow together, since an eviction takes the entry's own bytes
    // off the total. One byte over the limit evicts "f" with 64 MiB + 1, which leaves exactly 64
    // MiB.
    qa::sharedAnimationCache().at("f").bytes += 1;
    qa::sharedAnimationCacheBytes() += 1;
    BinAnimationPlayer::trimMemoryCache();
    EXPECT_FALSE(resolves("/f"));
    EXPECT_TRUE(resolves("/g"));
    // The purge after an eviction covers every unused texture in the engine, not only the one of
    // the evicted entry.
    EXPECT_EQ(cachedTexture("memory-animation://test/unused"), nullptr);
    EXPECT_EQ(BinAnimationPlayer::cachedMemoryBytes(), 64 * kMiB);
}

TEST_F(AnimationCache, ClearReleasesTheTexturesThatNoPlayerShows)
{
    const std::string kept = uniqueName("kept"), dropped = uniqueName("dropped");
    const MaterializedAsset keptAsset = animationAsset(kept, fileOf(smallSpec(kept)), "/assets/ani/" + kept + ".bin");
    const MaterializedAsset droppedAsset = animationAsset(dropped, fileOf(smallSpec(dropped)));
    auto* onScreen = BinAnimationPlayer::create(keptAsset);
    ASSERT_NE(onScreen, nullptr);
    // The scene now holds the player, and through it the frames and their texture.
    scene->addChild(onScreen);
    ASSERT_TRUE(BinAnimationPlayer::preload(droppedAsset));
    ASSERT_NE(cachedTexture(textureKeyOf(droppedAsset)), nullptr);

    BinAnimationPlayer::clearMemoryCache();
    EXPECT_EQ(BinAnimationPlayer::cachedMemoryBytes(), 0u);
    EXPECT_EQ(cachedTexture(textureKeyOf(droppedAsset)), nullptr);
    // Clearing drops the cache's references only. This texture is still in use by the player on
    // screen, though its path no longer resolves.
    EXPECT_NE(cachedTexture(textureKeyOf(keptAsset)), nullptr);
    EXPECT_FALSE(resolves(keptAsset.logicalPath));
    // The player on screen keeps its frames and keeps playing.
    const anim::BuiltAnimation animation = built(smallSpec(kept));
    harness.step(1.0f / 20);
    EXPECT_EQ(shownEntry(onScreen, animation), 1);
}

TEST_F(AnimationCache, KeysAndByteEstimates)
{
    MaterializedAsset asset;
    asset.assetId = "5801";
    asset.sourceGroup = "ani";
    asset.bundleId = "waiting";
    EXPECT_EQ(qa::animationCacheKey(asset), "5801|ani|waiting");
    // Empty fields keep their separators, so the parts of a key stay in fixed places.
    EXPECT_EQ(qa::animationCacheKey(MaterializedAsset()), "||");
    struct Case {
        int64_t w, h;
        uint64_t bytes;
    };
    // Width x height x 4 bytes: 512 x 512 gives 1,048,576. A side of zero or less gives 0. 2^30 x
    // 2^31 x 4 is 2^63 and still fits into 64 bits; 2^31 x 2^31 x 4 would be 2^64, and such an
    // overflow gives 0 instead of a wrapped number.
    const Case cases[] = {
        {512, 512, 1048576},
        {1, 1, 4},
        {0, 512, 0},
        {512, -1, 0},
        {INT64_MAX, 2, 0},
        {1LL << 30, 1LL << 31, 1ULL << 63},
        {1LL << 31, 1LL << 31, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qa::estimatedResidentTextureBytes(c.w, c.h), c.bytes) << c.w << " x " << c.h;
}

} // namespace
} // namespace animtest
