/*
 * Turns one character object into a CharacterProfile. parseCharacterProfile fills a local profile
 * section by section through the small read helpers, hashes the source text into the content stamp
 * and checks the identity last, so a refused object leaves the caller's profile as it was.
 * Unusable pets, maps, bags and items are dropped one by one, while a root that is no object, a
 * bad guardian or a missing identity refuses the whole profile. The inspection flags choose where
 * the bags come from and which ids pass.
 */
#include "records/CharacterProfileReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "localization/LocalizedText.h"

namespace qarn::network {
namespace {

// Arena bots are inspected with small negative ids.
constexpr int64_t kLowestArenaBotId = -20;

// The fallbacks repeat the initial values in CharacterProfile; change both together, or a missing
// key and a fresh profile would disagree.
void readIdentity(const JsonValue& v, CharacterProfile& p)
{
    p.id = getInt64(v, "id", 0);
    p.accountId = getInt64(v, "accountId", 0);
    p.armatureId = getInt32(v, "armatureId", 0);
    p.originalArmatureId = getInt32(v, "originalArmatureId", 0);
    p.armatureName = getString(v, "armatureName");
    p.armatureAssetUrl = getString(v, "armatureAssetUrl");
    p.armatureAnimationSpeed = static_cast<float>(getDouble(v, "armatureAnimationSpeed", 1.25));
    p.iconUrl = getString(v, "iconUrl");
    p.name = getString(v, "name");
    p.gender = getString(v, "gender");
    p.level = getInt32(v, "level", 1);
    p.battleSlotCount = getInt32(v, "battleSlotCount", 1);
    p.exp = getInt64(v, "exp", 0);
    p.expMax = getInt64(v, "expMax", 0);
    p.vipLevel = getInt32(v, "vipLevel", 0);
    p.tongKimCuongDaNap = getInt64(v, "tongKimCuongDaNap", 0);
    p.adventureSweepLimit = getInt32(v, "adventureSweepLimit", 1);
    p.power = getInt64(v, "power", 0);
}

void readResources(const JsonValue& v, CharacterProfile& p)
{
    p.staminaCurrent = getInt32(v, "staminaCurrent", 0);
    p.staminaMax = getInt32(v, "staminaMax", 0);
    p.staminaRecoverSeconds = getInt32(v, "staminaRecoverSeconds", 0);
    p.staminaFullRecoverSeconds = getInt32(v, "staminaFullRecoverSeconds", 0);
    p.staminaRecoverySecondsPerTick = getInt32(v, "staminaRecoverySecondsPerTick", 60);
    p.staminaRecoveryPointsPerTick = getInt32(v, "staminaRecoveryPointsPerTick", 1);
    p.willCurrent = getInt32(v, "willCurrent", 0);
    p.willMax = getInt32(v, "willMax", 0);
    p.willRecoverSeconds = getInt32(v, "willRecoverSeconds", 0);
    p.willFullRecoverSeconds = getInt32(v, "willFullRecoverSeconds", 0);
    p.willRecoverySecondsPerTick = getInt32(v, "willRecoverySecondsPerTick", 180);
    p.willRecoveryPointsPerTick = getInt32(v, "willRecoveryPointsPerTick", 1);
    p.staminaPurchasesUsed = getInt32(v, "staminaPurchasesUsed", 0);
    p.staminaPurchaseLimit = getInt32(v, "staminaPurchaseLimit", 5);
    p.staminaPurchaseDiamondCost = getInt32(v, "staminaPurchaseDiamondCost", 100);
    p.staminaPurchaseAmount = getInt32(v, "staminaPurchaseAmount", 240);
    p.willPurchasesUsed = getInt32(v, "willPurchasesUsed", 0);
    p.willPurchaseLimit = getInt32(v, "willPurchaseLimit", 5);
    p.willPurchaseDiamondCost = getInt32(v, "willPurchaseDiamondCost", 50);
    p.willPurchaseAmount = getInt32(v, "willPurchaseAmount", 60);
    p.diamonds = getInt64(v, "diamonds", 0);
    p.coins = getInt64(v, "coins", 0);
    p.clanCoin = getInt64(v, "clanCoin", 0);
    p.arenaCoin = getInt64(v, "arenaCoin", 0);
    p.warlordCoin = getInt64(v, "warlordCoin", 0);
    p.clanId = getInt64(v, "clanId", 0);
    p.clanRole = getInt32(v, "clanRole", 0);
    p.lastSeenAt = getString(v, "lastSeenAt");
    p.totalPetCount = getInt32(v, "totalPetCount", 0);
    // A negative limit becomes 0, while a missing one becomes 50.
    p.maxPet = std::max(getInt32(v, "maxPet", 50), 0);
    p.maxMail = getInt32(v, "maxMail", 0);
}

// Clamps stars and chapter but lets any mapId through; the caller drops maps whose mapId is not
// above 0.
CharacterMapTemplate readMapTemplate(const JsonValue& element)
{
    CharacterMapTemplate map;
    map.id = getInt64(element, "id", 0);
    map.mapId = getInt32(element, "mapId", 0);
    map.mapName = getString(element, "mapName");
    map.mapBoss = getString(element, "mapBoss");
    map.mapLevelUnlock = getInt32(element, "mapLevelUnlock", 0);
    map.mapStarMax = getInt32(element, "mapStarMax", 0);
    map.currentStars = std::max(getInt32(element, "currentStars", 0), 0);
    map.chapter = std::max(getInt32(element, "chapter", 1), 1);
    map.isEnabled = getBool(element, "isEnabled", true);
    return map;
}

// A bag that fails to parse is skipped and the others keep their order, so a bag's index here may
// differ from its index in the reply.
void readBags(const JsonValue& source, std::vector<CharacterInventoryBag>& bags)
{
    if (!source.IsArray())
        return;
    bags.reserve(source.Size());
    for (const auto& element : source.GetArray()) {
        CharacterInventoryBag bag;
        if (parseInventoryBag(element, &bag))
            bags.push_back(std::move(bag));
    }
}

// Needs bits from 1 to 63: with 0 the right shift would be by 64, which is undefined for a 64-bit
// value. The callers pass 11, 27 and 29.
uint64_t stampRotate(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

// Copies 8 bytes because the text pointer need not be aligned for a 64-bit read. The word takes
// the machine's byte order, so the same text can give another stamp on a machine of the other
// order.
uint64_t stampWord(const char* p)
{
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// Both factors are odd, which makes multiplication by them reversible modulo 2^64; an even factor
// would lose bits and break the promise made for profileTextHash.
constexpr uint64_t kStampPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kStampPrime2 = 0xC2B2AE3D27D4EB4Full;

uint64_t stampRound(uint64_t lane, uint64_t word) { return stampRotate((lane ^ word) * kStampPrime1, 29); }

uint64_t stampMerge(uint64_t hash, uint64_t lane) { return stampRotate(hash ^ stampRound(0, lane), 27) * kStampPrime1 + kStampPrime2; }

// The stamp's hash: every byte counts, in four independent lanes of 8 bytes with one multiply each,
// so a profile of megabytes is hashed at memory speed (the library's hash took a tenth of the read).
// Each step is invertible, so two texts of one length that differ in one lane's words never share a
// stamp.
uint64_t profileTextHash(const std::string& text)
{
    const char* data = text.data();
    const size_t size = text.size();
    uint64_t a = kStampPrime1 + kStampPrime2, b = kStampPrime2, c = 0, d = 0 - kStampPrime1;
    // The three loops share this position. A text of 45 bytes takes one 32-byte block, then the
    // word at 32, then the five bytes from 40 to 44. Because at never passes size, the unsigned
    // subtraction size - at cannot wrap.
    size_t at = 0;
    for (; size - at >= 32; at += 32) {
        a = stampRound(a, stampWord(data + at));
        b = stampRound(b, stampWord(data + at + 8));
        c = stampRound(c, stampWord(data + at + 16));
        d = stampRound(d, stampWord(data + at + 24));
    }
    // Starting from the length separates texts that differ only in how many bytes they have, such
    // as runs of zero bytes.
    uint64_t hash = static_cast<uint64_t>(size) * kStampPrime1;
    // Merges the lanes one after another, so equal lane values in a different order lead to a
    // different hash. Texts under 32 bytes merge the four starting values.
    hash = stampMerge(stampMerge(stampMerge(stampMerge(hash, a), b), c), d);
    for (; size - at >= 8; at += 8)
        hash = stampMerge(hash, stampWord(data + at));
    // The cast to unsigned keeps bytes above 127, common in UTF-8 names, from being sign-extended
    // where char is signed.
    for (; at < size; ++at)
        hash = stampRotate(hash ^ (static_cast<unsigned char>(data[at]) * kStampPrime1), 11) * kStampPrime2;
    // The shifts carry high bits down into the low ones, which multiplication alone never does.
    hash ^= hash >> 33;
    hash *= kStampPrime2;
    hash ^= hash >> 29;
    return hash;
}

void setError(std::string* errorText, const char* text)
{
    if (errorText != nullptr)
        *errorText = text;
}

} // namespace

// Reads each weight on its own, so one bad member does not cost the others: hp -2 gives 0, attack
// "3" as a string keeps 1.5, and a missing speed keeps 1.0.
CharacterPetPowerWeights parsePetPowerWeights(const JsonValue& value)
{
    CharacterPetPowerWeights weights;
    const JsonValue* object = findObject(value, "petPowerWeights");
    if (object == nullptr)
        return weights;
    auto read = [object](const char* key, double& target) {
        const JsonValue* member = findMember(*object, key);
        if (member == nullptr || !member->IsNumber())
            return;
        const double number = member->GetDouble();
        // The finite test has to come before the clamp: a comparison with NaN is false, so NaN
        // would pass the clamp and be stored.
        if (std::isfinite(number))
            target = number < 0.0 ? 0.0 : number;
    };
    read("hp", weights.hp);
    read("attack", weights.attack);
    read("physicalDefense", weights.physicalDefense);
    read("magicDefense", weights.magicDefense);
    read("speed", weights.speed);
    return weights;
}

// Needs value and text to belong together, because the stamp is taken from text without comparing
// the two. errorText may be null.
bool parseCharacterProfile(const JsonValue& value, const std::string& text, CharacterProfile* profile,
                           std::string* errorText, bool inspection, bool arenaInspection)
{
    if (profile == nullptr || !value.IsObject()) {
        setError(errorText, localization::localVi[localization::vi::kProfileNotAnObject]);
        return false;
    }
    const MemberLookup lookup(value);
    CharacterProfile p;
    readIdentity(value, p);
    p.petPowerWeights = parsePetPowerWeights(value);
    p.arenaRank = getInt32(value, "arenaRank", 0);
    p.starAdventure = getInt32(value, "starAdventure", 0);
    // Read after starAdventure, which serves as its fallback.
    p.sumStarAdventure = getInt32(value, "sumStarAdventure", p.starAdventure);

    if (const JsonValue* tower = findObject(value, "trialTower"))
        parseTrialTowerState(*tower, &p.trialTower);

    // A missing or null guardian is normal and leaves hasGuardian false; one that is present but
    // does not parse refuses the whole profile.
    if (const JsonValue* guardian = findMember(value, "guardian"); guardian != nullptr && !guardian->IsNull()) {
        if (!parseGuardian(*guardian, &p.guardian))
            return false;
        p.hasGuardian = true;
    }

    readResources(value, p);

    // Cleans the list in three steps: {5, 0, 3, 5} becomes {5, 3, 5}, then {3, 5, 5}, then {3, 5}.
    // The sort must come before unique, which removes only neighbouring duplicates.
    appendIntArray(value, "petCollections", &p.petCollections);
    auto& collections = p.petCollections;
    collections.erase(std::remove_if(collections.begin(), collections.end(), [](int32_t id) { return id <= 0; }),
                      collections.end());
    std::sort(collections.begin(), collections.end());
    collections.erase(std::unique(collections.begin(), collections.end()), collections.end());

    if (const JsonValue* active = findObject(value, "activePetId")) {
        appendInt64Array(*active, "DanhSachPetBattle", &p.formation.battlePetIds);
        appendInt64Array(*active, "DanhSachPetSupport", &p.formation.supportPetIds);
    }

    if (const JsonValue* maps = findArray(value, "mapTemplates")) {
        for (const auto& element : maps->GetArray()) {
            if (!element.IsObject())
                continue;
            CharacterMapTemplate map = readMapTemplate(element);
            if (map.mapId > 0)
                p.mapTemplates.push_back(std::move(map));
        }
    }

    if (const JsonValue* pets = findArray(value, "pets")) {
        p.pets.reserve(pets->Size());
        for (const auto& element : pets->GetArray()) {
            CharacterPet pet;
            // Dropping ids of 0 or less keeps the owned list in line with the lookups, which treat
            // such ids as no pet.
            if (parseFullPetObject(element, &pet) && pet.id > 0)
                p.pets.push_back(std::move(pet));
        }
    }

    if (inspection) {
        // The inspected character's worn equipment arrives as "equipment": one bag without a type.
        if (const JsonValue* equipment = findArray(value, "equipment")) {
            CharacterInventoryBag bag;
            for (const auto& element : equipment->GetArray()) {
                CharacterInventoryItem item;
                if (parseFullItemObject(element, &item))
                    bag.items.push_back(std::move(item));
            }
            // Added even when no item parsed, so an empty bag means the equipment array was there
            // but gave nothing.
            p.inventories.push_back(std::move(bag));
        }
    } else if (const JsonValue* inventories = findMember(value, "inventories")) {
        readBags(*inventories, p.inventories);
    }

    if (const JsonValue* titleIds = findArray(value, "selectedTitleIds")) {
        for (const auto& element : titleIds->GetArray()) {
            if (element.IsInt())
                p.selectedTitleIds.push_back(element.GetInt());
        }
    }
    if (const JsonValue* titles = findArray(value, "selectedTitles")) {
        for (const auto& element : titles->GetArray()) {
            if (!element.IsObject())
                continue;
            CharacterTitle title;
            title.id = getInt64(element, "id", 0);
            title.name = getString(element, "name");
            title.assetUrl = getString(element, "assetUrl");
            p.selectedTitles.push_back(std::move(title));
        }
    }

    if (const JsonValue* hunt = findObject(value, "treasureHuntState")) {
        // The time is set whether or not the hunt object parsed.
        p.hasTreasureHuntState = parseTreasureHuntState(*hunt, &p.treasureHuntState);
        p.treasureHuntStateReadAt = std::chrono::steady_clock::now();
    }

    p.contentStamp = std::to_string(static_cast<unsigned long long>(profileTextHash(text)));
    p.resourcesAdvancedAt = std::chrono::steady_clock::now();

    // The name is required in both modes. An inspected id must be above 0, or from -20 to -1 when
    // arenaInspection is set: -7 passes there, -21 and 0 do not. The player's own profile needs an
    // account id above 0 and a gender instead, and its id is not checked.
    bool accepted = !p.name.empty();
    if (inspection)
        accepted = accepted && (p.id > 0 || (arenaInspection && p.id >= kLowestArenaBotId && p.id <= -1));
    else
        accepted = accepted && p.accountId > 0 && !p.gender.empty();
    if (!accepted) {
        setError(errorText, localization::localVi[localization::vi::kProfileMissingIdentity]);
        return false;
    }
    *profile = std::move(p);
    return true;
}

} // namespace qarn::network
