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
#include "ManifestWriter.h"
#include "PlaceholderArt.h"
#include "SecureArchiveWriter.h"
#include "SoundClip.h"
#include "ToolCrypto.h"
#include "ToolFiles.h"
#include "TransportPackWriter.h"
#include "UiLayoutDocument.h"
#include "rig/RigWriter.h"

namespace qarn::tools {

namespace {

// Options as "--name value" pairs (repeatable) plus "--flag" switches named in `flags`.
struct Args {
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
    std::string get(const std::string& name) const
    {
        auto it = options.find(name);
        return it == options.end() ? std::string() : it->second;
    }
    std::vector<std::string> all(const std::string& name) const
    {
        std::vector<std::string> out;
        auto range = options.equal_range(name);
        for (auto it = range.first; it != range.second; ++it)
            out.push_back(it->second);
        return out;
    }
};

bool parseArgs(int argc, char** argv, int first, const std::vector<std::string>& flagNames, Args* out,
               std::string* error)
{
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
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
            out->options.emplace(name, argv[++i]);
        } else {
            out->positional.push_back(arg);
        }
    }
    return true;
}

int fail(const std::string& text)
{
    std::fprintf(stderr, "qarn-tools: %s\n", text.c_str());
    return 1;
}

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
        return fail(error);
    const KeyFile keys = KeyFile::generate();
    if (!keys.save(args.get("out"), &error))
        return fail(error);
    return 0;
}

int cmdClientKeys(const Args& args)
{
    std::string error;
    if (!requireOptions(args, {"keys", "header", "source"}, &error))
        return fail(error);
    KeyFile keys;
    if (!KeyFile::load(args.get("keys"), &keys, &error))
        return fail(error);
    const ClientKeySource source = ClientKeySource::generate(keys);
    if (!writeFileAtomically(args.get("header"), source.header, &error) ||
        !writeFileAtomically(args.get("source"), source.source, &error))
        return fail(error);
    return 0;
}

bool loadKeys(const Args& args, KeyFile* keys, std::string* error)
{
    return requireOptions(args, {"keys"}, error) && KeyFile::load(args.get("keys"), keys, error);
}

// "NAME=PATH" pairs.
bool splitPair(const std::string& spec, std::string* name, std::string* path, std::string* error)
{
    const size_t eq = spec.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == spec.size()) {
        *error = "Expected NAME=PATH, got " + spec;
        return false;
    }
    *name = spec.substr(0, eq);
    *path = spec.substr(eq + 1);
    return true;
}

std::vector<std::string> splitOn(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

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
        return fail(error);
    SecureArchiveWriter writer;
    for (const char* option : {"entry", "gzip-entry"}) {
        for (const auto& spec : args.all(option)) {
            std::string name, path;
            std::vector<uint8_t> bytes;
            if (!splitPair(spec, &name, &path, &error) || !readFileBytes(path, &bytes, &error) ||
                !writer.add(name, std::move(bytes), std::strcmp(option, "gzip-entry") == 0, &error))
                return fail(error);
        }
    }
    std::vector<uint8_t> archive;
    if (!writer.write(keys.resourceMasterKey, &archive, &error) ||
        !writeFileAtomically(args.get("out"), archive.data(), archive.size(), &error))
        return fail(error);
    return 0;
}

int cmdPackage(const Args& args)
{
    std::string error;
    KeyFile keys;
    std::vector<uint8_t> container, archive;
    if (!loadKeys(args, &keys, &error) || !requireOptions(args, {"in", "out"}, &error) ||
        !readFileBytes(args.get("in"), &container, &error) ||
        !SecureArchiveWriter::encryptPackage(keys.resourceMasterKey, container, &archive, &error) ||
        !writeFileAtomically(args.get("out"), archive.data(), archive.size(), &error))
        return fail(error);
    std::printf("%s %zu\n", sha256HexText(archive.data(), archive.size()).c_str(), archive.size());
    return 0;
}

