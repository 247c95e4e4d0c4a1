/*
 * Packs the glyphs of a font into texture pages as text asks for them, and keeps one such atlas
 * per font setting for labels to share. A caller gets an atlas by key, runs prepareLetters on its
 * text, and then reads letter positions and page textures. place finds room row by row on the last
 * page, and addPage adds a page when that one is full. The global map holds one reference to an
 * atlas and its users hold their own, so an unused atlas stays until purgeCachedData.
 */
#include "2d/CCFontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string_view>
#include <tuple>

#include "2d/CCFontFreeType.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d {

namespace {
// Free texels on each side of a glyph, so that filtering at its edge does not pick up a neighbour:
// a 10 by 12 glyph takes a 12 by 14 cell.
constexpr int kPadding = 1;

// An atlas is shared by the labels of one font file, size (to a millionth of a point: sizes that
// differ by less share it), outline and weight. The key is compared as it stands: formatting it as
// text took most of the look-up, made for every label created.
struct AtlasKey {
    std::string path;
    int64_t sizeMicros;
    int outline;
    bool bold;
};

struct AtlasKeyView {
    std::string_view path;
    int64_t sizeMicros;
    int outline;
    bool bold;
};

// Both overloads list the members in the same order: a look-up by view finds a stored key only if
// the two sort alike.
auto fields(const AtlasKey& k) { return std::make_tuple(std::string_view(k.path), k.sizeMicros, k.outline, k.bold); }
auto fields(const AtlasKeyView& k) { return std::make_tuple(k.path, k.sizeMicros, k.outline, k.bold); }

// Transparent, so a look-up compares the caller's path in place, with no copy of it.
struct AtlasKeyLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const
    {
        return fields(a) < fields(b);
    }
};

std::map<AtlasKey, FontAtlas*, AtlasKeyLess> g_atlases;

// The view borrows path, so it must not outlive the caller's string. A size of 20.5 becomes
// 20500000.
AtlasKeyView atlasKey(const std::string& path, float size, int outline, bool bold)
{
    return {path, std::llround(static_cast<double>(size) * 1e6), outline, bold};
}
} // namespace

FontAtlas::FontAtlas(FontFreeType* font)
    : _font(font)
{
    CC_SAFE_RETAIN(_font);
}

FontAtlas::~FontAtlas()
{
    for (auto& p : _pages)
        CC_SAFE_RELEASE(p.texture);
    CC_SAFE_RELEASE(_font);
}

int FontAtlas::getLineHeight() const { return _font ? _font->getFontMaxHeight() : 0; }
int FontAtlas::getAscender() const { return _font ? _font->getFontAscender() : 0; }

void FontAtlas::addPage(int size)
{
    Page page;
    page.size = size;
    page.texture = new (std::nothrow) Texture2D();
    if (page.texture) {
        page.texture->initWithData(nullptr, 0, Texture2D::PixelFormat::AI88, size, size,
                                   Size(static_cast<float>(size), static_cast<float>(size)));
        page.texture->setPremultipliedAlpha(true);
    }
    _pages.push_back(page);
}

bool FontAtlas::place(int w, int h, int& pageIndex, int& x, int& y)
{
    // A glyph too large for the usual page gets one made to measure: 600 by 40 needs 602.
    int need = std::max(w, h) + 2 * kPadding;
    if (_pages.empty())
        addPage(std::max(kPageSize, need));
    Page* page = &_pages.back();
    if (need > page->size) {
        addPage(need);
        // addPage may move the vector's storage, so the pointer is taken again.
        page = &_pages.back();
    }
    // A full row closes and the next starts below its tallest glyph; gaps left behind are not
    // filled later.
    if (page->shelfX + w + 2 * kPadding > page->size) {
        page->shelfX = 0;
        page->shelfY += page->shelfH;
        page->shelfH = 0;
    }
    if (page->shelfY + h + 2 * kPadding > page->size) {
        addPage(std::max(kPageSize, need));
        page = &_pages.back();
    }
    x = page->shelfX + kPadding;
    y = page->shelfY + kPadding;
    page->shelfX += w + 2 * kPadding;
    page->shelfH = std::max(page->shelfH, h + 2 * kPadding);
    pageIndex = static_cast<int>(_pages.size()) - 1;
    return page->texture != nullptr;
}

