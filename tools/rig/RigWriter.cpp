/*
 * Turns a rig description into three matching texts and pictures held in memory: a PNG atlas, a
 * plist that locates each part in it, and an XML with the bones, movements and pivots. buildRig
 * checks the spec, lays the parts out in one row and draws them, then hands the same placements
 * and atlas size to the two text writers, so picture and texts agree. writeRig runs buildRig first
 * and only then touches the disk. sampleRig supplies a small complete spec that can be fed to
 * either.
 */
#include "rig/RigWriter.h"

#include "ToolFiles.h"
#include "art/Canvas.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace qarn::tools::rig {
namespace {

constexpr int kPadding = 2;
// Kept free on every side of a label, so a part 40 wide leaves 36 pixels for its text.
constexpr int kLabelMargin = 2;

// Default stream formatting drops trailing zeros and keeps six significant digits: 20.0f becomes
// "20" and 0.5f becomes "0.5".
std::string number(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Works on raw text in one pass, so an ampersand it has just written is not escaped again. Text
// that is already escaped would be: "&lt;" comes out as "&amp;lt;". Apostrophes may pass unchanged
// because the attributes here are written in double quotes.
std::string escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Top left corner of a part in the atlas, in pixels, with padding already counted in.
struct Placement {
    int x = 0;
    int y = 0;
};

// Expects one placement per part in the same order, since both lists are read with one index.
// Parts are stored untrimmed and unrotated, which is why the offset is zero and the source size
// equals the frame size.
std::string plistText(const RigSpec& spec, const std::vector<Placement>& places, int width, int height)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (size_t i = 0; i < spec.parts.size(); ++i) {
        const RigPart& part = spec.parts[i];
        // The key gets ".png" appended, so a bone's display must be spelled "body.png" to match
        // the part "body".
        out << "<key>" << escape(part.name) << ".png</key>\n<dict>\n"
            << "<key>frame</key><string>{{" << places[i].x << "," << places[i].y << "},{" << part.width << ","
            << part.height << "}}</string>\n"
            << "<key>offset</key><string>{0,0}</string>\n"
            << "<key>rotated</key><false/>\n"
            << "<key>sourceColorRect</key><string>{{0,0},{" << part.width << "," << part.height << "}}</string>\n"
            << "<key>sourceSize</key><string>{" << part.width << "," << part.height << "}</string>\n"
            << "</dict>\n";
    }
    out << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
        << "<key>realTextureFileName</key><string>" << escape(spec.name) << ".png</string>\n"
        << "<key>size</key><string>{" << width << "," << height << "}</string>\n"
        << "<key>textureFileName</key><string>" << escape(spec.name) << ".png</string>\n"
        << "</dict>\n</dict>\n</plist>\n";
    return out.str();
}

// Bones, movements and parts are written in spec order. The armature, its animation and the atlas
// all carry the spec's name, which ties the three sections together.
std::string xmlText(const RigSpec& spec, int width, int height)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<skeleton name=\"" << escape(spec.name)
        << "\" frameRate=\"60\" version=\"" << escape(spec.version) << "\">\n<armatures>\n<armature name=\""
        << escape(spec.name) << "\">\n";
    for (const RigBone& bone : spec.bones) {
        out << "<b name=\"" << escape(bone.name) << "\" parent=\"" << escape(bone.parent) << "\" z=\"" << bone.z
            << "\">";
        for (const std::string& display : bone.displays)
            out << "<d name=\"" << escape(display) << "\" isArmature=\"0\"/>";
        out << "</b>\n";
    }
    out << "</armature>\n</armatures>\n<animations>\n<animation name=\"" << escape(spec.name) << "\">\n";
    for (const RigMovement& mov : spec.movements) {
        out << "<mov name=\"" << escape(mov.name) << "\" dr=\"" << mov.duration << "\" to=\"" << mov.durationTo
            << "\" drTW=\"" << mov.durationTween << "\" lp=\"" << (mov.loop ? 1 : 0) << "\" twE=\""
            << escape(mov.easing) << "\">\n";
        for (const RigMovementBone& bone : mov.bones) {
            out << "<b name=\"" << escape(bone.bone) << "\" sc=\"1\" dl=\"0\">\n";
            for (const RigFrame& f : bone.frames) {
                // Position goes out twice, under the plain and the cocos2d_ names, and both must
                // stay equal.
                out << "<f x=\"" << number(f.x) << "\" y=\"" << number(f.y) << "\" cocos2d_x=\"" << number(f.x)
                    << "\" cocos2d_y=\"" << number(f.y) << "\" kX=\"" << number(f.skewX) << "\" kY=\""
                    << number(f.skewY) << "\" cX=\"" << number(f.scaleX) << "\" cY=\"" << number(f.scaleY) << "\" z=\""
                    << f.z << "\" dI=\"" << f.displayIndex << "\" dr=\"" << f.duration << "\" twE=\""
                    << escape(f.easing) << "\"";
                // Blend, event and colour are written only when they differ from their defaults,
                // which keeps ordinary frames to one short element.
                if (f.blend != 0)
                    out << " bd=\"" << f.blend << "\"";
                if (!f.event.empty())
                    out << " evt=\"" << escape(f.event) << "\"";
                // The frame tag is still open here: either branch must close it, with a child
                // element for the alpha or as an empty element.
                if (f.alphaPercent != 100)
                    out << "><colorTransform a=\"0\" r=\"0\" g=\"0\" b=\"0\" aM=\"" << f.alphaPercent
                        << "\" rM=\"100\" gM=\"100\" bM=\"100\"/></f>\n";
                else
                    out << "/>\n";
            }
            out << "</b>\n";
        }
        out << "</mov>\n";
    }
    out << "</animation>\n</animations>\n<TextureAtlas name=\"" << escape(spec.name) << "\" width=\"" << width
        << "\" height=\"" << height << "\">\n";
    // Names here have no ".png", unlike the plist keys and the bone displays.
    for (const RigPart& part : spec.parts)
        out << "<SubTexture name=\"" << escape(part.name) << "\" width=\"" << part.width << "\" height=\""
            << part.height << "\" pX=\"" << number(part.pivotX) << "\" pY=\"" << number(part.pivotY)
            << "\" cocos2d_pX=\"" << number(part.pivotX) << "\" cocos2d_pY=\"" << number(part.pivotY) << "\"/>\n";
    out << "</TextureAtlas>\n</skeleton>\n";
    return out.str();
}

