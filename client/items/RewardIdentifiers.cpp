/*
 * Fills the gaps in a slot's metadata by running a working set of the caller's values through a
 * chain of sources, and offers stateless helpers for ranks, fragments and icons.
 * resolveCanonicalSlotItemMetadata loads the set, sends it to resolvePet or resolveItem, then
 * writes back what was missing. For items the order is cached template, committed inventory, then
 * the numbering of the id itself, and a later source does not replace an earlier answer. Nothing
 * here keeps state between calls.
 */
#include "items/RewardIdentifiers.h"

#include <utility>

#include "animation/PetHandbook.h"
#include "assets/AssetPaths.h"
#include "network/GameApiClient.h"

namespace qarn::ui {

namespace {

// Position plus one is the rank id, so "D" is 1 and "SSS" is 7. The loop in rewardRankId counts to
// exactly seven and must change with this list.
const char* const kRankLetters[] = {"D", "C", "B", "A", "S", "SS", "SSS"};

std::string iconOf(int64_t id) { return assets::iconAssetPath(id); }

const pet::PetHandbookEntry* handbookEntry(int32_t templateId)
{
    for (const pet::PetHandbookEntry& entry : pet::allHandbookPets())
        if (entry.templateId == templateId)
            return &entry;
    return nullptr;
}

// The result points into the session's profile, so callers here read it at once and keep nothing
// of it. With several stacks of one template, the first in bag order answers.
const network::CharacterInventoryItem* firstCommittedItem(int32_t templateId)
{
    const network::GameSession& session = network::GameApiClient::instance().session();
    if (!session.hasCharacter)
        return nullptr;
    for (const network::CharacterInventoryBag& bag : session.profile.inventories)
        for (const network::CharacterInventoryItem& item : bag.items)
            if (item.templateId == templateId)
                return &item;
    return nullptr;
}

// The fields of a fragment id of six or more digits: G leading digits, K, S and L.
struct FragmentDigits {
    int32_t g, k, s, l;
};

FragmentDigits digitsOf(int32_t id)
{
    // 510301 splits into g 5, k 1, s 3 and l 1. A seven-digit id gives a g of 10 or more, which no
    // numbering below accepts.
    return {id / 100000, (id / 10000) % 10, (id / 100) % 100, id % 100};
}

// The values being completed: the caller's where given, a local stand-in where not, so that every
// step sees what the earlier ones filled.
struct Metadata {
    int32_t type = 0;
    int32_t petId = 0;
    int32_t rankId = 0;
    std::string rank;
    std::string icon;

