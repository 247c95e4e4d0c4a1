#include "assets/JsonText.h"

#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qarn::json {

namespace {

// UTF-8 is checked over the whole text as it is copied (below), not string by string in the parse.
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

// Copies `size` bytes to `out` and tells whether they are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF), in one pass, sixteen ASCII bytes at a time. JSON allows bytes
// above 0x7F only inside strings, so this refuses exactly the texts that the reader's own check of
// each string would refuse, for a fraction of its cost.
bool copyValidUtf8(const unsigned char* p, size_t size, unsigned char* out)
{
    size_t i = 0;
    while (i < size) {
        if (size - i >= 16) {
            // Stored whole even when a longer sequence starts in it: its bytes are the same.
#if defined(__SSE2__)
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), chunk);
            const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(chunk));
#else
            uint64_t words[2];
            std::memcpy(words, p + i, 16);
            std::memcpy(out + i, words, 16);
            const unsigned high = ((words[0] | words[1]) & 0x8080808080808080ull) != 0 ? 1u : 0u;
#endif
            if (high == 0) {
                i += 16;
                continue;
            }
#if defined(__SSE2__)
            i += static_cast<size_t>(__builtin_ctz(high)); // the ASCII bytes before it are copied
#endif
        }
        const unsigned c = p[i];
        if (c < 0x80) {
            out[i++] = static_cast<unsigned char>(c);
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
        for (size_t k = 0; k < length; ++k)
            out[i + k] = p[i + k];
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
    auto generator = [&](rapidjson::Document& target) {
        const size_t length = data != nullptr ? size : 0;
        auto* copy = static_cast<char*>(target.GetAllocator().Malloc(length + 1));
        if (copy == nullptr)
            return false;
        if (length != 0 && !copyValidUtf8(reinterpret_cast<const unsigned char*>(data), length,
                                          reinterpret_cast<unsigned char*>(copy)))
            return false;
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
