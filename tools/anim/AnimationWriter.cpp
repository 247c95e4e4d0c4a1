/*
 * Draws placeholder animations from recipes and writes them as binary files, each a JSON header
 * followed by a PNG atlas. A recipe becomes a list of specs. For each spec the frames are drawn
 * one by one, trimmed to their opaque part and packed into the atlas, and the header records where
 * each part lies and how far it sits from the frame's centre. The same path can damage a file in
 * one chosen way, to give readers malformed input. Results reach the caller's output only on
 * success.
 */
#include "anim/AnimationWriter.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "ToolFiles.h"
#include "math/CCMathBase.h"
#include "platform/ByteOrder.h"

namespace qarn::tools::anim {
namespace {

constexpr int kPadding = 1;
constexpr int kAtlasMaxWidth = 2048;
constexpr int kMaxSide = 8192;

art::Color lighter(art::Color c)
{
    // Moves each channel half of the way to 255, so it can't overflow: 101 becomes 101 + 77 = 178,
    // and 255 stays. Alpha is left alone.
    auto up = [](uint8_t v) { return static_cast<uint8_t>(v + (255 - v) / 2); };
    return art::Color{up(c.r), up(c.g), up(c.b), c.a};
}

constexpr int kAnimationNameMargin = 2;

// A frame effect laid round an icon: a band along the picture's edges with a transparent middle, a
// light spark running round it. Its name sits on the band's top left, where the band is wide enough.
void drawBorderFrame(art::Canvas& canvas, const AnimationSpec& spec, art::Color color, int frame)
{
    const int w = spec.width, h = spec.height;
    // A tenth of the shorter side, but at least 2 pixels: a 100 by 60 frame gets a band of 6.
    const int band = std::max(2, std::min(w, h) / 10);
    canvas.fillRect(0, 0, w, band, color);
    canvas.fillRect(0, h - band, w, band, color);
    // The side strips lie between the top and bottom strips, so the corners are not painted twice.
    canvas.fillRect(0, band, band, h - 2 * band, color);
    canvas.fillRect(w - band, band, band, h - 2 * band, color);
    // The spark runs round the band clockwise from the top left corner.
    const int perimeter = 2 * (w - band) + 2 * (h - band);
    // The path is that of the spark's top left corner, so each side counts without the band's
    // width. For a 100 by 100 frame the band is 10 and the perimeter 360; frame 5 of 20 gives 90,
    // the top right corner.
    int along = perimeter * frame / std::max(1, spec.frames);
    int sx = 0, sy = 0;
    if (along < w - band) {
        // Each failed condition has already subtracted its side, so along is measured from the
        // start of the current side. In the 100 by 100 example frame 15 starts at 270, falls to 90
        // after two subtractions, and lands in the last branch at the bottom left corner.
        sx = along;
    } else if ((along -= w - band) < h - band) {
        sx = w - band, sy = along;
    } else if ((along -= h - band) < w - band) {
        sx = w - band - along, sy = h - band;
    } else {
        sy = h - band - (along - (w - band));
    }
    canvas.fillRect(sx, sy, band, band, lighter(lighter(color)));
    if (spec.label && !spec.id.empty() && band >= art::Canvas::kNameHeight + 2 * kAnimationNameMargin &&
        art::Canvas::nameWidth(spec.id) <= w - 2 * kAnimationNameMargin)
        canvas.drawName(spec.id, kAnimationNameMargin, kAnimationNameMargin, art::nameShade(color));
}

void drawShape(art::Canvas& canvas, const AnimationSpec& spec, art::Color color, int frame)
{
    if (spec.shape == "frame") {
        drawBorderFrame(canvas, spec, color, frame);
        return;
    }
    const float w = static_cast<float>(spec.width), h = static_cast<float>(spec.height);
    const float side = std::min(w, h);
    const float cx = w / 2, cy = h / 2;
    // The last frame stops one step short of a full turn, so a loop returns to frame 0 without
    // showing it twice. Four frames stand at 0, 90, 180 and 270 degrees.
    const float phase =
        2 * cocos2d::detail::kPiF * static_cast<float>(frame) / static_cast<float>(std::max(1, spec.frames));
    const float pulse = std::sin(phase);
    auto orbit = [&](float distance, float radius, art::Color c) {
        // Canvas y grows downwards, so subtracting the sine makes the dot run anticlockwise on
        // screen.
        canvas.fillDisc(cx + distance * std::cos(phase), cy - distance * std::sin(phase), radius, c);
    };
    if (spec.shape == "ring") {
        canvas.fillRing(cx, cy, side * 0.44f, side * 0.30f, art::darker(color, 0.7f));
        // The distance 0.37 is the middle of the ring between 0.30 and 0.44, and the dot reaches
        // out to 0.46 of the shorter side, still within the frame.
        orbit(side * 0.37f, side * 0.09f, lighter(color));
    } else if (spec.shape == "square") {
        const float s = side * (0.55f + 0.12f * pulse);
        canvas.fillRect(static_cast<int>(cx - s / 2), static_cast<int>(cy - s / 2), static_cast<int>(s),
                        static_cast<int>(s), color);
        orbit(side * 0.40f, side * 0.07f, lighter(color));
    } else if (spec.shape == "bar") {
        // Using frame + 1 gives the first frame a visible bar and the last one the full width:
        // with 4 frames and a width of 100 the bar is 25, 50, 75 and 100 long.
        const float length = w * static_cast<float>(frame + 1) / static_cast<float>(std::max(1, spec.frames));
        canvas.fillRect(0, static_cast<int>(cy - h * 0.15f), std::max(1, static_cast<int>(length)),
                        std::max(1, static_cast<int>(h * 0.3f)), color);
    } else {
        // The else branch draws the disc and would also draw a shape name set by a caller that
        // bypassed the recipe reader. The radius swings between 0.22 and 0.38 of the shorter side.
        canvas.fillDisc(cx, cy, side * (0.30f + 0.08f * pulse), color);
        orbit(side * 0.40f, side * 0.07f, lighter(color));
    }
    // Effects play over characters and icons: the name keeps to the top left corner, small and at
    // half strength, and a frame without room for it draws none.
    if (spec.label && !spec.id.empty() && art::Canvas::nameWidth(spec.id) <= spec.width - 2 * kAnimationNameMargin &&
        art::Canvas::kNameHeight <= spec.height - 2 * kAnimationNameMargin)
        canvas.drawName(spec.id, kAnimationNameMargin, kAnimationNameMargin,
                        art::Color{color.r, color.g, color.b, 128});
}

// Keeps the whole drawn frame along with the rectangle to copy from it, since the atlas can't be
// sized until all frames have been drawn.
struct Trimmed {
    art::Canvas picture;
    int x = 0, y = 0, w = 1, h = 1; // trimmed rectangle in the source frame
    int atlasX = 0, atlasY = 0;
};

// A missing key counts as success and leaves *out untouched, which is how defaults survive. IsInt
// refuses 3.5 and numbers outside the 32-bit range. v must be an object.
bool readInt(const rapidjson::Value& v, const char* key, int* out, std::string* error)
{
    auto it = v.FindMember(key);
    if (it == v.MemberEnd())
        return true;
    if (!it->value.IsInt())
        return fail(error, std::string("Animation recipe key \"") + key + "\" must be an integer.");
    *out = it->value.GetInt();
    return true;
}

// Runs on the "defaults" object and again on each entry, so it changes just the fields whose keys
// are present. Keys it doesn't know are ignored. After a failure the spec may be partly filled,
// and the callers drop it.
bool readSpecKeys(const rapidjson::Value& v, AnimationSpec* spec, std::string* error)
{
    if (!readInt(v, "width", &spec->width, error) || !readInt(v, "height", &spec->height, error) ||
        !readInt(v, "frames", &spec->frames, error) || !readInt(v, "times", &spec->times, error) ||
        !readInt(v, "leadingBlankFrames", &spec->leadingBlankFrames, error) ||
        !readInt(v, "trailingBlankFrames", &spec->trailingBlankFrames, error))
        return false;
    if (auto it = v.FindMember("frameRate"); it != v.MemberEnd()) {
        if (!it->value.IsNumber())
            return fail(error, "Animation recipe key \"frameRate\" must be a number.");
        spec->frameRate = static_cast<float>(it->value.GetDouble());
    }
    if (auto it = v.FindMember("shape"); it != v.MemberEnd()) {
        if (!it->value.IsString())
            return fail(error, "Animation recipe key \"shape\" must be a text.");
        spec->shape = it->value.GetString();
        const std::string shapes[] = {"disc", "ring", "square", "bar", "frame"};
        if (std::find(std::begin(shapes), std::end(shapes), spec->shape) == std::end(shapes))
            return fail(error,
                        "Animation recipe shape \"" + spec->shape + "\" is none of disc, ring, square, bar, frame.");
    }
    for (auto [key, flag] : {std::pair<const char*, bool*>{"label", &spec->label}, {"shipped", &spec->shipped}}) {
        if (auto it = v.FindMember(key); it != v.MemberEnd()) {
            if (!it->value.IsBool())
                return fail(error, std::string("Animation recipe key \"") + key + "\" must be true or false.");
            *flag = it->value.GetBool();
        }
    }
    if (auto it = v.FindMember("color"); it != v.MemberEnd()) {
        if (!it->value.IsString() || !art::parseColor(it->value.GetString(), &spec->color))
            return fail(error, "Animation recipe key \"color\" must be \"#rrggbb\".");
        // Nothing here clears the flag, so a default colour applies to each entry without its own.
        // With neither, the drawing code derives the colour from the id.
        spec->hasColor = true;
    }
    return true;
}

// The id becomes a directory name below "ani", so separators and the two dot names must not get
// through.
bool safeId(const std::string& id)
{
    return !id.empty() && id != "." && id != ".." && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

} // namespace

const std::vector<std::string>& animationFaultNames()
{
    // The order is part of the contract with the parser below, which turns a position into an enum
    // value. A new name must take the place that matches its AnimationFault value.
    static const std::vector<std::string> names = {
        "too-short",          "bad-magic",       "empty-header", "missing-atlas",     "malformed-header",
        "missing-frame-rate", "malformed-frame", "no-frames",    "undecodable-atlas",
    };
    return names;
}

bool parseAnimationFault(const std::string& name, AnimationFault* out)
{
    if (name.empty() || name == "none") {
        *out = AnimationFault::None;
        return true;
    }
    const auto& names = animationFaultNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            *out = static_cast<AnimationFault>(i + 1);
            return true;
        }
    }
    return false;
}

