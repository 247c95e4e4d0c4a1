// Reading a large character (500 pets, 3,000 items) next to a bare in-place parse of the same text.
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include "Smoke.h"
#include "PairTiming.h"
#include "PlainJsonParse.h"
#include "assets/JsonText.h"
#include "records/CharacterProfileReader.h"

namespace {

// Builds the JSON text by appending raw string pieces, with loops for the repeated entries. The
// sizes 500 and 3,000 are repeated as literals in the check in profileReaderSide, so a change to
// either loop bound must be made there too, or the benchmark stops with an error.
std::string largeCharacter()
{
    std::string text = R"({"id": 501, "accountId": 9001, "name": "Mây Hồng", "gender": "female", "level": 60,
      "petCollections": [)";
    // The comma goes before each id but the first, since JSON allows no trailing comma; the ids
    // run from 50000 to 50499.
    for (int i = 0; i < 500; ++i)
        text += (i ? "," : "") + std::to_string(50000 + i);
    text += R"(], "activePetId": {"DanhSachPetBattle": [1, 2, 3, 4], "DanhSachPetSupport": [5, 6]}, "pets": [)";
    for (int i = 1; i <= 500; ++i) {
        if (i > 1)
            text += ",";
        // Only the id, the template id and the worn item's id vary between pets. The item id is i
        // * 6, so pet 1 wears item 6 and pet 500 wears item 3000: each pet has its own item, and
        // each of those ids is in the inventory written below.
        text += R"({"id": )" + std::to_string(i) + R"(, "petTemplateId": )" + std::to_string(50000 + i) +
            R"(, "name": "Rồng Lửa", "rank": "SSS", "rankId": 7, "classId": 2, "assetUrl": "/assets/pets/51230.pet.bin",
              "armatureAnimationSpeed": 1.25, "iconPet": "/assets/icons/51230.bin", "isActive": true,
              "info": {"hp": 120000, "attack": 9000, "physicalDefense": 3000, "magicDefense": 2800, "speed": 310,
                "power": 250000, "level": 80, "exp": 1000, "expMax": 90000, "ascensionLevel": 5, "starLevel": 12,
                "passiveSkillIds": [1, 2, 3], "activeSkillIds": [4, 5], "activatedFateIds": [6],
                "ascensionStats": {"hp": 1.5, "attack": 2.5, "powerBonus": 10},
                "starUpgrade": {"isMaxLevel": false, "requiredPetLevel": 80, "coins": 50000,
                  "items": [{"itemTemplateId": 1001, "itemType": 3, "name": "Đá nâng sao", "quantity": 5, "rankId": 4}]},
                "nextStarStats": {"hp": 130000, "attack": 9500}},
              "skillIds": [11, 12, 13],
              "skillDetails": [{"skillId": 11, "rank": "S", "rankId": 5, "categoryId": 1, "name": "Hỏa cầu", "detail": "Gây sát thương lớn."}],
              "itemBody": [{"position": 1, "itemId": )" +
            std::to_string(i * 6) + R"(, "templateId": 4001}],
              "fates": [{"id": 1, "name": "Duyên", "stat": "hp", "valuePercent": 10, "slot": 1, "active": true,
                "requirements": [{"type": 1, "targetIds": [51231], "targets": [{"id": 51231, "name": "Bạn", "rankId": 6}]}]}]})";
    }
    text += R"(], "inventories": [{"type": "equipment", "maxSlots": 5000, "items": [)";
    for (int i = 1; i <= 3000; ++i) {
        if (i > 1)
            text += ",";
        // Template ids repeat every 300 items, from 4000 to 4299: item 299 gets 4299, item 300
        // gets 4000 and item 301 gets 4001 again.
        text += R"({"id": )" + std::to_string(i) + R"(, "templateId": )" + std::to_string(4000 + i % 300) +
            R"(, "type": 1, "petId": 0, "quantity": 1, "isCongDon": false, "rankId": 5, "rank": "S",
              "name": "Kiếm Thần", "detail": "Vũ khí cổ.", "sellPrice": 100, "level": 10, "levelExp": 50, "levelExpMax": 100,
              "nangSao": 3, "exp": 10, "expMax": 20, "equipSlot": 1, "levelNeed": 30, "options": "Công +100",
              "equipmentStats": "Công +500", "equipmentBaseStats": "Công +400", "upgradeCost": 1000,
              "gemSockets": [{"assetId": "g1", "allowedGemStats": [1, 2], "gemTemplateId": 0, "requiredLevel": 10, "isUnlocked": true}],
              "equipmentSet": {"setKey": 2, "rankId": 5, "members": [{"templateId": 4001, "equipSlot": 1, "name": "Kiếm"}],
                "bonuses": [{"requiredPieces": 2, "hp": 1000}]}})";
    }
    // Closes, in order, the items array, the one inventory, the inventories array and the
    // character.
    text += "]}]}";
    return text;
}

const std::string& profileFixture()
{
    // Built once, on the first call, and kept until the process ends, so the returned reference
    // stays valid and later calls cost no rebuild.
    static const std::string text = largeCharacter();
    return text;
}

using qarn::bench::plainJsonParse;

// The client's way: its own parse of outside text (checked encoding, depth and trailing bytes), then
// the reader.
void profileReaderSide(const std::string& text)
{
    // The document and the profile are locals, so freeing them counts in the timed region too, as
    // freeing the document does on the bare side.
    rapidjson::Document document;
    if (!qarn::json::parseText(text, &document))
        throw std::runtime_error("the fixture does not parse");
    qarn::network::CharacterProfile profile;
    const bool ok = qarn::network::parseCharacterProfile(document, text, &profile, nullptr, false, false);
    // The counts catch a reader that reports success but drops entries, which would make the ratio
    // look better than it is. With no inventory at all, at(0) throws std::out_of_range, which the
    // benchmark's catch also takes.
    if (!ok || profile.pets.size() != 500 || profile.inventories.at(0).items.size() != 3000)
        throw std::runtime_error("the fixture was not read whole");
    benchmark::DoNotOptimize(profile.pets.data());
}

// "ratio": the client's parse and read of the profile over the bare parse of the same text (aim: at
// most 1.4).
void BM_ParseCharacterProfile(benchmark::State& state)
{
    // Fetched before the loop, so that building the text is not timed.
    const std::string& text = profileFixture();
    qarn::bench::PairTiming pair(true);
    try {
        for (auto _ : state)
            pair.run([&] { profileReaderSide(text); }, [&] { plainJsonParse(text); });
    } catch (const std::exception& e) {
        // Either side may throw out of the loop; the run is then marked as failed with that
        // message, and the return leaves out the ratio.
        state.SkipWithError(e.what());
        return;
    }
    pair.report(state);
}
BENCHMARK(BM_ParseCharacterProfile)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(2.0));

} // namespace
