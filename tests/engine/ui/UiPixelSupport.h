#pragma once
// Pixel fixtures of the widget tests: the render tests' offscreen canvas plus small textures.
#include <vector>

#include "PixelTestSupport.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"

namespace uitest {

// A texture from rows of RGBA pixels, top row first, sampled without filtering.
inline cocos2d::Texture2D* makeTexture(int w, int h, const std::vector<cocos2d::Color4B>& px)
{
    std::vector<unsigned char> bytes;
    for (const auto& c : px)
        bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    cocos2d::Image img;
    img.initWithRawData(bytes.data(), static_cast<ssize_t>(bytes.size()), w, h, 8);
    auto* tex = new cocos2d::Texture2D();
    tex->initWithImage(&img);
    tex->setAliasTexParameters();
    tex->autorelease();
    return tex;
}

inline cocos2d::Texture2D* solidTexture(int w, int h, const cocos2d::Color4B& c)
{
    return makeTexture(w, h, std::vector<cocos2d::Color4B>(static_cast<size_t>(w * h), c));
}

using PixelTest = rendertest::GLTest;

} // namespace uitest
