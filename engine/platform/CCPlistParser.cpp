/*
 * Turns property list text into a tree of Values by walking a tinyxml2 document recursively.
 * parse() checks the XML and the root element, then readValue() dispatches on the element name,
 * and the dict and array readers call back into it with a greater depth. The first problem at any
 * level stops the walk, and its reason travels up through the shared error string. The caller's
 * root is assigned only after the whole tree has been read.
 */
#include "platform/CCPlistParser.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace cocos2d {

namespace {

// Far beyond any real property list, well within the stack.
constexpr int kMaxDepth = 200;

// Treats null as empty text, which is what GetText() gives for an element such as <integer/>. The
// numeric readers then reject the empty string.
std::string trimmed(const char* text)
{
    std::string s = text ? text : "";
    const char* ws = " \t\r\n";
    const size_t first = s.find_first_not_of(ws);
    if (first == std::string::npos)
        return {};
    const size_t last = s.find_last_not_of(ws);
    return s.substr(first, last - first + 1);
}

// Declared early because the container readers and readValue call each other. All of these readers
// expect non-null out and error pointers, which parse() guarantees for error.
bool readValue(const tinyxml2::XMLElement* element, int depth, Value* out, std::string* error);

// Consumes children in pairs, a <key> followed by its value element. The key is taken as written,
// without trimming, and may be empty.
bool readDict(const tinyxml2::XMLElement* element, int depth, Value* out, std::string* error)
{
    ValueMap map;
    for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "key") != 0) {
            *error = std::string("expected <key> in <dict>, found <") + child->Name() + ">";
            return false;
        }
        const char* keyText = child->GetText();
        std::string key = keyText ? keyText : "";
        // The very next element is the value, whatever it is called. In <key>a</key><key>b</key>
        // the second <key> is read as the value of "a" and fails as an unknown element.
        auto* valueElement = child->NextSiblingElement();
        if (!valueElement) {
            *error = "key \"" + key + "\" has no value";
            return false;
        }
        Value value;
        if (!readValue(valueElement, depth + 1, &value, error))
            return false;
        // A repeated key replaces the earlier value, so the last one wins.
        map[key] = std::move(value);
        // Steps onto the value, so that the loop's own NextSiblingElement() moves on to the
        // following <key>.
        child = valueElement;
    }
    *out = Value(std::move(map));
    return true;
}

// Keeps document order. An empty <array/> skips the loop and yields an empty vector, not an error.
bool readArray(const tinyxml2::XMLElement* element, int depth, Value* out, std::string* error)
{
    ValueVector vector;
    for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        Value value;
        if (!readValue(child, depth + 1, &value, error))
            return false;
        vector.push_back(std::move(value));
    }
    *out = Value(std::move(vector));
    return true;
}

// Accepts decimal text only when all of it is consumed: "12abc" stops at 'a' and is refused. A
// value outside the int range becomes a double, so 3000000000 is kept as 3000000000.0.
bool readInteger(const std::string& text, Value* out, std::string* error)
{
    // strtoll sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE) {
        *error = "bad <integer> \"" + text + "\"";
        return false;
    }
    // Keep ints as ints; a value past 32 bits would otherwise wrap silently.
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        *out = Value(static_cast<int>(v));
    else
        *out = Value(static_cast<double>(v));
    return true;
}

bool readReal(const std::string& text, Value* out, std::string* error)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') {
        *error = "bad <real> \"" + text + "\"";
        return false;
    }
    *out = Value(v);
    return true;
}

// Picks a reader by element name, which is case sensitive. The depth test runs before any descent;
// the root has depth 0, so values down to depth 200 are accepted and depth 201 is refused.
bool readValue(const tinyxml2::XMLElement* element, int depth, Value* out, std::string* error)
{
    if (depth > kMaxDepth) {
        *error = "nested too deeply";
        return false;
    }
    const char* name = element->Name();
    if (std::strcmp(name, "dict") == 0)
        return readDict(element, depth, out, error);
    if (std::strcmp(name, "array") == 0)
        return readArray(element, depth, out, error);
    if (std::strcmp(name, "string") == 0) {
        // Strings are not trimmed, unlike numbers, because their spaces may be part of the
        // content. A missing text node becomes an empty string.
        const char* text = element->GetText();
        *out = Value(std::string(text ? text : ""));
        return true;
    }
    if (std::strcmp(name, "integer") == 0)
        return readInteger(trimmed(element->GetText()), out, error);
    if (std::strcmp(name, "real") == 0)
        return readReal(trimmed(element->GetText()), out, error);
    if (std::strcmp(name, "true") == 0) {
        *out = Value(true);
        return true;
    }
    if (std::strcmp(name, "false") == 0) {
        *out = Value(false);
        return true;
    }
    if (std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
        // Kept as their text (ISO date, base64), as the engine always has.
        std::string text = trimmed(element->GetText());
        // Base64 is often wrapped over several indented lines. Trimming handles only the ends, so
        // the inner whitespace is removed here: "AB\n  CD" becomes "ABCD".
        if (std::strcmp(name, "data") == 0) {
            std::string compact;
            for (char c : text)
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                    compact += c;
            text = compact;
        }
        *out = Value(text);
        return true;
    }
    *error = std::string("unknown element <") + name + ">";
    return false;
}

} // namespace

bool PlistParser::parse(const char* data, size_t size, Value* root, std::string* error)
{
    std::string ignored;
    // Gives the readers a string to write to even when the caller passed no error pointer.
    std::string& why = error ? *error : ignored;
    if (!data || size == 0) {
        why = "empty input";
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        why = std::string("not XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "parse error");
        return false;
    }
    const tinyxml2::XMLElement* top = doc.RootElement();
    if (!top) {
        why = "no root element";
        return false;
    }
    // The <plist> wrapper is optional, and only its first child element is read. A bare <dict> or
    // <array> at the top is accepted as well.
    const tinyxml2::XMLElement* valueElement = top;
    if (std::strcmp(top->Name(), "plist") == 0) {
        valueElement = top->FirstChildElement();
        if (!valueElement) {
            why = "empty <plist>";
            return false;
        }
    }
    if (std::strcmp(valueElement->Name(), "dict") != 0 && std::strcmp(valueElement->Name(), "array") != 0) {
        why = std::string("root must be <dict> or <array>, found <") + valueElement->Name() + ">";
        return false;
    }
    // Built in a local so that a failure deep in the tree leaves the caller's root untouched.
    Value value;
    if (!readValue(valueElement, 0, &value, &why))
        return false;
    *root = std::move(value);
    return true;
}

} // namespace cocos2d
