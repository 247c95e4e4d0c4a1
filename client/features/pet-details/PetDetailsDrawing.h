#pragma once
// The small drawing helpers the pet detail screens share: asset paths, fits and textures looked up
// in the shipped store, then the downloaded one.
#include <functional>
#include <string>

namespace cocos2d {
class Node;
class Size;
class Sprite;
class Texture2D;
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
// Scales x and y apart so the node covers the size; nothing for a null node or an empty side.
void fit(cocos2d::Node* node, float width, float height);
// A uniform scale to the width; nothing for a null node or no width.
void fitWidth(cocos2d::Node* node, float width);
// A uniform scale so the node fits inside the box; nothing for a null node or an empty side.
void fitInside(cocos2d::Node* node, float width, float height);
// The "main" texture of a logical path, shipped store first; null after the log line
// "<feature> asset unavailable (%s): %s" when neither has it.
cocos2d::Texture2D* loadTexture(const std::string& path, const char* feature);
// The armature name of a rig path: its file name without ".pet.bin" when longer than that suffix,
// else without ".bin" when longer than that; otherwise the file name itself.
std::string petRigName(const std::string& assetUrl);
// The rank frame over a skill icon by rank letter: "C" "img90022" up to "SSS" "img90027", else "img90021".
std::string skillFrame(const std::string& rankLetter);
// A named, touch-swallowing tap area of the size centred on the position.
cocos2d::ui::Layout* tapArea(const cocos2d::Size& size, const cocos2d::Vec2& position, const std::string& name);
// Escape released while `owner` is in the scene runs `close`; when it returns true the key goes no
// further (to the screens below).
void closeOnEscape(cocos2d::Node* owner, std::function<bool()> close);

} // namespace qarn::pet::drawing
