#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CCRef.h"

namespace cocos2d {

// One rendered glyph: coverage of the fill and, with an outline, of fill plus outline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int bearingX = 0; // left edge relative to the pen
    int bearingY = 0; // top edge above the baseline
    float advance = 0; // pen advance in pixels, fractional (the font's linear advance)
    bool valid = false; // false when the font cannot render the character at all
    std::vector<uint8_t> fill;
    std::vector<uint8_t> outline;
};

// One font file at one size (and outline width): one FreeType face. Sizes are set in 26.6 fixed
// point, so a fractional size (20.5) gives glyphs and advances of that size, not of a rounded one.
class FontFreeType : public Ref {
public:
    static FontFreeType* create(const std::string& fontPath, float fontSize, float outline = 0.f, bool bold = false);

    static FT_Library getFTLibrary();
    static bool isFreeTypeInitialized();
    static void shutdownFreeType();

    // Path of the installed font fontconfig picks for a family name ("Arial" -> a metric twin).
    static std::string findSystemFontPath(const std::string& family, bool bold = false);

    GlyphBitmap getGlyphBitmap(char32_t ch);
    int getHorizontalKerning(char32_t left, char32_t right) const;
    int getFontAscender() const;
    int getFontDescender() const;
    int getFontMaxHeight() const;
    int getOutlineSize() const { return _outlineSize; }
    float getFontSize() const { return _fontSize; }
    const std::string& getFontPath() const { return _fontPath; }
    FT_Face getFontRef() const { return _fontRef; }

    ~FontFreeType() override;

private:
    FontFreeType() = default;
    void closeFace();
    bool init(const std::string& fontPath, float fontSize, float outline, bool bold);

    FT_Face _fontRef = nullptr;
    FT_Stroker _stroker = nullptr;
    std::shared_ptr<std::vector<unsigned char>> _bytes;
    std::string _fontPath;
    float _fontSize = 0.f;
    int _outlineSize = 0;
    bool _bold = false;
};

} // namespace cocos2d
