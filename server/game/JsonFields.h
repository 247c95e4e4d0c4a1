#pragma once
// Writing reply objects member by member: keys are literals (never copied), texts are copied into
// the document's allocator. Members are read with json::getInt64 and its kin (JsonUtil.h).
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

} // namespace qarn::server
