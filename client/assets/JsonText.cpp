#include "assets/JsonText.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstdint>
#include <cstring>

namespace qarn::json {

namespace {

// UTF-8 is checked over the whole text before the parse (below), not string by string inside it.
constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag;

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
        rapidjson::MemoryStream stream(data != nullptr ? data : "", data != nullptr ? size : 0);
        DepthLimitedHandler handler(target);
        rapidjson::Reader reader;
        if (reader.Parse<kFlags>(stream, handler).IsError())
            return false;
        // The reader stopped after the value; a zero byte there would read as the end of input.
        size_t at = stream.Tell();
        while (at < size && isJsonSpace(data[at]))
            ++at;
        parsed = at == size;
        return parsed;
    };
    document->Populate(generator);
    if (!parsed)
        document->SetNull();
    return parsed;
}

} // namespace qarn::json
