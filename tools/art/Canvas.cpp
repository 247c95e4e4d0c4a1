/*
 * Draws simple shapes and bitmap text into an RGBA buffer in memory and encodes such a buffer as
 * PNG through libpng. The shape and text calls end in Canvas::blend, which clips to the picture
 * and composites, so their coordinates may run over an edge; blit copies bytes instead and clips
 * for itself. Text starts at glyphRows, which gives seven row masks per character, and becomes
 * filled squares in drawText or single pixels in drawName. Pixels lie row by row, four bytes each
 * with straight alpha, the layout encodePng passes to libpng unconverted.
 */
#include "art/Canvas.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

namespace qarn::tools::art {
namespace {

// Rows of 5 bits, top first, the leftmost pixel in bit 4.
const std::map<char, std::array<uint8_t, 7>>& font()
{
    // Read each number as five binary digits: 14 is 01110, the three middle pixels, and 17 is
    // 10001, the two outer ones. '?' must stay in the map, because glyphRows falls back on it
    // without a further check.
    static const std::map<char, std::array<uint8_t, 7>> glyphs = {
        {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},
        {'3', {30, 1, 1, 14, 1, 1, 30}},     {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
        {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}},
        {'9', {14, 17, 17, 15, 1, 2, 12}},   {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
        {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {28, 18, 17, 17, 17, 18, 28}}, {'E', {31, 16, 16, 30, 16, 16, 31}},
        {'F', {31, 16, 16, 30, 16, 16, 16}}, {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
        {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}},
        {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
        {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}},
        {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
        {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}},
        {'X', {17, 17, 10, 4, 10, 17, 17}},  {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
        {'.', {0, 0, 0, 0, 0, 12, 12}},      {'-', {0, 0, 0, 31, 0, 0, 0}},       {'_', {0, 0, 0, 0, 0, 0, 31}},
        {'/', {1, 1, 2, 4, 8, 16, 16}},      {':', {0, 12, 12, 0, 12, 12, 0}},    {' ', {0, 0, 0, 0, 0, 0, 0}},
        {'?', {14, 17, 1, 2, 4, 0, 4}},      {'+', {0, 4, 4, 31, 4, 4, 0}},       {'%', {24, 25, 2, 4, 8, 19, 3}},
        {'x', {0, 0, 17, 10, 4, 10, 17}},
    };
    return glyphs;
}

// Each character takes a 5 x 7 cell, one column of spacing and a one-pixel outline around it all.
constexpr int kCellAdvance = 6;

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    // The I/O pointer is the vector given to png_set_write_fn. libpng delivers the file in many
    // pieces, so each one is appended.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector needs no flushing, but passing null instead would select libpng's default, which treats
// the I/O pointer as a stdio FILE.
void flushNothing(png_structp) { }

} // namespace

const uint8_t* glyphRows(char c)
{
    // The exact character is tried first, so 'x' gets its own small glyph while 'a' ends up at
    // 'A'.
    auto found = font().find(c);
    if (found == font().end())
        found = font().find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (found == font().end())
        found = font().find('?');
    // The pointer stays valid for the caller because the map is static and never changed.
    return found->second.data();
}

Color colorForText(const std::string& text)
{
    // 32-bit FNV-1a, relying on unsigned wrap-around. It depends on the bytes alone, which
    // std::hash does not promise across libraries. Empty text keeps the start value, whose hue is
    // 61.
    uint32_t hash = 2166136261u;
    for (unsigned char c : text)
        hash = (hash ^ c) * 16777619u;
    // Hue from the hash, full saturation, mid brightness: distinct and never near white or black.
    const float hue = static_cast<float>(hash % 360u);
    // x is the channel in transition: it climbs from 0 to 1 in even sextants and falls back in odd
    // ones. Hue 90 gives 1.5, so x is 0.5, and sextant 1 yields red 130, green 220, blue 40.
    const float x = 1.0f - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1.0f);
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue / 60.0f)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
    }
    // Maps 0..1 to 40..220, which always fits a byte.
    auto channel = [](float v) { return static_cast<uint8_t>(40 + v * 180); };
    return Color{channel(r), channel(g), channel(b), 255};
}

