/*
 * Turns a JSON recipe into a manifest and wraps a manifest text in a signed envelope.
 * ManifestSpec::fromRecipe fills a spec, hashing the package files the recipe names, and hands it
 * over only once validate accepts it. toJson writes a spec as text without validating it, so a
 * spec filled by hand needs its own validate call first. signManifestEnvelope then signs exactly
 * the bytes it is given and carries the same bytes as its payload, so the text must be final
 * before it is signed.
 */
#include "ManifestWriter.h"

#include <cryptopp/osrng.h>
#include <cryptopp/xed25519.h>
#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>

#include "ToolCrypto.h"
#include "ToolFiles.h"
#include "TransportPackWriter.h"

namespace qarn::tools {

namespace {
using ManifestJsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// An unset value writes no key at all, while a set but empty one is written as "", so the two stay
// distinct in the document.
void optionalString(ManifestJsonWriter& w, const char* key, const std::optional<std::string>& value)
{
    if (value) {
        w.Key(key);
        w.String(*value);
    }
}

// A missing member and one that is not a string are treated alike: both give the fallback. `v`
// must be an object, which the callers check first, because FindMember asserts it.
std::string stringMember(const rapidjson::Value& v, const char* key, const std::string& fallback = "")
{
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : fallback;
}

// Unlike stringMember this keeps "absent" apart from "empty": a member given as "" comes back as a
// set, empty text.
std::optional<std::string> optionalMember(const rapidjson::Value& v, const char* key)
{
    auto it = v.FindMember(key);
    if (it != v.MemberEnd() && it->value.IsString())
        return std::string(it->value.GetString());
    return std::nullopt;
}

// Anything but an unsigned whole number that fits 64 bits reads as 0, for instance a text, -1 or
// 1.5.
uint64_t uintMember(const rapidjson::Value& v, const char* key)
{
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsUint64() ? it->value.GetUint64() : 0;
}

// Returns false in every case so that a check can report and leave in one statement. A null
// `error` is allowed and drops the text.
bool fault(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Takes hex digits of either case, so the same hash may be spelled in two ways; code that compares
// hashes for equality has to allow for that.
bool sha256Text(const std::string& text)
{
    if (text.size() != 64)
        return false;
    for (unsigned char c : text)
        if (!std::isxdigit(c))
            return false;
    return true;
}

bool utf8(const std::string& text)
{
    // Each Validate call consumes one code point and copies it to `ignored`. Past its end the
    // stream yields zero bytes, so a sequence cut off at the end of the text fails as a bad
    // continuation byte. An empty text is valid.
    rapidjson::MemoryStream in(text.data(), text.size());
    rapidjson::StringBuffer ignored;
    while (static_cast<size_t>(in.Tell()) < text.size())
        if (!rapidjson::UTF8<>::Validate(in, ignored))
            return false;
    return true;
}

// With baseDir "recipes", "a.bin" becomes "recipes/a.bin" and "/tmp/a.bin" stays as it is. An
// empty baseDir leaves relative paths to the working directory.
std::string resolve(const std::string& baseDir, const std::string& path)
{
    if (path.empty() || path[0] == '/' || baseDir.empty())
        return path;
    return baseDir + "/" + path;
}
} // namespace

// The fixed key order gives equal specs equal bytes, and these bytes are what gets signed. Empty
// hashes, an empty file list and an empty pack list leave their keys out; sizes are written even
// when 0.
std::string ManifestSpec::toJson() const
{
    rapidjson::StringBuffer buffer;
    ManifestJsonWriter w(buffer);
    w.StartObject();
    w.Key("sequence");
    w.Uint64(sequence);
    w.Key("version");
    w.String(version);
    w.Key("assets");
    w.StartArray();
    for (const auto& item : assets) {
        w.StartObject();
        w.Key("id");
        w.String(item.id);
        optionalString(w, "bundleId", item.bundleId);
        w.Key("scope");
        w.String(item.scope);
        w.Key("type");
        w.String(item.type);
        optionalString(w, "kind", item.kind);
        optionalString(w, "sourceGroup", item.sourceGroup);
        optionalString(w, "logicalPath", item.logicalPath);
        w.Key("url");
        w.String(item.url);
        w.Key("encryption");
        w.String(item.encryption);
        if (!item.hash.empty()) {
            w.Key("hash");
            w.String(item.hash);
        }
        if (!item.sourceHash.empty()) {
            w.Key("sourceHash");
            w.String(item.sourceHash);
        }
        w.Key("size");
        w.Uint64(item.size);
        if (!item.files.empty()) {
            w.Key("files");
            w.StartArray();
            for (const auto& f : item.files) {
                w.StartObject();
                w.Key("name");
                w.String(f.name);
                w.Key("role");
                w.String(f.role);
                w.Key("mimeType");
                w.String(f.mimeType);
                w.Key("size");
                w.Uint64(f.size);
                w.EndObject();
            }
            w.EndArray();
        }
        w.EndObject();
    }
    w.EndArray();
    if (!packs.empty()) {
        w.Key("packs");
        w.StartArray();
        for (const auto& p : packs) {
            w.StartObject();
            w.Key("type");
            w.String(p.type);
            w.Key("format");
            w.String(p.format);
            w.Key("url");
            w.String(p.url);
            w.Key("hash");
            w.String(p.hash);
            w.Key("size");
            w.Uint64(p.size);
            w.Key("assetCount");
            w.Uint64(p.assetCount);
            // A list that is set but empty is written as [], which tells a pack with no members
            // from one that does not list them.
            if (p.assetHashes) {
                w.Key("assetHashes");
                w.StartArray();
                for (const auto& h : *p.assetHashes)
                    w.String(h);
                w.EndArray();
            }
            w.EndObject();
        }
        w.EndArray();
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Goes through the version, then the items, then the packs, and stops at the first failure. It
// changes nothing in the spec, so it can be called at any point.
bool ManifestSpec::validate(std::string* error) const
{
    if (!safeComponent(version))
        return fault(error, "Manifest version is not a safe storage name: " + version);
    for (const Item& item : assets) {
        // Pairs each JSON key with a pointer to its value so that the message can name the key
        // that is empty.
        const std::pair<const char*, const std::string*> required[] = {{"id", &item.id},
                                                                       {"scope", &item.scope},
                                                                       {"type", &item.type},
                                                                       {"url", &item.url},
                                                                       {"encryption", &item.encryption}};
        for (const auto& [key, value] : required)
            if (value->empty())
                return fault(error, std::string("Manifest item needs a \"") + key + "\": " + item.id);
        // The optional names are tested only when set. A sourceGroup may also be set and empty,
        // which skips the component test.
        if (!safeComponent(item.id) || !safeComponent(item.type) || (item.bundleId && !safeComponent(*item.bundleId)) ||
            (item.kind && !safeComponent(*item.kind)) ||
            (item.sourceGroup && !item.sourceGroup->empty() && !safeComponent(*item.sourceGroup)))
            return fault(error, "Manifest item name is not a safe path component: " + item.id);
        // An empty hash means none was given and passes; toJson then omits its key.
        if ((!item.hash.empty() && !sha256Text(item.hash)) ||
            (!item.sourceHash.empty() && !sha256Text(item.sourceHash)))
            return fault(error, "Manifest item hash is not a SHA-256 text: " + item.id);
        for (const File& file : item.files)
            if (file.name.empty() || file.role.empty() || file.mimeType.empty())
                return fault(error,
                             "Manifest file needs a name, a role and a media type: " + item.id + "/" + file.name);
        // Gathers pointers, not copies, to the item's texts for one UTF-8 pass. The hashes are not
        // among them because sha256Text has already limited them to ASCII hex digits.
        std::vector<const std::string*> texts = {&item.id, &item.scope, &item.type, &item.url, &item.encryption};
        // `optional` points at a std::optional: the first star reaches it, the second the string
        // inside, and the ampersand takes that string's address.
        for (const auto* optional : {&item.bundleId, &item.kind, &item.sourceGroup, &item.logicalPath})
            if (*optional)
                texts.push_back(&**optional);
        for (const File& file : item.files)
            texts.insert(texts.end(), {&file.name, &file.role, &file.mimeType});
        for (const std::string* text : texts)
            if (!utf8(*text))
                return fault(error, "Manifest item text is not UTF-8: " + item.id);
    }
    // A pack must have a hash, unlike an item, since sha256Text refuses an empty text.
    for (const Pack& pack : packs) {
        if (!safeComponent(pack.type) || pack.format != "qarn-pack-v1" || pack.url.empty() || !sha256Text(pack.hash) ||
            !utf8(pack.url))
            return fault(error, "Manifest transport pack is invalid: " + pack.type);
        if (!pack.assetHashes)
            continue;
        if (pack.assetHashes->size() != pack.assetCount)
            return fault(error, "Manifest transport pack member list does not match its count: " + pack.type);
        // Hashes are compared in lower case, so one hash spelled "AB..." and "ab..." counts as
        // listed twice.
        std::vector<std::string> seen;
        for (const std::string& hash : *pack.assetHashes) {
            std::string lower = hash;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!sha256Text(hash) || std::find(seen.begin(), seen.end(), lower) != seen.end())
                return fault(error, "Manifest transport pack member is missing or listed twice: " + pack.type);
            seen.push_back(lower);
        }
    }
    return true;
}

// Everything is collected in a local spec and moved to `out` at the very end, so a failure leaves
// `out` untouched. Items are read before packs because pack members are looked up among the
// finished items.
bool ManifestSpec::fromRecipe(const std::string& text, const std::string& baseDir, bool bootstrap, ManifestSpec* out,
                              std::string* error)
{
    auto fail = [error](const std::string& t) {
        if (error)
            *error = t;
        return false;
    };
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject())
        return fail("Manifest recipe is not a JSON object.");
    ManifestSpec spec;
    // Missing members are not refused here: an absent version becomes an empty text and is left to
    // validate at the end.
    spec.sequence = uintMember(doc, "sequence");
    spec.version = stringMember(doc, "version");
    auto assets = doc.FindMember("assets");
    if (assets == doc.MemberEnd() || !assets->value.IsArray())
        return fail("Manifest recipe has no \"assets\" array.");
    for (const auto& v : assets->value.GetArray()) {
        if (!v.IsObject())
            return fail("Manifest recipe item is not an object.");
        Item item;
        item.id = stringMember(v, "id");
        item.bundleId = optionalMember(v, "bundleId");
        item.scope = stringMember(v, "scope", "global");
        item.type = stringMember(v, "type");
        item.kind = optionalMember(v, "kind");
        item.sourceGroup = optionalMember(v, "sourceGroup");
        item.logicalPath = optionalMember(v, "logicalPath");
        item.url = stringMember(v, "url");
        item.encryption = stringMember(v, "encryption", "xor");
        item.hash = stringMember(v, "hash");
        item.sourceHash = stringMember(v, "sourceHash");
        item.size = uintMember(v, "size");
        // Entries that are not objects are skipped. An object with missing texts is kept with
        // empty ones, which validate then refuses.
        if (auto files = v.FindMember("files"); files != v.MemberEnd() && files->value.IsArray()) {
            for (const auto& f : files->value.GetArray())
                if (f.IsObject())
                    item.files.push_back({stringMember(f, "name"), stringMember(f, "role"), stringMember(f, "mimeType"),
                                          uintMember(f, "size")});
        }
        // A named package wins over any "hash" and "size" written in the recipe, as both are taken
        // from the bytes on disk.
        if (const std::string package = stringMember(v, "package"); !package.empty()) {
            std::vector<uint8_t> bytes;
            if (!readFileBytes(resolve(baseDir, package), &bytes, error))
                return false;
            item.hash = sha256HexText(bytes.data(), bytes.size());
            item.size = bytes.size();
        }
        // Only sourceHash comes from the source package; the size stays that of the item's own
        // package.
        if (const std::string source = stringMember(v, "sourcePackage"); !source.empty()) {
            std::vector<uint8_t> bytes;
            if (!readFileBytes(resolve(baseDir, source), &bytes, error))
                return false;
            item.sourceHash = sha256HexText(bytes.data(), bytes.size());
        }
        // A "name" replaces the url, so "ui/a.bin" gives "/assets/ui/a.bin". Without one the
        // recipe's url must already start with "/assets/", which rfind at position 0 tests.
        if (bootstrap) {
            const std::string name = stringMember(v, "name");
            if (name.empty() && item.url.rfind("/assets/", 0) != 0)
                return fail("Bootstrap recipe item needs a \"name\" under asset-content/: " + item.id);
            if (!name.empty())
                item.url = "/assets/" + name;
        }
        spec.assets.push_back(std::move(item));
    }
    if (auto packs = doc.FindMember("packs"); packs != doc.MemberEnd() && packs->value.IsArray()) {
        for (const auto& v : packs->value.GetArray()) {
            if (!v.IsObject())
                return fail("Manifest recipe pack is not an object.");
            Pack pack;
            pack.type = stringMember(v, "type");
            pack.format = stringMember(v, "format", "qarn-pack-v1");
            pack.url = stringMember(v, "url");
            pack.hash = stringMember(v, "hash");
            pack.size = uintMember(v, "size");
            pack.assetCount = uintMember(v, "assetCount");
            // As with an item's package, the file's bytes replace the recipe's hash and size.
            if (const std::string file = stringMember(v, "file"); !file.empty()) {
                std::vector<uint8_t> bytes;
                if (!readFileBytes(resolve(baseDir, file), &bytes, error))
                    return false;
                pack.hash = sha256HexText(bytes.data(), bytes.size());
                pack.size = bytes.size();
            }
            // "members" names items by id; their package hashes become the member list.
            if (auto members = v.FindMember("members"); members != v.MemberEnd() && members->value.IsArray()) {
                std::vector<std::string> hashes;
                for (const auto& m : members->value.GetArray()) {
                    const std::string id = m.IsString() ? m.GetString() : "";
                    // The search runs to the end of the list, so if an id occurs twice the later
                    // item is used. The pointer stays valid because spec.assets no longer grows at
                    // this stage.
                    const Item* found = nullptr;
                    for (const auto& item : spec.assets)
                        if (item.id == id)
                            found = &item;
                    if (!found || found->hash.empty())
                        return fail("Manifest recipe pack member has no package hash: " + id);
                    // Two different items whose packages hold the same bytes also end here, since
                    // the list is made of hashes and not of ids.
                    if (std::find(hashes.begin(), hashes.end(), found->hash) != hashes.end())
                        return fail("Manifest recipe pack names a member twice: " + id);
                    hashes.push_back(found->hash);
                }
                // The count is taken from the list, overriding any "assetCount" of the recipe, so
                // validate finds the two in agreement.
                pack.assetCount = hashes.size();
                pack.assetHashes = hashes;
            }
            spec.packs.push_back(std::move(pack));
        }
    }
    if (!spec.validate(error))
        return false;
    *out = std::move(spec);
    return true;
}

// The first 16 hex digits, that is the first 8 bytes, of the SHA-256 of the public key.
std::string manifestKeyId(const KeyFile& keys)
{
    return sha256HexText(keys.manifestPublicKey.data(), keys.manifestPublicKey.size()).substr(0, 16);
}

// The signature covers the context followed by the text, but the payload holds the text alone.
// Whoever verifies the envelope has to put the same context in front of the decoded payload.
std::string signManifestEnvelope(const std::string& manifestText, const KeyFile& keys)
{
    // sizeof counts 17 bytes here, the 16 characters and the zero. Changing the context or
    // dropping the zero makes signatures that no longer match for a verifier using this one.
    static const char kContext[] = "QARN-MANIFEST-V1";
    std::string message(kContext, sizeof kContext); // the terminating zero byte is part of the context
    message += manifestText;
    // The signer uses the private key only, while keyId comes from the public key, so the two in
    // the key file must belong together.
    CryptoPP::ed25519::Signer signer(keys.manifestPrivateKey.data());
    // Ed25519 signatures are deterministic; the generator is here because SignMessage takes one.
    CryptoPP::AutoSeededRandomPool rng;
    // The buffer has the largest length a signature can take and is cut to the length SignMessage
    // returns.
    std::string signature(signer.MaxSignatureLength(), '\0');
    const size_t length = signer.SignMessage(rng, reinterpret_cast<const uint8_t*>(message.data()), message.size(),
                                             reinterpret_cast<uint8_t*>(signature.data()));
    signature.resize(length);

    rapidjson::StringBuffer buffer;
    ManifestJsonWriter w(buffer);
    w.StartObject();
    w.Key("schemaVersion");
    w.Int(1);
    w.Key("algorithm");
    w.String("Ed25519");
    w.Key("keyId");
    w.String(manifestKeyId(keys));
    w.Key("payload");
    // Base64 carries the manifest byte for byte; nested as JSON it could be reformatted and the
    // signature would no longer match.
    w.String(base64Encode(reinterpret_cast<const uint8_t*>(manifestText.data()), manifestText.size()));
    w.Key("signature");
    w.String(base64Encode(reinterpret_cast<const uint8_t*>(signature.data()), signature.size()));
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace qarn::tools
