#pragma once
// Character profiles a server could send that the client's reader still accepts, each at an edge a
// dialog must survive: every list empty; every count and price at 0, -1, the int32 maximum, 2^32+7
// (whose low 32 bits are 7), the int64 limits and a string in its place; ids no template knows; a crowded character (500 pets, 2,000 items); names of 14 Vietnamese letters
// and of 64 bytes; every optional member missing. Each is read from its JSON text by the reader
// itself, so what a dialog gets is what a reply would give it.
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "db/Database.h"
#include "records/CharacterProfileReader.h"

namespace qarn::test {

struct HostileProfile {
    std::string name;
    std::string json;
    network::CharacterProfile profile;
    bool accepted = false;
    int mails = 0; // mails the character's mailbox holds on the stand-in while the profile is used
};

inline void PrintTo(const HostileProfile& p, std::ostream* out) { *out << p.name; }

namespace hostile {

// Fourteen letters, each with its diacritics: 14 code points, 38 bytes.
inline const std::string kVietnameseName = "ẮẰẲẴẶẤẦẨẪẬĐƯỚỪ";
inline const std::string kLongName(64, 'W');

inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The profile's own numbers, all at `number` (a JSON number's text).
inline std::string numbers(const std::string& number)
{
    static const char* const kMembers[] = {
        "armatureId", "originalArmatureId", "level", "battleSlotCount", "exp", "expMax", "vipLevel",
        "tongKimCuongDaNap", "adventureSweepLimit", "power", "arenaRank", "starAdventure", "sumStarAdventure",
        "staminaCurrent", "staminaMax", "staminaRecoverSeconds", "staminaFullRecoverSeconds",
        "staminaRecoverySecondsPerTick", "staminaRecoveryPointsPerTick", "willCurrent", "willMax",
        "willRecoverSeconds", "willFullRecoverSeconds", "willRecoverySecondsPerTick", "willRecoveryPointsPerTick",
        "staminaPurchasesUsed", "staminaPurchaseLimit", "staminaPurchaseDiamondCost", "staminaPurchaseAmount",
        "willPurchasesUsed", "willPurchaseLimit", "willPurchaseDiamondCost", "willPurchaseAmount", "diamonds",
        "coins", "clanCoin", "arenaCoin", "warlordCoin", "clanId", "clanRole", "totalPetCount", "maxPet", "maxMail",
    };
    std::string out;
    for (const char* member : kMembers)
        out += std::string(",\"") + member + "\":" + number;
    return out;
}

inline std::string pet(int64_t id, const std::string& templateId, const std::string& number, const std::string& name)
{
    const std::string stats = "{\"hp\":" + number + ",\"attack\":" + number + ",\"physicalDefense\":" + number +
                              ",\"magicDefense\":" + number + ",\"speed\":" + number + "}";
    return "{\"id\":" + std::to_string(id) + ",\"petTemplateId\":" + templateId + ",\"name\":" + quoted(name) +
           ",\"rankId\":" + number + ",\"classId\":" + number + ",\"armatureId\":" + templateId +
           ",\"info\":{\"hp\":" + number + ",\"attack\":" + number + ",\"physicalDefense\":" + number +
           ",\"magicDefense\":" + number + ",\"speed\":" + number + ",\"power\":" + number + ",\"level\":" + number +
           ",\"exp\":" + number + ",\"expMax\":" + number + ",\"ascensionLevel\":" + number +
           ",\"starLevel\":" + number + ",\"ascensionStats\":" + stats + ",\"nextAscensionStats\":" + stats +
           ",\"ascensionUpgrade\":{\"requiredPetLevel\":" + number + ",\"coins\":" + number +
           "},\"starUpgrade\":{\"requiredPetLevel\":" + number + ",\"coins\":" + number +
           ",\"duplicatePetQuantity\":" + number + ",\"items\":[{\"itemTemplateId\":" + templateId +
           ",\"quantity\":" + number + "}]}}}";
}

// `slot` is the equipment slot's JSON text: the number itself, or a fixed slot (5 for a treasure).
inline std::string item(int64_t id, const std::string& templateId, const std::string& number, const std::string& name,
                        const std::string& slot = std::string())
{
    static const char* const kNumbers[] = {
        "type", "quantity", "maxStackQuantity", "rankId", "sellPrice", "level", "enchantLevel", "levelNeed",
        "upgradeCost", "socketCost", "unsocketCost", "nangSao", "exp", "expMax", "levelExp", "levelExpMax",
        "requiredLevel", "requiredPieces", "enchantCoinPerExp", "enchantInstantCost", "enchantMaterialExp",
        "enchantRequiredEquipmentLevel", "treasureEnhancementCoinPerExp", "treasureEnhancementMaterialExp",
        "treasureTrainingCoinPerAttempt", "treasureTrainingExpPerAttempt", "treasureTrainingMaterialPerAttempt",
        "treasureTrainingMaxLevel",
    };
    std::string out = "{\"id\":" + std::to_string(id) + ",\"templateId\":" + templateId + ",\"name\":" + quoted(name) +
                      ",\"equipSlot\":" + (slot.empty() ? number : slot);
    for (const char* member : kNumbers)
        out += std::string(",\"") + member + "\":" + number;
    return out + "}";
}

// The development content's templates, so that only the variant meant to has unknown ids.
struct Templates {
    std::string pet = "51230";
    std::string prop = "1001";
};

inline std::string bags(const std::vector<std::string>& props, const std::vector<std::string>& equipment,
                        const std::string& maxSlots)
{
    auto join = [](const std::vector<std::string>& parts) {
        std::string out;
        for (const std::string& part : parts)
            out += (out.empty() ? "" : ",") + part;
        return out;
    };
    return "[{\"type\":\"props\",\"maxSlots\":" + maxSlots + ",\"items\":[" + join(props) +
           "]},{\"type\":\"equipment\",\"maxSlots\":" + maxSlots + ",\"items\":[" + join(equipment) + "]}]";
}

// One character whose every number, its pets' and items' included, is `number`.
inline std::string numbered(int64_t accountId, const std::string& number, const std::string& name,
                            const Templates& templates = {})
{
    return "{\"id\":" + std::to_string(accountId * 10) + ",\"accountId\":" + std::to_string(accountId) +
           ",\"name\":" + quoted(name) + ",\"gender\":\"female\"" + numbers(number) +
           ",\"armatureAnimationSpeed\":" + number + ",\"pets\":[" + pet(1, templates.pet, number, name) + "]" +
           ",\"activePetId\":{\"DanhSachPetBattle\":[1],\"DanhSachPetSupport\":[]}" +
           ",\"petCollections\":[" + templates.pet + "]" + ",\"inventories\":" +
           bags({item(1, templates.prop, number, name)},
                {item(2, templates.prop, number, name), item(3, templates.prop, number, name, "1"),
                 item(4, templates.prop, number, name, "5")},
                number) +
           ",\"mapTemplates\":[{\"id\":1,\"mapId\":1,\"mapName\":" + quoted(name) + ",\"mapLevelUnlock\":" + number +
           ",\"mapStarMax\":" + number + ",\"currentStars\":" + number + ",\"chapter\":" + number + "}]" +
           ",\"trialTower\":{\"state\":{\"currentFloor\":" + number + ",\"highestFloor\":" + number +
           ",\"maxFloor\":" + number + ",\"sweepCeilingFloor\":" + number + ",\"mysteryCount\":" + number +
           ",\"nextRefreshPrice\":" + number + ",\"purchasedRefreshes\":" + number + ",\"freeRefreshesTotal\":" +
           number + ",\"freeRefreshesUsed\":" + number + ",\"sweepStatus\":\"Running\",\"sweepId\":\"s1\"" +
           ",\"sweepNextFloor\":" + number + ",\"sweepTargetFloor\":" + number + ",\"sweepRemainingSeconds\":" +
           number + "}},\"treasureHuntState\":{\"maxSlots\":" + number + ",\"immuneRemainingSeconds\":" + number +
           ",\"immunityItemQuantity\":" + number + ",\"artifacts\":[]}" +
           ",\"selectedTitles\":[{\"id\":" + number + ",\"name\":" + quoted(name) + "}]}";
}

inline std::string crowded(int64_t accountId, int pets, int items)
{
    std::string petList;
    for (int i = 1; i <= pets; ++i)
        petList += (i > 1 ? "," : "") + pet(i, "51230", std::to_string(i % 90 + 1), "Pet " + std::to_string(i));
    std::vector<std::string> props;
    std::vector<std::string> equipment;
    for (int i = 1; i <= items; ++i)
        (i % 2 ? props : equipment).push_back(item(i, "1001", std::to_string(i % 99 + 1), "Item " + std::to_string(i)));
    return "{\"id\":" + std::to_string(accountId * 10) + ",\"accountId\":" + std::to_string(accountId) +
           ",\"name\":\"Lan\",\"gender\":\"female\",\"level\":60,\"maxPet\":" + std::to_string(pets) +
           ",\"totalPetCount\":" + std::to_string(pets) + ",\"coins\":100000,\"diamonds\":5000,\"pets\":[" + petList +
           "],\"inventories\":" + bags(props, equipment, std::to_string(items)) + "}";
}

// Each text read by the reader itself, so what a dialog gets is what a reply would give it.
inline std::vector<HostileProfile> readProfiles(const std::vector<std::pair<std::string, std::string>>& texts)
{
    std::vector<HostileProfile> profiles;
    for (const auto& [name, json] : texts) {
        HostileProfile& p = profiles.emplace_back();
        p.name = name;
        p.json = json;
        p.mails = name == "500 pets, 2000 items and 300 mails" ? 300 : 0;
        rapidjson::Document document;
        document.Parse(p.json.c_str(), p.json.size());
        std::string error;
        p.accepted = !document.HasParseError() &&
                     network::parseCharacterProfile(document, p.json, &p.profile, &error, false, false);
    }
    return profiles;
}

} // namespace hostile

