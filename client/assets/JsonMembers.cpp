/*
 * Finds members of RapidJSON objects by name and converts them, answering an absent or wrongly
 * typed member with null, false, a fallback or nothing appended. The readers go through
 * findMember, which uses a hash index when a MemberLookup for that very object is open on this
 * thread and scans otherwise. MemberTable works the other way round: it hashes a fixed list of
 * names once and sorts an object's members into it in one pass. All routes pick the first of equal
 * names, so they agree.
 */
#include "assets/JsonMembers.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstring>

namespace qarn::json {

namespace {

// The innermost lookup scope of this thread.
thread_local const MemberLookup* t_lookup = nullptr;

// Objects smaller than this are scanned: the index would cost more than it saves.
constexpr rapidjson::SizeType kIndexedMembers = 8;
// Slots hold a member's position plus one in 16 bits, zero meaning empty; this limit keeps every
// position within that range.
constexpr rapidjson::SizeType kMaxIndexedMembers = 32767;

// Length and three of the characters: enough to tell apart the names records use, and cheap.
size_t nameHash(const char* name, size_t length)
{
    // Without this the last character would be read from before the name.
    if (length == 0)
        return 0;
    const auto c = [name](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(name[i])); };
    // In very short names the three positions coincide. That is harmless, as the hash only chooses
    // where probing starts and the names themselves are compared afterwards.
    return (length * 0x9E3779B1u) ^ (c(0) << 3) ^ (c(length / 2) << 11) ^ (c(length - 1) << 19);
}

template <typename Word>
bool sameWord(const char* a, const char* b)
{
    Word x, y;
    // Copied because a name may start at any address, where reading a word through a cast pointer
    // would be undefined.
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y;
}

// Equal bytes of two names of one length, compared inline by two overlapping words: names are short,
// and a call into the library's memcmp for each member cost more than the comparison.
inline bool sameBytes(const char* a, const char* b, size_t length)
{
    if (length >= 8) {
        // The loop leaves the last 9 to 16 bytes to the two words below. For length 20 it compares
        // bytes 0-7, then `last` is 4 and the words cover 4-11 and 12-19. For length 11 the loop
        // does not run, and the words cover 0-7 and 3-10.
        for (size_t at = 0; at + 16 < length; at += 8)
            if (!sameWord<uint64_t>(a + at, b + at))
                return false;
        const size_t last = length > 16 ? length - 16 : 0;
        return sameWord<uint64_t>(a + last, b + last) && sameWord<uint64_t>(a + length - 8, b + length - 8);
    }
    // Length 6 compares bytes 0-3 and 2-5; the two-byte case below does the same for 2 and 3.
    if (length >= 4)
        return sameWord<uint32_t>(a, b) && sameWord<uint32_t>(a + length - 4, b + length - 4);
    if (length >= 2)
        return sameWord<uint16_t>(a, b) && sameWord<uint16_t>(a + length - 2, b + length - 2);
    return length == 0 || a[0] == b[0];
}

bool sameName(const Value& key, const char* name, size_t length)
{
    return key.GetStringLength() == length && sameBytes(key.GetString(), name, length);
}

} // namespace

// Joins this thread's chain of scopes even when the object is not indexed, because the destructor
// always unlinks. The object must stay in place and unchanged while the scope lives: the index
// stores member positions, and findMember recognises the object by its address.
MemberLookup::MemberLookup(const Value& object)
    : _previous(t_lookup)
{
    t_lookup = this;
    if (!object.IsObject() || object.MemberCount() < kIndexedMembers || object.MemberCount() > kMaxIndexedMembers)
        return;
    const size_t count = object.MemberCount();
    size_t capacity = 16;
    // At least two slots per member, so an empty one always remains to end a probe, and a power of
    // two, so that a mask can wrap the position. 20 members give 64 slots.
    while (capacity < 2 * count)
        capacity *= 2;
    if (capacity <= kInlineSlots) {
        _slots = _inline;
    } else {
        _heap.assign(capacity, 0);
        _slots = _heap.data();
    }
    _mask = capacity - 1;
    const auto members = object.MemberBegin();
    for (size_t i = 0; i < count; ++i) {
        const Value& key = members[static_cast<rapidjson::SizeType>(i)].name;
        const size_t length = key.GetStringLength();
        const char* text = key.GetString();
        size_t slot = nameHash(text, length) & _mask;
        bool duplicate = false;
        // When a duplicate ends the loop, the slot has already moved on; that does not matter, as
        // nothing is stored then.
        while (_slots[slot] != 0 && !duplicate) {
            duplicate = sameName(members[_slots[slot] - 1].name, text, length);
            slot = (slot + 1) & _mask;
        }
        if (!duplicate) // the first of equal names is the one a scan finds
            _slots[slot] = static_cast<uint16_t>(i + 1);
    }
    _object = &object;
}

// Scopes must end in reverse order on the thread that opened them, as local variables do, or the
// chain would lead to a dead one.
MemberLookup::~MemberLookup() { t_lookup = _previous; }

// Uses _object without a test: findMember calls this only when _object is the object being asked
// about.
const Value* MemberLookup::find(const char* name) const
{
    const size_t length = std::strlen(name);
    const auto members = _object->MemberBegin();
    for (size_t slot = nameHash(name, length) & _mask; _slots[slot] != 0; slot = (slot + 1) & _mask) {
        const auto& member = members[_slots[slot] - 1];
        if (sameName(member.name, name, length))
            return &member.value;
    }
    return nullptr;
}

