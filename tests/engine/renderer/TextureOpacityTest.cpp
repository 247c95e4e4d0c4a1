#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "renderer/CCTexture2D.h"

using namespace cocos2d;

namespace {
// A 32x8 RGBA texture, opaque but for the texel at (20, 5).
struct OneClearTexel {
    OneClearTexel()
    {
        std::vector<unsigned char> px(32 * 8 * 4, 255);
        px[(5 * 32 + 20) * 4 + 3] = 254;
        texture.initWithData(px.data(), static_cast<ssize_t>(px.size()), Texture2D::PixelFormat::RGBA8888, 32, 8,
                             Size(32, 8));
    }
    // Texel edges to texture coordinates.
    bool opaqueIn(float x0, float y0, float x1, float y1) const
    {
        return texture.isOpaqueIn(x0 / 32, y0 / 8, x1 / 32, y1 / 8);
    }
    Texture2D texture;
};
} // namespace

// A rectangle is opaque when every texel a sample inside it can reach is: the nearest texel's with
// nearest filtering, and the neighbour on each side too with linear filtering.
TEST(TextureOpacity, FollowsTheTexelsSamplingCanReach)
{
    OneClearTexel t;
    const struct {
        const char* name;
        bool linear;
        float x0, y0, x1, y1;
        bool opaque;
    } rows[] = {
        {"left of it", false, 0, 0, 20, 8, true},
        {"reaching it", false, 0, 0, 20.5f, 8, false},
        {"right of it", false, 21, 0, 32, 8, true},
        {"below its row", false, 0, 6, 32, 8, true},
        {"its row", false, 0, 5, 32, 6, false},
        {"linear, a texel short of it", true, 0, 0, 19, 8, true},
        {"linear, next to it", true, 0, 0, 20, 8, false},
        {"linear, next to it on the right", true, 21, 0, 32, 8, false},
        {"linear, a texel past it", true, 22, 0, 32, 8, true},
        {"linear, at the texture's edge", true, 0, 0, 4, 4, true},
        {"past the texture", false, -1, 0, 10, 8, false},
        {"corners the other way round", false, 20, 8, 0, 0, true},
    };
    for (const auto& row : rows) {
        if (row.linear)
            t.texture.setAntiAliasTexParameters();
        else
            t.texture.setAliasTexParameters();
        EXPECT_EQ(t.opaqueIn(row.x0, row.y0, row.x1, row.y1), row.opaque) << row.name;
    }
}

// What is known of a texture's opacity comes from the pixels it was made from; once they may have
// changed, nothing is known.
TEST(TextureOpacity, IsKnownOnlyFromThePixelsItWasMadeFrom)
{
    OneClearTexel t;
    EXPECT_TRUE(t.texture.mayBeOpaque());
    const unsigned char clear[4] = {0, 0, 0, 0};
    ASSERT_TRUE(t.texture.updateWithData(clear, 0, 0, 1, 1));
    EXPECT_FALSE(t.texture.mayBeOpaque()) << "replaced pixels";
    EXPECT_FALSE(t.opaqueIn(8, 0, 16, 8));

    Texture2D blank;
    ASSERT_TRUE(blank.initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, 8, 8, Size(8, 8)));
    EXPECT_FALSE(blank.mayBeOpaque()) << "made without pixels";

    std::vector<unsigned char> rgb(8 * 8 * 3, 7);
    Texture2D noAlpha;
    ASSERT_TRUE(noAlpha.initWithData(rgb.data(), static_cast<ssize_t>(rgb.size()), Texture2D::PixelFormat::RGB888, 8, 8,
                                     Size(8, 8)));
    EXPECT_TRUE(noAlpha.isOpaqueIn(0, 0, 1, 1)) << "no alpha: opaque everywhere";

    std::vector<unsigned char> halfClear(8 * 8 * 4, 128);
    Texture2D translucent;
    ASSERT_TRUE(translucent.initWithData(halfClear.data(), static_cast<ssize_t>(halfClear.size()),
                                         Texture2D::PixelFormat::RGBA8888, 8, 8, Size(8, 8)));
    EXPECT_FALSE(translucent.mayBeOpaque());
    EXPECT_FALSE(translucent.isOpaqueIn(0, 0, 1, 1));
}

// Linear filtering at an edge reaches the edge's own texel when the axis clamps, and the far
// side's when it repeats, which is not looked at.
TEST(TextureOpacity, AnEdgeIsOpaqueUnderLinearFilteringOnlyWhereTheAxisClamps)
{
    std::vector<unsigned char> px(32 * 8 * 4, 255);
    px[(3 * 32 + 31) * 4 + 3] = 0; // a clear texel at the right edge
    Texture2D texture;
    ASSERT_TRUE(texture.initWithData(px.data(), static_cast<ssize_t>(px.size()), Texture2D::PixelFormat::RGBA8888, 32,
                                     8, Size(32, 8)));
    const float leftQuarter[] = {0, 0, 8.f / 32, 1};
    EXPECT_TRUE(texture.isOpaqueIn(leftQuarter[0], leftQuarter[1], leftQuarter[2], leftQuarter[3])) << "clamped";
    texture.setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE});
    EXPECT_FALSE(texture.isOpaqueIn(leftQuarter[0], leftQuarter[1], leftQuarter[2], leftQuarter[3]))
        << "repeated: the left edge's neighbour is the clear right edge";
    EXPECT_TRUE(texture.isOpaqueIn(4.f / 32, 0, 8.f / 32, 1)) << "away from the edge";
    texture.setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT});
    EXPECT_TRUE(texture.isOpaqueIn(leftQuarter[0], leftQuarter[1], leftQuarter[2], leftQuarter[3]))
        << "nearest samples reach nothing past the rectangle";
}

// The stamp moves on with every change that may change an answer, and no two textures share one.
TEST(TextureOpacity, TheStampMovesWithEveryChangeThatMayChangeAnAnswer)
{
    std::vector<unsigned char> px(8 * 8 * 4, 255);
    Texture2D texture, other;
    EXPECT_NE(texture.opacityStamp(), 0u);
    EXPECT_NE(texture.opacityStamp(), other.opacityStamp());
    const auto changes = [&](const char* what, const std::function<void()>& change) {
        const uint64_t before = texture.opacityStamp();
        change();
        EXPECT_NE(texture.opacityStamp(), before) << what;
    };
    changes("made from pixels", [&] {
        texture.initWithData(px.data(), static_cast<ssize_t>(px.size()), Texture2D::PixelFormat::RGBA8888, 8, 8,
                             Size(8, 8));
    });
    changes("pixels replaced", [&] { texture.updateWithData(px.data(), 0, 0, 2, 2); });
    changes("drawn into", [&] { texture.forgetOpacity(); });
    changes("filtering", [&] { texture.setAliasTexParameters(); });
    changes("wrapping", [&] { texture.setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT}); });
    const uint64_t settled = texture.opacityStamp();
    EXPECT_FALSE(texture.isOpaqueIn(0, 0, 1, 1));
    EXPECT_EQ(texture.opacityStamp(), settled) << "asking changes nothing";
}
