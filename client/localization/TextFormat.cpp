/*
 * Fills a printf-style template from arguments that carry their own kind, so a mismatch between
 * template and argument can't misread memory. formatTextArgs() walks the pattern, copies plain
 * text and cuts out each conversion. The value is then converted to suit, and vsnprintf gets a
 * rebuilt specifier with exactly one matching argument. Arguments are used strictly in order.
 */
#include "localization/TextFormat.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace qarn::localization {
namespace {

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLength(char c) { return c == 'h' || c == 'l' || c == 'L' || c == 'q' || c == 'j' || c == 'z' || c == 't'; }
bool isIntegerConversion(char c) { return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o'; }
bool isRealConversion(char c)
{
    return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G' || c == 'a' || c == 'A';
}

// A real number as the integer a cast would give, without the undefined cast of one out of range.
int64_t truncated(double value)
{
    if (std::isnan(value))
        return 0;
    // As a double this literal rounds up to 2^63, the first value that no longer fits, so each
    // double below it can be cast.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// `spec` is "%" with the template's flags, width and precision; `tail` the length and conversion
// that match the one value passed.
void appendFormatted(std::string* out, std::string spec, const char* tail, ...)
{
    spec += tail;
    char small[128];
    va_list args;
    va_start(args, tail);
    va_list again;
    // The first vsnprintf uses up args; a second pass for long output needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, spec.c_str(), args);
    va_end(args);
    // The length excludes the closing NUL, so 127 characters fit in the small buffer and 128 take
    // the second pass. A negative length, an error, appends nothing.
    if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
        out->append(small, static_cast<size_t>(length));
    } else if (length > 0) {
        std::string large(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(large.data(), large.size(), spec.c_str(), again);
        out->append(large.data(), static_cast<size_t>(length));
    }
    va_end(again);
}

void appendInteger(std::string* out, const std::string& spec, char conversion, const FormatArg& arg)
{
    const bool signedConversion = conversion == 'd' || conversion == 'i';
    // Text given to an integer conversion goes out unchanged, without the width or flags: "%05d"
    // with "ab" gives "ab".
    if (arg.kind() == FormatArg::Kind::Text) {
        out->append(arg.asText());
        return;
    }
    if (arg.kind() == FormatArg::Kind::Unsigned) {
        const auto bits = static_cast<unsigned long long>(arg.asUnsigned());
        // Even %d prints an unsigned value as unsigned, so the largest one doesn't turn into -1.
        appendFormatted(out, spec, signedConversion ? "llu" : (std::string("ll") + conversion).c_str(), bits);
        return;
    }
    const int64_t value = arg.kind() == FormatArg::Kind::Real ? truncated(arg.asReal()) : arg.asSigned();
    // An unsigned decimal form of a negative number shows its sign rather than its 64-bit pattern.
    if (signedConversion || (value < 0 && conversion == 'u')) {
        appendFormatted(out, spec, "lld", static_cast<long long>(value));
        return;
    }
    appendFormatted(out, spec, (std::string("ll") + conversion).c_str(),
                    static_cast<unsigned long long>(static_cast<uint64_t>(value)));
}

} // namespace

std::string formatTextArgs(const char* pattern, const FormatArg* args, std::size_t count)
{
    std::string out;
    if (pattern == nullptr)
        return out;
    std::size_t next = 0;
    const char* p = pattern;
    while (*p != '\0') {
        if (*p != '%') {
            const char* percent = std::strchr(p, '%');
            const std::size_t run = percent != nullptr ? static_cast<std::size_t>(percent - p) : std::strlen(p);
            out.append(p, run);
            p += run;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion; anything else is kept as it stands.
        const char* q = p + 1;
        while (isFlag(*q))
            ++q;
        while (isDigit(*q))
            ++q;
        if (*q == '.') {
            ++q;
            while (isDigit(*q))
                ++q;
        }
        // The template's length letters are left out of spec, since the argument's kind decides
        // the size: "%hhd" with 300 prints 300.
        const std::string spec(p, static_cast<std::size_t>(q - p));
        while (isLength(*q))
            ++q;
        const char conversion = *q;
        const bool integer = isIntegerConversion(conversion);
        const bool real = isRealConversion(conversion);
        // Just the percent sign is copied and scanning resumes behind it, so "%*d" comes out as
        // written and uses no argument. A space is a flag, though: "5% off" contains the
        // conversion "% o", and a literal percent there has to be written "%%".
        if (!integer && !real && conversion != 's' && conversion != 'c' && conversion != 'n') {
            out += *p;
            ++p;
            continue;
        }
        p = q + 1;
        // %n prints nothing, takes no argument and never reaches vsnprintf, where it would write
        // through a pointer.
        if (conversion == 'n')
            continue;
        // A conversion without an argument vanishes: "a%db" with none gives "ab". Surplus
        // arguments are ignored.
        if (next >= count)
            continue;
        const FormatArg& arg = args[next++];
        if (integer) {
            appendInteger(&out, spec, conversion, arg);
        } else if (real) {
            double value = 0;
            switch (arg.kind()) {
            case FormatArg::Kind::Signed: value = static_cast<double>(arg.asSigned()); break;
            case FormatArg::Kind::Unsigned: value = static_cast<double>(arg.asUnsigned()); break;
            case FormatArg::Kind::Real: value = arg.asReal(); break;
            case FormatArg::Kind::Text: out.append(arg.asText()); continue;
            }
            appendFormatted(&out, spec, (std::string(1, conversion)).c_str(), value);
        } else if (arg.kind() == FormatArg::Kind::Text) {
            // The copy supplies the closing NUL that %s relies on. This branch also serves %c,
            // which prints the whole text; a precision counts bytes, not letters.
            const std::string text(arg.asText());
            appendFormatted(&out, spec, "s", text.c_str());
        } else if (conversion == 'c') {
            // Only the low byte counts in the end: 321 prints as 65, "A".
            const int64_t code = arg.kind() == FormatArg::Kind::Real       ? truncated(arg.asReal())
                                 : arg.kind() == FormatArg::Kind::Unsigned ? static_cast<int64_t>(arg.asUnsigned() & 0xff)
                                                                           : arg.asSigned();
            appendFormatted(&out, spec, "c", static_cast<int>(static_cast<unsigned char>(code & 0xff)));
        } else {
            // A number given to %s: its digits, as its own conversion would print them.
            std::string digits;
            if (arg.kind() == FormatArg::Kind::Real)
                appendFormatted(&digits, "%", "g", arg.asReal());
            else
                appendInteger(&digits, "%", arg.kind() == FormatArg::Kind::Unsigned ? 'u' : 'd', arg);
            // Width and precision apply to the finished digits as text, so "%5s" with 42 gives
            // three spaces and "42".
            appendFormatted(&out, spec, "s", digits.c_str());
        }
    }
    return out;
}

} // namespace qarn::localization
