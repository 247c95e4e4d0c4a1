/*
 * Looks members up by name in RapidJSON values and converts them, so that a wrong type ends in a
 * fallback, a null or nothing appended instead of tripping RapidJSON's type assertions. The
 * getters and array readers go through findMember, and integer reads meet in readIntegerBits, so a
 * change to either reaches all its callers. No state is shared. Returned pointers lead into the
 * caller's JSON tree and hold only while that tree is alive and unmodified.
 */
#include "network/records/JsonReaders.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace qarn::network {

const JsonValue* findMember(const JsonValue& value, const char* name)
{
    // FindMember asserts on a value that is not an object, so this test has to come first; it also
    // lets the getters take any JSON value as holder.
    if (!value.IsObject() || name == nullptr)
        return nullptr;
    auto it = value.FindMember(name);
    if (it == value.MemberEnd())
        return nullptr;
    return &it->value;
}

const JsonValue* findObject(const JsonValue& value, const char* name)
{
    const JsonValue* member = findMember(value, name);
    return member != nullptr && member->IsObject() ? member : nullptr;
}

const JsonValue* findArray(const JsonValue& value, const char* name)
{
    const JsonValue* member = findMember(value, name);
    return member != nullptr && member->IsArray() ? member : nullptr;
}

bool readIntegerBits(const JsonValue& value, int64_t* out)
{
    if (value.IsInt64()) {
        *out = value.GetInt64();
        return true;
    }
    // Reached only above the signed maximum, since IsInt64 takes the rest: 18446744073709551615
    // comes out as -1 and still counts as read.
    if (value.IsUint64()) {
        *out = static_cast<int64_t>(value.GetUint64());
        return true;
    }
    return false;
}

std::string getString(const JsonValue& value, const char* name)
{
    const JsonValue* member = findMember(value, name);
    if (member == nullptr || !member->IsString())
        return std::string();
    return std::string(member->GetString(), member->GetStringLength());
}

int64_t getInt64(const JsonValue& value, const char* name, int64_t fallback)
{
    const JsonValue* member = findMember(value, name);
    int64_t result = fallback;
    if (member == nullptr || !readIntegerBits(*member, &result))
        return fallback;
    return result;
}

bool getBool(const JsonValue& value, const char* name, bool fallback)
{
    const JsonValue* member = findMember(value, name);
    if (member == nullptr || !member->IsBool())
        return fallback;
    return member->GetBool();
}

double getDouble(const JsonValue& value, const char* name, double fallback)
{
    const JsonValue* member = findMember(value, name);
    if (member == nullptr || !member->IsNumber())
        return fallback;
    return member->GetDouble();
}

void appendIntArray(const JsonValue& value, const char* name, std::vector<int32_t>* out)
{
    if (out == nullptr)
        return;
    const JsonValue* array = findArray(value, name);
    if (array == nullptr)
        return;
    for (const auto& element : array->GetArray()) {
        int64_t bits = 0;
        // Elements that are not integers are dropped, so positions can shift, and wide ones keep
        // their low 32 bits: [1, "x", 4294967298] appends 1 and 2.
        if (readIntegerBits(element, &bits))
            out->push_back(static_cast<int32_t>(bits));
    }
}

void appendInt64Array(const JsonValue& value, const char* name, std::vector<int64_t>* out)
{
    if (out == nullptr)
        return;
    const JsonValue* array = findArray(value, name);
    if (array == nullptr)
        return;
    for (const auto& element : array->GetArray()) {
        int64_t bits = 0;
        if (readIntegerBits(element, &bits))
            out->push_back(bits);
    }
}

std::string serializeJsonValue(const JsonValue& value)
{
    rapidjson::StringBuffer buffer(nullptr, 256);
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace qarn::network
