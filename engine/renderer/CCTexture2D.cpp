/*
 * Takes pixels from memory into a GL texture, holding them in _pending until a context is current.
 * initWithData copies the pixels, records which texels are opaque and uploads at once if it can;
 * otherwise a later getName or updateWithData makes the upload. A non-empty _pending therefore
 * means that GL does not yet have the current image. New pixels and new parameters both renew the
 * opacity stamp, and isOpaqueIn answers from the recorded bits without asking GL.
 */
#include "renderer/CCTexture2D.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "base/CCConsole.h"
#include "platform/CCImage.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {
// Formats without a case go up as RGBA, which agrees with the four bytes bytesPerPixel gives them.
// The two switches have to change together, or GL would read the pixel buffer with the wrong texel
// size.
void glFormatOf(Texture2D::PixelFormat f, GLenum& format, GLenum& type)
{
    type = GL_UNSIGNED_BYTE;
    switch (f) {
    case Texture2D::PixelFormat::RGB888: format = GL_RGB; break;
    case Texture2D::PixelFormat::A8: format = GL_ALPHA; break;
    case Texture2D::PixelFormat::I8: format = GL_LUMINANCE; break;
    case Texture2D::PixelFormat::AI88: format = GL_LUMINANCE_ALPHA; break;
    default: format = GL_RGBA; break;
    }
}
} // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D()
{
    // Deleting a GL name needs a current context; a texture that was never uploaded has name 0 and
    // nothing to delete.
    if (_name && isGLContextAvailable())
        GL::deleteTexture(_name);
}

bool Texture2D::isGLContextAvailable() { return SDL_GL_GetCurrentContext() != nullptr; }

unsigned Texture2D::bytesPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::RGB888: return 3;
    case PixelFormat::A8:
    case PixelFormat::I8: return 1;
    case PixelFormat::AI88: return 2;
    default: return 4;
    }
}

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, PixelFormat::AUTO); }

bool Texture2D::initWithImage(Image* image, PixelFormat format)
{
    if (!image || !image->getData() || image->getWidth() <= 0 || image->getHeight() <= 0) {
        log("Texture2D: cannot make a texture from an empty image");
        return false;
    }
    // Another requested format gets a message but no failure: the texture is still made, as
    // RGBA8888.
    if (format != PixelFormat::AUTO && format != PixelFormat::RGBA8888) {
        log("Texture2D: images convert to RGBA8888 only");
    }
    if (!initWithData(image->getData(), image->getDataLen(), PixelFormat::RGBA8888, image->getWidth(),
                      image->getHeight(),
                      Size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()))))
        return false;
    // Set after initWithData, which resets the flag to false.
    _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    return true;
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                             const Size& contentSize)
{
    if (pixelFormat == PixelFormat::AUTO)
        pixelFormat = PixelFormat::RGBA8888;
    // This check and the length check come before any member changes, so a refused call leaves the
    // texture as it was. The limit also bounds the byte count: 16384 x 16384 x 4 is 2^30, which
    // fits even a 32-bit size_t.
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > 16384 || pixelsHigh > 16384) {
        log("Texture2D: bad size %dx%d", pixelsWide, pixelsHigh);
        return false;
    }
    size_t need = static_cast<size_t>(pixelsWide) * static_cast<size_t>(pixelsHigh) * bytesPerPixel(pixelFormat);
    // A negative length is caught before the cast would turn it into a huge one. A buffer longer
    // than needed is accepted and its tail ignored.
    if (data && (dataLen < 0 || static_cast<size_t>(dataLen) < need)) {
        log("Texture2D: %zd bytes given for a %dx%d texture", dataLen, pixelsWide, pixelsHigh);
        return false;
    }
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _contentSize = contentSize;
    _pixelFormat = pixelFormat;
    _hasPremultipliedAlpha = false;
    if (data) {
        _pending.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + need);
    } else {
        // Zeroes stand in for missing pixels, so that the texture still counts as waiting for its
        // upload.
        _pending.assign(need, 0);
    }
    // Has to run before upload(), which empties _pending.
    learnOpacity(data ? _pending.data() : nullptr);
    if (isGLContextAvailable())
        upload();
    return true;
}

uint64_t Texture2D::nextOpacityStamp()
{
    // One count for every texture, so that no two textures ever share a stamp.
    static std::atomic<uint64_t> stamps{0};
    return ++stamps;
}

