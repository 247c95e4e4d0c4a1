// The member getters every JSON reader of the client shares. A member that is missing, null or of
// another JSON type yields the caller's fallback (or null / false), and so does a holder that is
// not an object.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace qarn::json {

using Value = rapidjson::Value;

// The named member when the holder is an object that has it, else null. With duplicate names, the
// first one.
const Value* findMember(const Value& value, const char* name);

// While it lives, member lookups in `object` on this thread go through a hash index of its names
// instead of a scan of every member; readers of large records open one for each object they read
// many members of (most of them optional, so a scan would mostly end in a miss). Lookups give what
// a scan gives. Scopes nest; each covers its own object only.
class MemberLookup {
public:
    explicit MemberLookup(const Value& object);
    ~MemberLookup();
    MemberLookup(const MemberLookup&) = delete;
    MemberLookup& operator=(const MemberLookup&) = delete;

    const Value* find(const char* name) const;
    const Value* object() const { return _object; }
    const MemberLookup* previous() const { return _previous; }

private:
    static constexpr size_t kInlineSlots = 128;

    const Value* _object = nullptr; // null when the object is too small or too large to index
    const MemberLookup* _previous = nullptr;
    size_t _mask = 0;
    uint16_t _inline[kInlineSlots] = {}; // member index + 1, 0 for an empty slot
    std::vector<uint16_t> _heap;
    uint16_t* _slots = nullptr;
};
// The names a reader asks of many objects alike (the items of a bag), found in one walk over each
// object's members instead of one lookup per name, most of which would miss. A reader keeps one
// table for its names and numbers them in that order.
class MemberTable {
public:
    explicit MemberTable(std::initializer_list<const char*> names);
    MemberTable(const MemberTable&) = delete;
    MemberTable& operator=(const MemberTable&) = delete;

    size_t size() const { return _names.size(); }
    // `found[k]` (size() entries) becomes the first member named names[k], or null: what findMember
    // gives for each name. Nothing is found in a holder that is not an object.
    void collect(const Value& object, const Value** found) const;

private:
    struct Name {
        const char* text;
        size_t length;
    };
    std::vector<Name> _names;
    std::vector<uint16_t> _slots; // name index + 1, 0 for an empty slot
    size_t _mask = 0;
};

// The same, only when the member is of that kind.
const Value* findObject(const Value& value, const char* name);
const Value* findArray(const Value& value, const char* name);
const Value* findString(const Value& value, const char* name);
// A JSON integer in the signed 32-bit range.
const Value* findInt32(const Value& value, const char* name);

// The bytes of a string value, embedded zeros included.
std::string textOf(const Value& stringValue);

// A JSON integer (no fraction or exponent) read as signed 64 bits, unsigned ones by their bits.
bool readIntegerBits(const Value& value, int64_t* out);
// The member when it is a JSON integer of that range; `out` is untouched otherwise.
bool readUint64(const Value& value, const char* name, uint64_t* out);
bool readInt64(const Value& value, const char* name, int64_t* out);
// The member when it is a JSON number of any kind, as a double; `out` is untouched otherwise.
bool readDouble(const Value& value, const char* name, double* out);
// A JSON integer that fits signed or unsigned 32 bits, stored as the same bits.
bool readInt32Bits(const Value& value, const char* name, int32_t* out);

std::string getString(const Value& value, const char* name);
int64_t getInt64(const Value& value, const char* name, int64_t fallback);
bool getBool(const Value& value, const char* name, bool fallback);
double getDouble(const Value& value, const char* name, double fallback);
// The same readings of a member already found (null: missing).
std::string getString(const Value* member);
int64_t getInt64(const Value* member, int64_t fallback);
bool getBool(const Value* member, bool fallback);
double getDouble(const Value* member, double fallback);
inline int32_t getInt32(const Value* member, int32_t fallback)
{
    return static_cast<int32_t>(getInt64(member, static_cast<int64_t>(fallback)));
}

// Narrowing helper: wire integers land in 32-bit fields by their low 32 bits.
inline int32_t getInt32(const Value& value, const char* name, int32_t fallback)
{
    return static_cast<int32_t>(getInt64(value, name, static_cast<int64_t>(fallback)));
}

// Appends the integer elements of the array member (low 32 bits for the first), skipping others.
void appendIntArray(const Value& value, const char* name, std::vector<int32_t>* out);
// The same of an array member already found (null or not an array: nothing).
void appendIntArray(const Value* array, std::vector<int32_t>* out);
void appendInt64Array(const Value& value, const char* name, std::vector<int64_t>* out);

// The value as compact JSON text.
std::string serializeJsonValue(const Value& value);

} // namespace qarn::json
