#include "ContentStore.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "AssetBinWriter.h"
#include "SecureArchiveWriter.h"
#include "ToolCrypto.h"
#include "ToolFiles.h"

namespace qarn::tools {

namespace fs = std::filesystem;

namespace {

std::string mimeFor(const std::string& name)
{
    static const std::map<std::string, std::string> types = {
        {".png", "image/png"},         {".jpg", "image/jpeg"},   {".jpeg", "image/jpeg"},
        {".json", "application/json"}, {".xml", "text/xml"},     {".plist", "application/x-plist"},
        {".txt", "text/plain"},        {".mp3", "audio/mpeg"},   {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},         {".atlas", "text/plain"},
    };
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        std::string ext = name.substr(dot);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (auto it = types.find(ext); it != types.end())
            return it->second;
    }
    return "application/octet-stream";
}

std::string textMember(const rapidjson::Value& v, const char* key, const std::string& fallback)
{
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : fallback;
}

bool readAssetDirectory(const fs::path& dir, const std::string& folder, ContentAsset* out, std::string* error)
{
    ContentAsset asset;
    asset.folder = folder;
    asset.id = dir.filename().string();
    asset.type = folder;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().filename() != "asset.json")
            names.push_back(entry.path().filename().string());
    if (ec)
        return fail(error, "Cannot list content directory " + dir.string());
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        asset.files.push_back({name, name.substr(0, name.find('.')), mimeFor(name), (dir / name).string(), false});

    const fs::path description = dir / "asset.json";
    if (fs::exists(description)) {
        std::string text;
        if (!readTextFile(description.string(), &text, error))
            return false;
        rapidjson::Document doc;
        doc.Parse(text.data(), text.size());
        if (doc.HasParseError() || !doc.IsObject())
            return fail(error, "Asset description is not a JSON object: " + description.string());
        asset.id = textMember(doc, "id", asset.id);
        asset.type = textMember(doc, "type", asset.type);
        asset.kind = textMember(doc, "kind", "");
        asset.bundleId = textMember(doc, "bundleId", "");
        asset.sourceGroup = textMember(doc, "sourceGroup", "");
        asset.logicalPath = textMember(doc, "logicalPath", "");
        asset.encryption = textMember(doc, "encryption", "");
        if (auto shipped = doc.FindMember("shipped"); shipped != doc.MemberEnd() && shipped->value.IsBool())
            asset.shipped = shipped->value.GetBool();
        if (auto files = doc.FindMember("files"); files != doc.MemberEnd() && files->value.IsArray()) {
            for (const auto& f : files->value.GetArray()) {
                if (!f.IsObject())
                    return fail(error, "Asset description file entry is not an object: " + description.string());
                const std::string name = textMember(f, "name", "");
                auto match = std::find_if(asset.files.begin(), asset.files.end(),
                                          [&](const ContentAsset::File& file) { return file.name == name; });
                if (match == asset.files.end())
                    return fail(error, "Asset description names a missing file: " + name);
                match->role = textMember(f, "role", match->role);
                match->mimeType = textMember(f, "mimeType", match->mimeType);
                if (auto gz = f.FindMember("gzip"); gz != f.MemberEnd() && gz->value.IsBool())
                    match->gzip = gz->value.GetBool();
            }
        }
    }
    if (asset.kind.empty())
        asset.kind = asset.type;
    if (asset.logicalPath.empty())
        asset.logicalPath = "/assets/" + folder + "/" + asset.id + ".bin";
    if (!safeComponent(asset.id) || !safeComponent(asset.type) || !safeComponent(asset.kind) ||
        !safeComponent(asset.folder) || (!asset.bundleId.empty() && !safeComponent(asset.bundleId)) ||
        (!asset.sourceGroup.empty() && !safeComponent(asset.sourceGroup)))
        return fail(error, "Content asset name is not a safe path component: " + dir.string());
    if (asset.files.empty())
        return fail(error, "Content asset has no files: " + dir.string());
    // The manifest names every file by a role and a media type; materialising needs roles to differ.
    std::vector<std::string> roles;
    for (const auto& file : asset.files) {
        if (file.role.empty() || file.mimeType.empty())
            return fail(error, "Content file needs a role and a media type: " + file.path);
        if (std::find(roles.begin(), roles.end(), file.role) != roles.end())
            return fail(error, "Content asset gives the role \"" + file.role + "\" twice: " + dir.string());
        roles.push_back(file.role);
    }
    *out = std::move(asset);
    return true;
}

