// The compact JSON object of a gateway payload, the one way operations write one: members in the
// order the caller gives them, no spaces, integers in decimal, texts escaped as JSON requires (zero
// bytes included), flags, null, arrays of integers, nested objects and arrays of objects.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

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
    // Starts with the base members of a signed-in request, "accountId" then "accessToken".
    static PayloadBuilder signedIn(int64_t accountId, const std::string& accessToken)
    {
        return PayloadBuilder(accountId, accessToken);
    }
    PayloadBuilder(const PayloadBuilder&) = delete;
    PayloadBuilder& operator=(const PayloadBuilder&) = delete;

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
    PayloadBuilder& flag(const char* key, bool value)
    {
        _writer.Key(key);
        _writer.Bool(value);
        return *this;
    }
    PayloadBuilder& null(const char* key)
    {
        _writer.Key(key);
        _writer.Null();
        return *this;
    }
    template <typename Integer>
    PayloadBuilder& integers(const char* key, const std::vector<Integer>& values)
    {
        static_assert(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>, "an array of integers");
        _writer.Key(key);
        _writer.StartArray();
        for (Integer value : values)
            _writer.Int64(static_cast<int64_t>(value));
        _writer.EndArray();
        return *this;
    }
    // A nested object: `members(builder)` writes its members.
    template <typename Members>
    PayloadBuilder& object(const char* key, Members members)
    {
        _writer.Key(key);
        _writer.StartObject();
        members(*this);
        _writer.EndObject();
        return *this;
    }
    // An array of objects: `each(builder, element)` writes one element's members.
    template <typename T, typename Each>
    PayloadBuilder& objects(const char* key, const std::vector<T>& elements, Each each)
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
    PayloadBuilder(int64_t accountId, const std::string& accessToken)
        : PayloadBuilder()
    {
        integer("accountId", accountId);
        text("accessToken", accessToken);
    }

    rapidjson::StringBuffer _buffer;
    rapidjson::Writer<rapidjson::StringBuffer> _writer;
};

} // namespace qarn::network
