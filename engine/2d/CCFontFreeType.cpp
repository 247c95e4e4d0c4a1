/*
 * Loads font files through FreeType and renders single characters into coverage bitmaps with their
 * metrics. create runs init, which reads the bytes, opens a face at the wanted size and, for an
 * outline, sets up a stroker. The library, the font bytes and the set of live fonts are shared by
 * the whole process. shutdownFreeType closes the live fonts' faces before the library goes; the
 * objects still exist afterwards, but their metrics read 0 and their bitmaps come back invalid.
 */
#include "2d/CCFontFreeType.h"

#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/CCConsole.h"
#include "base/CCData.h"
#include "ext/UnicodeFontFallback.h"
#include "platform/CCFileUtils.h"

namespace cocos2d {

namespace {
FT_Library g_library = nullptr;
bool g_initialized = false;
// Font bytes shared by every size of one file; FreeType memory faces read them in place.
std::map<std::string, std::weak_ptr<std::vector<unsigned char>>> g_fontData;
// Live fonts, so that a shutdown closes their faces and leaves them inert rather than dangling.
std::set<FontFreeType*> g_liveFonts;

// The map holds weak pointers, so the bytes go away with the last font that uses them. An entry
// whose bytes are gone is read again and replaced. Null when the file is not found or cannot be
// read.
std::shared_ptr<std::vector<unsigned char>> loadFontBytes(const std::string& path)
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty())
        return nullptr;
    auto it = g_fontData.find(full);
    if (it != g_fontData.end()) {
        if (auto shared = it->second.lock())
            return shared;
    }
    Data data = FileUtils::getInstance()->getDataFromFile(full);
    if (data.isNull())
        return nullptr;
    auto bytes = std::make_shared<std::vector<unsigned char>>(data.getBytes(), data.getBytes() + data.getSize());
    g_fontData[full] = bytes;
    return bytes;
}

// Copies a rendered FreeType bitmap into an 8-bit coverage box at (dx, dy).
void blit(const FT_Bitmap& bm, std::vector<uint8_t>& dst, int dstWidth, int dx, int dy)
{
    for (unsigned row = 0; row < bm.rows; ++row) {
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
            unsigned char v = src[col];
            // One bit per pixel, highest bit first: column 10 is bit 0x20 of byte 1.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (src[col / 8] & (0x80 >> (col % 8))) ? 255 : 0;
            size_t at = static_cast<size_t>(dy + static_cast<int>(row)) * static_cast<size_t>(dstWidth) +
                static_cast<size_t>(dx + static_cast<int>(col));
            // The larger value wins, so a stroke drawn over a copy of the fill never thins it.
            dst[at] = std::max(dst[at], v);
        }
    }
}
} // namespace

FT_Library FontFreeType::getFTLibrary()
{
    if (!g_initialized) {
        if (FT_Init_FreeType(&g_library) != 0) {
            log("FreeType: initialisation failed");
            g_library = nullptr;
            return nullptr;
        }
        g_initialized = true;
    }
    return g_library;
}

bool FontFreeType::isFreeTypeInitialized() { return g_initialized; }

void FontFreeType::shutdownFreeType()
{
    if (!g_initialized)
        return;
    // Order matters: faces must be closed while the library is alive, and closeFace frees a face
    // only while g_initialized is still true, so the flag is cleared last.
    qarn::ui::releaseAllFallbackFaces();
    for (FontFreeType* font : g_liveFonts)
        font->closeFace();
    FT_Done_FreeType(g_library);
    g_library = nullptr;
    g_fontData.clear();
    g_initialized = false;
}

// fontconfig returns the nearest installed font, so an unknown family usually still yields a path.
// Empty when nothing matches.
std::string FontFreeType::findSystemFontPath(const std::string& family, bool bold)
{
    if (!FcInit())
        return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern)
        return {};
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    // file points into match, so it is copied before match is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

