// Pieces of the request payloads that are written straight on a rapidjson writer.
#pragma once

#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace qarn::network {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The key and the whole text, zero bytes included.
inline void writeStringMember(JsonWriter& writer, const char* key, const std::string& value)
{
    writer.Key(key);
    writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

inline std::string bufferText(const rapidjson::StringBuffer& buffer)
{
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace qarn::network
