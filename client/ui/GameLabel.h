#pragma once
// Labels in the game font. Characters the game font lacks are drawn from the glyph fallback faces
// of the engine's FreeType font (engine/ext/UnicodeFontFallback).
#include <string>

namespace cocos2d {
class Label;
}

namespace qarn::ui {

inline constexpr const char* kGameFontFile = "fonts/ArialRoundedMTBold.TTF";
inline constexpr const char* kSystemFontName = "Arial";

// A label of `text` at `fontSize` in the game font, sized to its text, aligned left and top. When
// the game font cannot be loaded: the log line "Game font unavailable: %s" and the same label in
// the system font "Arial" (null only when that fails too).
cocos2d::Label* createGameLabel(const std::string& text, float fontSize);

// What a label's face adds to the game font.
struct GameLabelFace {
    bool bold = false;
    int outlineSize = 0;
};

// The same label made bold and outlined from the start (its outline colour set by the caller's
// `enableOutline` of the same size): its text laid out once, not again for each effect.
cocos2d::Label* createGameLabel(const std::string& text, float fontSize, const GameLabelFace& face);

} // namespace qarn::ui
