/*
 * Reads a recipe of placeholder pictures, draws each on an RGBA canvas and writes it as a PNG with
 * a small description beside it. readImageRecipe does the checking, and the drawing code relies on
 * it: an image built by other means must name a kind of the looks table and hold a size, rim and
 * boxes within the same limits. placeWord serves both sides, first to refuse a word that does not
 * fit and later to lay it out, so both reach the same result. Colours travel as 0xRRGGBBAA
 * numbers, and a fill of 0 stands for no ground.
 */
#include "PlaceholderArt.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "ToolFiles.h"
#include "art/Canvas.h"

namespace qarn::tools {

namespace {

// Fill, rim and text colours by kind (RGBA as 0xRRGGBBAA); a caption is text on transparency.
struct Look {
    // A zero means that the kind paints no such part: "caption" and the digit kinds have neither
    // fill nor rim, "rim" has a rim but no fill.
    uint32_t fill, rim, text;
};

// Built on the first call and shared by reference afterwards. Its keys are the full set of kinds
// readImageRecipe accepts, so a new kind starts with a row here; kinds beginning with "digits" are
// drawn as glyph strips.
const std::map<std::string, Look>& looks()
{
    // Dark, muted fills where the screens lay light text, light ones where they lay dark text; a
    // picture whose texts need the other gets its own fill in its recipe.
    static const std::map<std::string, Look> table = {
        {"button", {0x244E78FF, 0x12304FFF, 0xFFFFFFFF}},       {"cancel", {0x782820FF, 0x481410FF, 0xFFFFFFFF}},
        {"caption", {0x00000000, 0x00000000, 0xFFF4D8FF}},      {"frame", {0xFCF8F0FF, 0x8C6A4AFF, 0x6E3A1AFF}},
        {"panel", {0xFAF5ECFF, 0x9C7A58FF, 0x5C3D27FF}},        {"icon", {0x463468FF, 0x241A38FF, 0xFFFFFFFF}},
        {"background", {0x22344AFF, 0x121E2CFF, 0xE8F1FAFF}},   {"logo", {0x6E5014FF, 0x3E2C08FF, 0xFAE8B4FF}},
        {"track", {0x1B2233FF, 0x0B0F18FF, 0x9FB0C8FF}},        {"fill", {0x2C6E1EFF, 0x163C0EFF, 0xC8F0B4FF}},
        {"glow", {0xFFF2C8FF, 0xE8C878FF, 0x7A4A00FF}},         {"digits", {0x00000000, 0x00000000, 0xFFD72FFF}},
        {"digits-green", {0x00000000, 0x00000000, 0x5BFF43FF}}, {"digits-red", {0x00000000, 0x00000000, 0xFF4C42FF}},
        {"rim", {0x00000000, 0xB07A2EFF, 0xFFF4D8FF}},
    };
    return table;
}

// One to 64 ASCII characters. Ids and folders become directory names in writePlaceholder, so
// slashes and dots must not get through.
bool isImageIdText(const std::string& id)
{
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
}

// "#RRGGBB" as opaque 0xRRGGBBFF.
bool parseFill(const std::string& hex, uint32_t* out)
{
    // The digits are checked before std::stoul runs, because it would stop quietly at the first
    // bad character or throw when there is no digit at all. "#244E78" becomes 0x244E78FF. The
    // alpha byte keeps the result from ever being 0, the value that means no fill was given.
    if (hex.size() != 7 || hex[0] != '#' ||
        !std::all_of(hex.begin() + 1, hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return false;
    *out = (static_cast<uint32_t>(std::stoul(hex.substr(1), nullptr, 16)) << 8) | 0xFF;
    return true;
}

} // namespace

// All bytes start at zero, which is fully transparent. The casts come before the multiplication so
// that the product is computed in size_t and not in int.
Canvas::Canvas(int w, int h)
    : width(w)
    , height(h)
    , rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0)
{
}

// Clips to the canvas, so callers may pass boxes that stick out on any side, and a width or height
// of zero or less paints nothing. Pixels are replaced, not blended: filling with 0 clears an area
// back to transparent, which the "rim" kind needs.
void Canvas::fill(int x, int y, int w, int h, uint32_t color)
{
    for (int row = std::max(0, y); row < std::min(height, y + h); ++row)
        for (int col = std::max(0, x); col < std::min(width, x + w); ++col) {
            // Rows lie one after another with four bytes per pixel: on a canvas 10 wide, column 3
            // of row 2 starts at (2 * 10 + 3) * 4 = 92.
            uint8_t* p = &rgba[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)) * 4];
            p[0] = static_cast<uint8_t>(color >> 24);
            p[1] = static_cast<uint8_t>(color >> 16);
            p[2] = static_cast<uint8_t>(color >> 8);
            p[3] = static_cast<uint8_t>(color);
        }
}

