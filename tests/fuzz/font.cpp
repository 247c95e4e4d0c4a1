// Arbitrary bytes as the game font, at a fractional size and with a bold outline: FreeType opens
// or refuses the face, and every glyph, including those drawn from the fallback faces, comes out
// as a coverage box of its stated size, with the caller's face put back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "2d/CCFontFreeType.h"
#include "RenderTestSupport.h"
#include "base/CCAutoreleasePool.h"
#include "ext/UnicodeFontFallback.h"

using cocos2d::FontFreeType;
using cocos2d::GlyphBitmap;

namespace {

// Latin, Vietnamese, a glyph only the first fallback has, one only the second has, one no font
// has, and the edges of the code space.
constexpr char32_t kProbes[] = {U'A', U'g', 0x1EA0 /* Ạ */, 0x01B0 /* ư */, 0x2603, 0x1F600, 0x4E2D, 0, 0x10FFFF};

void renderAll(const std::string& path, float size, float outline, bool bold)
{
    // No frame drains the autorelease pool here: without a pool of its own, every font of every
    // run (its face and the fallback faces it opened) stayed alive until the fuzzer ran out of memory.
    cocos2d::AutoreleasePool pool;
    FontFreeType* font = FontFreeType::create(path, size, outline, bold);
    if (!font)
        return;
    font->retain();
    const FT_Face face = font->getFontRef();
    for (char32_t ch : kProbes) {
        const GlyphBitmap g = font->getGlyphBitmap(ch);
        if (font->getFontRef() != face)
            std::abort(); // the fallback guard must restore the game face
        const size_t area = static_cast<size_t>(g.width) * static_cast<size_t>(g.height);
        if (g.width < 0 || g.height < 0 || g.fill.size() != area || (!g.outline.empty() && g.outline.size() != area))
            std::abort();
        font->getHorizontalKerning(U'A', ch);
    }
    font->getFontAscender();
    font->getFontDescender();
    font->getFontMaxHeight();
    font->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static rendertest::ResourceRoot root(false, true); // the fallback fonts, no game font
    const std::string path = root.path + "fonts/fuzzed.ttf";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    renderAll(path, 20.5f, 0.f, false);
    renderAll(path, 12.f, 2.f, true);
    // A font that opens lacks some probes and opens fallback entries for them; one that outlived
    // its run would still hold them.
    if (qarn::ui::testing::fallbackEntryCount() != 0)
        std::abort();
    return 0;
}
