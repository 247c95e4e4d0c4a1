#pragma once
// Placeholder pictures of the development content: a picture of the size the screens expect, a
// colour per kind and its name drawn small and faint in its top left corner, so that a screen shows
// what it loads while the texts the screens lay over the picture stay readable; a picture whose real
// art carries a word (a button's caption, a title) shows that word, large, as the real one would.
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::tools {

// Rows of another fill across a picture inside its rim, counted from its top: a title strip or a
// plate the screens cut from one picture and lay texts of other colours on. A band with a width
// covers only its columns from left: a plate under one column of a row that carries two colours.
struct PlaceholderBand {
    int top = 0;
    int height = 0;
    uint32_t fill = 0; // 0xRRGGBBAA
    int left = 0;
    int width = 0; // 0: to the rim on the right
};

struct PlaceholderImage {
    std::string id; // "img7328": the asset /assets/<folder>/<id>.bin
    int width = 0;
    int height = 0;
    // button, cancel, caption, frame, panel, icon, background, logo, track, fill, glow, rim (a frame
    // with a transparent middle), digits, digits-green, digits-red (glyph strips: the label holds the
    // symbols, drawn one per cell of width / symbol count)
    std::string kind;
    std::string label; // drawn on it; the id when empty
    uint32_t fill = 0; // 0xRRGGBBAA in place of the kind's fill (0: the kind's)
    std::vector<PlaceholderBand> bands = {};
    int rim = 0; // the border's width in pixels (0: a sixteenth of the shorter side)
    std::string folder = "imgs";
    bool shipped = false; // the application package carries it (the start-up screens need it)
    // The word the real picture carries (a button's caption, a tab's or a title's name), plain ASCII
    // capitals: drawn centred and as large as fits. A caption with a word is that word alone.
    std::string word{};
    // Where the word goes, when the screens cut one part out of the picture (a logo sheet's logo):
    // left, top, width and height in pixels from the top left; a width of 0 is the whole picture.
    int wordLeft = 0, wordTop = 0, wordWidth = 0, wordHeight = 0;
    // False for a plate the screens only stretch under texts of their own: a name in its corner
    // would grow with it and land under those texts.
    bool cornerName = true;
};

// RGBA rows, top row first.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Canvas(int w, int h);
    void fill(int x, int y, int w, int h, uint32_t rgba);
    // ASCII in a 5x7 pixel font scaled by `scale`, centred on (cx, cy); other bytes draw as "?".
    void drawText(const std::string& text, int cx, int cy, int scale, uint32_t rgba);
    // The same with the text's top left corner at (left, top).
    void drawTextAt(const std::string& text, int left, int top, int scale, uint32_t rgba);
    static int textWidth(const std::string& text, int scale);
};

bool encodePng(const Canvas& canvas, std::vector<uint8_t>* out, std::string* error);

// {"shipped": bool, "images":[{"id" or "path", "width", "height", "kind", "label", "fill", "shipped"},
// "word", ...]}: an image is named by its id (the asset /assets/imgs/<id>.bin) or by its logical path
// "/assets/<folder>/<id>.bin"; "shipped" of an image overrides the recipe's (default false); "fill"
// ("#RRGGBB") replaces the kind's fill where the texts laid on this picture need another ground
// (not for kinds without a fill: caption, rim, digit strips); "bands" ([{"top", "height", "fill"}
// and optionally "left" and "width", inside the picture) lay rows of other fills over it where its
// parts need other grounds; "rim" (pixels, under half the shorter side) narrows or widens the
// border where the screens lay texts close to the picture's edge (not for captions and digit
// strips); "name": false draws no name in its corner; "wordBox" ({"left", "top", "width",
// "height"}, inside the picture, with a "word") is the part the screens cut out, where the word goes.
bool readImageRecipe(const std::string& json, std::vector<PlaceholderImage>* out, std::string* error);

// The margin between a picture's rim and its name, and the shade of a fill the name is drawn in.
constexpr int kNameMargin = 2;
uint32_t nameShade(uint32_t fill);
// The fill a picture is drawn with: the recipe's, else its kind's (0 for kinds without one).
uint32_t placeholderFill(const PlaceholderImage& image);

// WCAG contrast of two opaque colours (0xRRGGBBAA, alpha ignored): 1 to 21.
double contrastRatio(uint32_t a, uint32_t b);
// The colour a word is drawn in on `fill`: the kind's text colour where it reads, else white or black.
uint32_t wordColour(const PlaceholderImage& image);
// A caption's word is drawn with this outline so it reads on light and dark grounds alike.
constexpr uint32_t kCaptionOutline = 0x2A1C10FF;

// Where a word is drawn: its lines (split at spaces where one line is too wide), the font scale and
// the box they fill, and whether the id still fits in the corner beside it. False when the word
// cannot fit even at the smallest scale.
struct WordPlacement {
    std::vector<std::string> lines;
    int scale = 0;
    int left = 0, top = 0, width = 0, height = 0;
    bool cornerName = false;
};
bool placeWord(const PlaceholderImage& image, WordPlacement* out);

Canvas drawPlaceholder(const PlaceholderImage& image);

// Writes <contentDir>/<folder>/<id>/main.png with an asset.json that makes it an "image" asset.
bool writePlaceholder(const PlaceholderImage& image, const std::string& contentDir, std::string* error);

} // namespace qarn::tools