// Keeps the pointers, not copies, so the names must outlive the table, as literals do. A name's
// place in the list is its index in collect's result.
MemberTable::MemberTable(std::initializer_list<const char*> names)
{
    _names.reserve(names.size());
    size_t capacity = 16;
    // Four slots per name keep probes short for members the table does not know, which run on to
    // an empty slot. 10 names give 64 slots.
    while (capacity < 4 * names.size())
        capacity *= 2;
    _slots.assign(capacity, 0);
    _mask = capacity - 1;
    for (const char* text : names) {
        const Name name{text, std::strlen(text)};
        size_t slot = nameHash(name.text, name.length) & _mask;
        while (_slots[slot] != 0)
            slot = (slot + 1) & _mask;
        _names.push_back(name);
        _slots[slot] = static_cast<uint16_t>(_names.size());
    }
}

// `found` must have room for one pointer per name. All are cleared first, so a value that is no
// object yields only nulls. The results point into `object` and last no longer than its members
// do.
void MemberTable::collect(const Value& object, const Value** found) const
{
    std::fill(found, found + _names.size(), nullptr);
    if (!object.IsObject())
        return;
    for (const auto& member : object.GetObject()) {
        const size_t length = member.name.GetStringLength();
        const char* text = member.name.GetString();
        for (size_t slot = nameHash(text, length) & _mask; _slots[slot] != 0; slot = (slot + 1) & _mask) {
            const size_t index = _slots[slot] - 1;
            const Name& name = _names[index];
            if (name.length == length && sameBytes(name.text, text, length)) {
                if (found[index] == nullptr) // the first of equal names, as a scan finds it
                    found[index] = &member.value;
                break;
            }
        }
    }
}

const Value* findMember(const Value& value, const char* name)
{
    if (!value.IsObject() || name == nullptr)
        return nullptr;
    // Searches outward from the innermost scope, so an outer object stays indexed while a nested
    // one is read. A copy of an indexed object has another address and is scanned.
    for (const MemberLookup* lookup = t_lookup; lookup != nullptr; lookup = lookup->previous())
        if (lookup->object() == &value)
            return lookup->find(name);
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

// The value must be a string. Its stored length is used, so text with embedded zeros is kept
// whole.
std::string textOf(const Value& stringValue)
{
    return std::string(stringValue.GetString(), stringValue.GetStringLength());
}

// Accepts integers of the signed or unsigned 64-bit range and keeps the bits: 18446744073709551615
// becomes -1. A number stored as a double, such as 1.0, is refused, and `out` is then left alone.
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

// Refuses values above the signed maximum, where getInt64 would wrap them to negative ones.
bool readInt64(const Value& value, const char* name, int64_t* out)
{
    const Value* member = findMember(value, name);
    if (member == nullptr || !member->IsInt64())
        return false;
    *out = member->GetInt64();
    return true;
}

bool readDouble(const Value& value, const char* name, double* out)
{
    const Value* member = findMember(value, name);
    if (member == nullptr || !member->IsNumber())
        return false;
    *out = member->GetDouble();
    return true;
}

// Keeps the bits of unsigned 32-bit values, so 4294967295 becomes -1, while 4294967296 does not
// fit and is refused.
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

std::string getString(const Value* member)
{
    return member != nullptr && member->IsString() ? textOf(*member) : std::string();
}

int64_t getInt64(const Value* member, int64_t fallback)
{
    int64_t result = fallback;
    if (member == nullptr || !readIntegerBits(*member, &result))
        return fallback;
    return result;
}

bool getBool(const Value* member, bool fallback)
{
    if (member == nullptr || !member->IsBool())
        return fallback;
    return member->GetBool();
}

double getDouble(const Value* member, double fallback)
{
    if (member == nullptr || !member->IsNumber())
        return fallback;
    return member->GetDouble();
}

std::string getString(const Value& value, const char* name) { return getString(findMember(value, name)); }

int64_t getInt64(const Value& value, const char* name, int64_t fallback)
{
    return getInt64(findMember(value, name), fallback);
}

bool getBool(const Value& value, const char* name, bool fallback) { return getBool(findMember(value, name), fallback); }

double getDouble(const Value& value, const char* name, double fallback)
{
    return getDouble(findMember(value, name), fallback);
}

void appendIntArray(const Value& value, const char* name, std::vector<int32_t>* out)
{
    appendIntArray(findArray(value, name), out);
}

// Adds to what `out` already holds. Elements that are not integers are skipped, so positions can
// differ from the source array, and wider values keep their low 32 bits: 4294967297 becomes 1.
void appendIntArray(const Value* array, std::vector<int32_t>* out)
{
    if (out == nullptr || array == nullptr || !array->IsArray())
        return;
    out->reserve(out->size() + array->Size());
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
    out->reserve(out->size() + array->Size());
    for (const auto& element : array->GetArray()) {
        int64_t bits = 0;
        if (readIntegerBits(element, &bits))
            out->push_back(bits);
    }
}

std::string serializeJsonValue(const Value& value)
{
    // 256 is only the starting capacity; the buffer grows as the writer needs.
    rapidjson::StringBuffer buffer(nullptr, 256);
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace qarn::json