FontFreeType* FontFreeType::create(const std::string& fontPath, float fontSize, float outline, bool bold)
{
    auto* font = new (std::nothrow) FontFreeType();
    return cocos2d::detail::finishCreate(font, font && font->init(fontPath, fontSize, outline, bold));
}

bool FontFreeType::init(const std::string& fontPath, float fontSize, float outline, bool bold)
{
    if (fontSize <= 0.f || !std::isfinite(fontSize))
        return false;
    FT_Library library = getFTLibrary();
    if (!library)
        return false;
    // Held in the member, since the face needs the buffer until closeFace has run.
    _bytes = loadFontBytes(fontPath);
    if (!_bytes || _bytes->empty())
        return false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, _bytes->data(), static_cast<FT_Long>(_bytes->size()), 0, &face) != 0)
        return false;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        FT_Done_Face(face);
        return false;
    }
    // 26.6 fixed point at 72 dpi: one point is one pixel, fractions kept.
    const auto charSize = static_cast<FT_F26Dot6>(std::max(1L, std::lround(fontSize * 64.0f)));
    if (FT_Set_Char_Size(face, charSize, charSize, 72, 72) != 0) {
        FT_Done_Face(face);
        return false;
    }
    _fontRef = face;
    g_liveFonts.insert(this);
    _fontPath = fontPath;
    _fontSize = fontSize;
    _bold = bold;
    _outlineSize = outline > 0.f ? static_cast<int>(std::lround(outline)) : 0;
    if (_outlineSize > 0) {
        if (FT_Stroker_New(library, &_stroker) != 0)
            return false;
        // The radius is in 26.6 units, so an outline of 2 is 128 and adds 2 pixels on each side.
        FT_Stroker_Set(_stroker, static_cast<FT_Fixed>(_outlineSize * 64), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    return true;
}

FontFreeType::~FontFreeType()
{
    g_liveFonts.erase(this);
    closeFace();
}

// Runs from the destructor and from shutdownFreeType, so both pointers are cleared and a second
// call does nothing.
void FontFreeType::closeFace()
{
    if (_stroker)
        FT_Stroker_Done(_stroker);
    _stroker = nullptr;
    if (g_initialized && _fontRef) {
        qarn::ui::releaseFallbackFaces(_fontRef);
        FT_Done_Face(_fontRef);
    }
    _fontRef = nullptr;
}

int FontFreeType::getFontAscender() const
{
    if (!_fontRef)
        return 0;
    // The metrics are in 26.6 units, so the shift yields whole pixels: an ascender of 1216 is 19,
    // or 21 with an outline of 2.
    return static_cast<int>(_fontRef->size->metrics.ascender >> 6) + _outlineSize;
}

int FontFreeType::getFontDescender() const
{
    if (!_fontRef)
        return 0;
    return static_cast<int>(_fontRef->size->metrics.descender >> 6) - _outlineSize;
}

int FontFreeType::getFontMaxHeight() const
{
    if (!_fontRef)
        return 0;
    return static_cast<int>(_fontRef->size->metrics.height >> 6) + 2 * _outlineSize;
}

int FontFreeType::getHorizontalKerning(char32_t left, char32_t right) const
{
    if (!_fontRef || !FT_HAS_KERNING(_fontRef))
        return 0;
    FT_UInt l = FT_Get_Char_Index(_fontRef, left);
    FT_UInt r = FT_Get_Char_Index(_fontRef, right);
    // Index 0 is the missing glyph, for which a pair has no meaning.
    if (!l || !r)
        return 0;
    FT_Vector k{};
    if (FT_Get_Kerning(_fontRef, l, r, FT_KERNING_DEFAULT, &k) != 0)
        return 0;
    return static_cast<int>(k.x >> 6);
}

GlyphBitmap FontFreeType::getGlyphBitmap(char32_t ch)
{
    GlyphBitmap out;
    FT_Library library = getFTLibrary();
    if (!library || !_fontRef)
        return out;
    // Everything below reads the face the guard chose; the member is restored on every return.
    qarn::ui::ScopedFallbackFace guard(_fontRef, library, static_cast<unsigned int>(ch));
    FT_UInt index = FT_Get_Char_Index(_fontRef, ch);
    if (FT_Load_Glyph(_fontRef, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return out;
    FT_GlyphSlot slot = _fontRef->glyph;
    float emboldenPx = 0;
    if (_bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // units_per_EM times y_scale is the em in 26.6 units, so the extra width is a 24th of it,
        // at least half a pixel: at 48 pixels 3072 / 24 = 128, which is 2 pixels.
        FT_Pos strength = std::max<FT_Pos>(FT_MulFix(_fontRef->units_per_EM, _fontRef->size->metrics.y_scale) / 24, 32);
        // Only the width grows, and it is done on the slot, so the fill and stroke copied below
        // are both bold.
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
        emboldenPx = static_cast<float>(strength) / 64.0f;
    }
    // The unhinted advance (16.16) follows a fractional size; the hinted one is whole pixels.
    out.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f + emboldenPx;
    out.valid = true;

    FT_Glyph fillGlyph = nullptr;
    // From here a failure still returns a valid glyph with its advance, but with no pixels.
    if (FT_Get_Glyph(slot, &fillGlyph) != 0)
        return out;
    FT_Glyph strokeGlyph = nullptr;
    if (_stroker && slot->format == FT_GLYPH_FORMAT_OUTLINE && FT_Get_Glyph(slot, &strokeGlyph) == 0) {
        // The outside border is the whole letter grown by the radius. Both calls replace the glyph
        // they succeed on; on failure the letter goes on without a stroke.
        if (FT_Glyph_StrokeBorder(&strokeGlyph, _stroker, 0, 1) != 0 ||
            FT_Glyph_To_Bitmap(&strokeGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
            FT_Done_Glyph(strokeGlyph);
            strokeGlyph = nullptr;
        }
    }
    if (FT_Glyph_To_Bitmap(&fillGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(fillGlyph);
        if (strokeGlyph)
            FT_Done_Glyph(strokeGlyph);
        return out;
    }
    auto* fill = reinterpret_cast<FT_BitmapGlyph>(fillGlyph);
    auto* stroke = reinterpret_cast<FT_BitmapGlyph>(strokeGlyph);
    // The box is the union of fill and stroke. A fill at left 1, top 10, size 8 by 10 and a stroke
    // at left -1, top 12, size 12 by 14 give a 12 by 14 box with the fill 2 right and 2 down.
    int left = fill->left, top = fill->top;
    int right = left + static_cast<int>(fill->bitmap.width);
    int bottom = top - static_cast<int>(fill->bitmap.rows);
    if (stroke && stroke->bitmap.width > 0) {
        left = std::min(left, stroke->left);
        top = std::max(top, stroke->top);
        right = std::max(right, stroke->left + static_cast<int>(stroke->bitmap.width));
        bottom = std::min(bottom, stroke->top - static_cast<int>(stroke->bitmap.rows));
    }
    out.width = std::max(0, right - left);
    out.height = std::max(0, top - bottom);
    out.bearingX = left;
    out.bearingY = top;
    size_t area = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
    out.fill.assign(area, 0);
    if (area)
        blit(fill->bitmap, out.fill, out.width, fill->left - left, top - fill->top);
    // With a stroker the outline is filled in even if stroking failed, so it matches fill in size;
    // without one it stays empty, and FontAtlas uses fill for both channels.
    if (_stroker) {
        out.outline = out.fill;
        if (stroke && area)
            blit(stroke->bitmap, out.outline, out.width, stroke->left - left, top - stroke->top);
    }
    FT_Done_Glyph(fillGlyph);
    if (strokeGlyph)
        FT_Done_Glyph(strokeGlyph);
    return out;
}

} // namespace cocos2d
