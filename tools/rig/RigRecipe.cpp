/*
 * Turns a JSON recipe into rig files on disk. readRigRecipe expands its groups into one entry per
 * name; for each entry writeRigContent has templateRig fill a RigSpec from a built-in template,
 * passes that to buildRig and writes the results with an asset.json. The templates place bones
 * with y up from the ground, and movement() samples a pose function into one track per bone.
 * Parts, bones, rest positions and poses are tied together by name strings, and the hit events by
 * list position, so renaming or reordering one list affects the others.
 */
#include "rig/RigRecipe.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "ToolFiles.h"
#include "art/Canvas.h"

namespace qarn::tools::rig {
namespace {

// A bone at rest: where its pivot sits in armature space (y up, origin between the feet).
struct Rest {
    // Must equal a RigBone name: movement() looks up z by it, and the pose functions compare
    // against it.
    std::string bone;
    float x = 0, y = 0;
};

// The pose of one bone at one key: offset from rest (y up) and turn in degrees.
struct Pose {
    float dx = 0, dy = 0, angle = 0;
};

using PoseAt = std::function<Pose(const std::string& bone, int key)>;

// Keys at the given frame times (the last one at duration - 1); each key frame lasts until the
// next, so the durations add up to the movement's duration.
RigMovement movement(const std::string& name, int duration, bool loop, const std::vector<Rest>& rest,
                     const std::vector<int>& keyTimes, const PoseAt& poseAt, const std::vector<RigBone>& bones)
{
    // Tracks come out in the order of `rest`, which the event lines in creature() and humanoid()
    // index into. Key times must ascend and stay below the duration, or a frame would get a length
    // of zero or less.
    RigMovement mov;
    mov.name = name;
    mov.duration = duration;
    mov.durationTween = duration;
    mov.loop = loop;
    for (const Rest& r : rest) {
        RigMovementBone track;
        track.bone = r.bone;
        for (size_t k = 0; k < keyTimes.size(); ++k) {
            const Pose p = poseAt(r.bone, static_cast<int>(k));
            RigFrame f;
            // Positions stay in armature space even for a bone with a parent; the parent's offset
            // is not subtracted. A pose that lifts the body must therefore lift the head as well.
            f.x = r.x + p.dx;
            f.y = -(r.y + p.dy); // the document's y grows downwards
            // The same angle in both skews expresses the pose's turn.
            f.skewX = p.angle;
            f.skewY = p.angle;
            // Keys 0, 10, 19 in a duration of 20 last 10, 9 and 1 frames, which adds up to 20.
            f.duration = k + 1 < keyTimes.size() ? keyTimes[k + 1] - keyTimes[k] : duration - keyTimes[k];
            // `bones` has to be filled before the movements are built; a bone missing from it
            // leaves z at its default.
            for (const RigBone& b : bones)
                if (b.name == r.bone)
                    f.z = b.z;
            track.frames.push_back(f);
        }
        mov.bones.push_back(std::move(track));
    }
    return mov;
}

RigPart part(const std::string& name, int w, int h, art::Color c, float pivotX, float pivotY,
             const std::string& label = "")
{
    // The pivot is in pixels of the part, with y from the top. A pivotY equal to the height makes
    // the part stand on its rest point, while the arm's 0 lets it hang from the shoulder.
    RigPart p;
    p.name = name;
    p.width = w;
    p.height = h;
    p.red = c.r, p.green = c.g, p.blue = c.b, p.alpha = c.a;
    p.pivotX = pivotX;
    p.pivotY = pivotY;
    p.label = label;
    return p;
}

// Wide enough for the name in its corner.
int bodyWidthFor(const std::string& name, int minimum)
{
    // For n characters this asks for 6n + 7 pixels: ten need 67, more than any template's minimum,
    // while five need 37 and keep it. Names that pass safeName reach at most 391, well under the
    // cap.
    return std::min(1024, std::max(minimum, art::Canvas::textWidth(name, 1) + 6));
}

void twoBone(const std::string& name, RigSpec& spec)
{
    const art::Color body = art::colorForText(name);
    const int bw = bodyWidthFor(name, 40);
    // The body is 60 high and stands on the ground, so the head's rest height of 60 puts it
    // exactly on top.
    spec.parts = {part("body", bw, 60, body, bw / 2.0f, 60, name),
                  part("head", 30, 30, art::darker(body, 0.7f), 15, 30)};
    spec.bones = {{"body", "", 0, {"body.png"}}, {"head", "body", 1, {"head.png"}}};
    const std::vector<Rest> rest = {{"body", 0, 0}, {"head", 0, 60}};
    spec.movements = {movement(
        "stand", 20, true, rest, {0, 10, 19},
        [](const std::string&, int key) {
            // The bone name is ignored, so body and head rise together by 4 at frame 10. The last
            // key repeats the first, which lets the loop close without a jump.
            return Pose{0, key == 1 ? 4.0f : 0.0f, 0};
        },
        spec.bones)};
}

void creature(const std::string& name, RigSpec& spec)
{
    const art::Color body = art::colorForText(name);
    const art::Color dark = art::darker(body, 0.6f);
    const int bw = bodyWidthFor(name, 64);
    spec.parts = {
        part("foot", 14, 10, dark, 7, 10),
        part("body", bw, 48, body, bw / 2.0f, 48, name),
        part("head", 40, 36, art::darker(body, 0.8f), 20, 36),
    };
    // The numbers are z, which movement() copies into every frame. Both feet show the same part,
    // so one picture serves two bones.
    spec.bones = {
        {"footBack", "", 0, {"foot.png"}},
        {"footFront", "", 1, {"foot.png"}},
        {"body", "", 2, {"body.png"}},
        {"head", "body", 3, {"head.png"}},
    };
    // A quarter of the body width to either side: 16 for a body 64 wide.
    const float feet = bw / 4.0f;
    // The pieces overlap a little to hide the joints: the feet are 10 high while the body starts
    // at 8, and the body ends at 56 while the head starts at 50.
    const std::vector<Rest> rest = {{"footBack", -feet, 0}, {"footFront", feet, 0}, {"body", 0, 8}, {"head", 0, 50}};
    auto bob = [](float amount) {
        // `amount` is captured by value because the returned function runs after bob() has
        // returned; a reference would dangle.
        return [amount](const std::string& bone, int key) {
            const bool up = key == 1 && (bone == "body" || bone == "head");
            return Pose{0, up ? amount : 0.0f, 0};
        };
    };
    spec.movements = {
        movement("stand", 24, true, rest, {0, 12, 23}, bob(3), spec.bones),
        movement(
            "move", 16, true, rest, {0, 4, 8, 12, 15},
            [](const std::string& bone, int key) {
                // Indexed by key, so it needs one value for each of the five key times above;
                // adding a time without a value would read past the end.
                const float swing[] = {0, 6, 0, -6, 0};
                if (bone == "footBack")
                    return Pose{-swing[key], 0, 0};
                if (bone == "footFront")
                    return Pose{swing[key], 0, 0};
                // Body and head rise at keys 1 and 3, frames 4 and 12, just when the feet are
                // furthest from rest.
                return Pose{0, key % 2 ? 3.0f : 0.0f, 0};
            },
            spec.bones),
        movement(
            "attack", 12, false, rest, {0, 6, 11},
            [](const std::string& bone, int key) {
                // At frame 6 the head lunges forward by 12 while the body turns by -8; the feet
                // stay put.
                return Pose{bone == "head" && key == 1 ? 12.0f : 0.0f, 0, bone == "body" && key == 1 ? -8.0f : 0};
            },
            spec.bones),
        movement(
            "hit", 10, false, rest, {0, 4, 9},
            [](const std::string& bone, int key) {
                // At frame 4 everything but the feet is knocked back by 6.
                return Pose{bone == "footBack" || bone == "footFront" || key != 1 ? 0.0f : -6.0f, 0, 0};
            },
            spec.bones),
    };
    // Picks "attack", the fourth rest entry (the head) and key 1, the frame of the lunge. These
    // are positions, so reordering the movements, the rest list or the keys moves the event
    // without any error.
    spec.movements[2].bones[3].frames[1].event = "hit";
}

void humanoid(const std::string& name, RigSpec& spec)
{
    const art::Color body = art::colorForText(name);
    const art::Color limb = art::darker(body, 0.65f);
    const int bw = bodyWidthFor(name, 52);
    spec.parts = {
        part("leg", 16, 70, limb, 8, 70),
        part("body", bw, 80, body, bw / 2.0f, 80, name),
        part("head", 44, 44, art::Color{236, 200, 170, 255}, 22, 44),
        part("arm", 12, 64, limb, 6, 0),
    };
    // z puts the back arm behind the legs and body and the front arm before everything, so the two
    // can share one picture.
    spec.bones = {
        {"armBack", "body", 0, {"arm.png"}}, {"legBack", "", 1, {"leg.png"}},   {"legFront", "", 2, {"leg.png"}},
        {"body", "", 3, {"body.png"}},       {"head", "body", 4, {"head.png"}}, {"armFront", "body", 5, {"arm.png"}},
    };
    // The 6 is half the arm's width, so its inner edge meets the body: with a body 52 wide the arm
    // is centred at 32 and spans 26 to 38.
    const float side = bw / 2.0f + 6;
    // Legs reach up to 70 and the body starts at 66; the body ends at 146 and the head starts at
    // 142. The arms hang from 140, just below the body's top.
    const std::vector<Rest> rest = {
        {"armBack", -side, 140}, {"legBack", -10, 0}, {"legFront", 10, 0},
        {"body", 0, 66},         {"head", 0, 142},    {"armFront", side, 140},
    };
    auto isUpper = [](const std::string& bone) {
        // rfind with position 0 is a starts-with test, so it matches both armBack and armFront.
        return bone == "body" || bone == "head" || bone.rfind("arm", 0) == 0;
    };
    spec.movements = {
        movement(
            "stand", 30, true, rest, {0, 15, 29},
            [isUpper](const std::string& bone, int key) {
                return Pose{0, key == 1 && isUpper(bone) ? 3.0f : 0.0f, 0};
            },
            spec.bones),
        movement(
            "move", 20, true, rest, {0, 5, 10, 15, 19},
            [isUpper](const std::string& bone, int key) {
                // As in creature(), one value per key time. Each arm turns with the opposite leg,
                // and the returns below come before the bob, so only body and head rise by 4.
                const float swing[] = {0, 20, 0, -20, 0};
                if (bone == "legFront" || bone == "armBack")
                    return Pose{0, 0, swing[key]};
                if (bone == "legBack" || bone == "armFront")
                    return Pose{0, 0, -swing[key]};
                return Pose{0, key % 2 && isUpper(bone) ? 4.0f : 0.0f, 0};
            },
            spec.bones),
        movement(
            "attack", 14, false, rest, {0, 7, 13},
            [](const std::string& bone, int key) {
                return Pose{0, 0, bone == "armFront" && key == 1 ? -100.0f : 0};
            },
            spec.bones),
        movement(
            "hit", 10, false, rest, {0, 4, 9},
            [isUpper](const std::string& bone, int key) {
                // The legs hold their place while the upper bones shift back by 8; the body alone
                // also turns.
                return Pose{key == 1 && isUpper(bone) ? -8.0f : 0.0f, 0, bone == "body" && key == 1 ? -6.0f : 0};
            },
            spec.bones),
    };
    // Here the striking bone is armFront, sixth in the rest list, at key 1 (frame 7), where it has
    // turned by -100 degrees.
    spec.movements[2].bones[5].frames[1].event = "hit";
}

bool safeName(const std::string& name)
{
    // The name becomes a folder, a file stem and unescaped JSON text in writeRigContent, so
    // slashes, dots, quotes and spaces must be refused. The unsigned char parameter matters, since
    // isalnum is undefined for negative values.
    return !name.empty() && name.size() <= 64 &&
        std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

} // namespace

bool templateRig(const std::string& templateName, const std::string& name, RigSpec* out, std::string* error)
{
    if (!safeName(name))
        return fail(error, "Rig name \"" + name + "\" is not usable as a file stem.");
    // Filled locally and moved out at the end, so an unknown template leaves *out as it was.
    RigSpec spec;
    spec.name = name;
    if (templateName == "two-bone")
        twoBone(name, spec);
    else if (templateName == "creature")
        creature(name, spec);
    else if (templateName == "humanoid")
        humanoid(name, spec);
    else
        return fail(error, "Unknown rig template \"" + templateName + "\".");
    // Sprite frame and texture names are process-wide in the engine: each rig keeps its own.
    for (RigPart& p : spec.parts)
        p.name = name + "_" + p.name;
    // Displays need the same prefix as the parts: for a rig "owl", part "body" becomes "owl_body"
    // and display "body.png" becomes "owl_body.png". Bone names stay bare, so the tracks already
    // built still match.
    for (RigBone& bone : spec.bones)
        for (std::string& display : bone.displays)
            display = name + "_" + display;
    *out = std::move(spec);
    return true;
}

// The match is exact and case-sensitive. On false neither output is written.
bool rigKindFolder(const std::string& kind, std::string* folder, std::string* suffix)
{
    if (kind == "pet") {
        *folder = "pets";
        *suffix = ".pet";
        return true;
    }
    if (kind == "character") {
        *folder = "characters";
        *suffix = ".character";
        return true;
    }
    if (kind == "creature") {
        *folder = "creatures";
        *suffix = ".creature";
        return true;
    }
    return false;
}

bool readRigRecipe(const std::string& json, std::vector<RigRecipeEntry>* out, std::string* error)
{
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject())
        return fail(error, "Rig recipe is not a JSON object.");
    auto list = doc.FindMember("rigs");
    if (list == doc.MemberEnd() || !list->value.IsArray())
        return fail(error, "Rig recipe has no \"rigs\" list.");
    // Collected apart from *out, so one bad group rejects the whole recipe and leaves the caller's
    // list alone.
    std::vector<RigRecipeEntry> rigs;
    for (const auto& group : list->value.GetArray()) {
        if (!group.IsObject())
            return fail(error, "Rig recipe group is not an object.");
        // A missing or non-text value reads as "". For "kind" that is refused right below; a wrong
        // "template" passes here and fails later in templateRig.
        auto text = [&](const char* key) {
            auto it = group.FindMember(key);
            return it != group.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : "";
        };
        const std::string kind = text("kind"), templateName = text("template");
        std::string folder, suffix;
        // Called just to validate the kind; folder and suffix are worked out again when writing.
        if (!rigKindFolder(kind, &folder, &suffix))
            return fail(error, "Rig recipe group has an unknown \"kind\": \"" + kind + "\".");
        bool shipped = false;
        if (auto flag = group.FindMember("shipped"); flag != group.MemberEnd()) {
            if (!flag->value.IsBool())
                return fail(error, "Rig recipe key \"shipped\" must be true or false.");
            shipped = flag->value.GetBool();
        }
        auto names = group.FindMember("names");
        if (names == group.MemberEnd() || !names->value.IsArray())
            return fail(error, "Rig recipe group has no \"names\" list.");
        for (const auto& name : names->value.GetArray()) {
            if (!name.IsString() || !safeName(name.GetString()))
                return fail(error, "Rig recipe names must be texts usable as file stems.");
            // Looks through the earlier groups too, since two entries of one kind and name would
            // write to the same folder. The same name under another kind is accepted.
            for (const RigRecipeEntry& earlier : rigs)
                if (earlier.kind == kind && earlier.name == name.GetString())
                    return fail(error, "Rig recipe names \"" + earlier.name + "\" twice.");
            rigs.push_back({kind, name.GetString(), templateName, shipped});
        }
    }
    *out = std::move(rigs);
    return true;
}

bool writeRigContent(const std::vector<RigRecipeEntry>& rigs, const std::string& contentDir, std::string* error)
{
    namespace fs = std::filesystem;
    // Entries are written one after another, and a failure does not remove the rigs already on
    // disk.
    for (const RigRecipeEntry& entry : rigs) {
        std::string folder, suffix;
        if (!rigKindFolder(entry.kind, &folder, &suffix))
            return fail(error, "Unknown rig kind \"" + entry.kind + "\".");
        RigSpec spec;
        RigFiles files;
        // Both steps run before the folder is created, so a rig that cannot be built leaves no
        // empty folder behind.
        if (!templateRig(entry.templateName, entry.name, &spec, error) || !buildRig(spec, files, error))
            return false;
        const fs::path dir = fs::path(contentDir) / folder / (entry.name + suffix);
        std::error_code ec;
        // The error_code overload reports failure without throwing, and a folder that already
        // exists is no error.
        fs::create_directories(dir, ec);
        if (ec)
            return fail(error, "Cannot create " + dir.string() + ": " + ec.message());
        const std::string base = (dir / entry.name).string();
        const std::string description = std::string("{") + (entry.shipped ? "\"shipped\": true, " : "") +
            "\"kind\": \"rig\", \"bundleId\": \"" + entry.name + "\", \"sourceGroup\": \"" + folder +
            "\", \"files\": [{\"name\": \"" + entry.name + ".png\", \"role\": \"atlas\"}, {\"name\": \"" + entry.name +
            ".plist\", \"role\": \"plist\"}, {\"name\": \"" + entry.name + ".xml\", \"role\": \"xml\"}]}\n";
        // The chain stops at the first failed write. asset.json comes last, so in a new folder it
        // appears only once the three files it lists are there.
        if (!writeFileAtomically(base + ".png", files.atlasPng.data(), files.atlasPng.size(), error) ||
            !writeFileAtomically(base + ".plist", files.plist, error) ||
            !writeFileAtomically(base + ".xml", files.xml, error) ||
            !writeFileAtomically((dir / "asset.json").string(), description, error))
            return false;
    }
    return true;
}

} // namespace qarn::tools::rig
