#pragma once
// The textures one chat or mail dialog draws with, by logical path: each found once in the shipped
// store, else in the downloaded one, retained while the dialog lives. A missing one is not kept, so
// the next call tries again. Game thread only.
#include <map>
#include <string>
#include <utility>

namespace cocos2d {
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::chat {

class ChatTextureCache {
public:
    // `logPrefix` non-empty: a missing texture is logged as "<prefix>: <path> (<reason>)".
    explicit ChatTextureCache(std::string logPrefix)
        : _logPrefix(std::move(logPrefix))
    {
    }
    ~ChatTextureCache();
    ChatTextureCache(const ChatTextureCache&) = delete;
    ChatTextureCache& operator=(const ChatTextureCache&) = delete;

    // Null for an empty path or a texture neither store has.
    cocos2d::Texture2D* load(const std::string& logicalPath);
    cocos2d::Sprite* sprite(const std::string& logicalPath);
    size_t size() const { return _textures.size(); }

private:
    std::string _logPrefix;
    std::map<std::string, cocos2d::Texture2D*> _textures;
};

// "/assets/imgs/" + id + ".bin".
std::string imagePath(const std::string& id);

} // namespace qarn::chat