// Equal skew on both axes turns the part without shearing it. The drawing order stays 0 until the
// caller sets it.
RigFrame frame(float x, float y, int duration, float angle = 0.0f)
{
    RigFrame f;
    f.x = x;
    f.y = y;
    f.duration = duration;
    f.skewX = angle;
    f.skewY = angle;
    return f;
}

} // namespace

RigSpec sampleRig(const std::string& name)
{
    RigSpec spec;
    spec.name = name;
    spec.parts = {
        {"body", 40, 60, 200, 40, 40, 255, 20.0f, 60.0f, ""}, // pivot at the bottom centre
        {"head", 30, 30, 40, 200, 40, 255, 15.0f, 30.0f, ""}, // pivot at the bottom centre
        {"arm", 10, 40, 40, 40, 200, 255, 5.0f, 0.0f, ""}, // pivot at the top centre
    };
    spec.bones = {
        {"body", "", 0, {"body.png"}},
        {"head", "body", 1, {"head.png"}},
        {"arm", "body", 2, {"arm.png"}},
    };

    // Frame durations add up to the movement's 20: 10 + 9 + 1. The last frame repeats the first
    // pose, so the loop restarts without a jump.
    RigMovement stand;
    stand.name = "stand";
    stand.duration = 20;
    stand.durationTween = 20;
    stand.loop = true;
    // The body bobs up by 4 and back down by the last frame; head and arm ride on it.
    stand.bones = {
        {"body", {frame(0, 0, 10), frame(0, -4, 9), frame(0, 0, 1)}},
        {"head", {frame(0, -60, 10), frame(0, -64, 9), frame(0, -60, 1)}},
        {"arm", {frame(15, -50, 10), frame(15, -54, 9), frame(15, -50, 1)}},
    };

    RigMovement attack;
    attack.name = "attack";
    attack.duration = 12;
    attack.durationTween = 12;
    attack.loop = false;
    // The arm's second frame begins after the first one's 6 frames, so the event sits halfway
    // through the 12.
    RigFrame swing = frame(15, -50, 6, 90.0f);
    swing.event = "hit";
    attack.bones = {
        {"body", {frame(0, 0, 12)}},
        {"head", {frame(0, -60, 12)}},
        {"arm", {frame(15, -50, 6), swing}},
    };
    // The movements are copied in here, so the drawing order has to be filled in on spec.movements
    // afterwards. Without that pass head and arm frames would say 0 instead of 1 and 2.
    spec.movements = {stand, attack};
    // Frames keep each bone at its own drawing order.
    for (RigMovement& mov : spec.movements)
        for (RigMovementBone& bone : mov.bones)
            for (RigFrame& f : bone.frames)
                for (const RigBone& b : spec.bones)
                    if (b.name == bone.bone)
                        f.z = b.z;
    return spec;
}

