#include "JsonUtil.h"

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qarn::server::json {

bool parse(const std::string& text, rapidjson::Document& out)
{
    out.Parse(text.data(), text.size());
    if (out.HasParseError()) {
        out.SetObject();
        return false;
    }
    return true;
}

namespace {

// The bytes a JSON string cannot hold as they are, and the letter after the backslash: the ones
// RapidJSON's Writer escapes, so the text (and every request fingerprint recorded from it) stays
// byte for byte what that writer made.
struct EscapeTable {
    char letter[256] = {};
    constexpr EscapeTable()
    {
        for (int c = 0; c < 0x20; ++c)
            letter[c] = 'u';
        letter[static_cast<unsigned char>('\b')] = 'b';
        letter[static_cast<unsigned char>('\t')] = 't';
        letter[static_cast<unsigned char>('\n')] = 'n';
        letter[static_cast<unsigned char>('\f')] = 'f';
        letter[static_cast<unsigned char>('\r')] = 'r';
        letter[static_cast<unsigned char>('"')] = '"';
        letter[static_cast<unsigned char>('\\')] = '\\';
    }
};
constexpr EscapeTable kEscape;

// The member name of a verbatim text, known by its address: a parsed or copied name never has it.
constexpr char kVerbatimName[] = "\0verbatim";

// Compact text straight into one buffer: a reply's character is tens of kilobytes, and writing it
// was a fifth of the stand-in's time on a purchase.
class CompactWriter {
public:
    explicit CompactWriter(std::string& buffer)
        : _s(buffer)
    {
    }

    size_t size() const { return _n; }

    void value(const rapidjson::Value& v)
    {
        switch (v.GetType()) {
        case rapidjson::kNullType: literal("null", 4); break;
        case rapidjson::kFalseType: literal("false", 5); break;
        case rapidjson::kTrueType: literal("true", 4); break;
        case rapidjson::kStringType: string(v.GetString(), v.GetStringLength()); break;
        case rapidjson::kNumberType: number(v); break;
        case rapidjson::kObjectType: {
            if (v.MemberCount() == 1 && v.MemberBegin()->name.GetString() == kVerbatimName &&
                v.MemberBegin()->value.IsString()) {
                literal(v.MemberBegin()->value.GetString(), v.MemberBegin()->value.GetStringLength());
                break;
            }
            put('{');
            bool first = true;
            for (const auto& member : v.GetObject()) {
                if (!first)
                    put(',');
                first = false;
                string(member.name.GetString(), member.name.GetStringLength());
                put(':');
                value(member.value);
            }
            put('}');
            break;
        }
        case rapidjson::kArrayType: {
            put('[');
            bool first = true;
            for (const auto& element : v.GetArray()) {
                if (!first)
                    put(',');
                first = false;
                value(element);
            }
            put(']');
            break;
        }
        }
    }

private:
    char* room(size_t bytes)
    {
        if (_n + bytes > _s.size()) [[unlikely]]
            grow(bytes);
        return _s.data() + _n;
    }

    [[gnu::noinline]] void grow(size_t bytes) { _s.resize(std::max(_s.size() * 2, _n + bytes)); }

    void put(char c)
    {
        *room(1) = c;
        ++_n;
    }

    void literal(const char* text, size_t length)
    {
        std::memcpy(room(length), text, length);
        _n += length;
    }

    void number(const rapidjson::Value& v)
    {
        char* at = room(32);
        char* end;
        if (v.IsDouble()) {
            // Not a number and the infinities have no JSON form: null, not a text cut short.
            if (!std::isfinite(v.GetDouble())) {
                literal("null", 4);
                return;
            }
            end = rapidjson::internal::dtoa(v.GetDouble(), at);
        } else if (v.IsInt64()) {
            end = rapidjson::internal::i64toa(v.GetInt64(), at);
        } else {
            end = rapidjson::internal::u64toa(v.GetUint64(), at);
        }
        _n = static_cast<size_t>(end - _s.data());
    }

    void string(const char* text, size_t length)
    {
        static constexpr char kHex[] = "0123456789ABCDEF";
        char* out = room(length * 6 + 2);
        *out++ = '"';
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        size_t at = 0;
        while (at < length) {
            size_t plain = at;
#if defined(__SSE2__)
            // Sixteen bytes at a time while none of them is a control byte, a quote or a backslash.
            const __m128i control = _mm_set1_epi8(0x1F);
            const __m128i quote = _mm_set1_epi8('"');
            const __m128i backslash = _mm_set1_epi8('\\');
            while (plain + 16 <= length) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + plain));
                const __m128i special =
                    _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, control), control),
                                 _mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)));
                const int mask = _mm_movemask_epi8(special);
                if (mask != 0) {
                    plain += static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
                    break;
                }
                plain += 16;
            }
#endif
            while (plain < length && kEscape.letter[bytes[plain]] == 0)
                ++plain;
            std::memcpy(out, text + at, plain - at);
            out += plain - at;
            if (plain == length)
                break;
            const unsigned char c = bytes[plain];
            *out++ = '\\';
            *out++ = kEscape.letter[c];
            if (kEscape.letter[c] == 'u') {
                *out++ = '0';
                *out++ = '0';
                *out++ = kHex[c >> 4];
                *out++ = kHex[c & 0xF];
            }
            at = plain + 1;
        }
        *out++ = '"';
        _n = static_cast<size_t>(out - _s.data());
    }

    std::string& _s;
    size_t _n = 0;
};

} // namespace

std::string write(const rapidjson::Value& value)
{
    // One buffer per thread, grown to the largest text written so far (within reason), so a
    // reply's text is built without growing a fresh buffer again and again.
    constexpr size_t kKeptBytes = size_t{1} << 20;
    thread_local std::string buffer;
    CompactWriter writer(buffer);
    writer.value(value);
    std::string text(buffer.data(), writer.size());
    if (buffer.size() > kKeptBytes) {
        buffer.clear();
        buffer.shrink_to_fit();
    }
    return text;
}

rapidjson::Value verbatim(const std::string& text, rapidjson::MemoryPoolAllocator<>& allocator)
{
    rapidjson::Value out(rapidjson::kObjectType);
    out.AddMember(rapidjson::StringRef(kVerbatimName, sizeof kVerbatimName - 1),
                  rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator), allocator);
    return out;
}

namespace {
// The member `key` of `object`, or null when `object` is not an object or has no such member.
const rapidjson::Value* memberOf(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}
} // namespace

std::optional<std::string> getString(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* v = memberOf(object, key);
    if (!v || !v->IsString())
        return std::nullopt;
    return std::string(v->GetString(), v->GetStringLength());
}

std::optional<int64_t> getInt64(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* v = memberOf(object, key);
    if (!v || !v->IsInt64())
        return std::nullopt;
    return v->GetInt64();
}

std::optional<bool> getBool(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* v = memberOf(object, key);
    if (!v || !v->IsBool())
        return std::nullopt;
    return v->GetBool();
}

std::optional<double> getDouble(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* v = memberOf(object, key);
    if (!v || !v->IsNumber())
        return std::nullopt;
    return v->GetDouble();
}

std::string errorBody(const std::string& code, const std::string& message)
{
    rapidjson::Document doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    doc.AddMember("code", rapidjson::Value(code.c_str(), a), a);
    if (!message.empty())
        doc.AddMember("message", rapidjson::Value(message.c_str(), a), a);
    return write(doc);
}

} // namespace qarn::server::json
