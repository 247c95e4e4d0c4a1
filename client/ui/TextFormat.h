#pragma once
// Text helpers shared by several screens: a natural order of strings that compares embedded
// numbers by value, and the letter colouring of announcement texts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ccTypes.h"

namespace cocos2d {
class Label;
}

namespace qarn::ui {

// -1, 0 or 1. Digit runs compare by value (any length; equal values: the shorter run first), other
// bytes as unsigned bytes; a proper prefix sorts first. Pure.
int naturalCompare(const std::string& a, const std::string& b);

// Bytes whose plain byte order is naturalCompare's order of the texts, for sorting many texts: a
// digit run becomes a digit byte, its significant digit count, the digits and the run's length.
std::string naturalSortKey(const std::string& text);
// The same key, appended to `out`.
void appendNaturalSortKey(std::string& out, std::string_view text);
// The room a digit run's key takes beyond its digits: its digit byte and two counts of 9 bytes.
constexpr std::size_t kDigitRunKeyExtra = 19;

namespace detail {
// Order-preserving: one byte below 255, else 255 and eight bytes, high first.
inline char* writeNaturalCount(char* out, std::uint64_t count)
{
    if (count < 0xFF) {
        *out++ = static_cast<char>(count);
        return out;
    }
    *out++ = static_cast<char>(0xFF);
    for (int shift = 56; shift >= 0; shift -= 8)
        *out++ = static_cast<char>((count >> shift) & 0xFF);
    return out;
}
} // namespace detail

// The key of one run of ASCII digits, written at `out`, which has room for the run and
// kDigitRunKeyExtra bytes more; returns its end. Inline: sorts call it for every run of every name.
inline char* writeNaturalDigitRun(char* out, std::string_view run)
{
    std::size_t first = 0;
    while (first < run.size() && run[first] == '0')
        ++first;
    // Any digit byte orders a run against other bytes as naturalCompare does.
    *out++ = '0';
    out = detail::writeNaturalCount(out, run.size() - first);
    out = std::copy(run.begin() + static_cast<std::ptrdiff_t>(first), run.end(), out);
    return detail::writeNaturalCount(out, run.size());
}

// Letters in `color`; every "cấp " run up to the next of " ,.!;" in gold; the first occurrence of
// `highlight` in blue. Letters are counted by code point. Game thread only.
void colorAnnouncement(cocos2d::Label* label, const std::string& highlight, const cocos2d::Color3B& color);

} // namespace qarn::ui
