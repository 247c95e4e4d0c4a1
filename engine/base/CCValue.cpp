/*
 * Implements a tagged value: _type names the active kind, scalars sit in the union, and text and
 * containers have members of their own. Copying goes through reset, and so do the non-const
 * container getters when the kind differs; reset empties the storage before the new kind is
 * filled, so a container pointer is set exactly when _type names it. Most numeric getters funnel
 * through asDouble, and asInt narrows its result with saturation. A getter asked for an unsuitable
 * kind answers with zero, an empty string or an empty container instead of failing.
 */
#include "base/CCValue.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace cocos2d {

const Value Value::Null;

namespace {
// The const container getters return references, so their fallbacks need static lifetime; a
// temporary would dangle.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntKeyMap;

std::string numberText(double v)
{
    std::ostringstream out;
    out.precision(7);
    out << v;
    return out.str();
}
} // namespace

Value::Value() = default;
Value::Value(unsigned char v)
    : _type(Type::BYTE)
{
    _field.byteVal = v;
}
Value::Value(int v)
    : _type(Type::INTEGER)
{
    _field.intVal = v;
}
Value::Value(unsigned int v)
    : _type(Type::UNSIGNED)
{
    _field.unsignedVal = v;
}
Value::Value(float v)
    : _type(Type::FLOAT)
{
    _field.floatVal = v;
}
Value::Value(double v)
    : _type(Type::DOUBLE)
{
    _field.doubleVal = v;
}
Value::Value(bool v)
    : _type(Type::BOOLEAN)
{
    _field.boolVal = v;
}
// A null pointer becomes an empty STRING, not NONE, so isNull() is false for it.
Value::Value(const char* v)
    : _string(v ? v : "")
    , _type(Type::STRING)
{
}
Value::Value(const std::string& v)
    : _string(v)
    , _type(Type::STRING)
{
}
Value::Value(const ValueVector& v)
    : _vector(std::make_unique<ValueVector>(v))
    , _type(Type::VECTOR)
{
}
Value::Value(ValueVector&& v)
    : _vector(std::make_unique<ValueVector>(std::move(v)))
    , _type(Type::VECTOR)
{
}
Value::Value(const ValueMap& v)
    : _map(std::make_unique<ValueMap>(v))
    , _type(Type::MAP)
{
}
Value::Value(ValueMap&& v)
    : _map(std::make_unique<ValueMap>(std::move(v)))
    , _type(Type::MAP)
{
}
Value::Value(const ValueMapIntKey& v)
    : _intKeyMap(std::make_unique<ValueMapIntKey>(v))
    , _type(Type::INT_KEY_MAP)
{
}

Value::Value(const Value& other) { copyFrom(other); }

Value::Value(Value&& other) noexcept
    : _field(other._field)
    , _string(std::move(other._string))
    , _vector(std::move(other._vector))
    , _map(std::move(other._map))
    , _intKeyMap(std::move(other._intKeyMap))
    , _type(other._type)
{
    // The container pointers have just been moved away. Were the source still tagged VECTOR, its
    // next asValueVector() would dereference null; as NONE it is an ordinary null value that can
    // be reused.
    other._type = Type::NONE;
}

Value::~Value() = default;

Value& Value::operator=(const Value& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    // Without this test a self-move would end by tagging the value NONE and lose its content.
    if (this != &other) {
        _field = other._field;
        _string = std::move(other._string);
        _vector = std::move(other._vector);
        _map = std::move(other._map);
        _intKeyMap = std::move(other._intKeyMap);
        _type = other._type;
        other._type = Type::NONE;
    }
    return *this;
}

// Drops whatever was held and sets the new tag. For the three container kinds the matching pointer
// is still null afterwards, so the caller must allocate it before anything reads the value.
void Value::reset(Type type)
{
    _string.clear();
    _vector.reset();
    _map.reset();
    _intKeyMap.reset();
    _field = {};
    _type = type;
}

// Makes a deep copy: each container is cloned, and its elements are copied through this same path,
// so later edits to one tree do not show in the other.
void Value::copyFrom(const Value& other)
{
    reset(other._type);
    _field = other._field;
    _string = other._string;
    if (other._vector)
        _vector = std::make_unique<ValueVector>(*other._vector);
    if (other._map)
        _map = std::make_unique<ValueMap>(*other._map);
    if (other._intKeyMap)
        _intKeyMap = std::make_unique<ValueMapIntKey>(*other._intKeyMap);
}

bool Value::operator==(const Value& other) const
{
    // Kinds are not converted for comparison: Value(1) and Value(1.0) are unequal.
    if (_type != other._type)
        return false;
    switch (_type) {
    case Type::NONE: return true;
    case Type::BYTE: return _field.byteVal == other._field.byteVal;
    case Type::INTEGER: return _field.intVal == other._field.intVal;
    case Type::UNSIGNED: return _field.unsignedVal == other._field.unsignedVal;
    // The tolerance is absolute, not relative to the size of the numbers: 0.5f and 0.5000005f
    // count as equal, while large floats must match exactly because neighbouring values lie
    // further apart than 1e-6.
    case Type::FLOAT: return std::fabs(_field.floatVal - other._field.floatVal) <= 1e-6f;
    case Type::DOUBLE: return std::fabs(_field.doubleVal - other._field.doubleVal) <= 1e-12;
    case Type::BOOLEAN: return _field.boolVal == other._field.boolVal;
    case Type::STRING: return _string == other._string;
    // Dereferencing is valid since the tag implies a non-null pointer; elements are compared
    // recursively with this operator.
    case Type::VECTOR: return *_vector == *other._vector;
    case Type::MAP: return *_map == *other._map;
    case Type::INT_KEY_MAP: return *_intKeyMap == *other._intKeyMap;
    }
    return false;
}

