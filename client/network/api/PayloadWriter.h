// A compact JSON payload written key by key, in the order the operation lists them: integers in
// decimal, texts as escaped JSON strings, no spaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace qarn::network {

class PayloadWriter {
public:
    PayloadWriter()
        : _writer(_buffer)
    {
        _writer.StartObject();
    }
    PayloadWriter(const PayloadWriter&) = delete;
    PayloadWriter& operator=(const PayloadWriter&) = delete;

    PayloadWriter& integer(const char* key, int64_t value)
    {
        _writer.Key(key);
        _writer.Int64(value);
        return *this;
    }
    PayloadWriter& text(const char* key, const std::string& value)
    {
        _writer.Key(key);
        _writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
        return *this;
    }
    PayloadWriter& null(const char* key)
    {
        _writer.Key(key);
        _writer.Null();
        return *this;
    }
    PayloadWriter& integers(const char* key, const std::vector<int64_t>& values)
    {
        _writer.Key(key);
        _writer.StartArray();
        for (int64_t value : values)
            _writer.Int64(value);
        _writer.EndArray();
        return *this;
    }
    // An array of objects: `each(writer, element)` writes one element's members.
    template <typename T, typename Each>
    PayloadWriter& objects(const char* key, const std::vector<T>& elements, Each each)
    {
        _writer.Key(key);
        _writer.StartArray();
        for (const T& element : elements) {
            _writer.StartObject();
            each(*this, element);
            _writer.EndObject();
        }
        _writer.EndArray();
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
