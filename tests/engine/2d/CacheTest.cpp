/*
 * Checks that the texture and sprite frame caches share objects by name and drop only what nobody
 * else holds. Each test builds plain images in memory, feeds them or inline plist text to a cache,
 * then reads back pointers, geometry and reference counts. The counts carry the argument: the
 * cache holds one reference per entry, so an entry at 1 is unused and a purge takes it. Texture
 * tests use a local cache, while the frame tests share one singleton and must empty it before they
 * start.
 */
#include <gtest/gtest.h>

#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "base/CCAutoreleasePool.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

using namespace cocos2d;

namespace {
// Every byte is 255, four per pixel, so a 4 by 2 image takes 32 bytes. The caller owns the
// reference made by new and must release it.
Image* solidImage(int w, int h)
{
    std::vector<unsigned char> px(static_cast<size_t>(w * h * 4), 255);
    auto* img = new Image();
    img->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h, 8);
    return img;
}

// The three entries cover a trimmed frame (10 by 20 cut from 14 by 26), a rotated one, and one
// whose rectangle can't be parsed.
const char* kSheetFormat2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>plain.png</key><dict>
    <key>frame</key><string>{{2,4},{10,20}}</string>
    <key>offset</key><string>{1,-2}</string>
    <key>rotated</key><false/>
    <key>sourceColorRect</key><string>{{1,0},{10,20}}</string>
    <key>sourceSize</key><string>{14,26}</string>
  </dict>
  <key>turned.png</key><dict>
    <key>frame</key><string>{{20,0},{30,8}}</string>
    <key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/>
    <key>sourceSize</key><string>{30,8}</string>
  </dict>
  <key>broken.png</key><dict>
    <key>frame</key><string>{{oops}}</string>
  </dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer></dict>
</dict></plist>)";
} // namespace

TEST(TextureCache, KeysReferenceCountsAndPurge)
{
    AutoreleasePool pool;
    TextureCache cache;
    Image* img = solidImage(4, 2);
    Texture2D* a = cache.addImage(img, "memory://a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(a->getPixelsWide(), 4);
    EXPECT_EQ(a->getContentSize().height, 2.f);
    // A known key returns the texture already there, whatever the image.
    Image* other = solidImage(8, 8);
    EXPECT_EQ(cache.addImage(other, "memory://a"), a);
    // A null image is fine here because the key is already known, so no pixels are needed.
    EXPECT_EQ(cache.addImage(nullptr, "memory://a"), a);
    EXPECT_EQ(cache.getTextureForKey("memory://a"), a);
    EXPECT_EQ(cache.getTextureForKey("memory://missing"), nullptr);

    Texture2D* b = cache.addImage(other, "memory://b");
    b->retain(); // someone else still uses b
    Sprite* user = nullptr;
    {
        // The factory returns an autoreleased sprite. Closing this inner pool drops the pool's
        // reference at once, leaving the one from retain, so the later release really destroys the
        // sprite.
        AutoreleasePool inner;
        user = Sprite::createWithTexture(a);
        user->retain();
    }
    // One reference is the cache's and one the sprite's. That second one carries the texture
    // through the purge below, as the extra retain does for b.
    EXPECT_EQ(a->getReferenceCount(), 2u);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 2u);

    // Destroying the sprite takes the first texture back to 1, so this purge frees it. From here
    // on its pointer dangles, and only its key may be looked up.
    user->release();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("memory://a"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("memory://b"), b);
    EXPECT_EQ(b->getReferenceCount(), 2u);

    // Removal by key ignores other holders: b leaves the cache but lives on with the test's
    // reference, going from 2 to 1.
    cache.removeTextureForKey("memory://b");
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    b->release();
    img->release();
    other->release();
}

