/*
 * Turns the text of a leaderboard reply into the view data, changing the caller's record in place.
 * The text is parsed once, then each board is looked up by key and its rows go through one bounded
 * loop, which hands every kept element to a row reader for players, pets or equipment. Lists are
 * cleared only once their replacement is found, so a partial reply updates some boards and leaves
 * the others alone. The personal sections reuse the same loop and row readers one level deeper.
 */
#include "records/LeaderboardRecords.h"

#include <cstddef>
#include <cstdint>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "base/CCConsole.h"
#include "records/JsonReaders.h"

namespace qarn::network {
namespace {

using namespace qarn::leaderboard;

// Never refuses a row: each missing field falls back to its default, so an empty object still
// gives a row, with rank 0 and level 1.
LeaderboardPlayerRowData readPlayerRow(const JsonValue& v)
{
    LeaderboardPlayerRowData row;
    row.characterId = getInt64(v, "characterId", 0);
    row.rank = static_cast<int32_t>(getInt64(v, "rank", 0));
    row.name = getString(v, "name");
    row.level = static_cast<int32_t>(getInt64(v, "level", 1));
    row.portraitAsset = getString(v, "portraitAsset");
    row.petTemplateId = static_cast<int32_t>(getInt64(v, "petTemplateId", 0));
    row.female = getBool(v, "female", false);
    row.value = getInt64(v, "value", 0);
    row.isStarValue = getBool(v, "isStarValue", false);
    return row;
}

// The results of the nested readers decide only about equipped items. A missing pet leaves the
// default one in place and the row is still returned.
LeaderboardPetRowData readPetRow(const JsonValue& v, bool withItems)
{
    LeaderboardPetRowData row;
    row.rank = static_cast<int32_t>(getInt64(v, "rank", 0));
    row.ownerCharacterId = getInt64(v, "ownerCharacterId", 0);
    row.ownerName = getString(v, "ownerName");
    if (const JsonValue* pet = findObject(v, "pet"))
        parseSinglePetObject(*pet, &row.pet);
    // The flag is folded into the lookup: without items the pointer is null, the block is skipped
    // and equippedItems stays empty even if the reply carries some.
    if (const JsonValue* items = withItems ? findArray(v, "equippedItems") : nullptr) {
        for (const auto& element : items->GetArray()) {
            CharacterInventoryItem item;
            // A refused item is dropped and the list closes up: of three elements with the second
            // refused, two remain, at 0 and 1. A position is therefore not an equipment slot.
            if (parseSingleItemObject(element, &item))
                row.equippedItems.push_back(std::move(item));
        }
    }
    row.power = getInt64(v, "power", 0);
    return row;
}

LeaderboardEquipmentRowData readEquipmentRow(const JsonValue& v)
{
    LeaderboardEquipmentRowData row;
    row.rank = static_cast<int32_t>(getInt64(v, "rank", 0));
    row.ownerCharacterId = getInt64(v, "ownerCharacterId", 0);
    row.ownerName = getString(v, "ownerName");
    if (const JsonValue* item = findObject(v, "item"))
        parseSingleItemObject(*item, &row.item);
    if (const JsonValue* pet = findObject(v, "ownerPet"))
        parseSinglePetObject(*pet, &row.ownerPet);
    row.power = getInt64(v, "power", 0);
    return row;
}

// At most 50 rows a board, as the board request asks for: each row is drawn into the list.
constexpr size_t kBoardRowsKept = 50;
// The personal ranking shows the player's own standing on each kind of board (power, stars, pets,
// equipment): at most four sections, each of at most a board's rows.
constexpr size_t kPersonalSectionsKept = 4;

// Appends each object element of the array, up to `most` rows; others are skipped, and the rows
// past the bound are logged as left out.
template <typename Row, typename Read>
void readRows(const JsonValue& array, std::vector<Row>* rows, Read read, size_t most = SIZE_MAX,
              const char* what = "rows")
{
    // Counts only objects that found no room. With a bound of 50, an array of 53 objects and 2
    // nulls keeps 50 rows and logs 3.
    size_t past = 0;
    for (const auto& element : array.GetArray()) {
        if (!element.IsObject())
            continue;
        // Compares the whole list, so rows already in it use up the bound. Callers pass a cleared
        // or new list; one that started above the bound would never equal it and would grow
        // unchecked.
        if (rows->size() == most)
            ++past;
        else
            rows->push_back(read(element));
    }
    if (past > 0)
        cocos2d::log("Leaderboard reply: %zu %s past the first %zu left out", past, what, most);
}

// With `star` set, every row is marked as a star value whatever the reply says; without it, the
// row's own flag stands.
void readPlayerRows(const JsonValue& root, const char* key, bool star, std::vector<LeaderboardPlayerRowData>* out)
{
    const JsonValue* rows = findArray(root, key);
    // Leaving before the clear is what keeps the earlier list. An empty array does reach the clear
    // and empties the board.
    if (rows == nullptr)
        return;
    out->clear();
    readRows(
        *rows, out,
        [star](const JsonValue& v) {
            LeaderboardPlayerRowData row = readPlayerRow(v);
            if (star)
                row.isStarValue = true;
            return row;
        },
        kBoardRowsKept, key);
}

// Entries past the board count are ignored; boards past the array keep their rows.
template <typename Row, size_t Tabs, typename Read>
void readSubTabs(const JsonValue& root, const char* key, std::array<std::vector<Row>, Tabs>* out, Read read)
{
    const JsonValue* array = findArray(root, key);
    if (array == nullptr)
        return;
    for (rapidjson::SizeType i = 0; i < array->Size() && i < Tabs; ++i) {
        (*out)[i].clear();
        // The clear above comes before this check, so a null entry empties its board. It also
        // holds its place: in [rows, null, rows] the third entry still lands in tab 2.
        if ((*array)[i].IsArray())
            readRows((*array)[i], &(*out)[i], read, kBoardRowsKept, key);
    }
}

} // namespace

// Both refusals come before the first write, so a false return leaves the record untouched. True
// means only that the body was a JSON object: for {} it is returned with nothing changed.
bool parseLeaderboardResponseJson(const std::string& body, leaderboard::LeaderboardViewData* out)
{
    if (out == nullptr || body.empty())
        return false;
    rapidjson::Document document;
    if (!json::parseText(body, &document) || !document.IsObject())
        return false;
    readPlayerRows(document, "playerPowerRows", false, &out->playerPowerRows);
    // The current value is passed as the fallback, which is how an absent key keeps it. The other
    // own rank and value fields work the same way.
    out->ownPlayerPowerRank = static_cast<int32_t>(getInt64(document, "ownPlayerPowerRank", out->ownPlayerPowerRank));
    out->ownPlayerPowerValue = getInt64(document, "ownPlayerPowerValue", out->ownPlayerPowerValue);
    readPlayerRows(document, "playerStarRows", true, &out->playerStarRows);
    out->ownPlayerStarRank = static_cast<int32_t>(getInt64(document, "ownPlayerStarRank", out->ownPlayerStarRank));
    out->ownPlayerStarValue = getInt64(document, "ownPlayerStarValue", out->ownPlayerStarValue);
    readSubTabs(document, "petRowsBySubTab", &out->petRowsBySubTab,
                [](const JsonValue& v) { return readPetRow(v, true); });
    readSubTabs(document, "equipmentRowsBySubTab", &out->equipmentRowsBySubTab, readEquipmentRow);
    if (const JsonValue* personal = findObject(document, "personalRanking")) {
        if (const JsonValue* sections = findArray(*personal, "sections")) {
            out->personalRanking.sections.clear();
            // Each section is built from new, so its lists need no clearing, and a list the reply
            // lacks stays empty. The bounds multiply to at most 4 x 3 x 50 = 600 rows.
            readRows(
                *sections, &out->personalRanking.sections,
                [](const JsonValue& v) {
                    PersonalRankingSectionData section;
                    section.headerTitle = getString(v, "headerTitle");
                    section.subHeaderTitle = getString(v, "subHeaderTitle");
                    if (const JsonValue* rows = findArray(v, "playerRows"))
                        readRows(*rows, &section.playerRows, readPlayerRow, kBoardRowsKept, "personal player rows");
                    if (const JsonValue* rows = findArray(v, "petRows"))
                        readRows(
                            *rows, &section.petRows, [](const JsonValue& r) { return readPetRow(r, false); },
                            kBoardRowsKept, "personal pet rows");
                    if (const JsonValue* rows = findArray(v, "equipmentRows"))
                        readRows(*rows, &section.equipmentRows, readEquipmentRow, kBoardRowsKept,
                                 "personal equipment rows");
                    return section;
                },
                kPersonalSectionsKept, "personal ranking sections");
        }
    }
    return true;
}

} // namespace qarn::network