bool parseColor(const std::string& text, Color* out)
{
    // These two lengths guarantee whole digit pairs after the '#', so the inner loop can read
    // text[i + 1] without a check of its own.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    // Alpha starts at 255, so the six-digit form comes out opaque.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 1; i < text.size(); i += 2) {
        unsigned value = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
            if (c >= '0' && c <= '9')
                value = value * 16 + static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value = value * 16 + static_cast<unsigned>(c - 'a' + 10);
            else
                return false;
        }
        // i runs over 1, 3, 5, 7 and so fills bytes 0 to 3. In "#ff8000" the pair at 3 is "80",
        // giving 128 for green. A bad digit returns before *out is touched.
        bytes[(i - 1) / 2] = static_cast<uint8_t>(value);
    }
    *out = Color{bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
}

Color darker(Color color, float factor)
{
    // Without the clamp, a factor above 1 could push the value past 255, where the conversion to a
    // byte is undefined. Fractions are cut off: 201 at 0.5 gives 100.
    auto scale = [factor](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * factor, 0.0f, 255.0f)); };
    return Color{scale(color.r), scale(color.g), scale(color.b), color.a};
}

Color nameShade(Color fill)
{
    // Weighted brightness in whole numbers: the weights add up to 1000, hence the 1000 * 128. For
    // (220, 40, 40) the sum is 93820, so the fill counts as dark and its shade is (228, 93, 93).
    const bool light = 299 * fill.r + 587 * fill.g + 114 * fill.b > 1000 * 128;
    auto shade = [light](uint8_t c) { return static_cast<uint8_t>(light ? c - c / 4 : c + (255 - c) / 4); };
    return Color{shade(fill.r), shade(fill.g), shade(fill.b), fill.a};
}

// Negative sizes become 0. The buffer size uses the clamped members, which works because _width
// and _height are declared before _pixels. Zero bytes make the new picture fully transparent.
Canvas::Canvas(int width, int height)
    : _width(std::max(0, width))
    , _height(std::max(0, height))
    , _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0)
{
}

Color Canvas::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return Color{0, 0, 0, 0};
    const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    return Color{p[0], p[1], p[2], p[3]};
}

void Canvas::blend(int x, int y, Color color)
{
    if (x < 0 || y < 0 || x >= _width || y >= _height || color.a == 0)
        return;
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    // An opaque source or a clear destination needs no mixing, so the colour is stored exactly,
    // free of rounding.
    if (color.a == 255 || p[3] == 0) {
        p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = color.a;
        return;
    }
    // Source over destination, straight alpha.
    const float sa = color.a / 255.0f;
    const float da = p[3] / 255.0f;
    // The colours are not premultiplied, so the weighted sum is divided by the combined alpha.
    // Alpha 51 over an opaque pixel weighs 0.2 to 0.8: 200 over 100 gives 120. oa cannot be 0, as
    // a clear source has already returned.
    const float oa = sa + da * (1 - sa);
    auto mix = [&](uint8_t s, uint8_t d) { return static_cast<uint8_t>((s * sa + d * da * (1 - sa)) / oa + 0.5f); };
    p[0] = mix(color.r, p[0]);
    p[1] = mix(color.g, p[1]);
    p[2] = mix(color.b, p[2]);
    p[3] = static_cast<uint8_t>(oa * 255 + 0.5f);
}

void Canvas::fillRect(int x, int y, int w, int h, Color color)
{
    // The end column and row are exclusive. With x = -3 and w = 5, columns 0 and 1 are painted; a
    // zero or negative size paints nothing.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(_width, x + w), y1 = std::min(_height, y + h);
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col)
            blend(col, row, color);
}

// No distance is below 0, so an inner radius of 0 leaves no hole.
void Canvas::fillDisc(float cx, float cy, float radius, Color color) { fillRing(cx, cy, radius, 0.0f, color); }

void Canvas::fillRing(float cx, float cy, float outer, float inner, Color color)
{
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - outer)));
    const int x1 = std::min(_width, static_cast<int>(std::ceil(cx + outer)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - outer)));
    const int y1 = std::min(_height, static_cast<int>(std::ceil(cy + outer)) + 1);
    for (int row = y0; row < y1; ++row) {
        for (int col = x0; col < x1; ++col) {
            // Distance is measured from the pixel's centre. A disc of radius 1 at (2, 2) scans
            // columns 1 to 3 but paints just the 2 x 2 block whose centres lie about 0.71 away.
            // Both radii are inclusive, and edges are not smoothed.
            const float dx = col + 0.5f - cx, dy = row + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d <= outer && d >= inner)
                blend(col, row, color);
        }
    }
}

int Canvas::textWidth(const std::string& text, int scale)
{
    if (text.empty())
        return 0;
    // The last character drops its spacing column and the outline adds one column on either side:
    // "AB" at scale 2 is (12 - 1 + 2) * 2 = 26.
    return (static_cast<int>(text.size()) * kCellAdvance - 1 + 2) * scale;
}

