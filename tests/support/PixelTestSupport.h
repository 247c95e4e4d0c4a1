#pragma once
// Draws a detached node into an offscreen texture on the software renderer and reads it back.
#include <gtest/gtest.h>

#include <string>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCNode.h"
#include "2d/CCRenderTexture.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "platform/CCImage.h"
#include "renderer/CCRenderer.h"
#include "testing/OffscreenGL.h"

namespace rendertest {

struct Pixel {
    int r, g, b, a;
};

class Canvas {
public:
    Canvas(int w, int h)
        : _w(w)
        , _h(h)
    {
    }
    ~Canvas() { CC_SAFE_RELEASE(_image); }

    // Rows of the result count from the bottom, like GL.
    bool draw(cocos2d::Node* node)
    {
        CC_SAFE_RELEASE_NULL(_image);
        auto* rt = cocos2d::RenderTexture::create(_w, _h);
        if (!rt)
            return false;
        auto* renderer = cocos2d::Director::getInstance()->getRenderer();
        rt->beginWithClear(0, 0, 0, 0);
        node->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        rt->end();
        renderer->render();
        _image = rt->newImage(false);
        return _image != nullptr;
    }

    Pixel at(int x, int y) const
    {
        const unsigned char* p =
            _image->getData() + (static_cast<size_t>(y) * static_cast<size_t>(_w) + static_cast<size_t>(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    int countWhere(bool (*pred)(const Pixel&)) const
    {
        int n = 0;
        for (int y = 0; y < _h; ++y)
            for (int x = 0; x < _w; ++x)
                n += pred(at(x, y)) ? 1 : 0;
        return n;
    }

    cocos2d::Image* image() const { return _image; }

private:
    int _w, _h;
    cocos2d::Image* _image = nullptr;
};

// a < 0 skips the alpha check (destination alpha after blending is not what a test is about).
inline ::testing::AssertionResult near(const Pixel& p, int r, int g, int b, int a, int tol = 3)
{
    auto ok = [tol](int x, int y) { return x - y <= tol && y - x <= tol; };
    if (ok(p.r, r) && ok(p.g, g) && ok(p.b, b) && (a < 0 || ok(p.a, a)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << p.r << "," << p.g << "," << p.b << "," << p.a << ") != (" << r
                                         << "," << g << "," << b << "," << a << ")";
}

// A GL context for the whole test program; tests skip loudly without one. What a test makes goes
// to its own pool, drained before the font caches are dropped: labels hold their atlases, the
// purge drops only atlases nobody holds, and an atlas still cached at exit is reported as lost.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
    }
    void TearDown() override
    {
        pool.clear();
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::FontFreeType::shutdownFreeType();
    }

    cocos2d::AutoreleasePool pool;
};

} // namespace rendertest
