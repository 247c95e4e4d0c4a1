#pragma once
// The portrait of a character or a pet: built-in avatars by gender, icons the player chose, or pet
// icons clipped round inside a frame. It knows which part of its image is the portrait, so that
// callers can fit that part into a frame of any size. Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "2d/CCSprite.h"

namespace qarn::network {
struct CharacterProfile;
}

namespace qarn::ui {

enum class AvatarStyle : int32_t { Hud = 0, Standard = 1, Battle = 2 };

class AvatarView : public cocos2d::Sprite {
public:
    // When given, the only source of images.
    using SpriteLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;

    static const char* petFramePath() { return "/assets/icons/111101.bin"; }
    static std::string petIconPath(int64_t petId);
    static std::string defaultPath(bool female, AvatarStyle style);
    static std::string canonicalPath(const std::string& path);
    static std::string pathFor(const network::CharacterProfile& profile, AvatarStyle style);
    // The pet id of a pet icon path, or 0 for any other path.
    static int64_t petFromIconPath(const std::string& path);

    static AvatarView* create(const std::string& path, float width, const SpriteLoader& loader = nullptr);
    static AvatarView* create(const network::CharacterProfile& profile, AvatarStyle style, float width);
    static AvatarView* createPet(int64_t petId, float width, const SpriteLoader& loader = nullptr);

    // Scales and places the avatar so that its portrait rectangle covers `target` exactly.
    void fitToFrame(const cocos2d::Rect& target);

    const cocos2d::Rect& portraitRect() const { return _portraitRect; }
    void setPortraitRect(const cocos2d::Rect& rect) { _portraitRect = rect; }

protected:
    AvatarView() = default;

private:
    static AvatarView* createResolved(const std::string& path, float width, const SpriteLoader& loader);

    cocos2d::Rect _portraitRect;
};

} // namespace qarn::ui