ManifestSpec::Item manifestItem(const ContentAsset& asset)
{
    ManifestSpec::Item item;
    item.id = asset.id;
    if (!asset.bundleId.empty())
        item.bundleId = asset.bundleId;
    item.type = asset.type;
    item.kind = asset.kind;
    if (!asset.sourceGroup.empty())
        item.sourceGroup = asset.sourceGroup;
    item.logicalPath = asset.logicalPath;
    for (const auto& f : asset.files) {
        std::error_code ec;
        const uint64_t size = fs::file_size(f.path, ec);
        item.files.push_back({f.name, f.role, f.mimeType, ec ? 0 : size});
    }
    return item;
}

bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return fail(error, "Cannot create directory " + path.parent_path().string());
    return writeFileAtomically(path.string(), bytes.data(), bytes.size(), error);
}

bool readContainerIndex(const std::string& storeDir, std::map<std::string, std::string>* out, ManifestSpec* spec,
                        std::string* error)
{
    std::string text;
    if (!readTextFile(storeDir + "/containers.json", &text, error))
        return false;
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject())
        return fail(error, "Store container index is not a JSON object: " + storeDir);
    for (const auto& m : doc.GetObject())
        if (m.value.IsString())
            (*out)[m.name.GetString()] = m.value.GetString();
    std::string manifestText;
    if (!readTextFile(storeDir + "/manifest.json", &manifestText, error))
        return false;
    return ManifestSpec::fromRecipe(manifestText, storeDir, false, spec, error);
}

} // namespace

bool scanContentFolder(const std::string& dir, std::vector<ContentAsset>* out, std::string* error)
{
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return fail(error, "Content folder is missing: " + dir);
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_directory())
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    std::vector<ContentAsset> assets;
    for (const auto& folder : folders) {
        std::vector<fs::path> assetDirs;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_directory())
                assetDirs.push_back(entry.path());
        std::sort(assetDirs.begin(), assetDirs.end());
        for (const auto& assetDir : assetDirs) {
            assets.emplace_back();
            if (!readAssetDirectory(assetDir, folder.filename().string(), &assets.back(), error))
                return false;
        }
    }
    if (assets.empty())
        return fail(error, "Content folder holds no assets: " + dir);
    *out = std::move(assets);
    return true;
}

bool buildContainer(const ContentAsset& asset, const KeyFile& keys, std::vector<uint8_t>* out, std::string* error)
{
    AssetBinSpec spec;
    spec.id = asset.bundleId.empty() ? asset.id : asset.bundleId;
    spec.kind = asset.kind;
    spec.sourceGroup = asset.sourceGroup;
    for (const auto& f : asset.files) {
        AssetBinSpec::File file{f.name, f.role, f.mimeType, {}, f.gzip};
        if (!readFileBytes(f.path, &file.bytes, error))
            return false;
        spec.files.push_back(std::move(file));
    }
    return spec.write(keys.packageXorKey, out, error);
}

