/*
 * Turns a command line into one tool run. runCommand finds the command in the table that
 * commands() returns, parses the remaining arguments into Args with that entry's flag names and
 * calls its handler; the same table gives the help text. Handlers check their options, read inputs
 * and hand the work to the writers and builders of the other headers. A helper that fails fills
 * the handler's error string and returns false, and commandFailed prints it and gives exit code 1.
 * Usage mistakes found before a handler runs give 2, success gives 0.
 */
#include "Commands.h"

#include "GameData.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AssetBinWriter.h"
#include "ClientKeySource.h"
#include "ContentStore.h"
#include "GameFonts.h"
#include "KeyFile.h"
#include "LobbyMapContent.h"
#include "ManifestWriter.h"
#include "PlaceholderArt.h"
#include "SecureArchiveWriter.h"
#include "SoundClip.h"
#include "ToolCrypto.h"
#include "ToolFiles.h"
#include "TransportPackWriter.h"
#include "UiLayoutDocument.h"
#include "anim/AnimationWriter.h"
#include "rig/RigRecipe.h"
#include "rig/RigWriter.h"

namespace qarn::tools {

namespace {

// Options as "--name value" pairs (repeatable) plus "--flag" switches named in `flags`.
struct Args {
    // A multimap because an option may be repeated; entries with the same name stay in the order
    // they were typed, which all() relies on.
    std::multimap<std::string, std::string> options;
    std::vector<std::string> flags;
    std::vector<std::string> positional;

    bool has(const std::string& flag) const
    {
        for (const auto& f : flags)
            if (f == flag)
                return true;
        return false;
    }
    // An absent option and one given an empty value both come back as an empty string, and callers
    // treat both as "not given". For a repeated option find() does not promise which value it
    // returns, so repeatable options are read through all().
    std::string get(const std::string& name) const
    {
        auto it = options.find(name);
        return it == options.end() ? std::string() : it->second;
    }
    // Gives the values in command-line order, and an empty list when the option was not given, so
    // a caller can loop over it without a check.
    std::vector<std::string> all(const std::string& name) const
    {
        std::vector<std::string> out;
        auto range = options.equal_range(name);
        for (auto it = range.first; it != range.second; ++it)
            out.push_back(it->second);
        return out;
    }
};

// Sorts the arguments from index `first` on into flags, options and positionals. A name is not
// checked against the command's option list: whatever is not in flagNames is taken as an option
// with a value. "--keys k.json --no-hash a.bin" gives one option, one flag and one positional when
// "no-hash" is in flagNames; were it not, "a.bin" would become its value.
bool parseArgs(int argc, char** argv, int first, const std::vector<std::string>& flagNames, Args* out,
               std::string* error)
{
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        // rfind with position 0 can match only at the start, so this is a prefix test. An argument
        // with a single dash is a positional.
        if (arg.rfind("--", 0) == 0) {
            const std::string name = arg.substr(2);
            bool isFlag = false;
            for (const auto& f : flagNames)
                isFlag = isFlag || f == name;
            if (isFlag) {
                out->flags.push_back(name);
                continue;
            }
            if (i + 1 >= argc) {
                *error = "Option " + arg + " needs a value.";
                return false;
            }
            // The next argument is the value whatever it looks like, even when it starts with
            // "--"; the increment keeps the loop from reading it again as an argument of its own.
            out->options.emplace(name, argv[++i]);
        } else {
            out->positional.push_back(arg);
        }
    }
    return true;
}

// Returns the exit code so that a handler can report and leave in one statement. 1 means the
// command itself failed; runCommand uses 2 for a wrong command line.
int commandFailed(const std::string& text)
{
    std::fprintf(stderr, "qarn-tools: %s\n", text.c_str());
    return 1;
}

// Names the first missing option in the order given and stops there. An option given with an empty
// value counts as missing, because get() cannot tell the two apart.
bool requireOptions(const Args& args, std::initializer_list<const char*> names, std::string* error)
{
    for (const char* name : names) {
        if (args.get(name).empty()) {
            *error = std::string("Missing option --") + name + ".";
            return false;
        }
    }
    return true;
}

int cmdKeygen(const Args& args)
{
    std::string error;
    if (!requireOptions(args, {"out"}, &error))
        return commandFailed(error);
    // Keys are made only once there is a place to save them; save() reports its own failure
    // through the same error string.
    const KeyFile keys = KeyFile::generate();
    if (!keys.save(args.get("out"), &error))
        return commandFailed(error);
    return 0;
}

int cmdClientKeys(const Args& args)
{
    std::string error;
    if (!requireOptions(args, {"keys", "header", "source"}, &error))
        return commandFailed(error);
    KeyFile keys;
    if (!KeyFile::load(args.get("keys"), &keys, &error))
        return commandFailed(error);
    const ClientKeySource source = ClientKeySource::generate(keys);
    // The header is written first, and the source is tried only if that worked. The two files are
    // separate writes: when the second fails, the new header is already in place, so the command
    // has to be run again to get a matching pair.
    if (!writeFileAtomically(args.get("header"), source.header, &error) ||
        !writeFileAtomically(args.get("source"), source.source, &error))
        return commandFailed(error);
    return 0;
}

// The shared start of the commands that take a key file. Load runs only when --keys was given, so
// the error tells a missing option from a file that could not be loaded.
bool loadKeys(const Args& args, KeyFile* keys, std::string* error)
{
    return requireOptions(args, {"keys"}, error) && KeyFile::load(args.get("keys"), keys, error);
}

// "NAME=PATH" pairs.
bool splitPair(const std::string& spec, std::string* name, std::string* path, std::string* error)
{
    // The first "=" splits, so a path may hold more of them but a name may not: "a=b=c" gives the
    // name "a" and the path "b=c". "=b" and "a=" are refused, since either half would be empty.
    const size_t eq = spec.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == spec.size()) {
        *error = "Expected NAME=PATH, got " + spec;
        return false;
    }
    *name = spec.substr(0, eq);
    *path = spec.substr(eq + 1);
    return true;
}