// Fills `out` only on success; after a failure it still holds what the caller put there. A spec
// without bones or movements still builds, as only the name and the parts are checked.
bool buildRig(const RigSpec& spec, RigFiles& out, std::string* error)
{
    if (spec.name.empty() || spec.parts.empty()) {
        if (error)
            *error = "a rig needs a name and at least one part";
        return false;
    }
    std::vector<Placement> places;
    int width = kPadding;
    int height = 0;
    for (const RigPart& part : spec.parts) {
        if (part.width <= 0 || part.height <= 0 || part.width > 1024 || part.height > 1024) {
            if (error)
                *error = "part \"" + part.name + "\" has an unusable size";
            return false;
        }
        // Record the corner before moving the cursor on. The sample's widths 40, 30 and 10 land at
        // x = 2, 44 and 76, and the atlas ends up 88 wide and 64 high, from the tallest part's 60
        // plus padding above and below.
        places.push_back({width, kPadding});
        width += part.width + kPadding;
        height = std::max(height, part.height + 2 * kPadding);
    }
    art::Canvas atlas(width, height);
    for (size_t i = 0; i < spec.parts.size(); ++i) {
        const RigPart& part = spec.parts[i];
        const art::Color color{part.red, part.green, part.blue, part.alpha};
        atlas.fillRect(places[i].x, places[i].y, part.width, part.height, color);
        // Rigs stand under nameplates and texts: the label keeps small and faint to the part's top
        // left corner, and a part too small to hold it gets none.
        if (!part.label.empty() && art::Canvas::nameWidth(part.label) <= part.width - 2 * kLabelMargin &&
            art::Canvas::kNameHeight <= part.height - 2 * kLabelMargin)
            atlas.drawName(part.label, places[i].x + kLabelMargin, places[i].y + kLabelMargin, art::nameShade(color));
    }
    RigFiles files;
    if (!art::encodePng(atlas, &files.atlasPng, error))
        return false;
    files.atlasWidth = width;
    files.atlasHeight = height;
    files.plist = plistText(spec, places, width, height);
    files.xml = xmlText(spec, width, height);
    out = std::move(files);
    return true;
}

// A spec that fails to build writes nothing. The writes run in order and stop at the first
// failure, leaving the files already written in place.
bool writeRig(const RigSpec& spec, const std::string& directory, std::string* error)
{
    RigFiles files;
    if (!buildRig(spec, files, error))
        return false;
    const std::string base = directory + "/" + spec.name;
    return writeFileAtomically(base + ".png", files.atlasPng.data(), files.atlasPng.size(), error) &&
        writeFileAtomically(base + ".plist", files.plist, error) &&
        writeFileAtomically(base + ".xml", files.xml, error);
}

} // namespace qarn::tools::rig