int cmdAssetBin(const Args& args)
{
    std::string error;
    KeyFile keys;
    if (!loadKeys(args, &keys, &error) || !requireOptions(args, {"out", "id", "kind"}, &error))
        return fail(error);
    AssetBinSpec spec;
    spec.id = args.get("id");
    spec.kind = args.get("kind");
    spec.sourceGroup = args.get("source-group");
    if (!args.get("format-version").empty())
        spec.version = std::atoi(args.get("format-version").c_str());
    // NAME:ROLE:MIME:PATH[:gzip]; a file name may not hold ":" anyway.
    for (const auto& fileSpec : args.all("file")) {
        auto parts = splitOn(fileSpec, ':');
        const bool gzip = parts.size() == 5 && parts[4] == "gzip";
        if (parts.size() != 4 && !gzip)
            return fail("Expected --file NAME:ROLE:MIME:PATH[:gzip], got " + fileSpec);
        AssetBinSpec::File file{parts[0], parts[1], parts[2], {}, gzip};
        if (!readFileBytes(parts[3], &file.bytes, &error))
            return fail(error);
        spec.files.push_back(std::move(file));
    }
    std::vector<uint8_t> container;
    if (!spec.write(keys.packageXorKey, &container, &error) ||
        !writeFileAtomically(args.get("out"), container.data(), container.size(), &error))
        return fail(error);
    std::printf("%s %zu\n", sha256HexText(container.data(), container.size()).c_str(), container.size());
    return 0;
}

int cmdPack(const Args& args)
{
    std::string error;
    if (!requireOptions(args, {"out"}, &error))
        return fail(error);
    std::vector<std::vector<uint8_t>> packages;
    for (const auto& path : args.positional) {
        packages.emplace_back();
        if (!readFileBytes(path, &packages.back(), &error))
            return fail(error);
    }
    if (packages.empty())
        return fail("A transport pack needs at least one package file.");
    if (!TransportPack::check(packages, &error))
        return fail(error);
    const TransportPack pack = TransportPack::build(packages);
    if (!writeFileAtomically(args.get("out"), pack.bytes.data(), pack.bytes.size(), &error))
        return fail(error);
    std::printf("%s %zu\n", pack.hash.c_str(), pack.bytes.size());
    return 0;
}

int manifestFromRecipe(const Args& args, bool bootstrap)
{
    std::string error, recipe;
    if (!requireOptions(args, {"recipe", "out"}, &error) || !readTextFile(args.get("recipe"), &recipe, &error))
        return fail(error);
    ManifestSpec spec;
    if (!ManifestSpec::fromRecipe(recipe, folderOf(args.get("recipe")), bootstrap, &spec, &error) ||
        !writeFileAtomically(args.get("out"), spec.toJson(), &error))
        return fail(error);
    return 0;
}

int cmdManifest(const Args& args) { return manifestFromRecipe(args, false); }
int cmdBootstrapManifest(const Args& args) { return manifestFromRecipe(args, true); }

int cmdSign(const Args& args)
{
    std::string error, text;
    KeyFile keys;
    if (!loadKeys(args, &keys, &error) || !requireOptions(args, {"in", "out"}, &error) ||
        !readTextFile(args.get("in"), &text, &error) ||
        !writeFileAtomically(args.get("out"), signManifestEnvelope(text, keys), &error))
        return fail(error);
    return 0;
}

int cmdRig(const Args& args)
{
    std::string error;
    if (!requireOptions(args, {"out"}, &error))
        return fail(error);
    const std::string name = args.get("name").empty() ? "sample" : args.get("name");
    if (!rig::writeRig(rig::sampleRig(name), args.get("out"), &error))
        return fail(error);
    return 0;
}

// Writes every clip of the recipe as <out>/<id>/main.wav, the layout of an audio content folder.
int cmdSounds(const Args& args)
{
    std::string error, recipe;
    if (!requireOptions(args, {"recipe", "out"}, &error) || !readTextFile(args.get("recipe"), &recipe, &error))
        return fail(error);
    std::vector<SoundClip> clips;
    if (!readSoundRecipe(recipe, &clips, &error))
        return fail(error);
    for (const auto& clip : clips) {
        const std::filesystem::path dir = std::filesystem::path(args.get("out")) / clip.id;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec)
            return fail("Cannot create " + dir.string() + ": " + ec.message());
        const std::vector<uint8_t> wav = clip.toWav();
        if (!writeFileAtomically((dir / "main.wav").string(), wav.data(), wav.size(), &error))
            return fail(error);
    }
    return 0;
}

// Copies the installed fonts that stand in for the game's font files into the package folder.
int cmdFonts(const Args& args)
{
    std::string error, recipe;
    if (!requireOptions(args, {"recipe", "out"}, &error) || !readTextFile(args.get("recipe"), &recipe, &error))
        return fail(error);
    std::vector<GameFont> fonts;
    if (!readFontRecipe(recipe, &fonts, &error))
        return fail(error);
    for (const auto& font : fonts)
        if (!installGameFont(font, args.get("out"), &error))
            return fail(error);
    return 0;
}

