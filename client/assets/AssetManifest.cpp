/*
 * Turns the manifest's JSON into items and transport packs, and finds items by logical path.
 * Parsing goes from the version through the assets to the optional packs, and the first bad entry
 * rejects the whole manifest. Each level fills a local object and moves it out only on success, so
 * the caller's manifest keeps its old content after a failure. Lookups go through an index of
 * normalized paths that is built on demand, with both the stored and the requested path normalized
 * by the same function.
 */
#include "assets/AssetManifest.h"

#include <rapidjson/document.h>

#include <unordered_set>

#include "assets/ErrorOut.h"
#include "assets/JsonMembers.h"
#include "assets/JsonText.h"
#include "assets/Sha256.h"

namespace qarn::assets {

namespace {

// Fallback texts give way to a more specific text already in place.
bool setFallback(std::string* error, const std::string& text)
{
    // An error string that isn't empty when the parse begins also counts as a text in place and is
    // kept.
    if (error && error->empty())
        *error = text;
    return false;
}

bool missingField(std::string* error, const char* key)
{
    return setError(error, std::string("Asset manifest field is missing or invalid: ") + key);
}

using json::readUint64;
using json::textOf;

// A non-empty string member, or null.
const rapidjson::Value* requiredText(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* text = json::findString(object, key);
    return text != nullptr && text->GetStringLength() > 0 ? text : nullptr;
}

// Returns false and leaves `out` alone when the member isn't found, which lets callers choose a
// default. A member that is present but empty returns true and stores the empty text.
bool optionalText(const rapidjson::Value& object, const char* key, std::string* out)
{
    const rapidjson::Value* text = json::findString(object, key);
    if (text == nullptr)
        return false;
    *out = textOf(*text);
    return true;
}

// Takes both letter cases, and an empty text passes, so the length has to be checked separately.
bool isHex(const std::string& text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

bool parseFiles(const rapidjson::Value& files, const std::string& id, std::vector<AssetManifestFile>* out,
                std::string* error)
{
    for (const auto& f : files.GetArray()) {
        // Checked before the member lookups, which need an object.
        if (!f.IsObject())
            return setFallback(error, "Asset manifest file metadata is invalid: " + id);
        AssetManifestFile file;
        for (const char* key : {"name", "role", "mimeType"}) {
            const rapidjson::Value* v = requiredText(f, key);
            if (!v)
                return missingField(error, key);
            // The first letter picks the field, which works because the three keys begin with
            // different ones. A further key would need its own letter or another way to choose.
            std::string& target = key[0] == 'n' ? file.name : key[0] == 'r' ? file.role : file.mimeType;
            target = textOf(*v);
        }
        if (!readUint64(f, "size", &file.size))
            return setFallback(error, "Asset manifest file metadata is invalid: " + id);
        out->push_back(std::move(file));
    }
    return true;
}

bool parseItem(const rapidjson::Value& v, AssetManifestItem* out, std::string* error)
{
    if (!v.IsObject())
        return setError(error, "Asset manifest contains a non-object item.");
    AssetManifestItem item;
    // Pairs each key with the field it fills, so the loop below can name the key in its message.
    // An item without a url, for instance, fails with a text ending in "url".
    const std::pair<const char*, std::string*> required[] = {{"id", &item.id},
                                                             {"scope", &item.scope},
                                                             {"type", &item.type},
                                                             {"url", &item.url},
                                                             {"encryption", &item.encryption}};
    for (const auto& [key, target] : required) {
        const rapidjson::Value* text = requiredText(v, key);
        if (!text)
            return missingField(error, key);
        *target = textOf(*text);
    }
    // The defaults apply only when the member isn't found. An explicitly empty bundleId stays
    // empty and is refused by the component check below, instead of falling back to the id.
    if (!optionalText(v, "bundleId", &item.bundleId))
        item.bundleId = item.id;
    if (!optionalText(v, "kind", &item.kind))
        item.kind = item.type;
    optionalText(v, "sourceGroup", &item.sourceGroup);
    optionalText(v, "logicalPath", &item.logicalPath);
    // Runs after the defaults, so an id such as "a/b" without a bundleId is already refused here,
    // with the identity text. Only sourceGroup may be empty.
    if (!AssetManifest::isSafeComponent(item.bundleId) || !AssetManifest::isSafeComponent(item.kind) ||
        (!item.sourceGroup.empty() && !AssetManifest::isSafeComponent(item.sourceGroup)))
        return setError(error, "Asset identity contains an unsafe component: " + item.id);
    // Still needed after the check above, since an item with its own bundleId and kind hasn't had
    // its id and type looked at yet.
    if (!AssetManifest::isSafeComponent(item.id) || !AssetManifest::isSafeComponent(item.type))
        return setError(error, "Asset id/type contains an unsafe path character: " + item.id);

    optionalText(v, "hash", &item.hash);
    optionalText(v, "sourceHash", &item.sourceHash);
    // An item's size is optional and becomes 0 when it can't be read, unlike the size of a file
    // entry, where that is an error.
    if (!readUint64(v, "size", &item.size))
        item.size = 0;
    // Both hashes may be absent, and an empty one passes both loops. The lengths of the two are
    // checked before the digits of either, so a short sourceHash is reported ahead of a bad digit
    // in hash.
    for (const std::string* hash : {&item.hash, &item.sourceHash})
        if (!hash->empty() && hash->size() != 64)
            return setError(error, "Asset SHA-256 must contain exactly 64 hex characters: " + item.id);
    for (const std::string* hash : {&item.hash, &item.sourceHash})
        if (!isHex(*hash))
            return setError(error, "Asset SHA-256 contains a non-hex character: " + item.id);

    // Without the member the item simply has no file list; a member of another type, null
    // included, rejects the manifest.
    if (const rapidjson::Value* files = json::findMember(v, "files")) {
        if (!files->IsArray())
            return setError(error, "Asset manifest files field is invalid: " + item.id);
        if (!parseFiles(*files, item.id, &item.files, error))
            return false;
    }
    *out = std::move(item);
    return true;
}

bool parsePack(const rapidjson::Value& v, AssetManifestPack* out, std::string* error)
{
    const char* invalid = "Asset manifest contains an invalid transport pack.";
    if (!v.IsObject())
        return setFallback(error, invalid);
    AssetManifestPack pack;
    const std::pair<const char*, std::string*> required[] = {
        {"type", &pack.type}, {"format", &pack.format}, {"url", &pack.url}, {"hash", &pack.hash}};
    for (const auto& [key, target] : required) {
        const rapidjson::Value* text = requiredText(v, key);
        if (!text)
            return missingField(error, key);
        *target = textOf(*text);
    }
    // These conditions share one general text, so the reason isn't told apart. The hash's length
    // is settled here and its digits just below, where the message can name a type that has
    // already passed the component check.
    if (!readUint64(v, "size", &pack.size) || !readUint64(v, "assetCount", &pack.assetCount) ||
        !AssetManifest::isSafeComponent(pack.type) || pack.format != "qarn-pack-v1" || pack.hash.size() != 64)
        return setFallback(error, invalid);
    if (!isHex(pack.hash))
        return setError(error, "Asset transport pack hash is invalid: " + pack.type);

    if (const rapidjson::Value* hashes = json::findMember(v, "assetHashes")) {
        // The list has to agree with the declared count: an assetCount of 3 needs exactly three
        // entries.
        if (!hashes->IsArray() || hashes->Size() != pack.assetCount)
            return setError(error, "Asset transport pack member list is invalid: " + pack.type);
        // Tells a pack with an empty list from one that gave no list, since assetHashes is empty
        // in both cases.
        pack.hasAssetHashes = true;
        std::unordered_set<std::string> seen;
        for (const auto& h : hashes->GetArray()) {
            // Lowercasing comes before the duplicate check, so the same hash written once in
            // capitals and once in small letters counts as a repeat. An entry that isn't a string
            // becomes empty and fails on its length.
            std::string lower = h.IsString() ? lowerAsciiText(textOf(h)) : std::string();
            bool ok = lower.size() == 64 && !seen.count(lower);
            for (char c : lower)
                ok = ok && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
            if (!ok)
                return setError(error, "Asset transport pack member hash is invalid: " + pack.type);
            // Has to come before the move below, which leaves `lower` with unspecified content.
            seen.insert(lower);
            pack.assetHashes.push_back(std::move(lower));
        }
    }
    *out = std::move(pack);
    return true;
}

} // namespace

// Tells whether a text can serve as one name within a path. "ui-card_2.v1" passes; "a/b", "a b",
// names with non-ASCII bytes and the two dot names don't.
bool AssetManifest::isSafeComponent(const std::string& text)
{
    if (text.empty() || text == "." || text == "..")
        return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

// Gives the spellings of a path one form for the index: "UI\Card.PNG?v=2" becomes "/ui/card.png".
// Repeated slashes and dot segments are left as they are.
std::string AssetManifest::normalizeLogicalPath(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    // Cut before the leading slash is added, so a path that is only a query, such as "?v=2", ends
    // up as "/".
    const size_t cut = out.find_first_of("?#");
    if (cut != std::string::npos)
        out.resize(cut);
    if (out.empty() || out[0] != '/')
        out.insert(out.begin(), '/');
    return lowerAsciiText(out);
}

bool AssetManifest::parse(const std::string& text, AssetManifest* out, std::string* error)
{
    if (!out)
        return setError(error, "Asset manifest output is null.");
    rapidjson::Document doc;
    if (!json::parseText(text, &doc) || !doc.IsObject())
        return setError(error, "Asset manifest is not valid JSON.");

    AssetManifest manifest;
    // The sequence may be missing, and the manifest then keeps its default; one that is present
    // but unreadable is an error.
    if (json::findMember(doc, "sequence") && !readUint64(doc, "sequence", &manifest.sequence))
        return setError(error, "Asset manifest sequence is invalid.");
    const rapidjson::Value* version = requiredText(doc, "version");
    if (!version)
        return missingField(error, "version");
    manifest.version = textOf(*version);
    if (!isSafeComponent(manifest.version))
        return setFallback(error, "Asset manifest version is not a safe storage name.");

    const rapidjson::Value* assets = json::findArray(doc, "assets");
    if (!assets)
        return missingField(error, "assets");
    manifest.assets.reserve(assets->Size());
    for (const auto& v : assets->GetArray()) {
        AssetManifestItem item;
        if (!parseItem(v, &item, error))
            return false;
        manifest.assets.push_back(std::move(item));
    }

    // Packs are optional, but once listed a bad one fails the manifest just as a bad item does.
    if (const rapidjson::Value* packs = json::findMember(doc, "packs")) {
        if (!packs->IsArray())
            return setError(error, "Asset manifest packs field is invalid.");
        for (const auto& v : packs->GetArray()) {
            AssetManifestPack pack;
            if (!parsePack(v, &pack, error))
                return false;
            manifest.packs.push_back(std::move(pack));
        }
    }
    *out = std::move(manifest);
    return true;
}

const AssetManifestItem* AssetManifest::findByLogicalPath(const std::string& path) const
{
    const std::string key = normalizeLogicalPath(path);
    // The index is built on the first lookup that finds its count differing from the list's size,
    // so adding or removing items leads to a rebuild on the next call. It holds positions rather
    // than pointers, which stay usable when the vector moves its storage.
    if (_indexedCount != assets.size()) {
        _pathIndex.clear();
        _pathIndex.reserve(assets.size());
        // Items without a logical path are left out, because normalizing an empty text gives "/"
        // and a lookup of "/" would then find them.
        for (size_t i = 0; i < assets.size(); ++i)
            if (!assets[i].logicalPath.empty())
                _pathIndex.emplace(normalizeLogicalPath(assets[i].logicalPath), i);
        _indexedCount = assets.size();
    }
    const auto it = _pathIndex.find(key);
    // The pointer leads into `assets`, so it is good only until that list changes or the manifest
    // goes away.
    return it == _pathIndex.end() ? nullptr : &assets[it->second];
}

} // namespace qarn::assets
