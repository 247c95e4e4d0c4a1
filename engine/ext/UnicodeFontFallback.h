#pragma once
// Glyphs the game font lacks come from two fallback fonts of the application package. The engine's
// FreeType font calls these from its glyph rendering, its destructor and the FreeType shutdown.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace qarn::ui {

// While alive, `face` may point at a fallback face that has a glyph for `charCode`; the destructor
// always puts the caller's face back.
class ScopedFallbackFace {
public:
    ScopedFallbackFace(FT_Face& face, FT_Library library, unsigned int charCode);
    ~ScopedFallbackFace();
    ScopedFallbackFace(const ScopedFallbackFace&) = delete;
    ScopedFallbackFace& operator=(const ScopedFallbackFace&) = delete;

private:
    FT_Face& _face;
    FT_Face _primary;
};

// Closes the fallback faces opened for `primary`; the font bytes stay loaded.
void releaseFallbackFaces(FT_Face primary);
// Closes every fallback face and drops both font byte buffers.
void releaseAllFallbackFaces();

// Fallback font files, in the order they are tried.
extern const char* const kFallbackFontFiles[2];

namespace testing {
// Number of primary faces with open fallback entries, and whether font bytes are loaded.
size_t fallbackEntryCount();
bool fallbackBytesLoaded(int index);
// Times a fallback font file was read (to show bytes are shared).
int fallbackFileReads(int index);
// Number of fallback faces ever opened for testing open-once behaviour.
int fallbackFacesOpened(int index);
} // namespace testing

} // namespace qarn::ui
