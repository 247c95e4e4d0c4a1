#pragma once
// Small drawing helpers the hub, the tower frame and the treasure hunt share.
#include <functional>
#include <string>

namespace qarn::memory {
class TextureRegistry;
}

namespace cocos2d {
class MenuItem;
class MenuItemSprite;
class Node;
class Vec2;
class Size;
class Texture2D;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::challenge::widgets {

// Two sprites of the texture, the pressed one tinted (210, 235, 255).
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture);
// The texture of the path (null for an empty one); a failure is logged as "<owner> asset
// unavailable (<path>): <reason>".
cocos2d::Texture2D* loadLogged(memory::TextureRegistry& textures, const std::string& path, const char* owner);
// A button of the texture at `width` points wide that plays the click, then runs `action`: added to
// `parent` when it is a menu, else in a menu of its own at z 20 in `parent`.
cocos2d::MenuItem* imageButton(cocos2d::Texture2D* texture, float width, const cocos2d::Vec2& position,
                               std::function<void()> action, cocos2d::Node* parent);
// A touch-swallowing black layer of the visible rect at opacity 170. A tap that begins and ends
// outside the panel (a rect of `panelSize` centred on the node `panel` gives, none while that is null)
// plays the click and runs `dismiss`.
cocos2d::ui::Layout* createBackdrop(const cocos2d::Size& panelSize, std::function<cocos2d::Node*()> panel,
                                    std::function<void()> dismiss);
// The loops of a page arrow: 4 points outwards and back, 0.65 s each way.
void swingArrow(cocos2d::Node* arrow, float restX, float outX);
// "%d" replaced by the number (a format of the text table with one number).
std::string formatNumber(const char* format, long long value);
std::string imagePath(const std::string& key);

} // namespace qarn::challenge::widgets
