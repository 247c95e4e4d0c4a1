#pragma once
// The rows of the leaderboards and the personal ranking: a rank badge, section title bars, player,
// pet and equipment rows on a 94-point card with the ranked metric on the right, and the openers of
// the read-only pet and item cards. The builders never fail: a missing image leaves its piece out.
// Game thread only.
#include <functional>
#include <string>

#include "math/CCGeometry.h"
#include "records/LeaderboardRecords.h"
#include "ui/AvatarView.h"

namespace cocos2d {
class Node;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::ui {
class KernalNumber;
}

namespace qarn::leaderboard {

// Tried first for every image; may be empty or answer null.
using LeaderboardTextureLoader = std::function<cocos2d::Texture2D*(const std::string& logicalPath)>;

inline constexpr float kLeaderboardRowHeight = 94.f;
inline constexpr const char* kRankDigitsPath = "/assets/kernal/digit3.bin";
inline constexpr const char* kMetricDigitsPath = "/assets/kernal/digit9.bin";

// "/assets/imgs/<name>.bin".
std::string leaderboardImagePath(const std::string& name);
// Null for an empty path; else the loader's texture, else the shipped store's, else the downloaded one's.
cocos2d::Texture2D* loadLeaderboardTexture(const std::string& path, const LeaderboardTextureLoader& loader);
cocos2d::Sprite* spriteFromPath(const std::string& path, const LeaderboardTextureLoader& loader);
ui::AvatarView::SpriteLoader makeSpriteFactory(const LeaderboardTextureLoader& loader);

// Null for an empty text or a height of 0 or less, or when the strip cannot be had.
ui::KernalNumber* createLeaderboardDigitNumber(const std::string& assetPath, const std::string& text, float height,
                                               const LeaderboardTextureLoader& loader);
// A medal for places 1 to 3 when its image loads, else the place (or "-") in digits, else a label.
cocos2d::Node* createLeaderboardRankBadge(int32_t rank, const cocos2d::Vec2& position,
                                          const LeaderboardTextureLoader& loader, float maxWidth, float digitHeight);
cocos2d::Node* createLeaderboardSectionHeader(const std::string& title, float width, bool highlighted,
                                              const LeaderboardTextureLoader& loader, const std::string& name);

using PlayerRowTap = std::function<void(const LeaderboardPlayerRowData&)>;
using PetRowTap = std::function<void(const LeaderboardPetRowData&)>;
using EquipmentRowTap = std::function<void(const LeaderboardEquipmentRowData&)>;

// Rows of `width` x 94, anchored at their bottom left; with a callback the row (player) or its
// slot (pet, equipment) calls it with a copy of the record.
cocos2d::Node* createLeaderboardPlayerRow(const LeaderboardPlayerRowData& row, float width,
                                          const LeaderboardTextureLoader& loader, PlayerRowTap onTap);
cocos2d::Node* createLeaderboardPetRow(const LeaderboardPetRowData& row, float width,
                                       const LeaderboardTextureLoader& loader, PetRowTap onTap);
cocos2d::Node* createLeaderboardEquipmentRow(const LeaderboardEquipmentRowData& row, float width,
                                             const LeaderboardTextureLoader& loader, EquipmentRowTap onTap);

// The read-only cards over `parent` at z 180; nothing when the parent has one open already.
void openLeaderboardPetInfo(cocos2d::Node* parent, const LeaderboardPetRowData& row);
void openLeaderboardEquipmentInfo(cocos2d::Node* parent, const LeaderboardEquipmentRowData& row);
// The back key's first steps: the pet card's top overlay, else the item card; false when neither is open.
bool closeTopLeaderboardCard(cocos2d::Node* parent);

} // namespace qarn::leaderboard
