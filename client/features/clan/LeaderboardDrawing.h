#pragma once
// Drawing steps the leaderboard and its personal ranking popup share: the panel on the safe area,
// a nine-slice cut from part of a texture, the close button, the row list, the empty notice and
// the back key. Game thread only.
#include <functional>
#include <string>

#include "math/CCGeometry.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Node;
class Texture2D;
namespace ui {
class Scale9Sprite;
class ScrollView;
} // namespace ui
} // namespace cocos2d

namespace qarn::leaderboard {

// A panel of `size` anchored at its centre on the safe area's centre, `drop` points lower, scaled.
cocos2d::Node* leaderboardPanel(const std::string& name, const cocos2d::Size& size, float scale, float drop,
                                cocos2d::Node* parent);
// `frame` of the texture (texture pixels) as a nine-slice with the centre rectangle `capInsets`.
cocos2d::ui::Scale9Sprite* leaderboardNineSlice(cocos2d::Texture2D* texture, const cocos2d::Rect& frame,
                                                const cocos2d::Rect& capInsets, const cocos2d::Size& size);
// The texture as a menu button `width` wide, pressed tinted (220, 220, 220), in its own menu at z
// `z`; null for a null texture.
cocos2d::MenuItemSprite* leaderboardCloseButton(cocos2d::Texture2D* texture, const std::string& name,
                                                const cocos2d::Vec2& position, cocos2d::Node* parent,
                                                std::function<void()> onClick, float width = 68, int z = 10);
// A vertical clipping list without bounce or scroll bar.
cocos2d::ui::ScrollView* leaderboardList(const std::string& name, const cocos2d::Size& size,
                                         const cocos2d::Vec2& position);
// The hidden 24 pt notice of an empty list.
cocos2d::Label* leaderboardEmptyLabel(const std::string& text, const std::string& name, const cocos2d::Vec2& position);
// On the back key's release the handler runs; when it answers true the key goes no further.
void listenForBackKey(cocos2d::Node* owner, std::function<bool()> handle);

} // namespace qarn::leaderboard
