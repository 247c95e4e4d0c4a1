#pragma once
// A dialog's pictures: the texture of role "main" at a logical path from the shipped (bootstrap)
// store, else from the downloaded store. When neither has it the result is null, after the log line
// "<prefix> asset unavailable (%s): %s" with the path and the stores' reason ("Lobby", "Home", ...;
// a null prefix logs nothing, for the screens that leave a missing picture out silently). An empty
// path gives null at once. Game thread only.
#include <string>

namespace cocos2d {
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::ui {

cocos2d::Texture2D* loadDialogTexture(const std::string& path, const char* logPrefix);
// The same look-up without the log line: the reason goes to `error` when given.
cocos2d::Texture2D* loadStoreTexture(const std::string& path, std::string* error);
cocos2d::Sprite* createDialogSprite(const std::string& path, const char* logPrefix);

} // namespace qarn::ui