// Keeps empty parts, so the count is the number of separators plus one: "a::b" gives "a", "" and
// "b", and an empty text gives one empty part. The assetbin command depends on this to tell an
// empty role from a missing field.
std::vector<std::string> splitOn(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        // After a separator at the very end, start equals the text's size; substr allows that and
        // yields the empty last part.
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// The text before the last "/": "recipes/main.json" gives "recipes", and "main.json", with no
// folder, gives an empty string.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

int cmdArchive(const Args& args)
{
    std::string error;
    KeyFile keys;
    if (!loadKeys(args, &keys, &error) || !requireOptions(args, {"out"}, &error))
        return commandFailed(error);
    SecureArchiveWriter writer;
    // Two passes, so every plain entry goes to the writer before the first compressed one, however
    // they were mixed on the command line: "--gzip-entry b=2 --entry a=1" adds a, then b. Within
    // one option the typed order holds.
    for (const char* option : {"entry", "gzip-entry"}) {
        for (const auto& spec : args.all(option)) {
            std::string name, path;
            std::vector<uint8_t> bytes;
            // The chain stops at the first failure, so error holds that step's message. The bytes
            // are moved into the writer and are not used here afterwards; the option's name alone
            // decides whether the entry is compressed.
            if (!splitPair(spec, &name, &path, &error) || !readFileBytes(path, &bytes, &error) ||
                !writer.add(name, std::move(bytes), std::strcmp(option, "gzip-entry") == 0, &error))
                return commandFailed(error);
        }
    }
    std::vector<uint8_t> archive;
    // Nothing reaches the disk until all entries were added and the archive was built in memory.
    if (!writer.write(keys.resourceMasterKey, &archive, &error) ||
        !writeFileAtomically(args.get("out"), archive.data(), archive.size(), &error))
        return commandFailed(error);
    return 0;
}

int cmdPackage(const Args& args)
{
    std::string error;
    KeyFile keys;
    std::vector<uint8_t> container, archive;
    // Each step needs the result of the one before, and || runs them in this order and stops at
    // the first that fails. The output is therefore written only after the container was read and
    // encrypted.
    if (!loadKeys(args, &keys, &error) || !requireOptions(args, {"in", "out"}, &error) ||
        !readFileBytes(args.get("in"), &container, &error) ||
        !SecureArchiveWriter::encryptPackage(keys.resourceMasterKey, container, &archive, &error) ||
        !writeFileAtomically(args.get("out"), archive.data(), archive.size(), &error))
        return commandFailed(error);
    // The hash and size are those of the encrypted bytes just written, not of the container that
    // was read.
    std::printf("%s %zu\n", sha256HexText(archive.data(), archive.size()).c_str(), archive.size());
    return 0;
}

int cmdAssetBin(const Args& args)
{
    std::string error;
    KeyFile keys;
    if (!loadKeys(args, &keys, &error) || !requireOptions(args, {"out", "id", "kind"}, &error))
        return commandFailed(error);
    AssetBinSpec spec;
    spec.id = args.get("id");
    spec.kind = args.get("kind");
    spec.sourceGroup = args.get("source-group");
    // Text that does not start with a number becomes 0 here, and AssetBinSpec::write refuses it
    // like any version other than 1 or 2.
    if (!args.get("format-version").empty())
        spec.version = std::atoi(args.get("format-version").c_str());
    // NAME:ROLE:MIME:PATH[:gzip]; a file name may not hold ":" anyway.
    for (const auto& fileSpec : args.all("file")) {
        // "main.png:image:image/png:art/main.png:gzip" gives five parts, and without the ending
        // four. An empty role is allowed and still takes its place: "a.bin::image/png:art/a.bin"
        // also has four parts.
        auto parts = splitOn(fileSpec, ':');
        // A fifth part counts only when it is exactly "gzip". Anything else, such as a source path
        // with a ":" in it, changes the count or the ending and is refused below.
        const bool gzip = parts.size() == 5 && parts[4] == "gzip";
        if (parts.size() != 4 && !gzip)
            return commandFailed("Expected --file NAME:ROLE:MIME:PATH[:gzip], got " + fileSpec);
        // The fields follow the declaration order of AssetBinSpec::File: name, role, mimeType,
        // bytes, gzip. The bytes start empty and are read in next; a change of that order has to
        // be repeated here.
        AssetBinSpec::File file{parts[0], parts[1], parts[2], {}, gzip};
        if (!readFileBytes(parts[3], &file.bytes, &error))
            return commandFailed(error);
        spec.files.push_back(std::move(file));
    }
    std::vector<uint8_t> container;
    // write() refuses unsafe or repeated names and bad text, so these are not checked again here.
    // Its output is scrambled with the package key but is not yet a package; the package command
    // encrypts it with the resource master key.
    if (!spec.write(keys.packageXorKey, &container, &error) ||
        !writeFileAtomically(args.get("out"), container.data(), container.size(), &error))
        return commandFailed(error);
    std::printf("%s %zu\n", sha256HexText(container.data(), container.size()).c_str(), container.size());
    return 0;
}

int cmdPack(const Args& args)
{
    std::string error;
    if (!requireOptions(args, {"out"}, &error))
        return commandFailed(error);
    std::vector<std::vector<uint8_t>> packages;
    // The packages are the positional arguments, and they go into the pack in the order they were
    // typed.
    for (const auto& path : args.positional) {
        // The empty element is added first so that the file is read straight into its final place;
        // on failure the whole list is dropped with the return.
        packages.emplace_back();
        if (!readFileBytes(path, &packages.back(), &error))
            return commandFailed(error);
    }
    if (packages.empty())
        return commandFailed("A transport pack needs at least one package file.");
    // build() takes no error string, so this check, which comes first, is where a refused set of
    // packages gets its message.
    if (!TransportPack::check(packages, &error))
        return commandFailed(error);
    const TransportPack pack = TransportPack::build(packages);
    if (!writeFileAtomically(args.get("out"), pack.bytes.data(), pack.bytes.size(), &error))
        return commandFailed(error);
    std::printf("%s %zu\n", pack.hash.c_str(), pack.bytes.size());
    return 0;
}

// Shared by the two manifest commands, which differ only in the bootstrap flag. The recipe's own
// folder is passed along as the base for the paths it holds, so the result does not depend on the
// folder the tool is started in.
int manifestFromRecipe(const Args& args, bool bootstrap)
{
    std::string error, recipe;
    if (!requireOptions(args, {"recipe", "out"}, &error) || !readTextFile(args.get("recipe"), &recipe, &error))
        return commandFailed(error);
    ManifestSpec spec;
    if (!ManifestSpec::fromRecipe(recipe, folderOf(args.get("recipe")), bootstrap, &spec, &error) ||
        !writeFileAtomically(args.get("out"), spec.toJson(), &error))
        return commandFailed(error);
    return 0;
}

int cmdManifest(const Args& args) { return manifestFromRecipe(args, false); }
int cmdBootstrapManifest(const Args& args) { return manifestFromRecipe(args, true); }

int cmdSign(const Args& args)
{
    std::string error, text;
    KeyFile keys;
    // The envelope is an argument of the last step, so it is made only after the keys and the text
    // were read. The text is passed on as it was read, without being parsed or reformatted here.
    if (!loadKeys(args, &keys, &error) || !requireOptions(args, {"in", "out"}, &error) ||
        !readTextFile(args.get("in"), &text, &error) ||
        !writeFileAtomically(args.get("out"), signManifestEnvelope(text, keys), &error))
        return commandFailed(error);
    return 0;
}

int cmdRig(const Args& args)
{
    std::string error;
    if (!requireOptions(args, {"out"}, &error))
        return commandFailed(error);
    const std::string name = args.get("name").empty() ? "sample" : args.get("name");
    std::error_code ec;
    // The error_code form reports through ec instead of throwing. A folder that already exists is
    // no error, so the command can be run again on the same folder.
    std::filesystem::create_directories(args.get("out"), ec);
    if (ec)
        return commandFailed("Cannot create " + args.get("out") + ": " + ec.message());
    if (!rig::writeRig(rig::sampleRig(name), args.get("out"), &error))
        return commandFailed(error);
    return 0;
}

// Writes every animation of the recipe as a content asset (ani/<id>/animation.bin).
int cmdAnimations(const Args& args)
{
    std::string error, recipe;
    std::vector<anim::AnimationSpec> specs;
    // The recipe is read in full before the first asset is written, so an error in it leaves the
    // content folder as it was.
    if (!requireOptions(args, {"recipe", "out"}, &error) || !readTextFile(args.get("recipe"), &recipe, &error) ||
        !anim::readAnimationRecipe(recipe, &specs, &error) ||
        !anim::writeAnimationContent(specs, args.get("out"), &error))
        return commandFailed(error);
    std::printf("%zu animations\n", specs.size());
    return 0;
}

// An absent option is a success that leaves *out alone, so the caller sets its default beforehand.
// *out is also untouched on failure.
bool readPositiveInt(const Args& args, const char* name, int* out, std::string* error)
{
    const std::string text = args.get(name);
    if (text.empty())
        return true;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // end must have reached the closing NUL: "12px" stops at "p" and "abc" stops at once, and both
    // are refused. A number too large for long is clamped by strtol to its largest value, which
    // the upper bound then catches.
    if (*end != '\0' || value <= 0 || value > 8192) {
        *error = std::string("Option --") + name + " needs a whole number from 1 to 8192.";
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

// One ANIBIN1 file, optionally spoiled the way a test or a fuzz seed needs it.
int cmdAnibin(const Args& args)
{
    std::string error;
    if (!requireOptions(args, {"out"}, &error))
        return commandFailed(error);
    anim::AnimationSpec spec;
    spec.id = args.get("id").empty() ? "anim" : args.get("id");
    // Defaults for the options read below: four frames of 32 by 32. readPositiveInt overwrites
    // only those that were given.
    spec.width = spec.height = 32;
    spec.frames = 4;
    anim::AnimationFault fault = anim::AnimationFault::None;
    if (!readPositiveInt(args, "width", &spec.width, &error) ||
        !readPositiveInt(args, "height", &spec.height, &error) ||
        !readPositiveInt(args, "frames", &spec.frames, &error))
        return commandFailed(error);
    // Checked before anything is written, and the message lists the known names so that a typing
    // mistake can be put right from the output alone.
    if (!anim::parseAnimationFault(args.get("fault"), &fault)) {
        std::string names;
        for (const auto& name : anim::animationFaultNames())
            names += " " + name;
        return commandFailed("Unknown --fault; one of:" + names + ".");
    }
    // In this mode --out names a folder, not a file, and --fault has no effect on the result: the
    // loop sets the fault anew for each file.
    if (args.has("every-fault")) {
        // One file per fault and an intact one, named after them: seeds for the reader's fuzz target.
        anim::BuiltAnimation built;
        std::error_code ec;
        std::filesystem::create_directories(args.get("out"), ec);
        if (ec)
            return commandFailed("Cannot create " + args.get("out") + ": " + ec.message());
        // Drawn once and reused for every file, so the files differ by their fault and not by
        // their picture.
        if (!anim::drawAnimation(spec, &built, &error))
            return commandFailed(error);
        std::vector<std::string> names = anim::animationFaultNames();
        // The list of faults has no entry for the intact file, so its name is put in front and
        // becomes "none.anibin".
        names.insert(names.begin(), "none");
        for (const std::string& name : names) {
            anim::parseAnimationFault(name, &fault);
            const std::vector<uint8_t> file = anim::animationFile(built, fault);
            if (!writeFileAtomically(args.get("out") + "/" + name + ".anibin", file.data(), file.size(), &error))
                return commandFailed(error);
        }
        return 0;
    }
    std::vector<uint8_t> file;
    if (!anim::buildAnimationFile(spec, fault, &file, &error) ||
        !writeFileAtomically(args.get("out"), file.data(), file.size(), &error))
        return commandFailed(error);
    return 0;
}

// Writes every rig of the recipe as a rig bundle content asset (pets/<name>.pet/, characters/...).
int cmdRigs(const Args& args)
{
    std::string error, recipe;
    std::vector<rig::RigRecipeEntry> rigs;
    // As with animations, the whole recipe is parsed first, and the count is printed only when all
    // rigs were written.
    if (!requireOptions(args, {"recipe", "out"}, &error) || !readTextFile(args.get("recipe"), &recipe, &error) ||
        !rig::readRigRecipe(recipe, &rigs, &error) || !rig::writeRigContent(rigs, args.get("out"), &error))
        return commandFailed(error);
    std::printf("%zu rigs\n", rigs.size());
    return 0;
}

// Writes every clip of the recipe as <out>/<id>/main.wav, the layout of an audio content folder.
int cmdSounds(const Args& args)
{
    std::string error, recipe;
    if (!requireOptions(args, {"recipe", "out"}, &error) || !readTextFile(args.get("recipe"), &recipe, &error))
        return commandFailed(error);
    std::vector<SoundClip> clips;
    // All clips are parsed before the first folder is made. Writing then goes clip by clip and
    // stops at the first failure, with the earlier clips left in place.
    if (!readSoundRecipe(recipe, &clips, &error))
        return commandFailed(error);
    for (const auto& clip : clips) {
        const std::filesystem::path dir = std::filesystem::path(args.get("out")) / clip.id;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec)
            return commandFailed("Cannot create " + dir.string() + ": " + ec.message());
        const std::vector<uint8_t> wav = clip.toWav();
        if (!writeFileAtomically((dir / "main.wav").string(), wav.data(), wav.size(), &error))
            return commandFailed(error);
        // The store reads the shipped flag from the asset's description; a clip no longer shipped
        // loses it.
        const std::filesystem::path description = dir / "asset.json";
        // Both branches are needed for a folder that is written again: a clip that was shipped in
        // the last run and is not now would otherwise keep its old asset.json and still count as
        // shipped.
        if (clip.shipped) {
            if (!writeFileAtomically(description.string(), std::string("{\"shipped\": true}\n"), &error))
                return commandFailed(error);
        } else {
            // A file that is not there is no error for remove, so this also suits a clip that was
            // never shipped.
            std::filesystem::remove(description, ec);
        }
    }
    return 0;
}

// Copies the installed fonts that stand in for the game's font files into the package folder.
int cmdFonts(const Args& args)
{
    std::string error, recipe;
    if (!requireOptions(args, {"recipe", "out"}, &error) || !readTextFile(args.get("recipe"), &recipe, &error))
        return commandFailed(error);
    std::vector<GameFont> fonts;
    if (!readFontRecipe(recipe, &fonts, &error))
        return commandFailed(error);
    // Stops at the first font that cannot be installed; the fonts before it stay in the package
    // folder.
    for (const auto& font : fonts)
        if (!installGameFont(font, args.get("out"), &error))
            return commandFailed(error);
    return 0;
}

// All recipes are read before anything is written: two recipes giving one picture would otherwise
// leave the last one's, and a screen would show the picture another screen asked for.
int cmdImages(const Args& args)
{
    std::string error;
    if (!requireOptions(args, {"recipe", "out"}, &error))
        return commandFailed(error);
    std::vector<PlaceholderImage> images;
    std::map<std::string, std::string> recipeOf; // "<folder>/<id>" to the recipe file that lists it
    for (const auto& file : args.all("recipe")) {
        std::string recipe;
        std::vector<PlaceholderImage> listed;
        if (!readTextFile(file, &recipe, &error))
            return commandFailed(error);
        // The reader knows only the text, so the file's name is put in front: with several
        // --recipe options the message would not tell which one is wrong.
        if (!readImageRecipe(recipe, &listed, &error))
            return commandFailed(file + ": " + error);
        for (auto& image : listed) {
            const std::string output = image.folder + "/" + image.id;
            // emplace keeps the entry that is already there, so on a repeat `it` still names the
            // first recipe and the message can give both. The same recipe file passed twice is
            // caught as well, and is then named twice.
            const auto [it, fresh] = recipeOf.emplace(output, file);
            if (!fresh)
                return commandFailed("Image " + output + " is written by two recipes, " + it->second + " and " + file +
                                     ": a picture has one recipe.");
            // Moving is fine at this point because output already holds its own copy of the folder
            // and id.
            images.push_back(std::move(image));
        }
    }
    // Reached only when every recipe was read and no picture was repeated, so a conflict leaves
    // the content folder unchanged.
    for (const auto& image : images)
        if (!writePlaceholder(image, args.get("out"), &error))
            return commandFailed(error);
    return 0;
}

int cmdLobbyMap(const Args& args)
{
    std::string error, recipe;
    // The recipe text goes to the writer unparsed; the writer reports an error in it through the
    // same string as a failed write.
    if (!requireOptions(args, {"recipe", "out"}, &error) || !readTextFile(args.get("recipe"), &recipe, &error) ||
        !writeLobbyMapContent(recipe, args.get("out"), &error))
        return commandFailed(error);
    return 0;
}

int cmdUiLayout(const Args& args)
{
    std::string error, recipe;
    // The layout document itself is the recipe: it is handed over as text, and a refusal comes
    // back through error.
    if (!requireOptions(args, {"recipe", "out"}, &error) || !readTextFile(args.get("recipe"), &recipe, &error) ||
        !writeUiLayoutDocument(recipe, args.get("out"), &error))
        return commandFailed(error);
    return 0;
}

// The network configuration of an application package: the recipe's keys with the server's address.
int cmdNetworkConfig(const Args& args)
{
    std::string error, recipe;
    if (!requireOptions(args, {"recipe", "server", "out"}, &error) ||
        !readTextFile(args.get("recipe"), &recipe, &error))
        return commandFailed(error);
    const std::string server = args.get("server");
    if (server.rfind("https://", 0) != 0 && server.rfind("http://", 0) != 0)
        return commandFailed("--server must be an http:// or https:// address: " + server);
    rapidjson::Document doc;
    doc.Parse(recipe.data(), recipe.size());
    // The members below can be changed only on an object; a valid JSON array or number is refused
    // here too, since RapidJSON would assert on it.
    if (doc.HasParseError() || !doc.IsObject())
        return commandFailed("The network configuration recipe is not a JSON object: " + args.get("recipe"));
    // AddMember does not look for an existing name, so the recipe's own value goes first;
    // otherwise the output would hold serverBaseUrl twice. A recipe without the key is fine, as
    // removing an absent member does nothing.
    doc.RemoveMember("serverBaseUrl");
    // This Value constructor copies the text into the document's allocator, so the document does
    // not depend on the life of `server`.
    doc.AddMember("serverBaseUrl", rapidjson::Value(server.c_str(), doc.GetAllocator()), doc.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    if (!writeFileAtomically(args.get("out"), std::string(buffer.GetString(), buffer.GetSize()) + "\n", &error))
        return commandFailed(error);
    return 0;
}

int cmdStore(const Args& args)
{
    std::string error;
    KeyFile keys;
    if (!loadKeys(args, &keys, &error) || !requireOptions(args, {"content", "out"}, &error))
        return commandFailed(error);
    // The struct brings its own defaults, and an option overrides one only when it has a value. A
    // new default therefore belongs in DownloadStoreOptions, not here.
    DownloadStoreOptions options;
    if (!args.get("version").empty())
        options.version = args.get("version");
    if (!args.get("sequence").empty())
        options.sequence = std::strtoull(args.get("sequence").c_str(), nullptr, 10);
    if (!args.get("encryption").empty())
        options.encryption = args.get("encryption");
    // The flag is negative and the field positive: hashes are written unless --no-hash was given.
    options.hashes = !args.has("no-hash");
    ManifestSpec manifest;
    // The builder fills manifest as well as the store folder; only its asset count is used here.
    if (!buildDownloadStore(args.get("content"), args.get("out"), keys, options, &manifest, &error))
        return commandFailed(error);
    std::printf("%zu assets\n", manifest.assets.size());
    return 0;
}

int cmdBootstrapStore(const Args& args)
{
    std::string error;
    KeyFile keys;
    if (!loadKeys(args, &keys, &error) || !requireOptions(args, {"content", "out"}, &error))
        return commandFailed(error);
    BootstrapStoreOptions options;
    if (!args.get("version").empty())
        options.version = args.get("version");
    options.hashes = !args.has("no-hash");
    // Copied without a test, unlike the version: an absent option leaves the text empty, which
    // stands for no downloadable store.
    options.fromStore = args.get("from-store");
    options.shippedOnly = args.has("shipped-only");
    // Only the pair is split here; the files themselves are not read in this loop. The entries
    // keep their command-line order.
    for (const auto& spec : args.all("entry")) {
        std::string name, path;
        if (!splitPair(spec, &name, &path, &error))
            return commandFailed(error);
        options.extraEntries.emplace_back(name, path);
    }
    ManifestSpec manifest;
    if (!buildBootstrapStore(args.get("content"), args.get("out"), keys, options, &manifest, &error))
        return commandFailed(error);
    // Counts the assets that carry a sourceHash, which is how a shipped asset with a downloadable
    // twin is told from one without. With 12 assets of which 5 have the hash, the line reads "12
    // assets, 5 with a downloadable twin".
    size_t compatible = 0;
    for (const auto& item : manifest.assets)
        compatible += item.sourceHash.empty() ? 0 : 1;
    std::printf("%zu assets, %zu with a downloadable twin\n", manifest.assets.size(), compatible);
    return 0;
}

// Checks the game data set and lists what the placeholder art must cover, by id.
int cmdGameData(const Args& args)
{
    // --data wins over the search, which runs only when the option is absent. An empty result of
    // the search is the "not found" case below.
    const std::string folder = args.get("data").empty() ? gamedata::findGameDataFolder() : args.get("data");
    if (folder.empty())
        return commandFailed("no game data set found; pass --data DIR");
    gamedata::GameData data;
    // loadGameData reports bad data by throwing, unlike the helpers that return false, so its
    // DataError is turned into the usual message and exit code here.
    try {
        data = gamedata::loadGameData(folder);
    } catch (const gamedata::DataError& e) {
        return commandFailed(e.what());
    }
    // The data is loaded before --list is looked at, so each listing comes from a set that passed
    // the load, and a wrong list name is reported only after it.
    const std::string list = args.get("list");
    if (list.empty()) {
        std::printf("%zu pets, %zu skills, %zu items, %zu maps, %zu shops: %s is sound\n", data.pets.size(),
                    data.skills.size(), data.items.size(), data.maps.size(), data.shops.size(), folder.c_str());
    } else if (list == "pets") {
        for (const auto& [id, pet] : data.pets)
            std::printf("%d\t%s\t%s\t%s\n", id, pet.name.c_str(), pet.assetUrl().c_str(), pet.iconPath().c_str());
    } else if (list == "items") {
        // An item's picture goes by its iconId, so several items may print the same path; a
        // skill's picture, below, goes by the skill's own id.
        for (const auto& [id, item] : data.items)
            std::printf("%d\t%s\t/assets/icons/%d.bin\n", id, item.name.c_str(), item.iconId);
    } else if (list == "skills") {
        for (const auto& [id, skill] : data.skills)
            std::printf("%d\t%s\t/assets/icons/%d.bin\n", id, skill.name.c_str(), id);
    } else if (list == "maps") {
        // Ids above 100 share the picture of the map 100 below them: 105 and 5 both give
        // /assets/maps/5.bin, while 100 keeps its own.
        for (const auto& [id, map] : data.maps)
            std::printf("%d\t%s\t/assets/maps/%d.bin\n", id, map.mapName.c_str(), id > 100 ? id - 100 : id);
    } else {
        return commandFailed("--list takes pets, items, skills or maps");
    }
    return 0;
}

// Text for the help output only. The brackets and dots in a name are never parsed; which options a
// command needs is decided by its handler.
struct Option {
    const char* name; // as typed, with its value's shape
    const char* text;
};

// One row of the command table. A switch has to stand in both lists: in `options` to appear in the
// help and in `flags` for the parser. Left out of `flags`, "--no-hash" would take the argument
// after it as its value, or fail as the last argument.
struct Command {
    const char* name;
    const char* summary;
    std::vector<Option> options;
    std::vector<std::string> flags; // options that take no value
    std::function<int(const Args&)> run;
};

// Shared by the commands that read a key file, so the wording is the same in each one's help.
const Option kKeys = {"--keys KEYFILE", "the key file made by keygen"};

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The help lists commands in this order, and runCommand takes the first row whose name
// matches, so names must be unique. A new command needs a row here and a handler; an option the
// handler reads should be added to its row, or the help will not show it.
const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {"keygen",
         "Makes a new key file (the content keys and the manifest signing key). Never overwrites one.",
         {{"--out KEYFILE", "where to write it (mode 0600)"}},
         {},
         cmdKeygen},
        {"client-keys",
         "Writes the client's compiled key material from a key file.",
         {kKeys, {"--header OUT.h", "the header to write"}, {"--source OUT.cpp", "the source to write"}},
         {},
         cmdClientKeys},
        {"archive",
         "Writes a secure archive (QARNSEC1) sealed with the resource master key.",
         {kKeys,
          {"--out ARCHIVE", "the archive to write"},
          {"[--entry NAME=PATH]...", "stores the file PATH as NAME (repeatable)"},
          {"[--gzip-entry NAME=PATH]...", "the same, gzip-compressed inside the archive (repeatable)"}},
         {},
         cmdArchive},
        {"package",
         "Encrypts an asset container into a downloadable package; prints its SHA-256 and size.",
         {kKeys, {"--in CONTAINER", "the container made by assetbin"}, {"--out PACKAGE", "the package to write"}},
         {},
         cmdPackage},
        {"assetbin",
         "Writes an asset container (ASSETBIN1); prints its SHA-256 and size.",
         {kKeys,
          {"--out CONTAINER", "the container to write"},
          {"--id ID", "the asset id"},
          {"--kind KIND", "the asset kind"},
          {"[--source-group G]", "the source group (optional)"},
          {"[--format-version 1|2]", "the container format (default 1)"},
          {"--file NAME:ROLE:MIME:PATH[:gzip]...",
           "a member: its name, role, MIME type and source file, gzip-compressed "
           "when :gzip ends it (repeatable)"}},
         {},
         cmdAssetBin},
        {"pack",
         "Writes a transport pack of packages; prints its SHA-256 and size.",
         {{"--out PACK", "the pack to write"}, {"PACKAGE...", "the package files, in order"}},
         {},
         cmdPack},
        {"manifest",
         "Writes a download manifest from a recipe.",
         {{"--recipe RECIPE.json", "the recipe; its paths are relative to its folder"},
          {"--out MANIFEST.json", "the manifest to write"}},
         {},
         cmdManifest},
        {"bootstrap-manifest",
         "Writes the shipped (bootstrap) manifest from a recipe.",
         {{"--recipe RECIPE.json", "the recipe; its paths are relative to its folder"},
          {"--out MANIFEST.json", "the manifest to write (asset-content/manifest.json in a store)"}},
         {},
         cmdBootstrapManifest},
        {"sign",
         "Signs a manifest with the key file's Ed25519 key into an envelope.",
         {kKeys, {"--in MANIFEST.json", "the manifest to sign"}, {"--out ENVELOPE.json", "the envelope to write"}},
         {},
         cmdSign},
        {"rig",
         "Writes a sample armature (NAME.png, NAME.plist, NAME.xml), creating the folder.",
         {{"--out DIR", "the folder to write into"}, {"[--name NAME]", "the armature's name (default sample)"}},
         {},
         cmdRig},
        {"store",
         "Builds the stand-in server's downloadable store from a content folder; prints the asset count.",
         {kKeys,
          {"--content DIR", "the content folder (recipes and sources)"},
          {"--out DIR", "the store folder to write"},
          {"[--version V]", "the manifest version"},
          {"[--sequence N]", "the manifest sequence number"},
          {"[--encryption xor|aes-256-gcm-hkdf-sha256]", "how packages are encrypted"},
          {"[--no-hash]", "leave the per-asset hashes out of the manifest"}},
         {"no-hash"},
         cmdStore},
        {"bootstrap-store",
         "Builds the shipped store (core.dat) from a content folder; prints the asset counts.",
         {kKeys,
          {"--content DIR", "the content folder"},
          {"--out core.dat", "the archive to write"},
          {"[--version V]", "the manifest version"},
          {"[--from-store DIR]", "a downloadable store whose assets get a shipped twin"},
          {"[--no-hash]", "leave the per-asset hashes out of the manifest"},
          {"[--shipped-only]", "only the assets the recipes mark as shipped"},
          {"[--entry NAME=PATH]...", "an extra file stored as NAME (repeatable)"}},
         {"no-hash", "shipped-only"},
         cmdBootstrapStore},
        {"animations",
         "Writes the sprite-sheet animations of a recipe as CONTENT_DIR/ani/<id>/animation.bin.",
         {{"--recipe ANIMATIONS.json", "the animation recipe"},
          {"--out CONTENT_DIR", "the content folder to write into"}},
         {},
         cmdAnimations},
        {"anibin",
         "Writes one ANIBIN1 animation, intact or spoiled by a named fault.",
         {{"--out FILE", "the file to write (a folder with --every-fault)"},
          {"[--id ID]", "the animation id"},
          {"[--width W] [--height H]", "the frame size"},
          {"[--frames N]", "the frame count"},
          {"[--fault NAME]", "the fault to spoil it with"},
          {"[--every-fault]", "one file per fault into the --out folder"}},
         {"every-fault"},
         cmdAnibin},
        {"rigs",
         "Writes the placeholder rig bundles of a recipe as CONTENT_DIR/pets/<name>.pet/ and "
         "characters/<name>.character/.",
         {{"--recipe RIGS.json", "the rig recipe"}, {"--out CONTENT_DIR", "the content folder to write into"}},
         {},
         cmdRigs},
        {"network-config",
         "Writes a package's network configuration from a recipe, with the server address set.",
         {{"--recipe NETWORK_CONFIG.json", "the recipe (a JSON object)"},
          {"--server URL", "the http:// or https:// address put in as serverBaseUrl"},
          {"--out network_config.json", "the file to write"}},
         {},
         cmdNetworkConfig},
        {"sounds",
         "Writes the placeholder sound clips of a recipe as DIR/<id>/main.wav.",
         {{"--recipe SOUNDS.json", "the sound recipe"}, {"--out DIR", "the audio content folder to write"}},
         {},
         cmdSounds},
        {"fonts",
         "Copies each font of a recipe into the application package, after checking it covers the characters the "
         "recipe lists.",
         {{"--recipe FONTS.json", "the font recipe"}, {"--out PACKAGE_DIR", "the package folder (PACKAGE_DIR/<file>)"}},
         {},
         cmdFonts},
        {"images",
         "Writes the placeholder pictures of the recipes as CONTENT_DIR/<folder>/<id>/main.png, refusing a picture "
         "two recipes give.",
         {{"--recipe IMAGES.json...", "an image recipe; repeat it to write several, each picture from one of them"},
          {"--out CONTENT_DIR", "the content folder to write into"}},
         {},
         cmdImages},
        {"ui-layout",
         "Checks the UI layout document and writes it as CONTENT_DIR/config/ui-layout/main.json.",
         {{"--recipe LAYOUT.json", "the layout document"}, {"--out CONTENT_DIR", "the content folder to write into"}},
         {},
         cmdUiLayout},
        {"lobby-map",
         "Writes the lobby's map atlases (CONTENT_DIR/ui/lobby-<id>/) and map document "
         "(CONTENT_DIR/config/lobby-map/main.json) from a recipe, the walk zones painted on the ground.",
         {{"--recipe LOBBY_MAP.json", "the lobby map recipe"},
          {"--out CONTENT_DIR", "the content folder to write into"}},
         {},
         cmdLobbyMap},
        {"gamedata",
         "Checks the game data set and prints its counts, or lists what the placeholder art must cover.",
         {{"[--data DIR]",
           "the game data folder (default: $QARN_GAMEDATA, else content/gamedata above the working folder or the "
           "program)"},
          {"[--list pets|items|skills|maps]", "print one line per id: its name and its asset paths"}},
         {},
         cmdGameData},
    };
    return list;
}

// Joins the name and the options as typed: keygen gives "keygen --out KEYFILE".
std::string usageLine(const Command& c)
{
    std::string line = c.name;
    for (const auto& option : c.options)
        line += std::string(" ") + option.name;
    return line;
}

// The option column is padded to 44 characters. A longer name is printed in full and pushes its
// text to the right.
void describe(FILE* out, const Command& c)
{
    std::fprintf(out, "qarn-tools %s\n  %s\n", usageLine(c).c_str(), c.summary);
    for (const auto& option : c.options)
        std::fprintf(out, "    %-44s %s\n", option.name, option.text);
}

// The bare word "help" counts too, which suits the place of the command; runCommand leaves it out
// when it looks at later arguments.
bool isHelp(const char* arg)
{
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "help") == 0;
}