// Checks the spec, draws and trims the frames, packs them, then fills the atlas and the entries in
// the same order. Built results are moved to *out at the very end, so a failure leaves it
// unchanged.
bool drawAnimation(const AnimationSpec& spec, BuiltAnimation* out, std::string* error)
{
    if (spec.width <= 0 || spec.height <= 0 || spec.width > kMaxSide || spec.height > kMaxSide)
        return fail(error, "Animation \"" + spec.id + "\" has an unusable frame size.");
    if (spec.frames <= 0 || spec.frames > 1024 || spec.leadingBlankFrames < 0 || spec.trailingBlankFrames < 0 ||
        spec.leadingBlankFrames + spec.trailingBlankFrames > 1024)
        return fail(error, "Animation \"" + spec.id + "\" has an unusable frame count.");
    // The comparison is negated so that NaN, which fails it, is refused as well. Infinity passes
    // it and is caught by isfinite.
    if (!(spec.frameRate > 0) || !std::isfinite(spec.frameRate))
        return fail(error, "Animation \"" + spec.id + "\" has an unusable frame rate.");
    const art::Color color = spec.hasColor ? spec.color : art::colorForText(spec.id);

    std::vector<Trimmed> frames;
    const int total = spec.leadingBlankFrames + spec.frames + spec.trailingBlankFrames;
    for (int i = 0; i < total; ++i) {
        art::Canvas canvas(spec.width, spec.height);
        // Counts from the first drawn frame. With 2 leading blanks, 3 frames and 1 trailing blank,
        // i runs from 0 to 5 and gives -2 to 3; only 0, 1 and 2 draw the shape, and the others get
        // a small dot at the centre.
        const int shapeFrame = i - spec.leadingBlankFrames;
        if (shapeFrame >= 0 && shapeFrame < spec.frames)
            drawShape(canvas, spec, color, shapeFrame);
        else
            canvas.fillRect(spec.width / 2 - 1, spec.height / 2 - 1, 2, 2, color);
        Trimmed t;
        // A frame without opaque pixels still gets a 1 by 1 rectangle at the centre, so that no
        // entry has zero width or height. The bounds must be taken before the canvas is moved
        // away.
        if (!canvas.opaqueBounds(&t.x, &t.y, &t.w, &t.h))
            t.x = spec.width / 2, t.y = spec.height / 2, t.w = 1, t.h = 1;
        t.picture = std::move(canvas);
        frames.push_back(std::move(t));
    }

    // Shelf packing, in frame order.
    int maxWidth = kPadding;
    for (const Trimmed& t : frames)
        maxWidth = std::max(maxWidth, t.w + 2 * kPadding);
    // A frame wider than the usual limit raises it: a width of 3000 gives 3002. The widest frame
    // therefore fits on a fresh shelf, and starting a new one is always enough.
    const int atlasLimit = std::max(kAtlasMaxWidth, maxWidth);
    int x = kPadding, y = kPadding, shelf = 0, atlasWidth = 1;
    for (Trimmed& t : frames) {
        // Frames of 64 by 64 start at x = 1, 66, 131 and so on. The 31st ends at 2015 and still
        // fits; the 32nd would need 2081, so it starts a new shelf at y = 1 + 64 + 1 = 66.
        if (x + t.w + kPadding > atlasLimit) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        t.atlasX = x, t.atlasY = y;
        x += t.w + kPadding;
        shelf = std::max(shelf, t.h);
        // x already includes the gap after the frame, so the atlas keeps its one-pixel margin on
        // the right. The height adds the same margin below the last shelf.
        atlasWidth = std::max(atlasWidth, x);
    }
    const int atlasHeight = y + shelf + kPadding;
    art::Canvas atlas(atlasWidth, atlasHeight);
    BuiltAnimation built;
    built.frameRate = spec.frameRate;
    for (const Trimmed& t : frames) {
        // The source rectangle is in frame coordinates and the target in atlas coordinates; both
        // were fixed by the loops above.
        atlas.blit(t.picture, t.x, t.y, t.w, t.h, t.atlasX, t.atlasY);
        AnimationFrameEntry entry;
        entry.x = static_cast<float>(t.atlasX);
        entry.y = static_cast<float>(t.atlasY);
        entry.width = static_cast<float>(t.w);
        entry.height = static_cast<float>(t.h);
        entry.sourceWidth = static_cast<float>(spec.width);
        entry.sourceHeight = static_cast<float>(spec.height);
        // Centre of the trimmed rectangle against the source centre, y up.
        entry.offsetX = (t.x + t.w / 2.0f) - spec.width / 2.0f;
        // In a 100 by 100 frame, a 20 by 20 part at (10, 10) has its centre at (20, 20). That
        // gives offsets of -30 and +30, left of and above the middle.
        entry.offsetY = spec.height / 2.0f - (t.y + t.h / 2.0f);
        entry.times = std::max(1, spec.times);
        built.frames.push_back(entry);
    }
    if (!art::encodePng(atlas, &built.atlasPng, error))
        return false;
    built.atlasWidth = atlasWidth;
    built.atlasHeight = atlasHeight;
    *out = std::move(built);
    return true;
}

