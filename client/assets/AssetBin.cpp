/*
 * Reads a container laid out as a 14-byte prefix, a JSON header and the files' stored bytes back
 * to back in the header's order. The whole-buffer parse and the piecewise one share parseFrom,
 * which walks the file list, takes each file's unscrambled bytes through a callback and inflates
 * them where the header says gzip. The prefix has to be checked by headerLength before parseFrom
 * runs, because parseFrom reads the length again without checking it. Results gather in a local
 * bundle, so a failed parse leaves the caller's untouched.
 */
#include "assets/AssetBin.h"

#include <rapidjson/document.h>

#include <cstring>

#include "CompiledKeyMaterial.h"
#include "assets/ErrorOut.h"
#include "assets/JsonMembers.h"
#include "assets/JsonText.h"
#include "assets/LargeBuffer.h"
#include "ext/CappedInflate.h"
#include "platform/ByteOrder.h"

namespace qarn::assets {

namespace {

// Accepts a bare name only: "card.png" passes, while "ui/card.png", "c:card.png" and ".." are
// refused.
bool safeFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

using json::findMember;
using json::findString;
using json::textOf;

// The key stream of eight turns of the 25-byte key: 25 whole words, so it repeats every 200 bytes.
struct ScrambleStream {
    uint8_t bytes[200];
    ScrambleStream()
    {
        const auto key = compiledPackageScrambleKey();
        // The key wraps every 25 bytes, so byte 25 is key[0] again and byte 199 is key[24].
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = key[i % key.size()];
    }
};

const ScrambleStream& scrambleStream()
{
    // Built on the first call and shared afterwards; the language makes the initialization of a
    // local static happen once even with several threads.
    static const ScrambleStream stream;
    return stream;
}

// Unscrambles `n` bytes from `src` to `dst` (which may be the same), eight bytes at a time; `src`
// starts a multiple of 200 bytes into its file, where the stream starts over.
void unscrambleStep(const uint8_t* src, uint8_t* dst, size_t n)
{
    const uint8_t* stream = scrambleStream().bytes;
    constexpr size_t kTurn = sizeof ScrambleStream::bytes;
    size_t i = 0;
    for (; i + kTurn <= n; i += kTurn) {
        // The words go through memcpy because neither pointer need be aligned for a 64-bit access.
        // Each word is loaded before it is stored, which is what allows src and dst to be the same
        // buffer.
        for (size_t w = 0; w < kTurn; w += 8) {
            uint64_t a, b;
            std::memcpy(&a, src + i + w, 8);
            std::memcpy(&b, stream + w, 8);
            a ^= b;
            std::memcpy(dst + i + w, &a, 8);
        }
    }
    // The tail is shorter than one turn and begins on a multiple of 200, so the stream restarts at
    // 0. With n = 450 the loop above handles 400 bytes and this one the last 50.
    for (size_t k = 0; i < n; ++i, ++k)
        dst[i] = src[i] ^ stream[k];
}

// Unscrambles one file's bytes from the container into `out`.
void unscramble(const uint8_t* in, size_t length, std::vector<uint8_t>& out)
{
    fillInSteps(out, length, [&](uint8_t* dst, size_t offset, size_t n) {
        unscrambleStep(in + offset, dst, n); // offset is a multiple of 200
        return true;
    });
}

constexpr size_t kPrefix = AssetBin::kPrefixSize;
constexpr uint64_t kMaxDeclaredSize = 9223372036854775807ull;

} // namespace

std::array<uint8_t, 25> compiledPackageScrambleKey()
{
    std::array<uint8_t, 25> key{};
    // Copies exactly 25 bytes, so the compiled array must hold at least that many.
    std::memcpy(key.data(), compiled::kPackageScrambleKey, key.size());
    return key;
}

void AssetBin::unscrambleInPlace(uint8_t* data, size_t length) { unscrambleStep(data, data, length); }

bool AssetBin::headerLength(const uint8_t* prefix, uint64_t size, uint64_t* length, std::string* error)
{
    // Fewer than 14 bytes can't hold the prefix; refusing them here keeps the reads below, which
    // reach byte 13, inside the buffer.
    if (!prefix || size <= 13)
        return setError(error, "AssetBin is empty or truncated.");
    // Ten bytes are compared, the nine letters and digits plus a zero byte, which puts the length
    // field at offset 10.
    if (std::memcmp(prefix, "ASSETBIN1\0", 10) != 0)
        return setError(error, "AssetBin magic ASSETBIN1 is invalid.");
    const uint64_t headerLength = cocos2d::ext::readLe32(prefix + 10);
    // The sum is made in 64 bits, so a 32-bit length can't wrap it. A container of 114 bytes
    // allows a header of at most 100, and that one leaves no room for file bytes.
    if (headerLength == 0 || kPrefix + headerLength > size)
        return setError(error, "AssetBin metadata length is invalid.");
    *length = headerLength;
    return true;
}

bool AssetBin::parse(const uint8_t* data, size_t size, AssetBinBundle* bundle, std::string* error)
{
    uint64_t headerLength = 0;
    if (!data || !bundle)
        return setError(error, "AssetBin is empty or truncated.");
    if (!AssetBin::headerLength(data, size, &headerLength, error))
        return false;
    // The callback below advances this by each length it is asked for. It keeps step with
    // parseFrom's own position, which has checked the length against the container's size before
    // it calls, so the read stays within data.
    size_t position = kPrefix + static_cast<size_t>(headerLength);
    bool takeFailed = false;
    return parseFrom(
        data, size,
        [&](size_t length, std::vector<uint8_t>& plain) {
            unscramble(data + position, length, plain);
            position += length;
            return true;
        },
        bundle, error, &takeFailed);
}

// Expects a non-null bundle and takeFailed, and a head that holds the prefix and the full header.
// The flag lets a caller tell a failed read, which leaves no text here, from a malformed
// container.
bool AssetBin::parseFrom(const uint8_t* head, uint64_t size, const TakeFile& take, AssetBinBundle* bundle,
                         std::string* error, bool* takeFailed)
{
    *takeFailed = false;
    const uint64_t headerLength = cocos2d::ext::readLe32(head + 10);
    rapidjson::Document doc;
    const bool parsed =
        json::parseText(reinterpret_cast<const char*>(head + kPrefix), static_cast<size_t>(headerLength), &doc);
    const rapidjson::Value* version = parsed ? json::findInt32(doc, "version") : nullptr;
    const rapidjson::Value* encoding = parsed ? findString(doc, "encoding") : nullptr;
    const rapidjson::Value* files = parsed ? json::findArray(doc, "files") : nullptr;
    if (!version || (version->GetInt() != 1 && version->GetInt() != 2) || !encoding || textOf(*encoding) != "xor" ||
        !files)
        return setError(error, "AssetBin metadata is unsupported or malformed.");

    const rapidjson::Value* id = findString(doc, "id");
    const rapidjson::Value* kind = findString(doc, "kind");
    const rapidjson::Value* sourceGroup = findString(doc, "sourceGroup");
    if (!id || !kind || !sourceGroup)
        return setError(error, "AssetBin identity metadata is missing.");

    AssetBinBundle result;
    result.id = textOf(*id);
    result.kind = textOf(*kind);
    result.sourceGroup = textOf(*sourceGroup);
    // Offset of the next file's stored bytes in the whole container. It never passes size, so the
    // subtraction in the length check below can't wrap.
    uint64_t position = kPrefix + headerLength;

    for (const auto& f : files->GetArray()) {
        uint64_t length = 0;
        if (!json::readUint64(f, "size", &length))
            return setError(error, "AssetBin contains malformed file metadata.");
        const rapidjson::Value* name = findString(f, "name");
        const rapidjson::Value* role = findString(f, "role");
        const rapidjson::Value* mimeType = findString(f, "mimeType");
        if (!name || !role || !mimeType || !safeFileName(textOf(*name)))
            return setError(error, "AssetBin contains an unsafe file name.");
        AssetBinFile file;
        file.name = textOf(*name);
        file.role = textOf(*role);
        file.mimeType = textOf(*mimeType);

        // Compared by subtraction because position + length could overflow with a huge length from
        // the header. With size 1000 and position 900, a length of 100 fits and 101 is refused
        // before anything is taken.
        if (length > size - position)
            return setError(error, "AssetBin payload is truncated: " + file.name);
        std::vector<uint8_t> plain;
        if (!take(static_cast<size_t>(length), plain)) {
            *takeFailed = true;
            return false;
        }
        position += length;

        // A file without the member counts as stored plainly; one with a member that isn't a
        // string is an error rather than a default.
        std::string compression = "none";
        if (const rapidjson::Value* c = findMember(f, "compression")) {
            if (!c->IsString())
                return setError(error, "AssetBin contains invalid compression metadata: " + file.name);
            compression = textOf(*c);
        }
        if (compression == "gzip") {
            uint64_t declared = 0;
            if (!json::readUint64(f, "originalSize", &declared))
                return setError(error, "AssetBin is missing original gzip size: " + file.name);
            // The declared size is outside input: bound it and never let inflation run past it.
            if (declared == 0 || declared > kMaxDeclaredSize || declared > kMaxOriginalSize)
                return setError(error, "AssetBin gzip size is invalid: " + file.name);
            // The result must match the declared size exactly, so output that stops short fails
            // just as output that won't fit does. Empty input is refused before the inflater is
            // called.
            std::vector<uint8_t> inflated;
            if (plain.empty() ||
                cocos2d::ext::inflateCapped(plain.data(), plain.size(), declared, inflated) !=
                    cocos2d::ext::InflateResult::Ok ||
                inflated.size() != declared)
                return setError(error, "Cannot decompress AssetBin file: " + file.name);
            file.bytes.swap(inflated);
        } else if (compression == "none") {
            // A plain file may be empty, and an originalSize in its metadata isn't looked at.
            file.bytes.swap(plain);
        } else {
            return setError(error, "Unsupported AssetBin compression: " + compression);
        }
        result.files.push_back(std::move(file));
    }
    // Each byte has to belong to the prefix, the header or a listed file. A container of 1000
    // bytes whose files end at 990 is refused, although all its files were read.
    if (position != size)
        return setError(error, "AssetBin has unexpected trailing bytes.");
    *bundle = std::move(result);
    return true;
}

} // namespace qarn::assets