// Until initWithData runs again isOpaqueIn answers false, and the new stamp tells callers that
// answers they kept are out of date.
void Texture2D::forgetOpacity()
{
    _opaqueTexels.clear();
    _opacityStamp = nextOpacityStamp();
}

// Builds the bit map that isOpaqueIn reads. Each row starts on a new word: at 100 pixels wide a
// row takes (100 + 63) / 64 = 2 words, and texel 70 is bit 6 of the second.
void Texture2D::learnOpacity(const unsigned char* data)
{
    _opaqueTexels.clear();
    _opacityStamp = nextOpacityStamp();
    if (!data)
        return;
    int alphaAt = -1; // the alpha byte within a texel; none: every texel is opaque
    switch (_pixelFormat) {
    case PixelFormat::RGBA8888: alphaAt = 3; break;
    case PixelFormat::AI88: alphaAt = 1; break;
    case PixelFormat::A8: alphaAt = 0; break;
    case PixelFormat::RGB888:
    case PixelFormat::I8: break;
    default: return;
    }
    const auto width = static_cast<size_t>(_pixelsWide);
    _opacityWords = (width + 63) / 64;
    // Formats without alpha get whole words set, including the bits past the row's width;
    // isOpaqueIn clamps its range to the width and so does not read those.
    _opaqueTexels.assign(_opacityWords * static_cast<size_t>(_pixelsHigh), alphaAt < 0 ? ~uint64_t(0) : 0);
    if (alphaAt < 0)
        return;
    const size_t bpp = bytesPerPixel(_pixelFormat);
    uint64_t any = 0;
    for (size_t y = 0; y < static_cast<size_t>(_pixelsHigh); ++y) {
        const unsigned char* alpha = data + y * width * bpp + alphaAt;
        uint64_t* bits = &_opaqueTexels[y * _opacityWords];
        // Alpha must be exactly 255: a texel at 254 still lets a little of what lies behind it
        // through.
        for (size_t x = 0; x < width; ++x)
            bits[x / 64] |= uint64_t(alpha[x * bpp] == 255) << (x % 64);
        for (size_t w = 0; w < _opacityWords; ++w)
            any |= bits[w];
    }
    // With no opaque texel at all the map is emptied, so mayBeOpaque refuses at once.
    if (!any)
        _opaqueTexels.clear();
}

bool Texture2D::isOpaqueIn(float s0, float t0, float s1, float t1) const
{
    if (_opaqueTexels.empty())
        return false;
    // Coordinates may run backwards, as on a mirrored quad; the spans below need them in ascending
    // order.
    if (s0 > s1)
        std::swap(s0, s1);
    if (t0 > t1)
        std::swap(t0, t1);
    if (!(s0 >= 0.f && s1 <= 1.f && t0 >= 0.f && t1 <= 1.f)) // also false for NaN
        return false;
    // The texels a sample inside the rectangle can reach: the nearest one's, or with linear
    // filtering also the neighbour on each side.
    const bool linear = _params.minFilter != GL_NEAREST || _params.magFilter != GL_NEAREST;
    // spare takes 1/256 of a texel off each end, so that rounding error does not widen a rectangle
    // lying on texel borders.
    const float reach = linear ? 0.5f : 0.f, spare = 1.f / 256;
    // A neighbour past the edge is the edge's own texel when the axis clamps; any other wrap
    // reaches the far side, which is not looked at: no answer.
    bool wrapsAround = false;
    const auto span = [&](float a, float b, int size, GLuint wrap) {
        // For 0.25 to 0.5 of 64 texels, linear filtering gives floor(15.504) = 15 and ceil(32.496)
        // = 33, so texels 15 to 32 are checked; nearest filtering gives 16 to 31.
        const float first = std::floor(a * static_cast<float>(size) - reach + spare);
        const float end = std::ceil(b * static_cast<float>(size) + reach - spare);
        if ((first < 0.f || end > float(size)) && wrap != GL_CLAMP_TO_EDGE)
            wrapsAround = true;
        return std::pair<size_t, size_t>(static_cast<size_t>(std::clamp(first, 0.f, float(size - 1))),
                                         static_cast<size_t>(std::clamp(end, 1.f, float(size))));
    };
    const auto [x0, x1] = span(s0, s1, _pixelsWide, _params.wrapS);
    const auto [y0, y1] = span(t0, t1, _pixelsHigh, _params.wrapT);
    // An empty span, such as a rectangle of no width on a texel border under nearest filtering, is
    // refused here; the loop would find nothing to check and answer true.
    if (wrapsAround || x0 >= x1 || y0 >= y1)
        return false;
    for (size_t y = y0; y < y1; ++y) {
        const uint64_t* bits = &_opaqueTexels[y * _opacityWords];
        for (size_t x = x0; x < x1;) {
            const size_t word = x / 64, from = x % 64, to = std::min<size_t>(64, from + (x1 - x));
            // Selects bits from..to-1 of one word. For texels 60 to 69 the first pass tests bits
            // 60 to 63 of word 0, the second bits 0 to 5 of word 1. A full 64 has its own case
            // because shifting a 64-bit value by 64 is undefined.
            const uint64_t mask = (to == 64 ? ~uint64_t(0) : (uint64_t(1) << to) - 1) & ~((uint64_t(1) << from) - 1);
            if ((bits[word] & mask) != mask)
                return false;
            x += to - from;
        }
    }
    return true;
}

