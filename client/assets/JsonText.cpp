#include "assets/JsonText.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace qarn::json {

namespace {

constexpr unsigned kFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseStopWhenDoneFlag;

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

} // namespace

bool parseText(const char* data, size_t size, rapidjson::Document* document)
{
    if (document == nullptr)
        return false;
    bool parsed = false;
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
