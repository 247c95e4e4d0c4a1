#pragma once
// A dialog's pictures: the texture of role "main" at a logical path from the shipped (bootstrap)
// store, else from the downloaded store (or the other way round, for the dialogs that ask the
// downloaded store first). When neither has it the result is null, after the log line
// "<prefix> asset unavailable (%s): %s" with the path and the stores' reason ("Lobby", "Home", ...;
// a null prefix logs nothing, for the screens that leave a missing picture out silently). An empty
// path gives null at once. Game thread only.
#include <cstddef>
#include <string>

#include "core/TextureRegistry.h"

namespace cocos2d {
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::ui {

enum class StoreOrder { ShippedFirst, DownloadedFirst };

cocos2d::Texture2D* loadDialogTexture(const std::string& path, const char* logPrefix,
                                      StoreOrder order = StoreOrder::ShippedFirst);
// The same look-up without the log line: the reason goes to `error` when given.
cocos2d::Texture2D* loadStoreTexture(const std::string& path, std::string* error,
                                     StoreOrder order = StoreOrder::ShippedFirst);
cocos2d::Sprite* createDialogSprite(const std::string& path, const char* logPrefix,
                                    StoreOrder order = StoreOrder::ShippedFirst);

// The pictures one dialog shows, held in a texture registry (each looked up once and retained
// while the set lives: a dialog's pages ask for the same few pictures hundreds of times), a miss
// logged as loadDialogTexture logs it. A missing one is not kept, so the next call tries again.
class DialogTextureSet {
public:
    explicit DialogTextureSet(const char* logPrefix)
        : _logPrefix(logPrefix)
    {
    }

    cocos2d::Texture2D* load(const std::string& path);
    // A sprite of the texture; null when there is none.
    cocos2d::Sprite* sprite(const std::string& path);
    std::size_t size() const { return _registry.size(); }
    void clear() { _registry.clear(); }

private:
    const char* _logPrefix;
    memory::TextureRegistry _registry;
};

} // namespace qarn::ui
