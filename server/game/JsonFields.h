#pragma once
// Writing and reading reply objects member by member: keys are literals (never copied), texts are
// copied into the document's allocator; the readers fall back on a missing or mistyped member.
#include <rapidjson/document.h>

#include <cstdint>
#include <string>

namespace qarn::server {

class Fields {
public:
    Fields(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator)
        : _v(value)
        , _a(allocator)
    {
        if (!_v.IsObject())
            _v.SetObject();
    }
    Fields& i(const char* key, int64_t value)
    {
        _v.AddMember(rapidjson::StringRef(key), rapidjson::Value(value), _a);
        return *this;
    }
    Fields& t(const char* key, const std::string& value)
    {
        _v.AddMember(rapidjson::StringRef(key),
                     rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), _a), _a);
        return *this;
    }
    Fields& b(const char* key, bool value)
    {
        _v.AddMember(rapidjson::StringRef(key), rapidjson::Value(value), _a);
        return *this;
    }
    Fields& d(const char* key, double value)
    {
        _v.AddMember(rapidjson::StringRef(key), rapidjson::Value(value), _a);
        return *this;
    }
    // Takes the value over (it is left null).
    Fields& m(const char* key, rapidjson::Value& value)
    {
        _v.AddMember(rapidjson::StringRef(key), value, _a);
        return *this;
    }
    Fields& m(const char* key, rapidjson::Value&& value)
    {
        _v.AddMember(rapidjson::StringRef(key), value, _a);
        return *this;
    }

private:
    rapidjson::Value& _v;
    rapidjson::Document::AllocatorType& _a;
};

inline int64_t intOf(const rapidjson::Value& object, const char* key, int64_t fallback)
{
    if (!object.IsObject())
        return fallback;
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : fallback;
}

inline std::string textOf(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return {};
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString()
        ? std::string(it->value.GetString(), it->value.GetStringLength())
        : std::string();
}

inline bool flagOf(const rapidjson::Value& object, const char* key, bool fallback)
{
    if (!object.IsObject())
        return fallback;
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsBool() ? it->value.GetBool() : fallback;
}

inline double numberOf(const rapidjson::Value& object, const char* key, double fallback)
{
    if (!object.IsObject())
        return fallback;
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : fallback;
}

} // namespace qarn::server