bool FontAtlas::prepareLetters(const std::u32string& text)
{
    if (!_font)
        return false;
    for (char32_t ch : text) {
        if (ch == U'\n' || _letters.count(ch))
            continue;
        GlyphBitmap g = _font->getGlyphBitmap(ch);
        FontLetterDefinition def;
        def.valid = g.valid;
        def.advance = g.advance;
        def.bearingX = g.bearingX;
        def.bearingY = g.bearingY;
        def.width = g.width;
        def.height = g.height;
        // A space has an advance but no pixels, and takes no room on a page.
        if (g.valid && g.width > 0 && g.height > 0) {
            int page = 0, x = 0, y = 0;
            if (place(g.width, g.height, page, x, y)) {
                std::vector<uint8_t> la(static_cast<size_t>(g.width) * static_cast<size_t>(g.height) * 2);
                const auto& alpha = g.outline.empty() ? g.fill : g.outline;
                for (size_t i = 0; i < g.fill.size(); ++i) {
                    la[i * 2] = g.fill[i];
                    la[i * 2 + 1] = alpha[i];
                }
                _pages[static_cast<size_t>(page)].texture->updateWithData(la.data(), x, y, g.width, g.height);
                def.page = page;
                def.x = x;
                def.y = y;
            } else {
                // Without a texture the letter keeps its advance and is laid out, but draws
                // nothing.
                def.width = def.height = 0;
            }
        }
        // Unusable characters are stored too, so the font is asked once for each.
        _letters.emplace(ch, def);
    }
    return true;
}

// Null until prepareLetters has seen the character, and always for a line feed.
const FontLetterDefinition* FontAtlas::getLetterDefinition(char32_t ch) const
{
    auto it = _letters.find(ch);
    return it == _letters.end() ? nullptr : &it->second;
}

Texture2D* FontAtlas::getTexture(int page) const
{
    if (page < 0 || static_cast<size_t>(page) >= _pages.size())
        return nullptr;
    return _pages[static_cast<size_t>(page)].texture;
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const std::string& fontPath, float fontSize, int outline, bool bold)
{
    const AtlasKeyView key = atlasKey(fontPath, fontSize, outline, bold);
    auto it = g_atlases.find(key);
    if (it != g_atlases.end()) {
        FontFreeType* cached = it->second->getFont();
        if (cached && cached->getFontRef()) {
            it->second->retain();
            return it->second;
        }
        // A FreeType shutdown closed its face while labels still held it: those keep their
        // glyphs, new labels get a live font.
        it->second->release();
        g_atlases.erase(it);
    }
    FontFreeType* font = FontFreeType::create(fontPath, fontSize, static_cast<float>(outline), bold);
    if (!font)
        return nullptr;
    auto* atlas = new (std::nothrow) FontAtlas(font);
    if (!atlas)
        return nullptr;
    g_atlases.emplace(AtlasKey{fontPath, key.sizeMicros, key.outline, key.bold}, atlas); // the cache's reference
    // One reference for the caller, beside the one the map keeps.
    atlas->retain();
    return atlas;
}

void FontAtlasCache::releaseFontAtlas(FontAtlas* atlas)
{
    if (!atlas)
        return;
    // Gives back the caller's reference only; the map's keeps the atlas for the next label.
    atlas->release();
}

void FontAtlasCache::purgeCachedData()
{
    for (auto it = g_atlases.begin(); it != g_atlases.end();) {
        // A count of one is the map's own reference.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = g_atlases.erase(it);
        } else {
            ++it;
        }
    }
}

size_t FontAtlasCache::getCachedAtlasCount() { return g_atlases.size(); }

} // namespace cocos2d
