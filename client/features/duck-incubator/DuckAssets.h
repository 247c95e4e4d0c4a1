#pragma once
// Asset lookups the incubator's screens share.
#include <string>

namespace cocos2d {
struct Color3B;
class Node;
class Size;
class Texture2D;
class Vec2;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::assets {
struct MaterializedAsset;
}

namespace qarn::animation {
class BinAnimationPlayer;
}

namespace qarn::network {
struct CharacterPet;
}

namespace qarn::duck_incubator {

std::string imagePath(const std::string& name);
std::string iconPath(long long id);
// The stand-in sends a whole logical path as "iconPet"; a bare name gets the folder and extension.
std::string petIconPath(const network::CharacterPet& pet);

// The downloaded asset, else the application's own; false with the reasons.
bool materializeDuckAsset(const std::string& path, assets::MaterializedAsset* out, std::string* error);
// A centred player of that display size, or null; `logPrefix` names the screen in the log lines and
// `noun` ("animation " or "") stands before the path, as each screen words them.
animation::BinAnimationPlayer* createDuckAnimation(const std::string& path, const cocos2d::Size& size,
                                                   const char* logPrefix, const char* noun = "animation ");
// A touch-swallowing layer of the visible size at the visible origin.
cocos2d::ui::Layout* createDimLayer(const cocos2d::Color3B& colour, unsigned char opacity);

} // namespace qarn::duck_incubator
