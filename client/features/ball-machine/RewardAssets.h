#pragma once
// Asset paths and lookups that the reward reveal scene's files share.
#include <string>

namespace cocos2d {
class Node;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::assets {
struct MaterializedAsset;
}

namespace qarn::ballmachine {

// Rank auras by aura index: B, A, S.
inline constexpr const char* kRankAuraPaths[3] = {"/assets/ani/71132.bin", "/assets/ani/71133.bin",
                                                  "/assets/ani/71134.bin"};

// "/assets/imgs/" + name + ".bin" and "/assets/icons/" + name + ".bin".
std::string imagePath(const std::string& name);
std::string iconPath(const std::string& name);

// The texture of role "main": the shipped one, else the downloaded one; null with the reasons.
cocos2d::Texture2D* loadShippedOrDownloadedTexture(const std::string& path, std::string* error);

// The downloaded asset, else the shipped one; false with the reason otherwise.
bool materializeRewardAsset(const std::string& path, assets::MaterializedAsset* out, std::string* error);

// A caption image on a button image: 0.65 of its width, centred on its content.
void addButtonCaption(cocos2d::Node* image, cocos2d::Sprite* caption);

} // namespace qarn::ballmachine
