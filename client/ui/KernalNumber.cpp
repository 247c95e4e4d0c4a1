/*
 * Draws a number as a row of sprites cut from a one-row image strip with cells of equal width. The
 * asset's file name picks the symbol list, and a character's index in that list picks its cell.
 * Both factories end in initWithTexture, which retains the texture, stores the inputs and lays out
 * the glyphs through rebuild; setValue later reruns only that layout.
 */
#include "ui/KernalNumber.h"

#include <string_view>

#include "2d/CCSprite.h"
#include "base/CCConsole.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogTextures.h"

namespace qarn::ui {

KernalNumber* KernalNumber::create(const std::string& assetPath, const std::string& text, float glyphHeight)
{
    cocos2d::Texture2D* texture = loadDialogTexture(assetPath, "KernalNumber");
    return texture ? createWithTexture(texture, text, glyphHeight, assetPath) : nullptr;
}

KernalNumber* KernalNumber::createWithTexture(cocos2d::Texture2D* texture, const std::string& text, float glyphHeight,
                                              const std::string& assetPath)
{
    // The negated comparison turns away a NaN height as well as zero and negative ones.
    if (!texture || !(glyphHeight > 0.f))
        return nullptr;
    auto* number = new (std::nothrow) KernalNumber();
    return cocos2d::detail::finishCreate(
        number, number && number->initWithTexture(texture, text, glyphHeight, symbolsForAsset(assetPath)));
}

// Order and count must match the strip, because the count sets the cell width: a 120-pixel strip
// gives 10-pixel cells with the 12 default symbols, but 12-pixel cells with the digits alone.
std::string KernalNumber::symbolsForAsset(const std::string& assetPath)
{
    // Read in place: every number made asks, and most are made in long lists.
    std::string_view stem(assetPath);
    const size_t slash = stem.find_last_of("/\\");
    if (slash != std::string_view::npos)
        stem.remove_prefix(slash + 1);
    const size_t dot = stem.rfind('.');
    if (dot != std::string_view::npos)
        stem = stem.substr(0, dot);
    if (stem == "digit17")
        return "0123456789+-/";
    if (stem == "digit19")
        return "0123456789+-/%.";
    if (stem == "digit10" || stem == "digit18" || stem == "digit20" || stem == "digit21")
        return "0123456789";
    return "0123456789+-";
}

KernalNumber::~KernalNumber()
{
    if (_texture)
        _texture->release();
}

bool KernalNumber::initWithTexture(cocos2d::Texture2D* texture, const std::string& text, float glyphHeight,
                                   const std::string& symbols)
{
    if (!Node::init() || !texture || !(glyphHeight > 0.f) || symbols.empty())
        return false;
    // Retaining before releasing keeps the texture alive if it is the one already held.
    texture->retain();
    if (_texture)
        _texture->release();
    _texture = texture;
    _text = text;
    _symbols = symbols;
    _glyphHeight = glyphHeight;
    setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
    setIgnoreAnchorPointForPosition(false);
    rebuild();
    return true;
}

void KernalNumber::setValue(const std::string& text)
{
    if (text == _text)
        return;
    _text = text;
    rebuild();
}

void KernalNumber::rebuild()
{
    removeAllChildren();
    if (!_texture || _symbols.empty()) {
        setContentSize(cocos2d::Size::ZERO);
        return;
    }
    const cocos2d::Size size = _texture->getContentSize();
    const float cell = size.width / static_cast<float>(_symbols.size());
    if (!(cell > 0.f) || !(size.height > 0.f)) {
        setContentSize(cocos2d::Size::ZERO);
        return;
    }
    // With cells of 30 by 40 and a glyph height of 20, the scale is 0.5 and the advance 15, so
    // "12" ends up 30 wide.
    const float advance = _glyphHeight * cell / size.height;
    const float scale = _glyphHeight / size.height;
    float x = 0.f;
    for (char c : _text) {
        const size_t index = _symbols.find(c);
        // A character without a cell is dropped and takes up no space.
        if (index == std::string::npos)
            continue;
        cocos2d::Sprite* glyph = cocos2d::Sprite::createWithTexture(
            _texture, cocos2d::Rect(cell * static_cast<float>(index), 0.f, cell, size.height), false);
        if (!glyph)
            continue;
        glyph->setScale(scale);
        // Sprites are anchored at their centre, hence the half advance.
        glyph->setPosition(cocos2d::Vec2(x + advance / 2, _glyphHeight / 2));
        addChild(glyph);
        x += advance;
    }
    setContentSize(cocos2d::Size(x, _glyphHeight));
}

} // namespace qarn::ui
