/*
 * Creates the key set, stores it as a flat JSON object of hex strings and reads it back with
 * checks. toJson and fromJson mirror each other, so a field name or size changed in one must
 * change in the other; load and save add the file access around them. The public key is derived
 * from the private seed both when keys are generated and when they are read, which ties the pair
 * together.
 */
#include "KeyFile.h"

#include <cryptopp/osrng.h>
#include <cryptopp/xed25519.h>
#include <rapidjson/document.h>

#include <cstring>

#include "ToolFiles.h"
#include "platform/DurableFile.h"

namespace qarn::tools {

namespace {
// Written by toJson and compared exactly by fromJson, so changing it makes existing key files
// unreadable.
constexpr const char* kFormat = "qarn-keys-1";

// A failure may leave `out` partly written, because fromHex stores bytes as it goes; fromJson
// therefore reads into a local KeyFile.
bool readHexMember(const rapidjson::Value& doc, const char* name, uint8_t* out, size_t size, std::string* error)
{
    auto it = doc.FindMember(name);
    if (it == doc.MemberEnd() || !it->value.IsString() || !fromHex(it->value.GetString(), out, size)) {
        if (error)
            *error = std::string("Key file field is missing or invalid: ") + name;
        return false;
    }
    return true;
}
} // namespace

// Two lowercase digits per byte, high half first: 0xAF becomes "af".
std::string toHex(const uint8_t* data, size_t size)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(kHex[data[i] >> 4]);
        out.push_back(kHex[data[i] & 0xF]);
    }
    return out;
}

bool fromHex(const std::string& text, uint8_t* out, size_t size)
{
    // The exact length is required, which also keeps the index 2 * i + 1 below within the text.
    if (text.size() != size * 2)
        return false;
    // Accepts both letter cases; -1 marks a character that is no hex digit.
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < size; ++i) {
        const int hi = nibble(text[2 * i]);
        const int lo = nibble(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // "1f" gives 1 * 16 + 15 = 31.
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

KeyFile KeyFile::generate()
{
    KeyFile keys;
    CryptoPP::AutoSeededRandomPool rng;
    rng.GenerateBlock(keys.resourceMasterKey.data(), keys.resourceMasterKey.size());
    rng.GenerateBlock(keys.packageXorKey.data(), keys.packageXorKey.size());
    rng.GenerateBlock(keys.manifestPrivateKey.data(), keys.manifestPrivateKey.size());
    // The seed must be filled before this line, as the signer computes the public key from it.
    CryptoPP::ed25519::Signer signer(keys.manifestPrivateKey.data());
    // GetPrivateKey returns a general key type; the public key bytes are reachable only through
    // the concrete Ed25519 class.
    const auto& priv = dynamic_cast<const CryptoPP::ed25519PrivateKey&>(signer.GetPrivateKey());
    std::memcpy(keys.manifestPublicKey.data(), priv.GetPublicKeyBytePtr(), keys.manifestPublicKey.size());
    return keys;
}

std::string KeyFile::toJson() const
{
    // Built by hand without escaping, which works because the values are hex digits and fixed
    // text.
    return std::string("{\n") + "  \"format\": \"" + kFormat + "\",\n" + "  \"resourceMasterKey\": \"" +
        toHex(resourceMasterKey.data(), resourceMasterKey.size()) + "\",\n" + "  \"packageXorKey\": \"" +
        toHex(packageXorKey.data(), packageXorKey.size()) + "\",\n" + "  \"manifestPrivateKey\": \"" +
        toHex(manifestPrivateKey.data(), manifestPrivateKey.size()) + "\",\n" + "  \"manifestPublicKey\": \"" +
        toHex(manifestPublicKey.data(), manifestPublicKey.size()) + "\"\n}\n";
}

bool KeyFile::fromJson(const std::string& text, KeyFile* out, std::string* error)
{
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        if (error)
            *error = "Key file is not a JSON object.";
        return false;
    }
    auto format = doc.FindMember("format");
    if (format == doc.MemberEnd() || !format->value.IsString() || std::string(format->value.GetString()) != kFormat) {
        if (error)
            *error = std::string("Key file format is not ") + kFormat + ".";
        return false;
    }
    KeyFile keys;
    // The sizes repeat the array lengths in KeyFile: 32 bytes need 64 digits, 25 need 50. The
    // chain stops at the first bad field, so `error` names that one.
    if (!readHexMember(doc, "resourceMasterKey", keys.resourceMasterKey.data(), 32, error) ||
        !readHexMember(doc, "packageXorKey", keys.packageXorKey.data(), 25, error) ||
        !readHexMember(doc, "manifestPrivateKey", keys.manifestPrivateKey.data(), 32, error) ||
        !readHexMember(doc, "manifestPublicKey", keys.manifestPublicKey.data(), 32, error))
        return false;
    // The public key must belong to the private one, or every signature the tools make is useless.
    CryptoPP::ed25519::Signer signer(keys.manifestPrivateKey.data());
    const auto& priv = dynamic_cast<const CryptoPP::ed25519PrivateKey&>(signer.GetPrivateKey());
    if (std::memcmp(priv.GetPublicKeyBytePtr(), keys.manifestPublicKey.data(), 32) != 0) {
        if (error)
            *error = "Key file manifest public key does not match its private key.";
        return false;
    }
    // With a null `out` the call only validates the text.
    if (out)
        *out = keys;
    return true;
}

bool KeyFile::load(const std::string& path, KeyFile* out, std::string* error)
{
    std::string text;
    if (!readTextFile(path, &text, error))
        return false;
    return fromJson(text, out, error);
}

bool KeyFile::save(const std::string& path, std::string* error) const
{
    cocos2d::ext::DurableWriteOptions options;
    options.mode = 0600;
    // An existing file makes the save fail, so keys already in use are not overwritten by a new
    // set.
    options.noReplace = true;
    const std::string text = toJson();
    const cocos2d::ext::DurableWriteResult result =
        cocos2d::ext::writeFileDurably(path, text.data(), text.size(), options);
    if (result.ok())
        return true;
    // A failed write step is reported by path alone; the other steps add the system's error text.
    if (error)
        *error = result.failed == cocos2d::ext::DurableWriteResult::Step::Write
            ? "Cannot write key file " + path
            : "Cannot create key file " + path + ": " + std::strerror(result.error);
    return false;
}

} // namespace qarn::tools
