// Numbers and names put into the text table's printf-style templates. Each argument keeps its own
// type: a conversion takes its form (%d, %02lld, %.1f, %s) from the template and its value from the
// argument, so a 64-bit number given to "%d" prints whole instead of being read as an int. No
// argument is ever read as a pointer (%s of a number prints its digits, %n writes nothing), a
// conversion with no argument left prints nothing, and the text has no length limit. Pure, safe on
// any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace qarn::localization {

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Real, Text };

    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    FormatArg(T value) : _kind(Kind::Signed), _signed(value)
    {
    }
    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                               !std::is_same_v<T, bool>,
                                           int> = 0>
    FormatArg(T value) : _kind(Kind::Unsigned), _unsigned(value)
    {
    }
    FormatArg(bool value) : _kind(Kind::Signed), _signed(value ? 1 : 0) {}
    FormatArg(double value) : _kind(Kind::Real), _real(value) {}
    FormatArg(const char* value) : _kind(Kind::Text), _text(value != nullptr ? value : "") {}
    FormatArg(const std::string& value) : _kind(Kind::Text), _text(value) {}
    FormatArg(std::string_view value) : _kind(Kind::Text), _text(value) {}

    Kind kind() const { return _kind; }
    int64_t asSigned() const { return _signed; }
    uint64_t asUnsigned() const { return _unsigned; }
    double asReal() const { return _real; }
    std::string_view asText() const { return _text; }

private:
    Kind _kind;
    int64_t _signed = 0;
    uint64_t _unsigned = 0;
    double _real = 0;
    std::string_view _text;
};

std::string formatTextArgs(const char* pattern, const FormatArg* args, std::size_t count);

template <typename... Args>
std::string formatText(const char* pattern, const Args&... args)
{
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return formatTextArgs(pattern, list, sizeof...(Args));
}

} // namespace qarn::localization