bool Texture2D::upload()
{
    if (!_name)
        glGenTextures(1, &_name);
    GL::bindTexture2D(_name);
    GLenum format, type;
    glFormatOf(_pixelFormat, format, type);
    // Rows are packed without padding. GL's default alignment of 4 would take a 3-pixel RGB888 row
    // as 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), _pixelsWide, _pixelsHigh, 0, format, type,
                 _pending.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(_params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(_params.wrapT));
    // GL has its own copy now, and the empty buffer is what tells getName and updateWithData that
    // the upload is done.
    _pending.clear();
    _pending.shrink_to_fit();
    return glGetError() == GL_NO_ERROR;
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height)
{
    if (!data || offsetX < 0 || offsetY < 0 || width <= 0 || height <= 0 || offsetX + width > _pixelsWide ||
        offsetY + height > _pixelsHigh)
        return false;
    forgetOpacity();
    unsigned bpp = bytesPerPixel(_pixelFormat);
    // While the whole image waits in memory the rectangle is patched there and goes up with the
    // rest. In an RGBA texture 10 pixels wide, offset (3, 2) and row 1 give byte (3 * 10 + 3) * 4
    // = 132.
    if (!_pending.empty()) {
        const auto* src = static_cast<const unsigned char*>(data);
        for (int row = 0; row < height; ++row) {
            std::memcpy(&_pending[(static_cast<size_t>(offsetY + row) * static_cast<size_t>(_pixelsWide) +
                                   static_cast<size_t>(offsetX)) *
                                  bpp],
                        src + static_cast<size_t>(row) * static_cast<size_t>(width) * bpp,
                        static_cast<size_t>(width) * bpp);
        }
        if (isGLContextAvailable())
            upload();
        return true;
    }
    if (!isGLContextAvailable() || !_name)
        return false;
    GL::bindTexture2D(_name);
    GLenum format, type;
    glFormatOf(_pixelFormat, format, type);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, format, type, data);
    return true;
}

GLuint Texture2D::getName()
{
    if (!_pending.empty() && isGLContextAvailable())
        upload();
    return _name;
}

void Texture2D::setTexParameters(const TexParams& params)
{
    _params = params;
    // Filtering and wrapping decide which texels a sample reaches, so an earlier answer may no
    // longer hold although the pixels are the same.
    _opacityStamp = nextOpacityStamp();
    // With pixels still pending there is nothing to set in GL yet: upload() applies _params
    // itself.
    if (_name && _pending.empty() && isGLContextAvailable()) {
        GL::bindTexture2D(_name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.minFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.magFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.wrapS));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.wrapT));
    }
}

void Texture2D::setAntiAliasTexParameters()
{
    _antialiased = true;
    setTexParameters({GL_LINEAR, GL_LINEAR, _params.wrapS, _params.wrapT});
}

void Texture2D::setAliasTexParameters()
{
    _antialiased = false;
    setTexParameters({GL_NEAREST, GL_NEAREST, _params.wrapS, _params.wrapT});
}

std::string Texture2D::getDescription() const
{
    // Reads _name directly, so describing a texture does not trigger its upload; before that the
    // name shows as 0.
    return "<Texture2D | Name = " + std::to_string(_name) + " | Dimensions = " + std::to_string(_pixelsWide) + " x " +
        std::to_string(_pixelsHigh) + ">";
}

} // namespace cocos2d
