/*
 * Shares the message call and the language list; values count up from 0, so inserting a language
 * renumbers those after it.
 */
#pragma once

namespace cocos2d {

void MessageBox(const char* msg, const char* title);

enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
    BELARUSIAN
};

} // namespace cocos2d
