/*
 * Turns a lobby map recipe into drawn content below a content folder: for each atlas a picture, a
 * plist and a description, and one JSON document with the placed pieces and walk zones. readRecipe
 * checks the whole recipe and packs every atlas before the first file is written, so a bad recipe
 * changes nothing on disk. Packing stores each frame's position in the Frame itself; the drawing
 * and the plist both read it from there, which keeps picture and coordinates in step. A failure
 * while writing leaves the files already written in place.
 */
#include "LobbyMapContent.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "PlaceholderArt.h"
#include "ToolFiles.h"

namespace qarn::tools {
namespace {

namespace fs = std::filesystem;

// Empty pixels between frames and along the atlas border, so that filtered sampling at a frame's
// edge does not pick up its neighbour.
constexpr int kPadding = 2;
// The error text in readRecipe spells this number out and must change with it.
constexpr size_t kMaxPieces = 256;
// Colours are 0xRRGGBBAA. The alpha here is 0x60 = 96, so the fill covers about 38 percent.
constexpr uint32_t kZoneFill = 0xFFE16A60; // translucent yellow over the ground
// Fully opaque, so paintZones writes it directly without blending.
constexpr uint32_t kZoneEdge = 0xE0452AFF;

struct PieceLook {
    uint32_t fill;
    uint32_t rim;
};

// The keys double as the list of kinds a recipe may use: readRecipe rejects others, and drawFrame
// relies on that because at() throws for an unknown kind.
const std::map<std::string, PieceLook>& pieceLooks()
{
    static const std::map<std::string, PieceLook> table = {
        {"sky", {0x9AD8F0FF, 0x6FB6D8FF}},   {"hill", {0x7DBF6AFF, 0x4F8A3EFF}},  {"ground", {0xC9A86AFF, 0x8E6E38FF}},
        {"house", {0xD0704AFF, 0x7A3418FF}}, {"tree", {0x3E9A4AFF, 0x1F5A26FF}},  {"bush", {0x5BB85AFF, 0x2E6E2CFF}},
        {"stage", {0xB58BE0FF, 0x5E3A8AFF}}, {"cloud", {0xFFFFFFFF, 0xD6E6F2FF}}, {"portal", {0x4AD0D8FF, 0x1E6E78FF}},
    };
    return table;
}

// One picture in an atlas. The position stays 0 until pack sets it.
struct Frame {
    std::string name;
    std::string kind;
    std::string label;
    int width = 0;
    int height = 0;
    int x = 0; // place in the atlas
    int y = 0;
};

// The order of the frames is the packing order, so reordering them in the recipe moves them in the
// picture.
struct Atlas {
    std::string id;
    int width = 0;
    int height = 0;
    std::vector<Frame> frames;
};

// One use of a frame on the map. x and y are the map position of its top left corner, and `scale`
// is map units per frame pixel. The defaults stand when the recipe leaves out scale or rotation.
struct Piece {
    std::string frame;
    double x = 0, y = 0, scale = 1, rotation = 0;
    bool foreground = false;
};

using Zone = std::array<std::array<double, 2>, 4>;

// A missing member and one of another type both give an empty string.
std::string text(const rapidjson::Value& v, const char* key)
{
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// A missing optional member succeeds and leaves `out` alone, so the caller's default survives. A
// member that is present but not a number, or has a magnitude of 100000 or more, fails even when
// optional.
bool number(const rapidjson::Value& v, const char* key, double* out, bool required)
{
    auto it = v.FindMember(key);
    if (it == v.MemberEnd())
        return !required;
    if (!it->value.IsNumber() || !std::isfinite(it->value.GetDouble()) || std::fabs(it->value.GetDouble()) >= 100000)
        return false;
    *out = it->value.GetDouble();
    return true;
}

// Used for frame names and atlas ids. The allowed characters need no escaping in XML or JSON and
// include no slash, and plistText, the asset description and the folder name depend on that.
bool isFrameName(const std::string& name)
{
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

// Rows from the top, left to right.
bool pack(Atlas& atlas, std::string* error)
{
    int x = kPadding, y = kPadding, row = 0;
    for (Frame& f : atlas.frames) {
        // In an atlas 64 wide, frames 28 wide go to x = 2 and x = 32 (32 + 28 + 2 = 62); the third
        // would start at 62 and opens a new row.
        if (x + f.width + kPadding > atlas.width) {
            x = kPadding;
            y += row + kPadding;
            row = 0;
        }
        // The width is tested again after the wrap, because a frame wider than the whole atlas
        // does not fit in a fresh row either.
        if (x + f.width + kPadding > atlas.width || y + f.height + kPadding > atlas.height)
            return fail(error, "Lobby atlas " + atlas.id + " is too small for frame " + f.name + ".");
        f.x = x;
        f.y = y;
        x += f.width + kPadding;
        // The tallest frame so far decides how far down the next row starts.
        row = std::max(row, f.height);
    }
    return true;
}

// Even-odd test: each edge crossed to the right of the point flips the result. For the square from
// (0,0) to (10,10) and the point (5,5), only the edge at x = 10 counts, so the point is inside.
// The corners must be listed in order around the zone.
bool inside(const Zone& zone, double px, double py)
{
    bool in = false;
    // `j` trails `i` by one corner and starts at 3, which includes the closing edge from the last
    // corner to the first.
    for (size_t i = 0, j = 3; i < 4; j = i++) {
        const double xi = zone[i][0], yi = zone[i][1], xj = zone[j][0], yj = zone[j][1];
        // Comparing with > on both ends counts a corner shared by two edges once, and skips
        // horizontal edges, for which the division would be by zero.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

// Distance to the nearest of the four edges, taken as segments and not as endless lines.
double edgeDistance(const Zone& zone, double px, double py)
{
    double best = 1e30;
    for (size_t i = 0; i < 4; ++i) {
        const auto& a = zone[i];
        const auto& b = zone[(i + 1) % 4];
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        const double len2 = dx * dx + dy * dy;
        // `t` is the nearest place along the edge, clamped to its ends: for the edge (0,0) to
        // (10,0) and the point (12,0), 1.2 becomes 1 and the distance is 2. An edge of zero length
        // counts as its single point.
        const double t = len2 > 0 ? std::clamp(((px - a[0]) * dx + (py - a[1]) * dy) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(px - (a[0] + t * dx), py - (a[1] + t * dy)));
    }
    return best;
}

// Mixes each colour channel by the alpha of `over`. The result is opaque whatever alpha `under`
// has. With kZoneFill, a red of 201 under 255 gives 201 * 0.624 + 255 * 0.376, rounded to 221.
uint32_t blend(uint32_t under, uint32_t over)
{
    const double a = (over & 0xFF) / 255.0;
    uint32_t out = 0xFF;
    for (int shift : {24, 16, 8}) {
        const double u = (under >> shift) & 0xFF, o = (over >> shift) & 0xFF;
        out |= static_cast<uint32_t>(std::lround(u * (1 - a) + o * a)) << shift;
    }
    return out;
}

// Gives the pixel in the same 0xRRGGBBAA order as the colour constants, so it can go straight into
// blend. There is no range check: x and y must lie on the canvas.
uint32_t pixelAt(const Canvas& canvas, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * canvas.width + x) * 4;
    return (uint32_t(canvas.rgba[i]) << 24) | (uint32_t(canvas.rgba[i + 1]) << 16) |
        (uint32_t(canvas.rgba[i + 2]) << 8) | canvas.rgba[i + 3];
}

void drawFrame(Canvas& canvas, const Frame& f)
{
    const PieceLook& look = pieceLooks().at(f.kind);
    // One 32nd of the shorter side, but at least a pixel: 128 by 64 gives 2, 20 by 20 gives 1. The
    // minimum frame size of 4 leaves room for an inner area.
    const int rim = std::max(1, std::min(f.width, f.height) / 32);
    // The rim colour covers the whole frame first and the fill goes over its middle, so the order
    // of these two calls makes the border.
    canvas.fill(f.x, f.y, f.width, f.height, look.rim);
    canvas.fill(f.x + rim, f.y + rim, f.width - 2 * rim, f.height - 2 * rim, look.fill);
    // Characters, nameplates and the walk zones lie over the pieces: the name keeps small and faint
    // to the top left corner, and a piece without room for it draws none.
    const std::string label = f.label.empty() ? f.name : f.label;
    const int inset = rim + kNameMargin;
    if (Canvas::textWidth(label, 1) <= f.width - 2 * inset && 7 <= f.height - 2 * inset)
        canvas.drawTextAt(label, f.x + inset, f.y + inset, 1, nameShade(look.fill));
}

// The walk zones over an upright ground piece, in the frame's pixels.
void paintZones(Canvas& canvas, const Frame& f, const Piece& piece, const std::vector<Zone>& zones)
{
    for (int py = 0; py < f.height; ++py)
        for (int px = 0; px < f.width; ++px) {
            // Samples the pixel's centre in map units: with x = 100 and scale 2, pixel 3 lies at
            // 100 + 3.5 * 2 = 107. Rotation is not part of the mapping, so the caller passes only
            // pieces with rotation 0.
            const double mx = piece.x + (px + 0.5) * piece.scale;
            const double my = piece.y + (py + 0.5) * piece.scale;
            // Zones are painted in recipe order, each over the result of the one before, so where
            // two overlap the tint is applied twice.
            for (const Zone& zone : zones) {
                if (!inside(zone, mx, my))
                    continue;
                // The distance is in map units, so multiplying by the scale keeps the outline
                // about 3 frame pixels wide at any scale.
                const bool edge = edgeDistance(zone, mx, my) < 3.0 * piece.scale;
                canvas.fill(f.x + px, f.y + py, 1, 1,
                            edge ? kZoneEdge : blend(pixelAt(canvas, f.x + px, f.y + py), kZoneFill));
            }
        }
}

// The frame list in the plist layout that cocos2d sprite sheets use. Frames are neither trimmed
// nor rotated, so the offset is zero and the source size equals the frame size.
std::string plistText(const Atlas& atlas)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const Frame& f : atlas.frames)
        out << "<key>" << f.name << "</key>\n<dict>\n"
            << "<key>frame</key><string>{{" << f.x << "," << f.y << "},{" << f.width << "," << f.height
            << "}}</string>\n<key>offset</key><string>{0,0}</string>\n<key>rotated</key><false/>\n"
            << "<key>sourceColorRect</key><string>{{0,0},{" << f.width << "," << f.height << "}}</string>\n"
            << "<key>sourceSize</key><string>{" << f.width << "," << f.height << "}</string>\n</dict>\n";
    // The texture name must match the picture file that writeLobbyMapContent puts beside the
    // plist.
    out << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
        << "<key>size</key><string>{" << atlas.width << "," << atlas.height << "}</string>\n"
        << "<key>textureFileName</key><string>atlas.png</string>\n</dict>\n</dict>\n</plist>\n";
    return out.str();
}

// The map document, in recipe order. Zone points change shape on the way: the recipe gives [x, y]
// pairs, the document holds objects with "x" and "y".
std::string documentText(const std::vector<Piece>& pieces, const std::vector<Zone>& zones)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("coordinateSystem");
    w.String("trimmed-top-left");
    w.Key("pieces");
    w.StartArray();
    for (const Piece& p : pieces) {
        w.StartObject();
        w.Key("frame");
        w.String(p.frame);
        w.Key("x");
        w.Double(p.x);
        w.Key("y");
        w.Double(p.y);
        w.Key("scale");
        w.Double(p.scale);
        w.Key("rotation");
        w.Double(p.rotation);
        // The layer is written only for foreground pieces; a reader has to take its absence as the
        // normal layer.
        if (p.foreground) {
            w.Key("layer");
            w.String("foreground");
        }
        w.EndObject();
    }
    w.EndArray();
    w.Key("walkZones");
    w.StartArray();
    for (const Zone& z : zones) {
        w.StartObject();
        w.Key("points");
        w.StartArray();
        for (const auto& p : z) {
            w.StartObject();
            w.Key("x");
            w.Double(p[0]);
            w.Key("y");
            w.Double(p[1]);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// Appends to the three lists as it goes, so after a failure they may be partly filled and the
// caller must drop them. Atlases come first, since pieces are checked against their frame names.
bool readRecipe(const std::string& json, std::vector<Atlas>* atlases, std::vector<Piece>* pieces,
                std::vector<Zone>* zones, std::string* error)
{
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject())
        return fail(error, "The lobby map recipe is not a JSON object.");
    auto atlasList = doc.FindMember("atlases");
    if (atlasList == doc.MemberEnd() || !atlasList->value.IsArray())
        return fail(error, "The lobby map recipe needs an \"atlases\" array.");
    // Shared by all atlases: a piece names only its frame, so a frame name must be unique across
    // the whole recipe.
    std::map<std::string, bool> names;
    for (const auto& a : atlasList->value.GetArray()) {
        Atlas atlas;
        atlas.id = text(a, "id");
        double w = 0, h = 0;
        if (!isFrameName(atlas.id) || !number(a, "width", &w, true) || !number(a, "height", &h, true) || w < 1 ||
            h < 1 || w > 4096 || h > 4096)
            return fail(error, "Lobby atlas \"" + atlas.id + "\" needs an id and a width and height of 1 to 4096.");
        // Fractions are cut off: 100.7 becomes 100. The range was checked on the uncut value.
        atlas.width = static_cast<int>(w);
        atlas.height = static_cast<int>(h);
        auto frames = a.FindMember("frames");
        if (frames == a.MemberEnd() || !frames->value.IsArray())
            return fail(error, "Lobby atlas " + atlas.id + " needs a \"frames\" array.");
        for (const auto& f : frames->value.GetArray()) {
            Frame frame;
            frame.name = text(f, "name");
            frame.kind = text(f, "kind");
            frame.label = text(f, "label");
            double fw = 0, fh = 0;
            if (!isFrameName(frame.name) || !number(f, "width", &fw, true) || !number(f, "height", &fh, true) ||
                fw < 4 || fh < 4)
                return fail(error,
                            "Lobby atlas " + atlas.id + ": frame \"" + frame.name +
                                "\" needs a name and a width and height of at least 4.");
            if (!pieceLooks().count(frame.kind))
                return fail(error, "Lobby frame " + frame.name + ": unknown kind \"" + frame.kind + "\".");
            if (names.count(frame.name))
                return fail(error, "Lobby frame " + frame.name + " is listed twice.");
            names[frame.name] = frame.kind == "ground" || frame.kind == "hill" || frame.kind == "sky";
            frame.width = static_cast<int>(fw);
            frame.height = static_cast<int>(fh);
            atlas.frames.push_back(std::move(frame));
        }
        // Packing waits until all frames of the atlas are read and stops the recipe if they do not
        // fit.
        if (!pack(atlas, error))
            return false;
        atlases->push_back(std::move(atlas));
    }
    auto pieceList = doc.FindMember("pieces");
    if (pieceList == doc.MemberEnd() || !pieceList->value.IsArray() || pieceList->value.Empty() ||
        pieceList->value.Size() > kMaxPieces)
        return fail(error, "The lobby map recipe needs 1 to 256 \"pieces\".");
    for (const auto& p : pieceList->value.GetArray()) {
        Piece piece;
        piece.frame = text(p, "frame");
        if (!names.count(piece.frame))
            return fail(error, "Lobby piece names a frame no atlas has: \"" + piece.frame + "\".");
        // x and y are required, scale and rotation are not. The scale limits also keep zero and
        // negative values away from paintZones.
        if (!number(p, "x", &piece.x, true) || !number(p, "y", &piece.y, true) ||
            !number(p, "scale", &piece.scale, false) || !number(p, "rotation", &piece.rotation, false) ||
            piece.scale < 0.1 || piece.scale > 4)
            return fail(error, "Lobby piece " + piece.frame + " needs x and y and a scale of 0.1 to 4.");
        // A layer with another name is accepted and treated like a missing one.
        piece.foreground = text(p, "layer") == "foreground";
        pieces->push_back(piece);
    }
    auto zoneList = doc.FindMember("walkZones");
    // Walk zones may be left out entirely, unlike atlases and pieces.
    if (zoneList != doc.MemberEnd()) {
        if (!zoneList->value.IsArray())
            return fail(error, "\"walkZones\" must be an array.");
        for (const auto& z : zoneList->value.GetArray()) {
            auto points = z.IsObject() ? z.FindMember("points") : z.MemberEnd();
            if (!z.IsObject() || points == z.MemberEnd() || !points->value.IsArray() || points->value.Size() != 4)
                return fail(error, "A lobby walk zone needs exactly four points.");
            Zone zone;
            for (rapidjson::SizeType i = 0; i < 4; ++i) {
                const auto& pt = points->value[i];
                if (!pt.IsArray() || pt.Size() != 2 || !pt[0].IsNumber() || !pt[1].IsNumber())
                    return fail(error, "A lobby walk zone point is [x, y].");
                zone[i] = {pt[0].GetDouble(), pt[1].GetDouble()};
            }
            zones->push_back(zone);
        }
    }
    return true;
}

} // namespace

bool writeLobbyMapContent(const std::string& recipeJson, const std::string& contentDir, std::string* error)
{
    std::vector<Atlas> atlases;
    std::vector<Piece> pieces;
    std::vector<Zone> zones;
    if (!readRecipe(recipeJson, &atlases, &pieces, &zones, error))
        return false;
    for (const Atlas& atlas : atlases) {
        Canvas canvas(atlas.width, atlas.height);
        for (const Frame& f : atlas.frames) {
            drawFrame(canvas, f);
            // Zones show on the upright pieces of the ground that use this frame.
            const bool groundKind = f.kind == "ground" || f.kind == "hill" || f.kind == "sky";
            // The zones become part of the frame's picture. A frame used by several matching
            // pieces gets the zones of each position painted onto the same pixels, and shows them
            // wherever it is used.
            for (const Piece& p : pieces)
                if (groundKind && p.frame == f.name && !p.foreground && p.rotation == 0)
                    paintZones(canvas, f, p, zones);
        }
        std::vector<uint8_t> png;
        if (!encodePng(canvas, &png, error))
            return false;
        // The folder and the asset id carry the "lobby-" prefix but the logical path does not: the
        // atlas "town" goes to ui/lobby-town and is addressed as /assets/ui/town.ui.bin.
        const fs::path dir = fs::path(contentDir) / "ui" / ("lobby-" + atlas.id);
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec)
            return fail(error, "Cannot create " + dir.string() + ": " + ec.message());
        const std::string description = "{\"id\": \"lobby-" + atlas.id +
            "\", \"type\": \"ui\", \"kind\": \"ui-atlas\", \"logicalPath\": \"/assets/ui/" + atlas.id + ".ui.bin\"}\n";
        // Each file is replaced atomically, but the three are not replaced as a group: a failure
        // at one leaves those before it new.
        if (!writeFileAtomically((dir / "atlas.png").string(), png.data(), png.size(), error) ||
            !writeFileAtomically((dir / "plist.plist").string(), plistText(atlas), error) ||
            !writeFileAtomically((dir / "asset.json").string(), description, error))
            return false;
    }
    // Written after all atlases, so the document is not updated when an atlas fails. No asset.json
    // is written here; unless the folder already has one, the defaults described in ContentStore.h
    // apply.
    const fs::path docDir = fs::path(contentDir) / "config" / "lobby-map";
    std::error_code ec;
    fs::create_directories(docDir, ec);
    if (ec)
        return fail(error, "Cannot create " + docDir.string() + ": " + ec.message());
    return writeFileAtomically((docDir / "main.json").string(), documentText(pieces, zones), error);
}

} // namespace qarn::tools
