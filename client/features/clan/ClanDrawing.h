#pragma once
// Drawing steps the four clan screens share: image paths, the panel on the safe area, a nine-slice
// of a whole texture, the left-anchored label, the experience bar and the tap that must not have
// been a drag. Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "base/ccTypes.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class Label;
class Node;
class Texture2D;
namespace ui {
class Scale9Sprite;
class Widget;
} // namespace ui
} // namespace cocos2d

namespace qarn::clan {

// "/assets/imgs/" + name + ".bin".
std::string clanImagePath(const std::string& name);

// A node of `size` anchored at its centre on the safe area's centre (in the parent's space, which
// spans the visible area), scaled by min(cap, (safe width − margin) / fitWidth,
// (safe height − margin) / fitHeight), added to the parent at z 1.
cocos2d::Node* clanPanel(const std::string& name, const cocos2d::Size& size, float cap, float margin,
                         const cocos2d::Size& fit, cocos2d::Node* parent);

// The whole texture as a nine-slice whose centre slice is `capInsets`, sized `size`; null for a
// null texture.
cocos2d::ui::Scale9Sprite* clanNineSlice(cocos2d::Texture2D* texture, const cocos2d::Rect& capInsets,
                                         const cocos2d::Size& size);

// The centre slice of the img6301 panel of the list, technology and beast screens: x 24, y 94,
// width − 48, height − 126 of the texture's size.
cocos2d::Rect clanOverlayCaps(const cocos2d::Size& texture);

// A game-font label anchored at its left middle, named, coloured, shrunk uniformly to `maxWidth`
// when wider, added to the parent at `z`; null when no label can be made.
cocos2d::Label* clanLabel(cocos2d::Node* parent, const std::string& text, float fontSize,
                          const cocos2d::Vec2& position, float maxWidth, const std::string& name,
                          const cocos2d::Color4B& color, int z = 3);

// A text-table format with one number: "%d" formats take the int, "%lld" ones the long long.
std::string clanFormat(const char* format, int value);
std::string clanFormat(const char* format, long long value);

// 100 × min(max(0, value), max(1, goal)) / max(1, goal), in double precision.
float clanProgressPercent(int64_t value, int64_t goal);
// "max(0, value)/max(1, goal)": the text is not clamped to the goal.
std::string clanProgressText(int64_t value, int64_t goal);

// Whether the widget's last touch ended within 8 points of where it began (a tap, not a drag).
bool clanTouchStayed(const cocos2d::ui::Widget* widget);
inline constexpr float kClanTapSlop = 8.f;

// The click debounce of the clan screens, seconds.
inline constexpr float kClanClickDebounce = 0.3f;

} // namespace qarn::clan