int cmdImages(const Args& args)
{
    std::string error, recipe;
    if (!requireOptions(args, {"recipe", "out"}, &error) || !readTextFile(args.get("recipe"), &recipe, &error))
        return fail(error);
    std::vector<PlaceholderImage> images;
    if (!readImageRecipe(recipe, &images, &error))
        return fail(error);
    for (const auto& image : images)
        if (!writePlaceholder(image, args.get("out"), &error))
            return fail(error);
    return 0;
}

int cmdUiLayout(const Args& args)
{
    std::string error, recipe;
    if (!requireOptions(args, {"recipe", "out"}, &error) || !readTextFile(args.get("recipe"), &recipe, &error) ||
        !writeUiLayoutDocument(recipe, args.get("out"), &error))
        return fail(error);
    return 0;
}

// The network configuration of an application package: the recipe's keys with the server's address.
int cmdNetworkConfig(const Args& args)
{
    std::string error, recipe;
    if (!requireOptions(args, {"recipe", "server", "out"}, &error) ||
        !readTextFile(args.get("recipe"), &recipe, &error))
        return fail(error);
    const std::string server = args.get("server");
    if (server.rfind("https://", 0) != 0 && server.rfind("http://", 0) != 0)
        return fail("--server must be an http:// or https:// address: " + server);
    rapidjson::Document doc;
    doc.Parse(recipe.data(), recipe.size());
    if (doc.HasParseError() || !doc.IsObject())
        return fail("The network configuration recipe is not a JSON object: " + args.get("recipe"));
    doc.RemoveMember("serverBaseUrl");
    doc.AddMember("serverBaseUrl", rapidjson::Value(server.c_str(), doc.GetAllocator()), doc.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    if (!writeFileAtomically(args.get("out"), std::string(buffer.GetString(), buffer.GetSize()) + "\n", &error))
        return fail(error);
    return 0;
}

int cmdStore(const Args& args)
{
    std::string error;
    KeyFile keys;
    if (!loadKeys(args, &keys, &error) || !requireOptions(args, {"content", "out"}, &error))
        return fail(error);
    DownloadStoreOptions options;
    if (!args.get("version").empty())
        options.version = args.get("version");
    if (!args.get("sequence").empty())
        options.sequence = std::strtoull(args.get("sequence").c_str(), nullptr, 10);
    if (!args.get("encryption").empty())
        options.encryption = args.get("encryption");
    options.hashes = !args.has("no-hash");
    ManifestSpec manifest;
    if (!buildDownloadStore(args.get("content"), args.get("out"), keys, options, &manifest, &error))
        return fail(error);
    std::printf("%zu assets\n", manifest.assets.size());
    return 0;
}

int cmdBootstrapStore(const Args& args)
{
    std::string error;
    KeyFile keys;
    if (!loadKeys(args, &keys, &error) || !requireOptions(args, {"content", "out"}, &error))
        return fail(error);
    BootstrapStoreOptions options;
    if (!args.get("version").empty())
        options.version = args.get("version");
    options.hashes = !args.has("no-hash");
    options.fromStore = args.get("from-store");
    options.shippedOnly = args.has("shipped-only");
    for (const auto& spec : args.all("entry")) {
        std::string name, path;
        if (!splitPair(spec, &name, &path, &error))
            return fail(error);
        options.extraEntries.emplace_back(name, path);
    }
    ManifestSpec manifest;
    if (!buildBootstrapStore(args.get("content"), args.get("out"), keys, options, &manifest, &error))
        return fail(error);
    size_t compatible = 0;
    for (const auto& item : manifest.assets)
        compatible += item.sourceHash.empty() ? 0 : 1;
    std::printf("%zu assets, %zu with a downloadable twin\n", manifest.assets.size(), compatible);
    return 0;
}

// Checks the game data set and lists what the placeholder art must cover, by id.
int cmdGameData(const Args& args)
{
    const std::string folder = args.get("data").empty() ? gamedata::findGameDataFolder() : args.get("data");
    if (folder.empty())
        return fail("no game data set found; pass --data DIR");
    gamedata::GameData data;
    try {
        data = gamedata::loadGameData(folder);
    } catch (const gamedata::DataError& e) {
        return fail(e.what());
    }
    const std::string list = args.get("list");
    if (list.empty()) {
        std::printf("%zu pets, %zu skills, %zu items, %zu maps, %zu shops: %s is sound\n", data.pets.size(),
                    data.skills.size(), data.items.size(), data.maps.size(), data.shops.size(), folder.c_str());
    } else if (list == "pets") {
        for (const auto& [id, pet] : data.pets)
            std::printf("%d\t%s\t%s\t%s\n", id, pet.name.c_str(), pet.assetUrl().c_str(), pet.iconPath().c_str());
    } else if (list == "items") {
        for (const auto& [id, item] : data.items)
            std::printf("%d\t%s\t/assets/icons/%d.bin\n", id, item.name.c_str(), item.iconId);
    } else if (list == "skills") {
        for (const auto& [id, skill] : data.skills)
            std::printf("%d\t%s\t/assets/icons/%d.bin\n", id, skill.name.c_str(), id);
    } else if (list == "maps") {
        for (const auto& [id, map] : data.maps)
            std::printf("%d\t%s\t/assets/maps/%d.bin\n", id, map.mapName.c_str(), id > 100 ? id - 100 : id);
    } else {
        return fail("--list takes pets, items, skills or maps");
    }
    return 0;
}

struct Command {
    const char* name;
    const char* usage;
    std::vector<std::string> flags;
    std::function<int(const Args&)> run;
};

const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {"keygen", "keygen --out KEYFILE", {}, cmdKeygen},
        {"client-keys", "client-keys --keys KEYFILE --header OUT.h --source OUT.cpp", {}, cmdClientKeys},
        {"archive",
         "archive --keys KEYFILE --out ARCHIVE [--entry NAME=PATH]... [--gzip-entry NAME=PATH]...",
         {},
         cmdArchive},
        {"package", "package --keys KEYFILE --in CONTAINER --out PACKAGE (encrypted package)", {}, cmdPackage},
        {"assetbin",
         "assetbin --keys KEYFILE --out CONTAINER --id ID --kind KIND [--source-group G] [--format-version 1|2] "
         "--file NAME:ROLE:MIME:PATH[:gzip]...",
         {},
         cmdAssetBin},
        {"pack", "pack --out PACK PACKAGE...", {}, cmdPack},
        {"manifest", "manifest --recipe RECIPE.json --out MANIFEST.json", {}, cmdManifest},
        {"bootstrap-manifest",
         "bootstrap-manifest --recipe RECIPE.json --out asset-content/manifest.json",
         {},
         cmdBootstrapManifest},
        {"sign", "sign --keys KEYFILE --in MANIFEST.json --out ENVELOPE.json", {}, cmdSign},
        {"rig", "rig --out DIR [--name NAME]", {}, cmdRig},
        {"store",
         "store --keys KEYFILE --content DIR --out DIR [--version V] [--sequence N] "
         "[--encryption xor|aes-256-gcm-hkdf-sha256] [--no-hash] (downloaded store)",
         {"no-hash"},
         cmdStore},
        {"bootstrap-store",
         "bootstrap-store --keys KEYFILE --content DIR --out core.dat [--version V] [--from-store DIR] [--no-hash] "
         "[--shipped-only] [--entry NAME=PATH]...",
         {"no-hash", "shipped-only"},
         cmdBootstrapStore},
        {"network-config",
         "network-config --recipe NETWORK_CONFIG.json --server URL --out network_config.json",
         {},
         cmdNetworkConfig},
        {"sounds", "sounds --recipe SOUNDS.json --out DIR (writes DIR/<id>/main.wav)", {}, cmdSounds},
        {"fonts", "fonts --recipe FONTS.json --out PACKAGE_DIR (copies each font to PACKAGE_DIR/<file>)", {}, cmdFonts},
        {"images",
         "images --recipe IMAGES.json --out CONTENT_DIR (writes CONTENT_DIR/<folder>/<id>/main.png)",
         {},
         cmdImages},
        {"ui-layout",
         "ui-layout --recipe LAYOUT.json --out CONTENT_DIR (writes CONTENT_DIR/config/ui-layout/main.json)",
         {},
         cmdUiLayout},
        {"gamedata",
         "gamedata [--data DIR] [--list pets|items|skills|maps] (checks the game data set)",
         {},
         cmdGameData},
    };
    return list;
}

int usage()
{
    std::fprintf(stderr, "usage: qarn-tools COMMAND [options]\n");
    for (const auto& c : commands())
        std::fprintf(stderr, "  %s\n", c.usage);
    return 2;
}

} // namespace

int runCommand(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    for (const auto& c : commands()) {
        if (std::strcmp(argv[1], c.name) != 0)
            continue;
        Args args;
        std::string error;
        if (!parseArgs(argc, argv, 2, c.flags, &args, &error)) {
            std::fprintf(stderr, "qarn-tools: %s\nusage: qarn-tools %s\n", error.c_str(), c.usage);
            return 2;
        }
        return c.run(args);
    }
    std::fprintf(stderr, "qarn-tools: unknown command %s\n", argv[1]);
    return usage();
}

} // namespace qarn::tools