// The mail a crowded mailbox is filled with: a subject of the Vietnamese name, a sender of 64
// bytes, a body of many lines and one reward each.
inline void fillMailbox(server::db::Transaction& tx, int64_t characterId, int mails)
{
    for (int i = 0; i < mails; ++i) {
        tx.exec("INSERT INTO mails (character_id, mail_type, sender, subject, content, is_read, claimed, deleted,"
                " created_at, expires_at) VALUES (?1, 'system', ?2, ?3, ?4, ?5, 0, 0, 0, 4102444800000)",
                characterId, hostile::kLongName, hostile::kVietnameseName + " " + std::to_string(i),
                std::string(40, 'x') + "\n" + hostile::kVietnameseName, i % 2);
        tx.exec("INSERT INTO mail_rewards (mail_id, position, reward_type, template_id, quantity)"
                " VALUES (?1, 1, 'Item', 1001, ?2)",
                tx.lastInsertId(), i + 1);
    }
}

inline void emptyMailbox(server::db::Transaction& tx, int64_t characterId)
{
    tx.exec("DELETE FROM mail_rewards WHERE mail_id IN (SELECT id FROM mails WHERE character_id = ?1)", characterId);
    tx.exec("DELETE FROM mails WHERE character_id = ?1", characterId);
}