bool buildDownloadStore(const std::string& contentDir, const std::string& outDir, const KeyFile& keys,
                        const DownloadStoreOptions& options, ManifestSpec* manifest, std::string* error)
{
    // The version names a folder under the store; nothing may land outside it.
    if (!safeComponent(options.version))
        return fail(error, "Store version is not a safe path component: " + options.version);
    std::vector<ContentAsset> assets;
    if (!scanContentFolder(contentDir, &assets, error))
        return false;
    ManifestSpec spec;
    spec.sequence = options.sequence;
    spec.version = options.version;
    rapidjson::StringBuffer indexBuffer;
    rapidjson::Writer<rapidjson::StringBuffer> index(indexBuffer);
    index.StartObject();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const auto& asset : assets) {
        std::vector<uint8_t> container, package;
        if (!buildContainer(asset, keys, &container, error))
            return false;
        ManifestSpec::Item item = manifestItem(asset);
        item.encryption = asset.encryption.empty() ? options.encryption : asset.encryption;
        if (item.encryption == "aes-256-gcm-hkdf-sha256") {
            if (!SecureArchiveWriter::encryptPackage(keys.resourceMasterKey, container, &package, error))
                return false;
        } else if (item.encryption == "xor") {
            package = container;
        } else {
            return fail(error, "Unknown package encryption: " + item.encryption);
        }
        item.size = package.size();
        if (options.hashes) {
            item.hash = sha256HexText(package.data(), package.size());
            item.url = "/objects/" + item.hash + ".bin";
        } else {
            item.url = "/legacy/" + spec.version + "/" + item.type + "/" + item.id + ".bin";
        }
        files.emplace_back(outDir + item.url, std::move(package));
        index.Key(asset.logicalPath.c_str());
        index.String(sha256HexText(container.data(), container.size()).c_str());
        spec.assets.push_back(std::move(item));
    }
    index.EndObject();
    // Checked whole before anything is written, so a refused store leaves no files behind.
    if (!spec.validate(error))
        return false;
    for (const auto& [path, bytes] : files)
        if (!writeFile(fs::path(path), bytes, error))
            return false;
    const std::string text = spec.toJson();
    const std::string indexText(indexBuffer.GetString(), indexBuffer.GetSize());
    if (!writeFileAtomically(outDir + "/manifest.json", text, error) ||
        !writeFileAtomically(outDir + "/manifest.signed.json", signManifestEnvelope(text, keys), error) ||
        !writeFileAtomically(outDir + "/containers.json", indexText, error))
        return false;
    if (manifest)
        *manifest = std::move(spec);
    return true;
}

bool buildBootstrapStore(const std::string& contentDir, const std::string& outFile, const KeyFile& keys,
                         const BootstrapStoreOptions& options, ManifestSpec* manifest, std::string* error)
{
    if (!safeComponent(options.version))
        return fail(error, "Store version is not a safe path component: " + options.version);
    std::vector<ContentAsset> assets;
    if (!scanContentFolder(contentDir, &assets, error))
        return false;
    std::map<std::string, std::string> storeContainers;
    ManifestSpec store;
    if (!options.fromStore.empty() && !readContainerIndex(options.fromStore, &storeContainers, &store, error))
        return false;

    ManifestSpec spec;
    spec.sequence = 1;
    spec.version = options.version;
    SecureArchiveWriter archive;
    for (const auto& asset : assets) {
        if (options.shippedOnly && !asset.shipped)
            continue;
        std::vector<uint8_t> container;
        if (!buildContainer(asset, keys, &container, error))
            return false;
        ManifestSpec::Item item = manifestItem(asset);
        const std::string name = asset.folder + "/" + asset.id + ".bin";
        item.url = "/assets/" + name;
        item.size = container.size();
        const std::string containerHash = sha256HexText(container.data(), container.size());
        if (options.hashes)
            item.hash = containerHash;
        auto known = storeContainers.find(asset.logicalPath);
        if (known != storeContainers.end() && known->second == containerHash) {
            for (const auto& remote : store.assets)
                if (remote.logicalPath && *remote.logicalPath == asset.logicalPath)
                    item.sourceHash = remote.hash;
        }
        if (!archive.add("asset-content/" + name, std::move(container), false, error))
            return false;
        spec.assets.push_back(std::move(item));
    }
    if (!spec.validate(error))
        return false;
    const std::string text = spec.toJson();
    if (!archive.add("asset-content/manifest.json", std::vector<uint8_t>(text.begin(), text.end()), true, error))
        return false;
    for (const auto& [name, path] : options.extraEntries) {
        std::vector<uint8_t> bytes;
        if (!readFileBytes(path, &bytes, error) || !archive.add(name, std::move(bytes), false, error))
            return false;
    }
    std::vector<uint8_t> bytes;
    if (!archive.write(keys.resourceMasterKey, &bytes, error) || !writeFile(fs::path(outFile), bytes, error))
        return false;
    if (manifest)
        *manifest = std::move(spec);
    return true;
}

} // namespace qarn::tools
