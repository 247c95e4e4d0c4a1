#pragma once
// Turns whatever is known of a reward or bag item (template id, rank letter or id, icon path) into
// its item type, the pet it forms, its rank and its icon, from the item template cache, the
// committed profile, the pet handbook and the numbering of fragment ids. Never sends a request.
// Game thread only.

#include <cstdint>
#include <string>

#include "items/CollectionSlotData.h"

namespace qarn::ui {

// 1..7 when the text is exactly one of "D", "C", "B", "A", "S", "SS", "SSS"; else the fallback.
int32_t rewardRankId(const std::string& rank, int32_t fallback);
// The rank frame image name ("img2067".."img2073") of rank 1..7; empty otherwise.
std::string rewardRankFrameId(int32_t rankId);
std::string rewardRankFrameId(const std::string& rank);
// By the letter when it names a rank, else by the id.
std::string rewardRankFrameId(const std::string& rank, int32_t rankId);

bool isPetFragmentReward(int32_t type);
bool isEquipmentFragmentReward(int32_t type);
bool isTreasureFragmentReward(int32_t type);
// Pet or equipment fragment.
bool isFragmentReward(int32_t type);
// Any fragment that wears the fragment badge.
bool isDecoratedFragmentReward(int32_t type);

// The pet a pet fragment forms: petId when above 0, else id / 100 for a positive multiple of 100.
int32_t petFragmentPetId(int32_t id, int32_t petId);
// The equipment an equipment fragment forms: id / 100 above 100, else 0.
int32_t equipmentFragmentEquipmentId(int32_t id);
// The rank the numbering of a fragment id gives; 0 below 100000 or outside the numbering.
int32_t inferCanonicalEquipmentFragmentRank(int32_t id);
int32_t inferCanonicalTreasureFragmentRank(int32_t id);

// A fragment shows what it forms, whatever icon it carries; else the icon given, else the id's.
std::string rewardItemIconPath(const std::string& iconPath, int32_t id, int32_t type, int32_t petId);
// The shared icons of the resources a reward may be ("Coin", "Diamond", "Stamina"); else the fallback.
std::string rewardIconPath(const std::string& kind, const std::string& fallback);

// Fills what is still missing (type 0, pet id 0 or less, no rank, empty icon); any pointer may be
// null.
void resolveCanonicalSlotItemMetadata(int32_t id, bool isPet, int32_t* type, int32_t* petId, int32_t* rankId,
                                      std::string* rank, std::string* iconPath);
// The slot data's own fields completed so, in place or in a copy.
void completeCollectionSlotData(CollectionSlotData& data);
CollectionSlotData normalizeCollectionSlotData(const CollectionSlotData& data);

} // namespace qarn::ui