TEST(SpriteFrameCache, Format2RectsRotationOffsetsAndKeptNames)
{
    AutoreleasePool pool;
    auto* cache = SpriteFrameCache::getInstance();
    // Frames left in the singleton by an earlier test would upset the count below and, since
    // cached names win, could hide the new ones.
    cache->removeSpriteFrames();
    Image* img = solidImage(64, 32);
    auto* tex = new Texture2D();
    tex->initWithImage(img);
    cache->addSpriteFramesWithFileContent(kSheetFormat2, tex);
    EXPECT_EQ(cache->getSpriteFrameCount(), 2u); // the broken frame is skipped

    SpriteFrame* plain = cache->getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->getRect().equals(Rect(2, 4, 10, 20)));
    EXPECT_FALSE(plain->isRotated());
    EXPECT_TRUE(plain->getOffset().equals(Vec2(1, -2)));
    EXPECT_EQ(plain->getOriginalSize().width, 14.f);
    EXPECT_EQ(plain->getReferenceCount(), 1u);
    SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The width stays 30 as the sheet writes it; rotation is only flagged and doesn't swap the
    // sides.
    EXPECT_EQ(turned->getRect().size.width, 30.f);

    // Adding the sheet again with another texture keeps the frames already cached.
    auto* tex2 = new Texture2D();
    tex2->initWithImage(img);
    cache->addSpriteFramesWithFileContent(kSheetFormat2, tex2);
    EXPECT_EQ(cache->getSpriteFrameByName("plain.png"), plain);
    EXPECT_EQ(plain->getTexture(), tex);

    Sprite* s = nullptr;
    {
        AutoreleasePool inner;
        s = Sprite::createWithSpriteFrame(plain);
        s->retain();
    }
    // The sprite takes the untrimmed width, 14, not the 10 of the rectangle in the texture.
    EXPECT_EQ(s->getContentSize().width, 14.f);
    EXPECT_EQ(plain->getReferenceCount(), 2u);
    // The turned frame is at 1 and goes, so its pointer is dead afterwards; the plain one is at 2
    // through the sprite and stays.
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameByName("turned.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("plain.png"), plain);
    cache->removeSpriteFrameByName("plain.png");
    EXPECT_EQ(cache->getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_EQ(plain->getReferenceCount(), 1u); // the sprite's
    s->release();
    tex->release();
    tex2->release();
    img->release();
}

TEST(SpriteFrameCache, Formats0And3WithAliases)
{
    AutoreleasePool pool;
    auto* cache = SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    Image* img = solidImage(64, 64);
    auto* tex = new Texture2D();
    tex->initWithImage(img);
    // Format 0 spells out each number under its own key instead of using brace strings.
    cache->addSpriteFramesWithFileContent(R"(<plist version="1.0"><dict><key>frames</key><dict>
      <key>old.png</key><dict><key>x</key><integer>1</integer><key>y</key><integer>2</integer>
        <key>width</key><integer>3</integer><key>height</key><integer>4</integer>
        <key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>
        <key>originalWidth</key><integer>-5</integer><key>originalHeight</key><integer>6</integer></dict>
      </dict><key>metadata</key><dict><key>format</key><integer>0</integer></dict></dict></plist>)",
                                          tex);
    cache->addSpriteFramesWithFileContent(R"(<plist version="1.0"><dict><key>frames</key><dict>
      <key>new.png</key><dict><key>spriteSize</key><string>{8,9}</string>
        <key>spriteOffset</key><string>{1,1}</string><key>spriteSourceSize</key><string>{10,11}</string>
        <key>textureRect</key><string>{{30,31},{8,9}}</string><key>textureRotated</key><true/>
        <key>aliases</key><array><string>alias.png</string></array></dict>
      </dict><key>metadata</key><dict><key>format</key><integer>3</integer></dict></dict></plist>)",
                                          tex);
    SpriteFrame* old = cache->getSpriteFrameByName("old.png");
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->getRect().equals(Rect(1, 2, 3, 4)));
    EXPECT_TRUE(old->getOffset().equals(Vec2(0.5f, -1)));
    // The sheet says -5: a negative original size is read as its absolute value.
    EXPECT_EQ(old->getOriginalSize().width, 5.f);
    SpriteFrame* fresh = cache->getSpriteFrameByName("new.png");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->getRect().equals(Rect(30, 31, 8, 9)));
    EXPECT_TRUE(fresh->isRotated());
    EXPECT_EQ(fresh->getOriginalSize().height, 11.f);
    // An alias leads to the very same frame object, not to a copy.
    EXPECT_EQ(cache->getSpriteFrameByName("alias.png"), fresh);
    // Emptying the singleton keeps these frames, and the texture they use, from outliving the
    // test.
    cache->removeSpriteFrames();
    tex->release();
    img->release();
}
