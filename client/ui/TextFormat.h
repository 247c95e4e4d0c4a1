#pragma once
// Text helpers shared by several screens: a natural order of strings that compares embedded
// numbers by value, and the letter colouring of announcement texts.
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

// Letters in `color`; every "cấp " run up to the next of " ,.!;" in gold; the first occurrence of
// `highlight` in blue. Letters are counted by code point. Game thread only.
void colorAnnouncement(cocos2d::Label* label, const std::string& highlight, const cocos2d::Color3B& color);

} // namespace qarn::ui
