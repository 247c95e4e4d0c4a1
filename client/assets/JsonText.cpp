#include "assets/JsonText.h"

#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <cstdint>
#include <cstring>

namespace qarn::json {

namespace {

// UTF-8 is checked over the whole text before the parse (below), not string by string inside it.
// The parse runs in place over a copy that the document's pool owns, so strings and names point
// into it instead of being copied one by one. The reader's recursive parse is the faster one; its
// depth is bounded by the handler, which stops it before it goes a level past the limit.
constexpr unsigned kFlags = rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseInsituFlag;

// Passes the reader's events to the document and stops the parse past the depth limit.
class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(rapidjson::Document& document)
        : _document(document)
    {
    }

    bool Null() { return _document.Null(); }
    bool Bool(bool b) { return _document.Bool(b); }
    bool Int(int i) { return _document.Int(i); }
    bool Uint(unsigned u) { return _document.Uint(u); }
    bool Int64(int64_t i) { return _document.Int64(i); }
    bool Uint64(uint64_t u) { return _document.Uint64(u); }
    bool Double(double d) { return _document.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy)
    {
        return _document.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy)
    {
        return _document.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return _document.Key(text, length, copy); }
    bool StartObject() { return enter() && _document.StartObject(); }
    bool EndObject(rapidjson::SizeType count)
    {
        --_depth;
        return _document.EndObject(count);
    }
    bool StartArray() { return enter() && _document.StartArray(); }
    bool EndArray(rapidjson::SizeType count)
    {
        --_depth;
        return _document.EndArray(count);
    }

private:
    bool enter() { return ++_depth <= kMaxJsonDepth; }

    rapidjson::Document& _document;
    size_t _depth = 0;
};

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF), eight ASCII bytes at
// a time. JSON allows bytes above 0x7F only inside strings, so this refuses exactly the texts that
// the reader's own check of each string would refuse, for a fraction of its cost.
bool validUtf8(const unsigned char* p, size_t size)
{
    size_t i = 0;
    while (i < size) {
        if (size - i >= 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned low = 0x80, high = 0xBF; // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (size - i < length || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (size_t k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

} // namespace

bool parseText(const char* data, size_t size, rapidjson::Document* document)
{
    if (document == nullptr)
        return false;
    bool parsed = false;
    if (data != nullptr && !validUtf8(reinterpret_cast<const unsigned char*>(data), size)) {
        document->SetNull();
        return false;
    }
    auto generator = [&](rapidjson::Document& target) {
        const size_t length = data != nullptr ? size : 0;
        auto* copy = static_cast<char*>(target.GetAllocator().Malloc(length + 1));
        if (copy == nullptr)
            return false;
        if (length != 0)
            std::memcpy(copy, data, length);
        copy[length] = '\0';
        rapidjson::InsituStringStream stream(copy);
        DepthLimitedHandler handler(target);
        rapidjson::Reader reader;
        if (reader.Parse<kFlags>(stream, handler).IsError())
            return false;
        // The reader stopped after the value; a zero byte there would read as the end of input.
        size_t at = stream.Tell();
        while (at < length && isJsonSpace(data[at]))
            ++at;
        parsed = at == length;
        return parsed;
    };
    document->Populate(generator);
    if (!parsed)
        document->SetNull();
    return parsed;
}

} // namespace qarn::json