int Canvas::textScaleToFit(const std::string& text, int maxWidth)
{
    const int unit = textWidth(text, 1);
    // Rounds down: "AB" has unit width 13, so 40 pixels allow scale 3. A text too wide even at
    // scale 1 still gets 1, so fitting is not guaranteed.
    return unit > 0 ? std::max(1, maxWidth / unit) : 1;
}

void Canvas::drawText(const std::string& text, int cx, int cy, int scale, Color fill, Color outline)
{
    scale = std::max(1, scale);
    // The added scale steps over the outline to the first glyph pixel. "A" at scale 1 is 7 wide;
    // with cx = 10 its glyph fills columns 8 to 12 and the outline reaches 7 and 13.
    const int left = cx - textWidth(text, scale) / 2 + scale;
    const int top = cy - textHeight(scale) / 2 + scale;
    // The whole outline goes down before the fill. Each set cell gets a 3 x 3 outline block that
    // covers its neighbours, so in a single pass later blocks would paint over fill already drawn.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < text.size(); ++i) {
            const uint8_t* rows = glyphRows(text[i]);
            const int gx = left + static_cast<int>(i) * kCellAdvance * scale;
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (!(rows[row] & (0x10 >> col)))
                        continue;
                    const int px = gx + col * scale, py = top + row * scale;
                    if (pass == 0)
                        fillRect(px - scale, py - scale, 3 * scale, 3 * scale, outline);
                    else
                        fillRect(px, py, scale, scale, fill);
                }
            }
        }
    }
}

// The step per character must agree with the literal 6 in nameWidth, so changing kCellAdvance
// means changing that too.
void Canvas::drawName(const std::string& text, int left, int top, Color fill)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* rows = glyphRows(text[i]);
        for (int row = 0; row < kNameHeight; ++row)
            for (int col = 0; col < 5; ++col)
                if (rows[row] & (0x10 >> col))
                    blend(left + static_cast<int>(i) * kCellAdvance + col, top + row, fill);
    }
}

void Canvas::blit(const Canvas& source, int sx, int sy, int w, int h, int dx, int dy)
{
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const int fx = sx + col, fy = sy + row, tx = dx + col, ty = dy + row;
            if (fx < 0 || fy < 0 || fx >= source._width || fy >= source._height || tx < 0 || ty < 0 || tx >= _width ||
                ty >= _height)
                continue;
            const uint8_t* from = &source._pixels[(static_cast<size_t>(fy) * source._width + fx) * 4];
            // Replaces all four bytes rather than blending, so clear source pixels also clear what
            // was at the target.
            std::copy(from, from + 4, &_pixels[(static_cast<size_t>(ty) * _width + tx) * 4]);
        }
    }
}

bool Canvas::opaqueBounds(int* x, int* y, int* w, int* h) const
{
    // The limits start inside out, so the first visible pixel sets all four, and maxX still at -1
    // means none was found. Pixels at (3, 2) and (5, 2) give x 3, y 2, w 3, h 1.
    int minX = _width, minY = _height, maxX = -1, maxY = -1;
    for (int row = 0; row < _height; ++row) {
        for (int col = 0; col < _width; ++col) {
            if (_pixels[(static_cast<size_t>(row) * _width + col) * 4 + 3] == 0)
                continue;
            minX = std::min(minX, col), maxX = std::max(maxX, col);
            minY = std::min(minY, row), maxY = std::max(maxY, row);
        }
    }
    if (maxX < 0)
        return false;
    *x = minX, *y = minY, *w = maxX - minX + 1, *h = maxY - minY + 1;
    return true;
}

bool encodePng(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>* out, std::string* error)
{
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        if (error)
            *error = "cannot encode an empty picture";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Also covers the case where just the info struct failed: libpng accepts null handles here
        // and frees what exists.
        png_destroy_write_struct(&png, &info);
        if (error)
            *error = "cannot start the PNG encoder";
        return false;
    }
    std::vector<uint8_t> bytes;
    // libpng reports errors in the calls below by jumping back here with a non-zero value, so this
    // must be set up before them. *out is assigned after the last call and keeps its old content
    // on failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error)
            *error = "PNG encoding failed";
        return false;
    }
    png_set_write_fn(png, &bytes, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(row) * width * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    *out = std::move(bytes);
    return true;
}

} // namespace qarn::tools::art
