#pragma once
// Pieces the friends dialogs share: sprites from a texture loader, the back key closing a dialog,
// the rounded-box path of the search bar, the toast and the preview rows shown without a character.
#include <functional>
#include <string>
#include <vector>

#include "features/social/FriendInviteFlow.h"
#include "features/social/FriendItem.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class Node;
class Sprite;
class Texture2D;
namespace ui {
class Button;
class ScrollView;
} // namespace ui
} // namespace cocos2d

namespace qarn::social::parts {

// A new sprite of the texture the loader gives, or of the fallback; null when neither has one.
cocos2d::Sprite* spriteOf(const FriendTextureLoader& loader,
                          const std::function<cocos2d::Texture2D*(const std::string&)>& fallback,
                          const std::string& path);
// Escape (the platform's back key) released: `close` runs and the event stops there.
void closeOnBackKey(cocos2d::Node* node, std::function<void()> close);
void toast(cocos2d::Node* host, const std::string& text);
// A vertical list without bounce or scroll bar, clipping its content, added at z 2.
cocos2d::ui::ScrollView* addList(cocos2d::Node* parent, const char* name, float x, float y, float width, float height);
// An image button of that size with the art stretched over it; a click plays the click sound first.
cocos2d::ui::Button* addImageButton(cocos2d::Node* parent, cocos2d::Sprite* art, const cocos2d::Vec2& position,
                                    const cocos2d::Size& size, std::function<void()> action);
// The built-in names of the rows shown without a character.
const std::vector<std::string>& sampleNames();
extern const int32_t kSamplePets[8];

} // namespace qarn::social::parts
