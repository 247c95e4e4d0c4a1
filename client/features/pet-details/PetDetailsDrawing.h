#pragma once
// The small drawing helpers the pet detail screens share: asset paths, rig names, skill frames,
// tap areas and the back key.
#include <functional>
#include <string>

namespace cocos2d {
class MenuItemSprite;
class Node;
class Texture2D;
struct Color3B;
class Size;
class Vec2;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::pet::drawing {

// "/assets/imgs/" + key + ".bin".
std::string imagePath(const std::string& key);
// "/assets/icons/" + max(0, id) + ".bin".
std::string iconPath(int id);
// The rank frame over a skill icon by rank letter: "C" "img90022" up to "SSS" "img90027", else "img90021".
std::string skillFrame(const std::string& rankLetter);
// A named, touch-swallowing tap area of the size centred on the position.
cocos2d::ui::Layout* tapArea(const cocos2d::Size& size, const cocos2d::Vec2& position, const std::string& name);
// A button of the texture (null gives null): its pressed image tinted, the click sound then the
// callback, scaled uniformly to the width, at the position, alone in a menu added to the parent
// at z 10; `hover` adds the action buttons' hover.
cocos2d::MenuItemSprite* imageButton(cocos2d::Texture2D* texture, const cocos2d::Color3B& pressedTint, bool hover,
                                     float width, const cocos2d::Vec2& position, std::function<void()> callback,
                                     cocos2d::Node* parent);
// Escape released while `owner` is in the scene runs `close`; when it returns true the key goes no
// further (to the screens below).
void closeOnEscape(cocos2d::Node* owner, std::function<bool()> close);

} // namespace qarn::pet::drawing
