// The compact JSON payload of a gateway request, written key by key in the order the caller gives.
#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace qarn::network {

class RequestPayload {
public:
    // Starts with the base keys "accountId" and "accessToken".
    RequestPayload(int64_t accountId, const std::string& accessToken)
        : _writer(_buffer)
    {
        _writer.StartObject();
        integer("accountId", accountId);
        text("accessToken", accessToken);
    }

    RequestPayload& integer(const char* key, int64_t value)
    {
        _writer.Key(key);
        _writer.Int64(value);
        return *this;
    }
    RequestPayload& text(const char* key, const std::string& value)
    {
        _writer.Key(key);
        _writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
        return *this;
    }

    std::string finish()
    {
        _writer.EndObject();
        return std::string(_buffer.GetString(), _buffer.GetSize());
    }

private:
    rapidjson::StringBuffer _buffer;
    rapidjson::Writer<rapidjson::StringBuffer> _writer;
};

} // namespace qarn::network