    // A letter counts only when rewardRankId knows it: with rankId 0, an unknown text such as "X"
    // still leaves the rank open to later steps, though it is not empty.
    bool hasRank() const { return rankId > 0 || rewardRankId(rank, 0) > 0; }
    void fillRankFrom(const pet::PetHandbookEntry& entry)
    {
        if (hasRank())
            return;
        if (entry.rankId > 0)
            rankId = entry.rankId;
        if (rank.empty())
            rank = entry.rankLetter;
    }
};

void resolvePet(int32_t id, Metadata& m)
{
    const int32_t t = m.petId > 0 ? m.petId : id;
    // Taken over before the handbook is asked, so the pet id is filled even for a pet the handbook
    // does not hold.
    if (m.petId <= 0 && t > 0)
        m.petId = t;
    if (t <= 0 || (m.hasRank() && !m.icon.empty()))
        return;
    if (const pet::PetHandbookEntry* entry = handbookEntry(t)) {
        m.fillRankFrom(*entry);
        if (m.icon.empty())
            m.icon = iconOf(t);
    }
}

void resolveItem(int32_t id, Metadata& m)
{
    network::ItemTemplateInfo info;
    if (network::GameApiClient::instance().tryGetCachedItemTemplateInfo(id, &info)) {
        if (m.type == 0 && info.itemType > 0)
            m.type = info.itemType;
        if (!m.hasRank() && info.rankId > 0)
            m.rankId = info.rankId;
        if (m.icon.empty() && info.iconId > 0)
            m.icon = iconOf(info.iconId);
    }

    // The template step supplies no pet id, so this search runs whenever the caller gave none,
    // even if all else is known.
    if (m.type == 0 || !m.hasRank() || m.icon.empty() || m.petId <= 0) {
        if (const network::CharacterInventoryItem* item = firstCommittedItem(id)) {
            if (m.type == 0 && item->type > 0)
                m.type = item->type;
            if (m.petId <= 0 && item->petId > 0)
                m.petId = item->petId;
            // Tested once for both writes, so that setting the id does not stop the letter of the
            // same item from being taken too.
            if (!m.hasRank()) {
                if (item->rankId > 0)
                    m.rankId = item->rankId;
                if (m.rank.empty() && !item->rank.empty())
                    m.rank = item->rank;
            }
            const int32_t iconId = item->iconId > 0 ? item->iconId : item->templateId;
            if (m.icon.empty() && iconId > 0)
                m.icon = iconOf(iconId);
        }
    }

    // A known type 7 may use the given pet id or id / 100. With type 0 the id is only a guess, as
    // 120300 gives 1203, and it counts as a pet fragment only if the handbook holds that pet.
    if (m.type == 0 || m.type == 7) {
        int32_t petTemplate = 0;
        if (m.type == 7)
            petTemplate = petFragmentPetId(id, m.petId);
        else if (id >= 100000 && id % 100 == 0)
            petTemplate = id / 100;
        if (petTemplate > 0) {
            if (const pet::PetHandbookEntry* entry = handbookEntry(petTemplate)) {
                if (m.type == 0)
                    m.type = 7;
                if (m.petId <= 0)
                    m.petId = entry->templateId;
                m.fillRankFrom(*entry);
            }
        }
    }

    // The numberings cannot claim the same id: a guessed pet fragment ends in 00, an equipment
    // fragment has a k of 1, 3, 4 or 6, and a treasure fragment a k of 7 or 8. A type set by one
    // block closes the blocks after it.
    if (m.type == 0 || m.type == 8) {
        const int32_t r = inferCanonicalEquipmentFragmentRank(id);
        if (r > 0) {
            if (m.type == 0)
                m.type = 8;
            if (!m.hasRank())
                m.rankId = r;
        }
    }

    if (m.type == 0 || m.type == 9) {
        const int32_t r = inferCanonicalTreasureFragmentRank(id);
        if (r > 0) {
            if (m.type == 0)
                m.type = 9;
            if (!m.hasRank())
                m.rankId = r;
        }
    }
}

} // namespace

int32_t rewardRankId(const std::string& rank, int32_t fallback)
{
    for (int32_t i = 0; i < 7; ++i)
        if (rank == kRankLetters[i])
            return i + 1;
    return fallback;
}

std::string rewardRankFrameId(int32_t rankId)
{
    if (rankId < 1 || rankId > 7)
        return {};
    return "img" + std::to_string(2066 + rankId);
}

std::string rewardRankFrameId(const std::string& rank)
{
    return rewardRankFrameId(rewardRankId(rank, 0));
}

std::string rewardRankFrameId(const std::string& rank, int32_t rankId)
{
    // A known letter beats the id: "SS" with rankId 2 gives 6, while an unknown text passes the id
    // through.
    return rewardRankFrameId(rewardRankId(rank, rankId));
}

bool isPetFragmentReward(int32_t type)
{
    return type == 7;
}

bool isEquipmentFragmentReward(int32_t type)
{
    return type == 8;
}

bool isTreasureFragmentReward(int32_t type)
{
    return type == 9;
}

bool isFragmentReward(int32_t type)
{
    return type == 7 || type == 8;
}

bool isDecoratedFragmentReward(int32_t type)
{
    return type == 7 || type == 8 || type == 9;
}

int32_t petFragmentPetId(int32_t id, int32_t petId)
{
    if (petId > 0)
        return petId;
    // 120300 gives pet 1203; 120301 gives 0, since its last two digits are not 00.
    if (id <= 0 || id % 100 != 0)
        return 0;
    return id / 100;
}

int32_t equipmentFragmentEquipmentId(int32_t id)
{
    return id > 100 ? id / 100 : 0;
}

int32_t inferCanonicalEquipmentFragmentRank(int32_t id)
{
    if (id < 100000)
        return 0;
    const FragmentDigits d = digitsOf(id);
    if (d.l != 1 || (d.k != 1 && d.k != 3 && d.k != 4 && d.k != 6))
        return 0;
    if (d.g == 3 && d.s >= 1 && d.s <= 3)
        return 3;
    if (d.g == 4 && d.s >= 1 && d.s <= 5)
        return 4;
    // Under g 5 the rank falls as s goes up: 510301 gives 7, 530701 gives 6 and 560801 gives 5.
    if (d.g == 5) {
        if (d.s >= 1 && d.s <= 6)
            return 7;
        if (d.s == 7)
            return 6;
        if (d.s == 8)
            return 5;
    }
    return 0;
}

int32_t inferCanonicalTreasureFragmentRank(int32_t id)
{
    if (id < 100000)
        return 0;
    const FragmentDigits d = digitsOf(id);
    if (d.l < 1 || d.l > 6 || (d.k != 7 && d.k != 8))
        return 0;
    // An s from 1 to 6 is accepted under g 2 to 5; 8, 9 and 10 only where named below, so 570903
    // gives 6 and 470903 gives 0.
    const bool ordinary = d.s >= 1 && d.s <= 6;
    if (d.g == 2 && ordinary)
        return 2;
    if (d.g == 3 && (ordinary || d.s == 8))
        return 3;
    if (d.g == 4 && ordinary)
        return 4;
    if (d.g == 5) {
        if (ordinary)
            return 7;
        if (d.s == 9)
            return 6;
        if (d.s == 8 || d.s == 10)
            return 5;
    }
    return 0;
}

std::string rewardItemIconPath(const std::string& iconPath, int32_t id, int32_t type, int32_t petId)
{
    if (isPetFragmentReward(type)) {
        const int32_t pet = petFragmentPetId(id, petId);
        // When no pet can be derived, as for 120301 without a pet id, the given icon is used after
        // all.
        if (pet > 0)
            return iconOf(pet);
    }
    if (isEquipmentFragmentReward(type)) {
        const int32_t equipment = equipmentFragmentEquipmentId(id);
        if (equipment > 0)
            return iconOf(equipment);
    }
    if (!iconPath.empty())
        return iconPath;
    return id >= 1 ? iconOf(id) : std::string();
}

std::string rewardIconPath(const std::string& kind, const std::string& fallback)
{
    if (kind == "Coin")
        return "/assets/icons/2.bin";
    if (kind == "Diamond")
        return "/assets/icons/1.bin";
    if (kind == "Stamina")
        return "/assets/icons/6.bin";
    return fallback;
}

void resolveCanonicalSlotItemMetadata(int32_t id, bool isPet, int32_t* type, int32_t* petId, int32_t* rankId,
                                      std::string* rank, std::string* iconPath)
{
    Metadata m;
    m.type = type ? *type : 0;
    m.petId = petId ? *petId : 0;
    m.rankId = rankId ? *rankId : 0;
    // Lent, not copied: the steps write a text only while it is empty, so a present one comes back
    // as it was.
    if (rank)
        m.rank = std::move(*rank);
    if (iconPath)
        m.icon = std::move(*iconPath);
    // A pet slot may pass a zero id and rely on its pet id; an item slot needs an id above 0, else
    // its values come back unchanged.
    if (isPet)
        resolvePet(id, m);
    else if (id > 0)
        resolveItem(id, m);
    // Only what was missing is written; a value present stays as the caller gave it.
    if (type && *type == 0)
        *type = m.type;
    if (petId && *petId <= 0 && m.petId > 0)
        *petId = m.petId;
    if (rankId && *rankId <= 0 && m.rankId > 0)
        *rankId = m.rankId;
    // Written back without a test, unlike the numbers: the text was moved out above, so leaving
    // the function before this point would lose the caller's value.
    if (rank)
        *rank = std::move(m.rank);
    if (iconPath)
        *iconPath = std::move(m.icon);
}

void completeCollectionSlotData(CollectionSlotData& data)
{
    resolveCanonicalSlotItemMetadata(data.templateId, data.isPet, &data.itemType, &data.petId, &data.rankId,
                                     &data.rank, &data.iconPath);
}

CollectionSlotData normalizeCollectionSlotData(const CollectionSlotData& data)
{
    CollectionSlotData out = data;
    completeCollectionSlotData(out);
    return out;
}

} // namespace qarn::ui
