// Tolerant member readers shared by every wire record reader, and the compact payload writer.
// A member that is missing, null or of another JSON type yields the caller's fallback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace qarn::network {

using JsonValue = rapidjson::Value;

std::string getString(const JsonValue& value, const char* name);
int64_t getInt64(const JsonValue& value, const char* name, int64_t fallback);
bool getBool(const JsonValue& value, const char* name, bool fallback);
double getDouble(const JsonValue& value, const char* name, double fallback);
void appendIntArray(const JsonValue& value, const char* name, std::vector<int32_t>* out);
void appendInt64Array(const JsonValue& value, const char* name, std::vector<int64_t>* out);
std::string serializeJsonValue(const JsonValue& value);

// Narrowing helper: wire integers land in 32-bit fields by their low 32 bits.
inline int32_t getInt32(const JsonValue& value, const char* name, int32_t fallback)
{
    return static_cast<int32_t>(getInt64(value, name, static_cast<int64_t>(fallback)));
}

// The named member when the holder is an object that has it, else null. With duplicate names, the
// first one.
const JsonValue* findMember(const JsonValue& value, const char* name);

// While it lives, member lookups in `object` on this thread go through a hash index of its names
// instead of a scan of every member; readers of large records open one for each object they read
// many members of (most of them optional, so a scan would mostly end in a miss). Lookups give what
// a scan gives. Scopes nest; each covers its own object only.
class MemberLookup {
public:
    explicit MemberLookup(const JsonValue& object);
    ~MemberLookup();
    MemberLookup(const MemberLookup&) = delete;
    MemberLookup& operator=(const MemberLookup&) = delete;

    const JsonValue* find(const char* name) const;
    const JsonValue* object() const { return _object; }
    const MemberLookup* previous() const { return _previous; }

private:
    static constexpr size_t kInlineSlots = 128;

    const JsonValue* _object = nullptr; // null when the object is too small or too large to index
    const MemberLookup* _previous = nullptr;
    size_t _mask = 0;
    uint16_t _inline[kInlineSlots] = {}; // member index + 1, 0 for an empty slot
    std::vector<uint16_t> _heap;
    uint16_t* _slots = nullptr;
};
const JsonValue* findObject(const JsonValue& value, const char* name);
const JsonValue* findArray(const JsonValue& value, const char* name);

// A JSON integer (no fraction or exponent) read as signed 64 bits, unsigned ones by their bits.
bool readIntegerBits(const JsonValue& value, int64_t* out);

} // namespace qarn::network
