#include "JsonUtil.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace qarn::server::json {

bool parse(const std::string& text, rapidjson::Document& out)
{
    out.Parse(text.data(), text.size());
    if (out.HasParseError()) {
        out.SetObject();
        return false;
    }
    return true;
}

std::string write(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

namespace {
// The member `key` of `object`, or null when `object` is not an object or has no such member.
const rapidjson::Value* memberOf(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}
} // namespace

std::optional<std::string> getString(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* v = memberOf(object, key);
    if (!v || !v->IsString())
        return std::nullopt;
    return std::string(v->GetString(), v->GetStringLength());
}

std::optional<int64_t> getInt64(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* v = memberOf(object, key);
    if (!v || !v->IsInt64())
        return std::nullopt;
    return v->GetInt64();
}

std::optional<bool> getBool(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* v = memberOf(object, key);
    if (!v || !v->IsBool())
        return std::nullopt;
    return v->GetBool();
}

std::optional<double> getDouble(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* v = memberOf(object, key);
    if (!v || !v->IsNumber())
        return std::nullopt;
    return v->GetDouble();
}

std::string errorBody(const std::string& code, const std::string& message)
{
    rapidjson::Document doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    doc.AddMember("code", rapidjson::Value(code.c_str(), a), a);
    if (!message.empty())
        doc.AddMember("message", rapidjson::Value(message.c_str(), a), a);
    return write(doc);
}

} // namespace qarn::server::json
