#include "AssetBinWriter.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <exception>

#include "ToolCrypto.h"
#include "platform/ByteOrder.h"

namespace qarn::tools {

namespace {
bool safeFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}
} // namespace

bool AssetBinSpec::write(const std::array<uint8_t, 25>& scrambleKey, std::vector<uint8_t>* out,
                         std::string* error) const
{
    try {
        std::vector<std::vector<uint8_t>> stored;
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
        w.StartObject();
        w.Key("version");
        w.Int(version);
        w.Key("encoding");
        w.String("xor");
        w.Key("id");
        w.String(id);
        w.Key("kind");
        w.String(kind);
        w.Key("sourceGroup");
        w.String(sourceGroup);
        w.Key("files");
        w.StartArray();
        for (const auto& f : files) {
            if (!safeFileName(f.name)) {
                if (error)
                    *error = "Package file name is unsafe: " + f.name;
                return false;
            }
            stored.push_back(f.gzip ? gzipBytes(f.bytes.data(), f.bytes.size()) : f.bytes);
            w.StartObject();
            w.Key("name");
            w.String(f.name);
            w.Key("role");
            w.String(f.role);
            w.Key("mimeType");
            w.String(f.mimeType);
            w.Key("size");
            w.Uint64(stored.back().size());
            w.Key("compression");
            w.String(f.gzip ? "gzip" : "none");
            if (f.gzip) {
                w.Key("originalSize");
                w.Uint64(f.bytes.size());
            }
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();

        const size_t headerLength = buffer.GetSize();
        std::vector<uint8_t> container(14 + headerLength);
        std::memcpy(container.data(), "ASSETBIN1\0", 10);
        cocos2d::ext::writeLe32(container.data() + 10, static_cast<uint32_t>(headerLength));
        std::memcpy(container.data() + 14, buffer.GetString(), headerLength);
        for (const auto& bytes : stored) {
            const size_t start = container.size();
            container.resize(start + bytes.size());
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
