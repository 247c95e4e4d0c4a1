#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCRef.h"

namespace cocos2d {

class FontFreeType;
class Texture2D;

// Where one glyph lives in the atlas, with its metrics in pixels.
struct FontLetterDefinition {
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0; // texture pixels, origin top-left
    int bearingX = 0, bearingY = 0;
    float advance = 0;
    bool valid = false;
};

// Glyphs of one font object rendered on demand into luminance-alpha pages: L is the fill, A the
// fill with its outline.
class FontAtlas : public Ref {
public:
    static constexpr int kPageSize = 512;

    explicit FontAtlas(FontFreeType* font);
    ~FontAtlas() override;

    // Renders missing glyphs; false only when the font cannot be used at all.
    bool prepareLetters(const std::u32string& text);
    const FontLetterDefinition* getLetterDefinition(char32_t ch) const;
    Texture2D* getTexture(int page) const;
    size_t getPageCount() const { return _pages.size(); }
    FontFreeType* getFont() const { return _font; }
    int getLineHeight() const;
    int getAscender() const;

private:
    bool place(int w, int h, int& page, int& x, int& y);
    void addPage(int size);

    FontFreeType* _font;
    std::unordered_map<char32_t, FontLetterDefinition> _letters;
    struct Page {
        Texture2D* texture = nullptr;
        int size = kPageSize;
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };
    std::vector<Page> _pages;
};

// Atlases shared by every label using the same font file, size, outline and weight.
class FontAtlasCache {
public:
    // Returned retained: pair it with releaseFontAtlas. Null when the font cannot load.
    static FontAtlas* getFontAtlasTTF(const std::string& fontPath, float fontSize, int outline, bool bold);
    static void releaseFontAtlas(FontAtlas* atlas);
    // Drops atlases no label uses any more.
    static void purgeCachedData();
    static size_t getCachedAtlasCount();
};

} // namespace cocos2d
