/*
 * Builds a package container in memory: ten bytes of magic, a little-endian header length, a JSON
 * header, then the file bytes one after another. write() fills the header and the list of stored
 * bodies in one loop, so both keep the order of `files`; the header holds sizes but no offsets,
 * and that order ties an entry to its bytes. A refusal or a caught exception leaves *out as it
 * was, since the finished container is swapped in at the end.
 */
#include "AssetBinWriter.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <exception>
#include <set>

#include "ToolCrypto.h"
#include "platform/ByteOrder.h"

namespace qarn::tools {

namespace {
// "main.png" passes; "a/main.png", "c:main" and ".." do not.
bool safeFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

// Returns false so that a check can set the message and leave write() in one statement; a null
// error drops the text.
bool refuse(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// The client reads the header with its UTF-8 check on; the writer checks the same way.
using Writer = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                                 rapidjson::kWriteValidateEncodingFlag>;
} // namespace

bool AssetBinSpec::write(const std::array<uint8_t, 25>& scrambleKey, std::vector<uint8_t>* out,
                         std::string* error) const
{
    if (version != 1 && version != 2)
        return refuse(error, "Package container version must be 1 or 2: " + std::to_string(version));
    try {
        std::vector<std::vector<uint8_t>> stored;
        std::set<std::string> names, roles;
        rapidjson::StringBuffer buffer;
        Writer w(buffer);
        w.StartObject();
        w.Key("version");
        w.Int(version);
        w.Key("encoding");
        w.String("xor");
        // String() returns false for text that is not valid UTF-8. It stands left of && so that it
        // runs even after an earlier failure, and one check covers all three texts.
        bool utf8 = true;
        w.Key("id");
        utf8 = w.String(id) && utf8;
        w.Key("kind");
        utf8 = w.String(kind) && utf8;
        w.Key("sourceGroup");
        utf8 = w.String(sourceGroup) && utf8;
        if (!utf8)
            return refuse(error, "Package identity is not UTF-8 text.");
        w.Key("files");
        w.StartArray();
        for (const auto& f : files) {
            if (!safeFileName(f.name))
                return refuse(error, "Package file name is unsafe: " + f.name);
            if (!names.insert(f.name).second)
                return refuse(error, "Package file name is given twice: " + f.name);
            if (!f.role.empty() && !roles.insert(f.role).second)
                return refuse(error, "Package file role is given twice: " + f.role);
            // Gzip needs a decoded size from 1 up to what the client inflates.
            const bool gzip = f.gzip && !f.bytes.empty() && f.bytes.size() <= kMaxGzipOriginalSize;
            stored.push_back(gzip ? gzipBytes(f.bytes.data(), f.bytes.size()) : f.bytes);
            w.StartObject();
            w.Key("name");
            bool texts = w.String(f.name);
            w.Key("role");
            texts = w.String(f.role) && texts;
            w.Key("mimeType");
            texts = w.String(f.mimeType) && texts;
            if (!texts)
                return refuse(error, "Package file texts are not UTF-8: " + f.name);
            w.Key("size");
            // The stored length, after any gzip; the xor below keeps lengths, so it also holds for
            // the bytes in the container.
            w.Uint64(stored.back().size());
            w.Key("compression");
            w.String(gzip ? "gzip" : "none");
            if (gzip) {
                w.Key("originalSize");
                w.Uint64(f.bytes.size());
            }
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
        if (buffer.GetSize() > UINT32_MAX)
            return refuse(error, "Package container header is too large.");

        const size_t headerLength = buffer.GetSize();
        // 10 bytes of magic, its closing NUL included, plus 4 of length: a 200-byte header puts
        // the first file at offset 214.
        std::vector<uint8_t> container(14 + headerLength);
        std::memcpy(container.data(), "ASSETBIN1\0", 10);
        cocos2d::ext::writeLe32(container.data() + 10, static_cast<uint32_t>(headerLength));
        std::memcpy(container.data() + 14, buffer.GetString(), headerLength);
        for (const auto& bytes : stored) {
            const size_t start = container.size();
            container.resize(start + bytes.size());
            // The key index restarts with each file, so a file decodes on its own; byte 25 uses
            // key byte 0 again.
            for (size_t i = 0; i < bytes.size(); ++i)
                container[start + i] = bytes[i] ^ scrambleKey[i % scrambleKey.size()];
        }
        out->swap(container);
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = std::string("Cannot write package container: ") + e.what();
        return false;
    }
}

} // namespace qarn::tools
