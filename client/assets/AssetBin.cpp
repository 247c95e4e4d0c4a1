#include "assets/AssetBin.h"

#include <rapidjson/document.h>

#include <cstring>

#include "CompiledKeyMaterial.h"
#include "ext/CappedInflate.h"
#include "platform/ByteOrder.h"

namespace qarn::assets {

namespace {

bool setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool safeFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string textOf(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

constexpr size_t kPrefix = 14;
constexpr uint64_t kMaxDeclaredSize = 9223372036854775807ull;

} // namespace

std::array<uint8_t, 25> compiledPackageScrambleKey()
{
    std::array<uint8_t, 25> key{};
    std::memcpy(key.data(), compiled::kPackageScrambleKey, key.size());
    return key;
}

bool AssetBin::parse(const uint8_t* data, size_t size, AssetBinBundle* bundle, std::string* error)
{
    if (!data || !bundle || size <= 13)
        return setError(error, "AssetBin is empty or truncated.");
    if (std::memcmp(data, "ASSETBIN1\0", 10) != 0)
        return setError(error, "AssetBin magic ASSETBIN1 is invalid.");
    const uint64_t headerLength = cocos2d::ext::readLe32(data + 10);
    if (headerLength == 0 || kPrefix + headerLength > size)
        return setError(error, "AssetBin metadata length is invalid.");

    rapidjson::Document doc;
    doc.Parse(reinterpret_cast<const char*>(data + kPrefix), headerLength);
    const rapidjson::Value* version = doc.HasParseError() || !doc.IsObject() ? nullptr : member(doc, "version");
    const rapidjson::Value* encoding = version ? member(doc, "encoding") : nullptr;
    const rapidjson::Value* files = encoding ? member(doc, "files") : nullptr;
    if (!version || !version->IsInt() || (version->GetInt() != 1 && version->GetInt() != 2) || !encoding ||
        !encoding->IsString() || textOf(*encoding) != "xor" || !files || !files->IsArray())
        return setError(error, "AssetBin metadata is unsupported or malformed.");

    const rapidjson::Value* id = member(doc, "id");
    const rapidjson::Value* kind = member(doc, "kind");
    const rapidjson::Value* sourceGroup = member(doc, "sourceGroup");
    if (!id || !id->IsString() || !kind || !kind->IsString() || !sourceGroup || !sourceGroup->IsString())
        return setError(error, "AssetBin identity metadata is missing.");

    AssetBinBundle result;
    result.id = textOf(*id);
    result.kind = textOf(*kind);
    result.sourceGroup = textOf(*sourceGroup);
    const auto key = compiledPackageScrambleKey();
    size_t position = kPrefix + headerLength;

    for (const auto& f : files->GetArray()) {
        const rapidjson::Value* storedSize = f.IsObject() ? member(f, "size") : nullptr;
        if (!storedSize || !storedSize->IsUint64())
            return setError(error, "AssetBin contains malformed file metadata.");
        const rapidjson::Value* name = member(f, "name");
        const rapidjson::Value* role = member(f, "role");
        const rapidjson::Value* mimeType = member(f, "mimeType");
        if (!name || !name->IsString() || !role || !role->IsString() || !mimeType || !mimeType->IsString() ||
            !safeFileName(textOf(*name)))
            return setError(error, "AssetBin contains an unsafe file name.");
        AssetBinFile file;
        file.name = textOf(*name);
        file.role = textOf(*role);
        file.mimeType = textOf(*mimeType);

        const uint64_t length = storedSize->GetUint64();
        if (length > size - position)
            return setError(error, "AssetBin payload is truncated: " + file.name);
        std::vector<uint8_t> plain(data + position, data + position + length);
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] ^= key[i % key.size()];
        position += length;

        std::string compression = "none";
        if (const rapidjson::Value* c = member(f, "compression")) {
            if (!c->IsString())
                return setError(error, "AssetBin contains invalid compression metadata: " + file.name);
            compression = textOf(*c);
        }
        if (compression == "gzip") {
            const rapidjson::Value* original = member(f, "originalSize");
            if (!original || !original->IsUint64())
                return setError(error, "AssetBin is missing original gzip size: " + file.name);
            const uint64_t declared = original->GetUint64();
            // The declared size is outside input: bound it and never let inflation run past it.
            if (declared == 0 || declared > kMaxDeclaredSize || declared > kMaxOriginalSize)
                return setError(error, "AssetBin gzip size is invalid: " + file.name);
            std::vector<uint8_t> inflated;
            if (plain.empty() ||
                cocos2d::ext::inflateCapped(plain.data(), plain.size(), declared, inflated) !=
                    cocos2d::ext::InflateResult::Ok ||
                inflated.size() != declared)
                return setError(error, "Cannot decompress AssetBin file: " + file.name);
            file.bytes.swap(inflated);
        } else if (compression == "none") {
            file.bytes.swap(plain);
        } else {
            return setError(error, "Unsupported AssetBin compression: " + compression);
        }
        result.files.push_back(std::move(file));
    }
    if (position != size)
        return setError(error, "AssetBin has unexpected trailing bytes.");
    *bundle = std::move(result);
    return true;
}

} // namespace qarn::assets