// The whole help on stdout for --help; a short list on stderr after a usage error.
int usage(FILE* out, int code)
{
    // The stream chooses the amount of detail and `code` is handed back unchanged, so a caller can
    // print and return in one statement.
    std::fprintf(out, "usage: qarn-tools COMMAND [options]   (qarn-tools COMMAND --help for one command)\n\n");
    for (const auto& c : commands()) {
        if (out == stdout)
            describe(out, c);
        else
            std::fprintf(out, "  %s\n", usageLine(c).c_str());
    }
    return code;
}

} // namespace

// Takes main's arguments, with the command at argv[1] and its options from argv[2] on, and returns
// the exit code for the process.
int runCommand(int argc, char** argv)
{
    if (argc < 2)
        return usage(stderr, 2);
    if (isHelp(argv[1]))
        return usage(stdout, 0);
    for (const auto& c : commands()) {
        if (std::strcmp(argv[1], c.name) != 0)
            continue;
        // Looked for before parsing, so "package --help" works although --help is not a known flag
        // and would otherwise ask for a value. It also wins over an option's value: "rig --name
        // -h" prints the help.
        for (int i = 2; i < argc; ++i) {
            // The bare word is left alone here because it may be a real argument, as in "rig
            // --name help".
            if (isHelp(argv[i]) && std::strcmp(argv[i], "help") != 0) {
                describe(stdout, c);
                return 0;
            }
        }
        Args args;
        std::string error;
        // c.flags tells the parser which names stand alone, so the command has to be found first.
        // An error prints this command's help instead of the whole list.
        if (!parseArgs(argc, argv, 2, c.flags, &args, &error)) {
            std::fprintf(stderr, "qarn-tools: %s\n", error.c_str());
            describe(stderr, c);
            return 2;
        }
        // The handler's result is the exit code as it is. Options it requires are checked there,
        // so a missing one gives 1, not 2.
        return c.run(args);
    }
    // Reached when no row matched, since a match returns from inside the loop. The short list
    // follows on stderr, which keeps stdout free for results that scripts read.
    std::fprintf(stderr, "qarn-tools: unknown command %s\n", argv[1]);
    return usage(stderr, 2);
}

} // namespace qarn::tools