// Keys are written in a fixed order, so equal input gives equal text. The "rotated" and "times"
// keys appear only when they differ from false and 1.
std::string animationHeaderJson(float frameRate, const std::vector<AnimationFrameEntry>& frames)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("frameRate");
    w.Double(frameRate);
    w.Key("frames");
    w.StartArray();
    for (const AnimationFrameEntry& f : frames) {
        w.StartObject();
        const std::pair<const char*, float> numbers[] = {
            {"x", f.x},
            {"y", f.y},
            {"width", f.width},
            {"height", f.height},
            {"sourceSizeWidth", f.sourceWidth},
            {"sourceSizeHeight", f.sourceHeight},
            {"offsetX", f.offsetX},
            {"offsetY", f.offsetY},
        };
        for (const auto& [key, value] : numbers) {
            w.Key(key);
            w.Double(value);
        }
        if (f.rotated) {
            w.Key("rotated");
            w.Bool(true);
        }
        if (f.times != 1) {
            w.Key("times");
            w.Int(f.times);
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The magic takes 8 bytes and the header length 4, so the header starts at offset 12. The atlas
// has no length of its own and runs to the end of the file: a header of 300 bytes puts it at 312.
std::vector<uint8_t> packAnimation(const std::string& header, const std::vector<uint8_t>& atlas)
{
    std::vector<uint8_t> out = {'A', 'N', 'I', 'B', 'I', 'N', '1', 0};
    cocos2d::ext::appendLe32(out, static_cast<uint32_t>(header.size()));
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), atlas.begin(), atlas.end());
    return out;
}

