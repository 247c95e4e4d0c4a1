/*
 * Holds the conversions and comparisons between the byte and float colour types, together with the
 * predefined colours and blend modes. They live here because they need both types complete, while
 * the header only forward-declares some of them at first use.
 */
#include "base/ccTypes.h"

namespace cocos2d {

Color3B::Color3B(const Color4B& color)
    : r(color.r)
    , g(color.g)
    , b(color.b)
{
}
// Components are expected in 0 to 1. The cast truncates rather than rounds: 0.5 * 255 is 127.5 and
// becomes 127. Alpha is dropped.
Color3B::Color3B(const Color4F& color)
    : r(static_cast<GLubyte>(color.r * 255))
    , g(static_cast<GLubyte>(color.g * 255))
    , b(static_cast<GLubyte>(color.b * 255))
{
}
// Delegates to Color4B's operator, so the colours match only if the other one is fully opaque.
bool Color3B::operator==(const Color4B& right) const { return right == *this; }
bool Color3B::operator==(const Color4F& right) const { return right == *this; }

Color4B::Color4B(const Color4F& color)
    : r(static_cast<GLubyte>(color.r * 255))
    , g(static_cast<GLubyte>(color.g * 255))
    , b(static_cast<GLubyte>(color.b * 255))
    , a(static_cast<GLubyte>(color.a * 255))
{
}
// Compares in bytes, after truncation, so a float component of 0.5 matches 127.
bool Color4B::operator==(const Color4F& right) const { return *this == Color4B(right); }

// A Color3B has no alpha and is treated as opaque, hence the test for exactly 1.0f.
bool Color4F::operator==(const Color3B& right) const { return a == 1.0f && Color3B(*this) == right; }
// Compares in floats without tolerance: each component has to equal its byte divided by 255.0f.
bool Color4F::operator==(const Color4B& right) const { return *this == Color4F(right); }

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::YELLOW(1, 1, 0, 1);
const Color4F Color4F::GREEN(0, 1, 0, 1);
const Color4F Color4F::BLUE(0, 0, 1, 1);
const Color4F Color4F::RED(1, 0, 0, 1);
const Color4F Color4F::MAGENTA(1, 0, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);
// The 0.5f truncates to 127 in bytes, the same green as in the byte versions of ORANGE.
const Color4F Color4F::ORANGE(1, 0.5f, 0, 1);
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1);

// GL_ONE 1, GL_ZERO 0, GL_SRC_ALPHA 0x0302, GL_ONE_MINUS_SRC_ALPHA 0x0303.
const BlendFunc BlendFunc::DISABLE = {1, 0};
// The source colour already contains its alpha, so it is added unscaled; multiplying again would
// darken translucent edges.
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED = {1, 0x0303};
// Here the blend stage itself multiplies the source colour by its alpha.
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED = {0x0302, 0x0303};
// The destination is kept in full and the source is added to it, so drawing can only brighten.
const BlendFunc BlendFunc::ADDITIVE = {0x0302, 1};

} // namespace cocos2d
