/*
 * Temporarily swaps a font face for a fallback face when the primary lacks a character.
 * ScopedFallbackFace looks up the primary in g_fallbacks, opens its fallback slots on demand and
 * restores the caller's face when it is destroyed. Each primary has its own fallback faces, while
 * the font file bytes are shared between them.
 */
#include "ext/UnicodeFontFallback.h"

#include <array>
#include <unordered_map>

#include "base/CCData.h"
#include "platform/CCFileUtils.h"

namespace qarn::ui {

const char* const kFallbackFontFiles[2] = {"fonts/Unifont.otf", "fonts/UnifontUpper.otf"};

namespace {
struct FallbackFace {
    FT_Face face = nullptr;
    bool attempted = false;
};

// Game thread only, like every label.
std::unordered_map<FT_Face, std::array<FallbackFace, 2>> g_fallbacks;
// FreeType does not copy memory fonts, so these bytes must outlive the faces opened from them.
std::array<cocos2d::Data, 2> g_fontBytes;
std::array<int, 2> g_fileReads{};
std::array<int, 2> g_facesOpened{};

// Glyph index 0 is FreeType's answer for a character the face does not contain.
bool hasGlyph(FT_Face face, unsigned int charCode) { return face && FT_Get_Char_Index(face, charCode) != 0; }

void openSlot(FallbackFace& slot, int index, FT_Library library, FT_Face primary)
{
    // Set before any step can fail, so a failed slot is not tried again for this primary on every
    // missing character.
    slot.attempted = true;
    auto& bytes = g_fontBytes[static_cast<size_t>(index)];
    if (bytes.isNull()) {
        ++g_fileReads[static_cast<size_t>(index)];
        bytes = cocos2d::FileUtils::getInstance()->getDataFromFile(kFallbackFontFiles[index]);
    }
    if (bytes.isNull() || !library)
        return;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes.getBytes(), static_cast<FT_Long>(bytes.getSize()), 0, &face) != 0)
        return;
    ++g_facesOpened[static_cast<size_t>(index)];
    // The fallback is opened at the primary's current pixel height, so its glyphs match the
    // surrounding text.
    FT_UInt ppem = primary->size ? primary->size->metrics.y_ppem : 0;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || FT_Set_Pixel_Sizes(face, 0, ppem) != 0) {
        FT_Done_Face(face);
        return;
    }
    slot.face = face;
}
} // namespace

ScopedFallbackFace::ScopedFallbackFace(FT_Face& face, FT_Library library, unsigned int charCode)
    : _face(face)
    , _primary(face)
{
    // No map entry is created while the primary can draw its own characters.
    if (!_primary || hasGlyph(_primary, charCode))
        return;
    auto& slots = g_fallbacks[_primary];
    // The second font is opened only when the first one cannot supply the character. If neither
    // can, the face stays the primary.
    for (int i = 0; i < 2; ++i) {
        auto& slot = slots[static_cast<size_t>(i)];
        if (!slot.attempted)
            openSlot(slot, i, library, _primary);
        if (slot.face && hasGlyph(slot.face, charCode)) {
            _face = slot.face;
            return;
        }
    }
}

ScopedFallbackFace::~ScopedFallbackFace() { _face = _primary; }

// Call this when the primary is closed. The map is keyed by pointer, so a new face at the same
// address would otherwise inherit the old slots.
void releaseFallbackFaces(FT_Face primary)
{
    auto it = g_fallbacks.find(primary);
    if (it == g_fallbacks.end())
        return;
    for (auto& slot : it->second) {
        if (slot.face)
            FT_Done_Face(slot.face);
    }
    g_fallbacks.erase(it);
}

void releaseAllFallbackFaces()
{
    // Each call erases the entry it was given, so the loop starts from begin() again.
    while (!g_fallbacks.empty())
        releaseFallbackFaces(g_fallbacks.begin()->first);
    // The bytes go last, since open faces still read from them. The next fallback opened loads its
    // file again.
    for (auto& bytes : g_fontBytes)
        bytes.clear();
}

namespace testing {
size_t fallbackEntryCount() { return g_fallbacks.size(); }
bool fallbackBytesLoaded(int index) { return !g_fontBytes[static_cast<size_t>(index)].isNull(); }
// This counter and the one below are not reset by the release functions, so tests should compare
// differences.
int fallbackFileReads(int index) { return g_fileReads[static_cast<size_t>(index)]; }
int fallbackFacesOpened(int index) { return g_facesOpened[static_cast<size_t>(index)]; }
} // namespace testing

} // namespace qarn::ui
