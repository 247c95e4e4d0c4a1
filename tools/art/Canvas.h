#pragma once
// Placeholder art: an RGBA picture with a few shape and text primitives, and its PNG encoding.
// Coordinates are pixels with the origin at the top-left, rows growing downwards.
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::tools::art {

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A saturated colour picked from the text, so every asset keeps its colour from build to build.
Color colorForText(const std::string& text);
// "#rrggbb" or "#rrggbbaa".
bool parseColor(const std::string& text, Color* out);
Color darker(Color color, float factor);
// The shade a placeholder's name is drawn in on its own fill: a quarter of the way to black on a
// light fill, to white on a dark one; readable up close, too faint to compete with laid-over texts.
Color nameShade(Color fill);

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    Color pixel(int x, int y) const;

    void fillRect(int x, int y, int w, int h, Color color);
    void fillDisc(float cx, float cy, float radius, Color color);
    void fillRing(float cx, float cy, float outer, float inner, Color color);
    // Text in the 5 x 7 cell font (glyphRows), centred on (cx, cy) with an outline of one cell pixel.
    void drawText(const std::string& text, int cx, int cy, int scale, Color fill, Color outline);
    // The largest font scale at which `text` fits `maxWidth` pixels (at least 1).
    static int textScaleToFit(const std::string& text, int maxWidth);
    static int textWidth(const std::string& text, int scale);
    static int textHeight(int scale) { return 9 * scale; }
    // A placeholder's name: the glyphs alone at scale 1, their top left corner at (left, top).
    void drawName(const std::string& text, int left, int top, Color fill);
    static int nameWidth(const std::string& text) { return text.empty() ? 0 : static_cast<int>(text.size()) * 6 - 1; }
    static constexpr int kNameHeight = 7;

    // Copies a rectangle of `source` to (dx, dy); parts outside either picture are skipped.
    void blit(const Canvas& source, int sx, int sy, int w, int h, int dx, int dy);
    // The box around every pixel whose alpha is above 0; false for a clear picture.
    bool opaqueBounds(int* x, int* y, int* w, int* h) const;

private:
    void blend(int x, int y, Color color);

    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

// The 5 x 7 cell font of all placeholder art: seven rows of five bits, the leftmost pixel in bit 4.
// A character without a glyph of its own takes its upper-case one, else "?".
const uint8_t* glyphRows(char c);

bool encodePng(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>* out, std::string* error);
inline bool encodePng(const Canvas& canvas, std::vector<uint8_t>* out, std::string* error)
{
    return encodePng(canvas.pixels(), canvas.width(), canvas.height(), out, error);
}

} // namespace qarn::tools::art
