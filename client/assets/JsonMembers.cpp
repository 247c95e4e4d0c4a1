#include "assets/JsonMembers.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace qarn::json {

const Value* findMember(const Value& value, const char* name)
{
    if (!value.IsObject() || name == nullptr)
        return nullptr;
    auto it = value.FindMember(name);
    if (it == value.MemberEnd())
        return nullptr;
    return &it->value;
}

const Value* findObject(const Value& value, const char* name)
{
    const Value* member = findMember(value, name);
    return member != nullptr && member->IsObject() ? member : nullptr;
}

const Value* findArray(const Value& value, const char* name)
{
    const Value* member = findMember(value, name);
    return member != nullptr && member->IsArray() ? member : nullptr;
}

const Value* findString(const Value& value, const char* name)
{
    const Value* member = findMember(value, name);
    return member != nullptr && member->IsString() ? member : nullptr;
}

const Value* findInt32(const Value& value, const char* name)
{
    const Value* member = findMember(value, name);
    return member != nullptr && member->IsInt() ? member : nullptr;
}

std::string textOf(const Value& stringValue)
{
    return std::string(stringValue.GetString(), stringValue.GetStringLength());
}

bool readIntegerBits(const Value& value, int64_t* out)
{
    if (value.IsInt64()) {
        *out = value.GetInt64();
        return true;
    }
    if (value.IsUint64()) {
        *out = static_cast<int64_t>(value.GetUint64());
        return true;
    }
    return false;
}

bool readUint64(const Value& value, const char* name, uint64_t* out)
{
    const Value* member = findMember(value, name);
    if (member == nullptr || !member->IsUint64())
        return false;
    *out = member->GetUint64();
    return true;
}

bool readInt64(const Value& value, const char* name, int64_t* out)
{
    const Value* member = findMember(value, name);
    if (member == nullptr || !member->IsInt64())
        return false;
    *out = member->GetInt64();
    return true;
}

bool readInt32Bits(const Value& value, const char* name, int32_t* out)
{
    const Value* member = findMember(value, name);
    if (member == nullptr)
        return false;
    if (member->IsInt()) {
        *out = member->GetInt();
        return true;
    }
    if (member->IsUint()) {
        *out = static_cast<int32_t>(member->GetUint());
        return true;
    }
    return false;
}

std::string getString(const Value& value, const char* name)
{
    const Value* member = findString(value, name);
    return member != nullptr ? textOf(*member) : std::string();
}

int64_t getInt64(const Value& value, const char* name, int64_t fallback)
{
    const Value* member = findMember(value, name);
    int64_t result = fallback;
    if (member == nullptr || !readIntegerBits(*member, &result))
        return fallback;
    return result;
}

bool getBool(const Value& value, const char* name, bool fallback)
{
    const Value* member = findMember(value, name);
    if (member == nullptr || !member->IsBool())
        return fallback;
    return member->GetBool();
}

double getDouble(const Value& value, const char* name, double fallback)
{
    const Value* member = findMember(value, name);
    if (member == nullptr || !member->IsNumber())
        return fallback;
    return member->GetDouble();
}

void appendIntArray(const Value& value, const char* name, std::vector<int32_t>* out)
{
    if (out == nullptr)
        return;
    const Value* array = findArray(value, name);
    if (array == nullptr)
        return;
    for (const auto& element : array->GetArray()) {
        int64_t bits = 0;
        if (readIntegerBits(element, &bits))
            out->push_back(static_cast<int32_t>(bits));
    }
}

void appendInt64Array(const Value& value, const char* name, std::vector<int64_t>* out)
{
    if (out == nullptr)
        return;
    const Value* array = findArray(value, name);
    if (array == nullptr)
        return;
    for (const auto& element : array->GetArray()) {
        int64_t bits = 0;
        if (readIntegerBits(element, &bits))
            out->push_back(bits);
    }
}

std::string serializeJsonValue(const Value& value)
{
    rapidjson::StringBuffer buffer(nullptr, 256);
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace qarn::json
