// The compact JSON object of a gateway payload, written member by member in the order the
// operation gives: no spaces, texts escaped as JSON requires, numbers in decimal.
#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace qarn::network {

class PayloadBuilder {
public:
    PayloadBuilder()
        : _writer(_buffer)
    {
        _writer.StartObject();
    }

    PayloadBuilder& integer(const char* key, int64_t value)
    {
        _writer.Key(key);
        _writer.Int64(value);
        return *this;
    }
    PayloadBuilder& text(const char* key, const std::string& value)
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
