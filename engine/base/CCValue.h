/*
 * Declares a value that can hold nothing, a scalar, a string or a container of further values,
 * which lets it represent a whole nested document. The tag decides which storage is meaningful,
 * and the as... getters convert from it on request. Const container getters only look, while their
 * non-const overloads may change the kind of the value.
 */
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

// A dynamically typed value, as read from plists and the like. Conversions between scalar kinds
// and strings follow the usual cocos2d-x rules (numbers parse from text, "true" is true).
class Value {
public:
    enum class Type { NONE, BYTE, INTEGER, UNSIGNED, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

    static const Value Null;

    Value();
    // The constructors are explicit, so a plain number or string never turns into a Value
    // unnoticed.
    explicit Value(unsigned char v);
    explicit Value(int v);
    explicit Value(unsigned int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    // Without this overload a string literal would pick the bool constructor, as a pointer
    // converts to bool before std::string is considered.
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueMapIntKey& v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    unsigned char asByte() const;
    int asInt() const;
    unsigned int asUnsignedInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    bool isNull() const { return _type == Type::NONE; }
    Type getType() const { return _type; }
    std::string getDescription() const;

private:
    void reset(Type type);
    void copyFrom(const Value& other);

    // Only the member that matches _type may be read; string and container kinds leave the union
    // unused.
    union {
        unsigned char byteVal;
        int intVal;
        unsigned int unsignedVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
    } _field{};
    std::string _string;
    // Containers are held by pointer because Value is still incomplete here, and
    // std::unordered_map does not promise to accept an incomplete element type.
    std::unique_ptr<ValueVector> _vector;
    std::unique_ptr<ValueMap> _map;
    std::unique_ptr<ValueMapIntKey> _intKeyMap;
    Type _type = Type::NONE;
};

} // namespace cocos2d