double Value::asDouble() const
{
    switch (_type) {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return _field.intVal;
    case Type::UNSIGNED: return _field.unsignedVal;
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return _field.doubleVal;
    case Type::BOOLEAN: return _field.boolVal ? 1.0 : 0.0;
    // atof reads the leading number and ignores the rest: "12.5px" gives 12.5, and text without a
    // number gives 0.
    case Type::STRING: return std::atof(_string.c_str());
    default: return 0.0;
    }
}

namespace {
// Outside data can hold any number: beyond int it ends at int's limits, as casting it would be
// undefined.
int saturatedInt(double value)
{
    // NaN fails both comparisons below and would otherwise reach the cast.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
} // namespace

// Integers are returned directly, and an UNSIGNED wraps rather than saturates, so 4294967295 reads
// as -1. Floating kinds lose their fraction toward zero and stop at the limits: -2.9 gives -2 and
// 3e9 gives 2147483647.
int Value::asInt() const
{
    switch (_type) {
    case Type::INTEGER: return _field.intVal;
    case Type::UNSIGNED: return static_cast<int>(_field.unsignedVal);
    // Text is parsed as a decimal integer, so parsing stops at the first other character: "12.7"
    // gives 12 and "1e3" gives 1, although asDouble reads the latter as 1000.
    case Type::STRING: return saturatedInt(static_cast<double>(std::strtoll(_string.c_str(), nullptr, 10)));
    default: return saturatedInt(asDouble());
    }
}

// Keeps the low eight bits, so 300 becomes 44 and -1 becomes 255.
unsigned char Value::asByte() const { return static_cast<unsigned char>(asInt()); }

unsigned int Value::asUnsignedInt() const
{
    switch (_type) {
    case Type::UNSIGNED: return _field.unsignedVal;
    case Type::STRING: return static_cast<unsigned int>(std::strtoul(_string.c_str(), nullptr, 10));
    // Goes through asInt, so a negative number wraps: -1 becomes 4294967295.
    default: return static_cast<unsigned int>(asInt());
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const
{
    switch (_type) {
    case Type::BOOLEAN: return _field.boolVal;
    // Text is matched exactly, not parsed: "False" and "0.0" both count as true.
    case Type::STRING: return !(_string.empty() || _string == "0" || _string == "false");
    default: return asDouble() != 0.0;
    }
}

std::string Value::asString() const
{
    switch (_type) {
    case Type::STRING: return _string;
    case Type::BYTE: return std::to_string(_field.byteVal);
    case Type::INTEGER: return std::to_string(_field.intVal);
    case Type::UNSIGNED: return std::to_string(_field.unsignedVal);
    case Type::FLOAT: return numberText(_field.floatVal);
    case Type::DOUBLE: return numberText(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
    // NONE and the containers have no plain text form; getDescription covers them.
    default: return "";
    }
}

// Asking a value of another kind for a mutable vector turns it into an empty one and discards the
// old content. The map getters below do the same for their kinds.
ValueVector& Value::asValueVector()
{
    if (_type != Type::VECTOR) {
        reset(Type::VECTOR);
        _vector = std::make_unique<ValueVector>();
    }
    return *_vector;
}

// Leaves the value unchanged: a different kind yields the shared empty vector.
const ValueVector& Value::asValueVector() const { return _vector ? *_vector : kEmptyVector; }

ValueMap& Value::asValueMap()
{
    if (_type != Type::MAP) {
        reset(Type::MAP);
        _map = std::make_unique<ValueMap>();
    }
    return *_map;
}

const ValueMap& Value::asValueMap() const { return _map ? *_map : kEmptyMap; }

ValueMapIntKey& Value::asIntKeyMap()
{
    if (_type != Type::INT_KEY_MAP) {
        reset(Type::INT_KEY_MAP);
        _intKeyMap = std::make_unique<ValueMapIntKey>();
    }
    return *_intKeyMap;
}

const ValueMapIntKey& Value::asIntKeyMap() const { return _intKeyMap ? *_intKeyMap : kEmptyIntKeyMap; }

// Renders containers recursively and leaves scalars to asString. A vector of 1, a null value and a
// map from a to 2 gives [1, null, {a: 2}]. Strings are not quoted, and map entries come in
// unordered_map's unspecified order.
std::string Value::getDescription() const
{
    switch (_type) {
    case Type::NONE: return "null";
    case Type::VECTOR: {
        std::string out = "[";
        for (size_t i = 0; i < _vector->size(); ++i)
            out += (i ? ", " : "") + (*_vector)[i].getDescription();
        return out + "]";
    }
    case Type::MAP:
    case Type::INT_KEY_MAP: {
        std::string out = "{";
        bool first = true;
        // At most one of the two map pointers is set, so only one of these loops contributes
        // entries.
        if (_map)
            for (const auto& [k, v] : *_map) {
                out += (first ? "" : ", ") + k + ": " + v.getDescription();
                first = false;
            }
        if (_intKeyMap)
            for (const auto& [k, v] : *_intKeyMap) {
                out += (first ? "" : ", ") + std::to_string(k) + ": " + v.getDescription();
                first = false;
            }
        return out + "}";
    }
    default: return asString();
    }
}

} // namespace cocos2d
