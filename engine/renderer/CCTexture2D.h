#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "base/CCRef.h"
#include "math/CCGeometry.h"
#include "renderer/CCGL.h"

namespace cocos2d {

class Image;

// A GL texture. Sizes are known without a GL context; the pixels upload when a context exists
// (at once, or on first use when the texture was made headless).
class Texture2D : public Ref {
public:
    enum class PixelFormat { AUTO, RGBA8888, RGB888, A8, I8, AI88, DEFAULT = AUTO, NONE = -1 };

    struct TexParams {
        GLuint minFilter;
        GLuint magFilter;
        GLuint wrapS;
        GLuint wrapT;
    };

    Texture2D();
    ~Texture2D() override;

    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    // Replaces a sub-rectangle (glyph atlases grow this way).
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    void setTexParameters(const TexParams& params);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntialiased() const { return _antialiased; }

    // Binds nothing; uploads pending pixels when a context is current. 0 when there is no context.
    GLuint getName();
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    Size getContentSize() const { return _contentSize; }
    const Size& getContentSizeInPixels() const { return _contentSize; }
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    void setPremultipliedAlpha(bool premultiplied) { _hasPremultipliedAlpha = premultiplied; }
    float getMaxS() const { return 1.f; }
    float getMaxT() const { return 1.f; }
    std::string getDescription() const;

    static bool isGLContextAvailable();
    static unsigned bytesPerPixel(PixelFormat format);

    // Whether every texel that sampling the texture-coordinate rectangle [s0, s1] x [t0, t1] can
    // reach (its neighbours under linear filtering too) is opaque, as the pixels the texture was
    // made from say. False where that is not known: pixels replaced or drawn into since, a texture
    // made without pixels, coordinates outside the texture.
    bool isOpaqueIn(float s0, float t0, float s1, float t1) const;
    // Whether any part of it is known to be opaque: a quick refusal for isOpaqueIn.
    bool mayBeOpaque() const { return !_opaqueTexels.empty(); }
    // Its pixels will change where the texture cannot see (a framebuffer draws into it).
    void forgetOpacity();
    // Changes whenever what isOpaqueIn answers may change (its pixels, its filtering or wrapping),
    // and is never another texture's: what a caller learnt of it holds while this stays. Never 0.
    uint64_t opacityStamp() const { return _opacityStamp; }

private:
    bool upload();
    void learnOpacity(const unsigned char* data);
    static uint64_t nextOpacityStamp();

    // One bit per texel, row by row in words of 64: the texel is opaque. Empty: none known.
    std::vector<uint64_t> _opaqueTexels;
    size_t _opacityWords = 0; // per row

    GLuint _name = 0;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    Size _contentSize;
    PixelFormat _pixelFormat = PixelFormat::NONE;
    uint64_t _opacityStamp = nextOpacityStamp();
    bool _hasPremultipliedAlpha = false;
    bool _antialiased = true;
    TexParams _params{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    std::vector<unsigned char> _pending; // pixels waiting for a context
};

} // namespace cocos2d