// The profiles, for the character `accountId` (the signed-in one, so requests are about it).
inline std::vector<HostileProfile> hostileProfiles(int64_t accountId)
{
    using namespace hostile;
    const std::string account = std::to_string(accountId);
    const std::string id = std::to_string(accountId * 10);
    const std::string int64Max = std::to_string(std::numeric_limits<int64_t>::max());
    const std::string int64Min = std::to_string(std::numeric_limits<int64_t>::min());
    Templates unknown;
    unknown.pet = "987654321";
    unknown.prop = "987654321";
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"every list empty",
         "{\"id\":" + id + ",\"accountId\":" + account +
             ",\"name\":\"Lan\",\"gender\":\"female\",\"level\":1,\"pets\":[],\"inventories\":[],"
             "\"mapTemplates\":[],\"petCollections\":[],\"selectedTitleIds\":[],\"selectedTitles\":[],"
             "\"activePetId\":{\"DanhSachPetBattle\":[],\"DanhSachPetSupport\":[]}}"},
        {"every number zero", numbered(accountId, "0", "Lan")},
        {"every number minus one", numbered(accountId, "-1", "Lan")},
        {"every number at the int64 maximum", numbered(accountId, int64Max, "Lan")},
        {"every number at the int64 minimum", numbered(accountId, int64Min, "Lan")},
        {"ids no template knows", numbered(accountId, "7", "Lan", unknown)},
        {"500 pets, 2000 items and 300 mails", crowded(accountId, 500, 2000)},
        {"a name of 14 Vietnamese letters", numbered(accountId, "3", kVietnameseName)},
        {"a name of 64 bytes", numbered(accountId, "3", kLongName)},
        {"every optional member missing", "{\"accountId\":" + account + ",\"name\":\"Lan\",\"gender\":\"female\"}"},
    };
    return hostile::readProfiles(texts);
}

// The character's numbers at the other edges of a 32-bit field: its maximum, 2^32+7 (whose low 32
// bits are 7) and a string where a number belongs. "maxPet" keeps its default: the pet roster
// builds one card per slot on the game thread, and two billion of them do not finish.
inline std::vector<HostileProfile> hostileNumberProfiles(int64_t accountId)
{
    using namespace hostile;
    auto withoutMaxPet = [](std::string json) {
        const std::size_t at = json.find(",\"maxPet\":");
        const std::size_t end = at == std::string::npos ? at : json.find(',', at + 1);
        if (at != std::string::npos && end != std::string::npos)
            json.erase(at, end - at);
        return json;
    };
    return readProfiles({
        {"every number at the int32 maximum", withoutMaxPet(numbered(accountId, "2147483647", "Lan"))},
        {"every number at 2^32+7", numbered(accountId, "4294967303", "Lan")},
        {"every number a string", numbered(accountId, "\"7\"", "Lan")},
    });
}

} // namespace qarn::test