// A glyph is 5 columns and a gap of 1, and the gap after the last glyph is taken off: three
// characters at scale 2 are 3 * 6 * 2 - 2 = 34 pixels wide.
int Canvas::textWidth(const std::string& text, int scale)
{
    return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

// `cx` and `cy` are the centre of the text, not its corner. Glyphs are 7 rows high at scale 1.
void Canvas::drawText(const std::string& text, int cx, int cy, int scale, uint32_t color)
{
    int x = cx - textWidth(text, scale) / 2;
    const int y = cy - 7 * scale / 2;
    for (char c : text) {
        const uint8_t* rows = art::glyphRows(c);
        // Bit 0x10 of a row is the leftmost of its five columns. Each set bit becomes a block of
        // `scale` by `scale` pixels, clipped by fill at the canvas edge.
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (rows[row] & (0x10 >> col))
                    fill(x + col * scale, y + row * scale, scale, scale, color);
        x += 6 * scale;
    }
}

// Adds the same rounded halves that drawText takes away, so the text starts exactly at `left` and
// `top` for odd sizes too.
void Canvas::drawTextAt(const std::string& text, int left, int top, int scale, uint32_t color)
{
    drawText(text, left + textWidth(text, scale) / 2, top + 7 * scale / 2, scale, color);
}

bool encodePng(const Canvas& canvas, std::vector<uint8_t>* out, std::string* error)
{
    return art::encodePng(canvas.rgba, canvas.width, canvas.height, out, error);
}

// Reads into a local list and swaps it in at the end, so one bad image leaves `out` as it was.
// Within an image the order matters: bands, rim and word box are measured against the size, and
// the trial placement of the word needs all of those except the bands.
bool readImageRecipe(const std::string& json, std::vector<PlaceholderImage>* out, std::string* error)
{
    rapidjson::Document doc;
    // The iterative parser does not recurse, so deeply nested input does not use up the call
    // stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("images") || !doc["images"].IsArray())
        return fail(error, "Image recipe: expected {\"images\": [...]}.");
    // "shipped" at the top of the recipe is the default for images without their own; anything but
    // a true there counts as false.
    const auto shippedMember = doc.FindMember("shipped");
    const bool shippedByDefault =
        shippedMember != doc.MemberEnd() && shippedMember->value.IsBool() && shippedMember->value.GetBool();
    std::vector<PlaceholderImage> images;
    for (const auto& entry : doc["images"].GetArray()) {
        if (!entry.IsObject())
            return fail(error, "Image recipe: every image is an object.");
        PlaceholderImage image;
        auto text = [&](const char* key) {
            const auto it = entry.FindMember(key);
            return it != entry.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
        };
        // A missing or non-integer number reads as 0, which the size check below refuses for width
        // and height.
        auto number = [&](const char* key) {
            const auto it = entry.FindMember(key);
            return it != entry.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
        };
        image.id = text("id");
        const std::string path = text("path");
        if (!path.empty()) {
            const std::string prefix = "/assets/", suffix = ".bin";
            // For "/assets/ui/logo.bin" the search starts after the 8 characters of the prefix and
            // finds the slash at 10. The folder is then the 2 characters from 8, "ui", and the id
            // the 19 - 4 - 10 - 1 = 4 characters from 11, "logo". An id that is empty or holds
            // another slash fails the id check further down.
            const size_t slash = path.find('/', prefix.size());
            if (path.rfind(prefix, 0) != 0 || path.size() <= prefix.size() + suffix.size() ||
                path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0 || slash == std::string::npos ||
                !image.id.empty())
                return fail(error,
                            "Image " + path + ": a path is \"/assets/<folder>/<id>.bin\", given instead of an id.");
            image.folder = path.substr(prefix.size(), slash - prefix.size());
            image.id = path.substr(slash + 1, path.size() - suffix.size() - slash - 1);
            if (!isImageIdText(image.folder))
                return fail(error, "Image " + path + ": the folder must be letters, digits, \"-\" or \"_\".");
        }
        const auto shipped = entry.FindMember("shipped");
        image.shipped =
            shipped != entry.MemberEnd() && shipped->value.IsBool() ? shipped->value.GetBool() : shippedByDefault;
        image.kind = text("kind");
        image.label = text("label");
        image.word = text("word");
        // Looks at the key's presence, so a "word" that is empty or not a string is an error and
        // not the same as leaving it out.
        if (entry.HasMember("word") &&
            (image.word.empty() ||
             !std::all_of(image.word.begin(), image.word.end(), [](char c) { return c >= 0x20 && c < 0x7F; })))
            return fail(error,
                        "Image " + image.id + ": a word is plain ASCII text (the placeholder font has no marks).");
        // The prefix test covers "digits" and its coloured variants alike.
        if (!image.word.empty() && (image.kind == "rim" || image.kind.rfind("digits", 0) == 0))
            return fail(error, "Image " + image.id + ": a " + image.kind + " has no ground to carry a word.");
        const auto cornerName = entry.FindMember("name");
        if (cornerName != entry.MemberEnd()) {
            if (!cornerName->value.IsBool())
                return fail(error, "Image " + image.id + ": \"name\" is true or false.");
            image.cornerName = cornerName->value.GetBool();
        }
        const auto fill = entry.FindMember("fill");
        if (fill != entry.MemberEnd()) {
            const std::string hex = fill->value.IsString() ? fill->value.GetString() : "";
            if (!parseFill(hex, &image.fill))
                return fail(error, "Image " + image.id + ": a fill is \"#RRGGBB\".");
            if (image.kind == "caption" || image.kind == "rim" || image.kind.rfind("digits", 0) == 0)
                return fail(error, "Image " + image.id + ": a " + image.kind + " has no fill to replace.");
        }
        image.width = number("width");
        image.height = number("height");
        const std::string name = image.id.empty() ? "(no id)" : image.id;
        const auto bands = entry.FindMember("bands");
        if (bands != entry.MemberEnd()) {
            if (!bands->value.IsArray() || image.kind == "caption" || image.kind == "rim" ||
                image.kind.rfind("digits", 0) == 0)
                return fail(error, "Image " + name + ": \"bands\" is a list of rows laid over a fill.");
            for (const auto& b : bands->value.GetArray()) {
                const std::string shape = "Image " + name +
                    ": a band is {\"top\", \"height\", \"fill\": \"#RRGGBB\"} with an optional \"left\" and \"width\".";
                if (!b.IsObject())
                    return fail(error, shape);
                PlaceholderBand band;
                const auto top = b.FindMember("top");
                const auto height = b.FindMember("height");
                const auto bandFill = b.FindMember("fill");
                if (top == b.MemberEnd() || !top->value.IsInt() || height == b.MemberEnd() ||
                    !height->value.IsInt() || bandFill == b.MemberEnd() || !bandFill->value.IsString() ||
                    !parseFill(bandFill->value.GetString(), &band.fill))
                    return fail(error, shape);
                // Both are optional, but if given they must be integers. A band without a width
                // keeps 0, which drawPlaceholder reads as reaching to the right edge.
                const auto left = b.FindMember("left");
                const auto width = b.FindMember("width");
                if ((left != b.MemberEnd() && !left->value.IsInt()) || (width != b.MemberEnd() && !width->value.IsInt()))
                    return fail(error, shape);
                band.top = top->value.GetInt();
                band.height = height->value.GetInt();
                band.left = left != b.MemberEnd() ? left->value.GetInt() : 0;
                band.width = width != b.MemberEnd() ? width->value.GetInt() : 0;
                // In a picture 40 high a band with top 30 and height 10 just fits; with height 11
                // it is refused.
                if (band.top < 0 || band.height < 1 || band.top + band.height > image.height)
                    return fail(error, "Image " + name + ": a band lies inside the picture's height.");
                // An explicit width below 1 is refused, which keeps 0 free to mean that none was
                // given.
                if (band.left < 0 || band.left >= image.width || (width != b.MemberEnd() && band.width < 1) ||
                    band.left + band.width > image.width)
                    return fail(error, "Image " + name + ": a band lies inside the picture's width.");
                image.bands.push_back(band);
            }
        }
        if (!isImageIdText(image.id))
            return fail(error, "Image " + name + ": the id must be letters, digits, \"-\" or \"_\".");
        // The lower limit keeps later divisions and centring meaningful, the upper one bounds a
        // canvas to 4096 * 4096 * 4 bytes, 64 MiB.
        if (image.width < 1 || image.height < 1 || image.width > 4096 || image.height > 4096)
            return fail(error, "Image " + name + ": width and height must be 1 to 4096.");
        const auto rim = entry.FindMember("rim");
        if (rim != entry.MemberEnd()) {
            // At least one pixel must remain between the two sides: a 40x20 picture takes a rim of
            // 1 to 9, since 2 * 10 already reaches 20.
            if (!rim->value.IsInt() || rim->value.GetInt() < 1 ||
                2 * rim->value.GetInt() >= std::min(image.width, image.height) || image.kind == "caption" ||
                image.kind.rfind("digits", 0) == 0)
                return fail(error, "Image " + name + ": a rim is a width in pixels under half the shorter side.");
            image.rim = rim->value.GetInt();
        }
        const auto wordBox = entry.FindMember("wordBox");
        if (wordBox != entry.MemberEnd()) {
            const std::string shape = "Image " + name +
                ": a word box is {\"left\", \"top\", \"width\", \"height\"} inside the picture, with a word.";
            if (image.word.empty() || !wordBox->value.IsObject())
                return fail(error, shape);
            // The two arrays run in step, so a field and its key must keep the same position.
            int* fields[] = {&image.wordLeft, &image.wordTop, &image.wordWidth, &image.wordHeight};
            const char* keys[] = {"left", "top", "width", "height"};
            for (int k = 0; k < 4; ++k) {
                const auto it = wordBox->value.FindMember(keys[k]);
                if (it == wordBox->value.MemberEnd() || !it->value.IsInt())
                    return fail(error, shape);
                *fields[k] = it->value.GetInt();
            }
            // The width must be at least 1 because wordWidth > 0 is how placeWord and
            // drawPlaceholder tell that there is a box.
            if (image.wordLeft < 0 || image.wordTop < 0 || image.wordWidth < 1 || image.wordHeight < 1 ||
                image.wordLeft + image.wordWidth > image.width || image.wordTop + image.wordHeight > image.height)
                return fail(error, shape);
        }
        // From here on looks().at() cannot throw for this image, which wordColour and
        // drawPlaceholder depend on.
        if (!looks().count(image.kind))
            return fail(error, "Image " + name + ": unknown kind \"" + image.kind + "\".");
        // The placement is only a trial and is dropped. It depends on nothing but the image, so
        // drawPlaceholder gets the same one when it asks again.
        WordPlacement placement;
        if (!image.word.empty() && !placeWord(image, &placement))
            return fail(error,
                        "Image " + name + ": the word \"" + image.word + "\" does not fit " +
                            std::to_string(image.width) + "x" + std::to_string(image.height) + ".");
        // Keeps the cells whole: ten symbols on a strip 120 wide get 12 pixels each. Symbols are
        // counted in bytes, so a label is meant to be ASCII.
        if (image.kind.rfind("digits", 0) == 0 &&
            (image.label.empty() || image.width % static_cast<int>(image.label.size()) != 0))
            return fail(error, "Image " + name + ": a digit strip's width is a multiple of its symbol count.");
        // Only the pair of folder and id must be unique, as together they name the output
        // directory.
        for (const auto& other : images)
            if (other.id == image.id && other.folder == image.folder)
                return fail(error, "Image " + name + " is listed twice.");
        images.push_back(std::move(image));
    }
    out->swap(images);
    return true;
}

// Unpacks the number into the art library's colour, lets it choose the shade and packs the answer
// again.
uint32_t nameShade(uint32_t fill)
{
    const art::Color shade =
        art::nameShade(art::Color{static_cast<uint8_t>(fill >> 24), static_cast<uint8_t>(fill >> 16),
                                  static_cast<uint8_t>(fill >> 8), static_cast<uint8_t>(fill)});
    return (uint32_t(shade.r) << 24) | (uint32_t(shade.g) << 16) | (uint32_t(shade.b) << 8) | shade.a;
}

// Gives 0 for kinds without a ground and for an unknown kind. A fill set by the recipe goes before
// the one in the table.
uint32_t placeholderFill(const PlaceholderImage& image)
{
    const auto it = looks().find(image.kind);
    if (image.kind == "caption" || image.kind == "rim" || image.kind.rfind("digits", 0) == 0 || it == looks().end())
        return 0;
    return image.fill ? image.fill : it->second.fill;
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white. The order of the
// arguments does not matter and alpha is ignored.
double contrastRatio(uint32_t a, uint32_t b)
{
    auto luminance = [](uint32_t c) {
        auto linear = [](uint32_t v) {
            const double s = static_cast<double>(v & 0xFF) / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c >> 24) + 0.7152 * linear(c >> 16) + 0.0722 * linear(c >> 8);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Keeps the kind's own text colour while it reaches 4.5, the WCAG minimum for normal text; this
// can fail when a recipe brings its own fill. Otherwise the better of white and near black is
// taken, white on a tie. Without a ground there is nothing to measure against.
uint32_t wordColour(const PlaceholderImage& image)
{
    const uint32_t text = looks().at(image.kind).text;
    const uint32_t fill = placeholderFill(image);
    if (!fill || contrastRatio(text, fill) >= 4.5)
        return text;
    constexpr uint32_t white = 0xFFFFFFFF, black = 0x1A1A1AFF;
    return contrastRatio(white, fill) >= contrastRatio(black, fill) ? white : black;
}

namespace {

// By default a sixteenth of the shorter side but at least 1: a 200x64 picture gets 4, a 10x10 one
// gets 1.
int placeholderRim(const PlaceholderImage& image)
{
    if (image.kind == "caption")
        return 0;
    return image.rim > 0 ? image.rim : std::max(1, std::min(image.width, image.height) / 16);
}

// A caption's outline around each glyph pixel, in pixels.
int captionOutline(const PlaceholderImage& image, int scale) { return image.kind == "caption" ? (scale + 2) / 3 : 0; }

// The word's words joined into lines no wider than `width` at `scale`; empty when one word alone
// is wider.
std::vector<std::string> wrapWord(const std::string& word, int scale, int width)
{
    // Reading by >> splits at any run of white space, so repeated blanks collapse, and a word of
    // blanks alone gives no lines. Lines are filled greedily: at scale 1 "PLAY NOW" needs 47
    // pixels, so a width of 40 breaks it into "PLAY" and "NOW".
    std::istringstream in(word);
    std::vector<std::string> lines;
    for (std::string chunk; in >> chunk;) {
        if (Canvas::textWidth(chunk, scale) > width)
            return {};
        if (!lines.empty() && Canvas::textWidth(lines.back() + " " + chunk, scale) <= width)
            lines.back() += " " + chunk;
        else
            lines.push_back(chunk);
    }
    return lines;
}

// Boxes that merely touch do not meet, which is why placeWord grows the word's box by a pixel
// before asking.
bool boxesMeet(int l1, int t1, int w1, int h1, int l2, int t2, int w2, int h2)
{
    return l1 < l2 + w2 && l2 < l1 + w1 && t1 < t2 + h2 && t2 < t1 + h1;
}

} // namespace

// Returns false, with `out` untouched, when the word fits at no scale, which includes an empty
// word.
bool placeWord(const PlaceholderImage& image, WordPlacement* out)
{
    const bool caption = image.kind == "caption";
    // The part the word goes in: its box, or the whole picture inside its rim.
    const bool boxed = image.wordWidth > 0;
    // A word box is measured from its own edges, so no rim is taken off inside it.
    const int rim = boxed ? 0 : placeholderRim(image);
    const int areaLeft = boxed ? image.wordLeft : 0, areaTop = boxed ? image.wordTop : 0;
    const int areaW = boxed ? image.wordWidth : image.width, areaH = boxed ? image.wordHeight : image.height;
    // A caption fills the width of its sheet inside the clear border and, on one line, the middle
    // two thirds of its height, the band screens cut out of caption sheets; a caption broken into
    // lines takes the whole sheet. A button's or a title's word keeps a margin round it, as a real
    // caption on a button does.
    const int marginX = caption ? kNameMargin : std::max(kNameMargin, areaW / 12);
    // For a 240x80 button these come to 240 / 12 = 20 at the sides and 80 / 5 = 16 above and
    // below, wherever kNameMargin is smaller. With the default rim of 5 the word has 80 - 2 * (5 +
    // 16) = 38 pixels of height.
    const int marginY = caption ? std::max(kNameMargin, areaH / 6) : std::max(kNameMargin, areaH / 5);
    // May turn out zero or negative in a tiny picture; wrapWord then finds each chunk too wide and
    // the search ends without a result.
    const int roomW = areaW - 2 * (rim + marginX);
    const std::string name = image.label.empty() ? image.id : image.label;
    const int inset = rim + kNameMargin;
    const bool nameFits = !caption && image.cornerName && Canvas::textWidth(name, 1) <= image.width - 2 * inset &&
        7 <= image.height - 2 * inset;
    // The largest scale the word fits at, on one line or broken at spaces.
    auto search = [&](bool oneLine) {
        const int roomH = areaH - 2 * (rim + (caption && !oneLine ? kNameMargin : marginY));
        WordPlacement best;
        // Starts at the tallest scale one line of 7 rows allows and goes down, so the first hit is
        // the largest. The lower bound of 1 gives a very low area one try, which the height check
        // below then refuses.
        for (int scale = std::max(1, roomH / 7); scale >= 1; --scale) {
            const int outline = captionOutline(image, scale);
            // The outline grows with the scale, so it is worked out anew each round and taken off
            // both sides before wrapping.
            std::vector<std::string> lines = wrapWord(image.word, scale, roomW - 2 * outline);
            if (lines.empty() || (oneLine && lines.size() > 1))
                continue;
            int width = 0;
            for (const std::string& line : lines)
                width = std::max(width, Canvas::textWidth(line, scale));
            width += 2 * outline;
            const int count = static_cast<int>(lines.size());
            const int height = count * 7 * scale + (count - 1) * 2 * scale + 2 * outline;
            if (height > roomH)
                continue;
            WordPlacement placement;
            placement.lines = std::move(lines);
            placement.scale = scale;
            placement.width = width;
            placement.height = height;
            placement.left = areaLeft + (areaW - width) / 2;
            placement.top = areaTop + (areaH - height) / 2;
            // The corner name keeps a pixel of the fill between it and the word.
            placement.cornerName = nameFits &&
                !boxesMeet(placement.left - 1, placement.top - 1, width + 2, height + 2, inset, inset,
                           Canvas::textWidth(name, 1), 7);
            // Scale 0 marks that nothing has been found yet. The first fit is kept as the fallback
            // while smaller scales are tried for the corner name's sake.
            if (best.scale == 0)
                best = placement;
            // With a first fit at scale 6, scale 4 is still accepted for the name (12 >= 12) but 3
            // is not (9 < 12), and the word stays at 6 without it. A caption has no corner name to
            // clear, so its first fit ends the search.
            if (placement.cornerName || caption) {
                // The word shrinks by a third at most to keep the name beside it; else the name goes.
                if (placement.scale * 3 >= best.scale * 2)
                    best = std::move(placement);
                break;
            }
        }
        return best;
    };
    // A title reads best on one line: it breaks into lines only where one line would take the
    // smallest size.
    WordPlacement best = search(true);
    // Replacing the first result loses nothing: a word that fits on one line at scale 1 fits the
    // same way in the second search, which has at least as much height.
    if (best.scale < 2)
        best = search(false);
    if (best.scale == 0)
        return false;
    *out = std::move(best);
    return true;
}

// The image's kind must be in the looks table, or at() throws. Each fill covers what lies below
// it, so the order of the painting steps decides what is seen.
Canvas drawPlaceholder(const PlaceholderImage& image)
{
    const Look& look = looks().at(image.kind);
    Canvas canvas(image.width, image.height);
    const std::string label = image.label.empty() ? image.id : image.label;
    if (image.kind.rfind("digits", 0) == 0) {
        // A glyph strip: the label's symbols side by side, one per cell of equal width.
        const int n = static_cast<int>(label.size());
        // The guards against an empty label and a cell of 0 keep the division and the loop
        // harmless for images that did not come through readImageRecipe.
        const int cell = n > 0 ? image.width / n : 0;
        for (int i = 0; i < n && cell > 0; ++i) {
            int scale = 1;
            // Grows the glyph while it leaves 2 pixels of the cell's width and 4 of the height
            // free: a cell of 32 in a strip 40 high ends at scale 5, as 30 <= 30 and 35 <= 36 hold
            // but 36 <= 30 does not.
            while (6 * (scale + 1) <= cell - 2 && 7 * (scale + 1) <= image.height - 4)
                ++scale;
            canvas.drawText(std::string(1, label[static_cast<size_t>(i)]), i * cell + cell / 2, image.height / 2, scale,
                            look.text);
        }
        return canvas;
    }
    // A caption is its word on transparency, with a transparent border as caption sheets are cut;
    // a rim is a frame round a transparent middle.
    const int rim = placeholderRim(image);
    uint32_t nameColour = look.text;
    if (image.kind == "rim") {
        canvas.fill(0, 0, image.width, image.height, look.rim);
        // Filling with 0 replaces the rim colour by transparency and so cuts the middle out.
        canvas.fill(rim, rim, image.width - 2 * rim, image.height - 2 * rim, 0);
        // The name takes the rim's colour at about half opacity: 0xB07A2EFF becomes 0xB07A2E80.
        nameColour = (look.rim & 0xFFFFFF00) | 0x80;
    } else if (image.kind != "caption") {
        // Halving all channels in one shift moves each channel's lowest bit into its neighbour,
        // and the mask clears those bits: 0x804020FF gives a rim of 0x402010FF.
        const uint32_t fill = placeholderFill(image);
        // A fill of the recipe's own gets a rim of its own shade, half as bright.
        const uint32_t rimColour = image.fill ? ((fill >> 1) & 0x7F7F7F00) | 0xFF : look.rim;
        // The whole picture is painted in the rim colour first and the ground laid over its
        // inside. If the rim leaves no inside, the second fill does nothing.
        canvas.fill(0, 0, image.width, image.height, rimColour);
        canvas.fill(rim, rim, image.width - 2 * rim, image.height - 2 * rim, fill);
        nameColour = nameShade(fill);
    }
    WordPlacement word;
    if (!image.word.empty() && placeWord(image, &word)) {
        const int outline = captionOutline(image, word.scale);
        const uint32_t colour = wordColour(image);
        // The first pass lays the outlines of all lines and the second the glyphs, so the outline
        // of one line cannot cover the letters of another. Without an outline only the second pass
        // runs.
        for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
            int top = word.top + outline;
            for (const std::string& line : word.lines) {
                // Every line is centred by its own width, so shorter lines sit in the middle below
                // or above longer ones.
                const int left = image.wordWidth > 0
                    ? image.wordLeft + (image.wordWidth - Canvas::textWidth(line, word.scale)) / 2
                    : (image.width - Canvas::textWidth(line, word.scale)) / 2;
                if (pass == 0) {
                    // The outline: every glyph pixel grown by `outline` on each side, drawn first.
                    Canvas shape(image.width, image.height);
                    // The scratch canvas serves as a mask: only its alpha is read, to find the
                    // pixels the glyphs cover.
                    shape.drawTextAt(line, left, top, word.scale, 0xFFFFFFFF);
                    // Each covered pixel becomes a square of 2 * outline + 1, so an outline of 2
                    // paints 5x5 blocks; fill clips those that pass the edge.
                    for (int y = 0; y < image.height; ++y)
                        for (int x = 0; x < image.width; ++x)
                            if (shape.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3])
                                canvas.fill(x - outline, y - outline, 2 * outline + 1, 2 * outline + 1,
                                            kCaptionOutline);
                } else {
                    canvas.drawTextAt(line, left, top, word.scale, colour);
                }
                // Seven glyph rows and a gap of two, the same spacing placeWord used for the
                // height.
                top += 9 * word.scale;
            }
        }
        if (!word.cornerName)
            return canvas;
    }
    // The screens centre their texts on the picture: the name keeps to the top left corner, small,
    // and a picture without room for it draws none.
    const int inset = rim + kNameMargin;
    for (const PlaceholderBand& band : image.bands) {
        // Bands are cut back to the inside of the rim. With a rim of 4 in a picture 100 wide, a
        // band without left and width covers columns 4 to 95.
        const int top = std::max(rim, band.top), bottom = std::min(image.height - rim, band.top + band.height);
        const int left = std::max(rim, band.left);
        const int right = std::min(image.width - rim, band.width > 0 ? band.left + band.width : image.width);
        if (right > left && bottom > top)
            canvas.fill(left, top, right - left, bottom - top, band.fill);
        // Tests the point at the name's left edge, three rows down, which is the middle of its 7
        // rows. If several bands cover it, the last one sets the name's shade, as it is also
        // painted last.
        if (band.top <= inset + 3 && inset + 3 < band.top + band.height && band.left <= inset &&
            (band.width == 0 || inset < band.left + band.width))
            nameColour = nameShade(band.fill);
    }
    // The name is drawn at scale 1 or not at all; it is never shrunk or cut.
    if (image.cornerName && Canvas::textWidth(label, 1) <= image.width - 2 * inset && 7 <= image.height - 2 * inset)
        canvas.drawTextAt(label, inset, inset, 1, nameColour);
    return canvas;
}

// The picture is encoded before any file is written, and the description follows only after the
// PNG was written, so a failed PNG does not get a new asset.json beside it.
bool writePlaceholder(const PlaceholderImage& image, const std::string& contentDir, std::string* error)
{
    const std::filesystem::path dir = std::filesystem::path(contentDir) / image.folder / image.id;
    std::error_code ec;
    // With an error code this overload reports failure without throwing, and a directory that
    // already exists is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return fail(error, "Cannot create " + dir.string() + ": " + ec.message());
    std::vector<uint8_t> png;
    if (!encodePng(drawPlaceholder(image), &png, error))
        return false;
    // Only the words true and false are inserted, so nothing here needs JSON escaping.
    const std::string description = std::string("{\"type\": \"image\", \"kind\": \"image\", \"shipped\": ") +
        (image.shipped ? "true" : "false") + "}\n";
    return writeFileAtomically((dir / "main.png").string(), png.data(), png.size(), error) &&
        writeFileAtomically((dir / "asset.json").string(), description, error);
}

} // namespace qarn::tools