// Faults in the header or atlas are made before packing, so the stored length still matches the
// damaged header. Faults in the fixed first 12 bytes are made afterwards, on the finished file.
// With None both switches do nothing.
std::vector<uint8_t> animationFile(const BuiltAnimation& built, AnimationFault fault)
{
    // A copy, so that a damaged frame never reaches the caller's BuiltAnimation.
    std::vector<AnimationFrameEntry> frames = built.frames;
    std::string header = animationHeaderJson(built.frameRate, frames);
    std::vector<uint8_t> atlas = built.atlasPng;
    switch (fault) {
    case AnimationFault::MalformedHeader: header = "{\"frameRate\": 20, \"frames\": [{\"x\": 0,"; break;
    case AnimationFault::MissingFrameRate: {
        // The header is parsed and written again without one member, which leaves it valid JSON
        // that lacks just that key.
        rapidjson::Document doc;
        doc.Parse(header.data(), header.size());
        doc.RemoveMember("frameRate");
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
        doc.Accept(w);
        header.assign(buffer.GetString(), buffer.GetSize());
        break;
    }
    case AnimationFault::MalformedFrame:
        // A width of zero in the first frame is the fault; the remaining entries stay usable.
        if (!frames.empty())
            frames.front().width = 0;
        header = animationHeaderJson(built.frameRate, frames);
        break;
    // The list is valid JSON and not empty, but none of its items is an object.
    case AnimationFault::NoFrames: header = "{\"frameRate\": 20, \"frames\": [\"skipped\", 7, null]}"; break;
    case AnimationFault::UndecodableAtlas: {
        const std::string text = "not a picture";
        atlas.assign(text.begin(), text.end());
        break;
    }
    case AnimationFault::MissingAtlas: atlas.clear(); break;
    default: break;
    }
    std::vector<uint8_t> file = packAnimation(header, atlas);
    switch (fault) {
    // One byte less than the fixed 12, so the length field is cut off.
    case AnimationFault::TooShort: file.resize(11); break;
    // Index 6 holds the '1' that ends the magic text.
    case AnimationFault::BadMagic: file[6] = '2'; break;
    // Bytes 8 to 11 are the header length. The header text itself stays, so a reader that trusts
    // the zero finds it where the atlas should start.
    case AnimationFault::EmptyHeader: std::fill(file.begin() + 8, file.begin() + 12, 0); break;
    default: break;
    }
    return file;
}

bool buildAnimationFile(const AnimationSpec& spec, AnimationFault fault, std::vector<uint8_t>* out, std::string* error)
{
    BuiltAnimation built;
    if (!drawAnimation(spec, &built, error))
        return false;
    *out = animationFile(built, fault);
    return true;
}

// The defaults are looked up by name before the list is read, so their place in the JSON doesn't
// matter. One bad entry fails the whole recipe, and *out is replaced only after all entries have
// passed.
bool readAnimationRecipe(const std::string& json, std::vector<AnimationSpec>* out, std::string* error)
{
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject())
        return fail(error, "Animation recipe is not a JSON object.");
    AnimationSpec defaults;
    if (auto it = doc.FindMember("defaults"); it != doc.MemberEnd()) {
        if (!it->value.IsObject())
            return fail(error, "Animation recipe \"defaults\" is not an object.");
        if (!readSpecKeys(it->value, &defaults, error))
            return false;
    }
    auto list = doc.FindMember("animations");
    if (list == doc.MemberEnd() || !list->value.IsArray())
        return fail(error, "Animation recipe has no \"animations\" list.");
    std::vector<AnimationSpec> specs;
    for (const auto& entry : list->value.GetArray()) {
        if (!entry.IsObject())
            return fail(error, "Animation recipe entry is not an object.");
        // Each entry starts as a copy of the defaults, and its own keys then overwrite them. An id
        // inside "defaults" has no effect, because readSpecKeys doesn't read it.
        AnimationSpec spec = defaults;
        auto id = entry.FindMember("id");
        if (id == entry.MemberEnd() || !id->value.IsString() || !safeId(id->value.GetString()))
            return fail(error, "Animation recipe entry needs an \"id\" usable as a file name.");
        spec.id = id->value.GetString();
        if (!readSpecKeys(entry, &spec, error))
            return false;
        // Two entries with the same id would write to the same directory, and the later one would
        // replace the earlier.
        for (const AnimationSpec& earlier : specs)
            if (earlier.id == spec.id)
                return fail(error, "Animation recipe names \"" + spec.id + "\" twice.");
        specs.push_back(std::move(spec));
    }
    *out = std::move(specs);
    return true;
}

// Specs are handled one after the other, so when one fails, the files of those before it stay on
// disk. Each is built in memory before its directory is created.
bool writeAnimationContent(const std::vector<AnimationSpec>& specs, const std::string& contentDir, std::string* error)
{
    namespace fs = std::filesystem;
    for (const AnimationSpec& spec : specs) {
        std::vector<uint8_t> file;
        if (!buildAnimationFile(spec, AnimationFault::None, &file, error))
            return false;
        const fs::path dir = fs::path(contentDir) / "ani" / spec.id;
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec)
            return fail(error, "Cannot create " + dir.string() + ": " + ec.message());
        const std::string description = std::string("{\"kind\": \"animation\", \"sourceGroup\": \"ani\", ") +
            (spec.shipped ? "\"shipped\": true, " : "") +
            "\"files\": [{\"name\": \"animation.bin\", \"role\": \"animation\", "
            "\"mimeType\": \"application/octet-stream\"}]}\n";
        // The animation goes first: if that write fails, no new description is written for it.
        if (!writeFileAtomically((dir / "animation.bin").string(), file.data(), file.size(), error) ||
            !writeFileAtomically((dir / "asset.json").string(), description, error))
            return false;
    }
    return true;
}

} // namespace qarn::tools::anim
