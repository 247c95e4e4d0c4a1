/*
 * Builds a complete leaderboard record from constant tables plus the given profile, so the boards
 * can be drawn without any server data. The pet and equipment tables are flat lists tagged with a
 * sub-tab, and makeDefaultLeaderboardViewData deals them out in table order, so a row's rank is
 * its position within its sub-tab. The steps depend on one another: the pet boards are filled
 * first because equipment rows take their owner's pet from the first of them, and the player's own
 * equipment row is copied from a finished board.
 */
#include "features/clan/LeaderboardDefaults.h"

#include <string>

#include "animation/PetHandbook.h"
#include "localization/LocalizedText.h"
#include "ui/AvatarView.h"

namespace qarn::leaderboard {
namespace {

using network::CharacterInventoryItem;
using network::CharacterPet;
using network::CharacterProfile;

// Sample player n is kNicknames[n - 1] on every board.
constexpr const char* kNicknames[6] = {"BăngTâm", "HoaAnhĐào", "LongVũ", "ThiênPhong", "NguyệtLan", "HắcPhong"};
constexpr const char* kPlaceholderPetName = "Thần Thú";
// Equals the fifth value of kPowerBoard. The default view puts the player at power rank 5, so a
// profile without power still shows a number that agrees with the board.
constexpr int64_t kFallbackPower = 2170556;
constexpr int64_t kFallbackPetPower = 7039109;

// The number has to be 1 to 6, because it indexes the array directly after the subtraction:
// nickname(2) reads kNicknames[1].
const char* nickname(int number) { return kNicknames[number - 1]; }

// The nickname field is a number for nickname(), not an array index. The value is a power or a
// star total depending on the table, and no rank is stored, so a table has to stay sorted from
// highest value to lowest.
struct PlayerSample {
    int nickname;
    int32_t level;
    bool female;
    int64_t value;
};

constexpr PlayerSample kPowerBoard[] = {
    {1, 96, true, 2457367}, {2, 97, true, 2378074}, {3, 93, false, 2233898},
    {4, 97, false, 2216772}, {5, 95, true, 2170556},
};
// The same five players as in kPowerBoard, with level and gender repeated. A change to one table
// needs the same change in the other, or a player would differ between the two boards.
constexpr PlayerSample kStarBoard[] = {
    {2, 97, true, 1043}, {1, 96, true, 1018}, {3, 93, false, 995}, {5, 95, true, 972}, {4, 97, false, 960},
};

struct PetSample {
    // Used directly as the index into petRowsBySubTab, so it must stay below that array's size.
    // The table uses 0 to 4.
    int subTab;
    int nickname;
    int32_t templateId;
    int32_t level;
    int32_t starLevel;
    int32_t ascensionLevel;
    int64_t power;
};

// Ranks follow the order within a sub-tab.
constexpr PetSample kPetBoards[] = {
    {0, 2, 52134, 97, 10, 15, 538420}, {0, 1, 52336, 96, 10, 14, 521190}, {0, 4, 52432, 95, 9, 10, 498231},
    {0, 3, 51230, 95, 9, 12, 489610},  {0, 5, 52433, 95, 8, 10, 481554},  {1, 2, 52134, 97, 10, 15, 538420},
    {1, 1, 52133, 95, 9, 13, 502110},  {1, 5, 52131, 94, 8, 12, 476440},  {1, 3, 52129, 92, 7, 10, 449820},
    {2, 3, 51230, 95, 9, 12, 489610},  {2, 2, 52225, 94, 8, 11, 472300},  {2, 1, 51235, 93, 8, 10, 461090},
    {2, 4, 51234, 90, 7, 9, 439800},   {3, 1, 52336, 96, 10, 14, 521190}, {3, 2, 52333, 94, 9, 12, 478920},
    {3, 4, 52335, 92, 8, 10, 456400},  {3, 5, 32300, 90, 7, 9, 421500},   {4, 4, 52432, 95, 9, 10, 498231},
    {4, 5, 52432, 95, 8, 10, 481554},  {4, 6, 52432, 95, 7, 9, 458377},   {4, 3, 52432, 90, 7, 9, 450839},
    {4, 1, 52434, 90, 7, 9, 442910},
};

// Sub-tab and equipment slot are numbered separately: sub-tabs 0, 1, 2 and 3 hold slots 3, 1, 2
// and 4. A player named here also needs a kPetBoards row with sub-tab 0, since the wearer's pet is
// looked up there.
struct PieceSample {
    int subTab;
    int nickname;
    int32_t templateId;
    int32_t equipSlot;
    int32_t rankId;
    const char* rankLetter;
    int32_t level;
    int32_t enchantLevel;
    int64_t power;
    const char* name;
    const char* stats;
};

// The rank number and letter are stored side by side and must agree: 7 goes with SSS, 6 with SS
// and 5 with S.
constexpr PieceSample kEquipmentBoards[] = {
    {0, 2, 5405, 3, 7, "SSS", 95, 7, 148200, "Giáp Thiên Long", "Máu +52000\nPhòng thủ vật lý +3100"},
    {0, 1, 5406, 3, 7, "SSS", 94, 7, 141950, "Giáp Băng Phượng", "Máu +50400\nPhòng thủ phép +3000"},
    {0, 4, 5407, 3, 6, "SS", 92, 6, 129480, "Giáp Huyền Vũ", "Máu +45800\nPhòng thủ vật lý +2700"},
    {0, 3, 5408, 3, 5, "S", 88, 5, 114320, "Giáp Thanh Mộc", "Máu +40100\nPhòng thủ phép +2300"},
    {1, 1, 5105, 1, 7, "SSS", 95, 7, 139600, "Kiếm Thiên Long", "Tấn công +26500\nTốc độ +320"},
    {1, 2, 5106, 1, 7, "SSS", 93, 7, 134120, "Kiếm Băng Phượng", "Tấn công +25400\nTốc độ +305"},
    {1, 3, 5107, 1, 6, "SS", 90, 6, 119850, "Kiếm Huyền Vũ", "Tấn công +22700\nTốc độ +270"},
    {1, 4, 5108, 1, 5, "S", 86, 5, 102400, "Kiếm Thanh Mộc", "Tấn công +19400\nTốc độ +230"},
    {2, 2, 5305, 2, 7, "SSS", 95, 7, 145100, "Mũ Thiên Long", "Máu +50900\nTấn công +5100"},
    {2, 3, 5306, 2, 7, "SSS", 93, 7, 137880, "Mũ Băng Phượng", "Máu +48300\nTấn công +4800"},
    {2, 4, 5307, 2, 6, "SS", 90, 6, 122640, "Mũ Huyền Vũ", "Máu +43000\nTấn công +4300"},
    {2, 5, 5308, 2, 5, "S", 85, 5, 106300, "Mũ Thanh Mộc", "Máu +37200\nTấn công +3700"},
    {3, 1, 5605, 4, 7, "SSS", 95, 7, 136400, "Giày Thiên Long", "Tốc độ +640\nPhòng thủ vật lý +2900"},
    {3, 2, 5606, 4, 7, "SSS", 92, 7, 131250, "Giày Băng Phượng", "Tốc độ +615\nPhòng thủ phép +2800"},
    {3, 5, 5607, 4, 6, "SS", 89, 6, 117900, "Giày Huyền Vũ", "Tốc độ +550\nPhòng thủ vật lý +2500"},
    {3, 3, 5608, 4, 5, "S", 85, 5, 99850, "Giày Thanh Mộc", "Tốc độ +470\nPhòng thủ phép +2100"},
};

CharacterInventoryItem samplePiece(const PieceSample& sample, int64_t wearerPetId)
{
    CharacterInventoryItem item;
    // Template and level together form the id: template 5405 at level 95 gives 54050 + 95 + 800000
    // = 854145. Rows sharing both would share an id, and so would a template one higher at a level
    // ten lower.
    item.id = static_cast<int64_t>(sample.templateId) * 10 + sample.level + 800000;
    item.templateId = sample.templateId;
    item.iconId = sample.templateId;
    item.type = 1;
    item.quantity = 1;
    item.rankId = sample.rankId;
    item.rank = sample.rankLetter;
    item.name = sample.name;
    item.level = sample.level;
    item.enchantLevel = sample.enchantLevel;
    item.equipSlot = sample.equipSlot;
    // The item stores the pet id in 32 bits. The sample ids, such as 910101, fit.
    item.petId = static_cast<int32_t>(wearerPetId);
    item.equipmentStats = sample.stats;
    item.equipmentBaseStats = sample.stats;
    return item;
}

// Taking the array by reference lets N come from the table itself, so adding a row needs no count
// to be updated. Ranks are the array position plus 1.
template <size_t N>
std::vector<LeaderboardPlayerRowData> playerBoard(const PlayerSample (&samples)[N], bool star)
{
    std::vector<LeaderboardPlayerRowData> rows;
    for (size_t i = 0; i < N; ++i) {
        LeaderboardPlayerRowData row;
        row.rank = static_cast<int32_t>(i) + 1;
        row.name = nickname(samples[i].nickname);
        row.level = samples[i].level;
        row.female = samples[i].female;
        row.portraitAsset = ui::AvatarView::defaultPath(samples[i].female, ui::AvatarStyle::Standard);
        row.value = samples[i].value;
        row.isStarValue = star;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

CharacterPet makeLeaderboardSamplePet(int32_t templateId, int32_t level, int32_t starLevel, int32_t ascensionLevel,
                                      int64_t power, int64_t id)
{
    CharacterPet pet;
    pet.id = id;
    pet.petTemplateId = templateId;
    pet.info.level = level;
    pet.info.starLevel = starLevel;
    pet.info.ascensionLevel = ascensionLevel;
    pet.info.power = power;
    // Integer arithmetic drops fractions, and hp multiplies before dividing so that little is
    // lost. Power 538420 gives hp 1346050, attack 269210 and 107684 for both defences.
    pet.info.hp = power * 5 / 2;
    pet.info.attack = power / 2;
    pet.info.physicalDefense = power / 5;
    pet.info.magicDefense = power / 5;
    // Speed follows the level and not the power: level 97 gives 97 * 15 + 1800 = 3255.
    pet.info.speed = static_cast<int64_t>(level) * 15 + 1800;
    pet.iconPet = std::to_string(templateId);
    if (const pet::PetHandbookEntry* entry = pet::findHandbookPet(templateId)) {
        pet.name = entry->title;
        pet.nameEnglish = entry->name;
        pet.rank = entry->rankLetter;
        pet.rankId = entry->rankId;
        pet.classId = entry->element;
        pet.assetUrl = entry->rigPath;
    } else {
        // Without a handbook entry assetUrl keeps its default, while iconPet is already set from
        // the template id. Rank id 7 is paired with SSS as in kEquipmentBoards.
        pet.name = kPlaceholderPetName;
        pet.nameEnglish = kPlaceholderPetName;
        pet.rank = "SSS";
        pet.rankId = 7;
        pet.classId = 4;
    }
    return pet;
}

LeaderboardViewData makeDefaultLeaderboardViewData(const CharacterProfile& profile)
{
    using localization::localVi;
    namespace vi = localization::vi;
    // An empty name, a level below 1 and a power of 0 or less are replaced once here, so the code
    // below can use the results without checking the profile again.
    const std::string ownName = profile.name.empty() ? std::string(localVi[vi::kDefaultPlayerName]) : profile.name;
    const int32_t ownLevel = profile.level < 1 ? 1 : profile.level;
    const int64_t ownPower = profile.power > 0 ? profile.power : kFallbackPower;

    LeaderboardViewData view;
    view.playerPowerRows = playerBoard(kPowerBoard, false);
    view.ownPlayerPowerRank = 5;
    view.ownPlayerPowerValue = ownPower;
    view.playerStarRows = playerBoard(kStarBoard, true);
    view.ownPlayerStarRank = 4;
    // The fourth value of kStarBoard, to agree with rank 4. The player's own star row further down
    // reuses it.
    view.ownPlayerStarValue = 972;

    for (const PetSample& sample : kPetBoards) {
        auto& board = view.petRowsBySubTab[static_cast<size_t>(sample.subTab)];
        LeaderboardPetRowData row;
        // The board's size before the push gives the rank, so the first row of a sub-tab gets 1
        // even when rows of different sub-tabs are interleaved in the table.
        row.rank = static_cast<int32_t>(board.size()) + 1;
        row.ownerName = nickname(sample.nickname);
        // The id encodes sub-tab and rank: the first row of sub-tab 0 gets 910101 and the second
        // row of sub-tab 3 gets 910402. Ids stay distinct while a sub-tab has fewer than 100 rows.
        row.pet = makeLeaderboardSamplePet(sample.templateId, sample.level, sample.starLevel, sample.ascensionLevel, sample.power,
                            910000 + 100 * (sample.subTab + 1) + row.rank);
        row.power = sample.power;
        board.push_back(std::move(row));
    }

    // A reference into the view, which stays valid because the loop below fills only the equipment
    // boards.
    const auto& allPets = view.petRowsBySubTab[static_cast<size_t>(PetRankingSubTab::All)];
    auto petOf = [&allPets](const char* owner) {
        for (const auto& row : allPets) {
            if (row.ownerName == owner)
                return row.pet;
        }
        return CharacterPet{}; // every sample player with a piece has a row on the first pet board
    };
    for (const PieceSample& sample : kEquipmentBoards) {
        auto& board = view.equipmentRowsBySubTab[static_cast<size_t>(sample.subTab)];
        LeaderboardEquipmentRowData row;
        row.rank = static_cast<int32_t>(board.size()) + 1;
        row.ownerName = nickname(sample.nickname);
        row.ownerPet = petOf(nickname(sample.nickname));
        // Needs ownerPet to be set already, since the piece records the id of the pet wearing it.
        row.item = samplePiece(sample, row.ownerPet.id);
        row.power = sample.power;
        board.push_back(std::move(row));
    }

    LeaderboardPlayerRowData own;
    own.characterId = profile.id;
    own.rank = 2;
    own.name = ownName;
    own.level = ownLevel;
    own.portraitAsset = ui::AvatarView::pathFor(profile, ui::AvatarStyle::Standard);
    own.female = profile.female();
    own.value = ownPower;

    PersonalRankingSectionData power;
    power.headerTitle = localVi[vi::kLeaderboardPowerSection];
    // This stores a copy, so the star section can reuse the same object by changing only its rank,
    // value and star flag.
    power.playerRows.push_back(own);

    PersonalRankingSectionData stars;
    stars.headerTitle = localVi[vi::kLeaderboardStarSection];
    own.rank = 1;
    own.value = view.ownPlayerStarValue;
    own.isStarValue = true;
    stars.playerRows.push_back(own);

    PersonalRankingSectionData pets;
    pets.headerTitle = localVi[vi::kLeaderboardPetSection];
    pets.subHeaderTitle = localVi[vi::kLeaderboardAllPetsSubSection];
    LeaderboardPetRowData ownPet;
    ownPet.rank = 10;
    ownPet.ownerCharacterId = profile.id;
    ownPet.ownerName = ownName;
    if (profile.pets.empty()) {
        ownPet.pet = makeLeaderboardSamplePet(52134, 95, 10, 15, kFallbackPetPower, 920001);
        ownPet.power = kFallbackPetPower;
    } else {
        ownPet.pet = profile.pets.front();
        // Only the row's power falls back. The copied pet keeps its own info.power, even when that
        // is 0.
        ownPet.power = ownPet.pet.info.power > 0 ? ownPet.pet.info.power : kFallbackPetPower;
    }
    pets.petRows.push_back(std::move(ownPet));

    PersonalRankingSectionData equipment;
    equipment.headerTitle = localVi[vi::kLeaderboardEquipmentSection];
    // Copies the first row of sub-tab 0, template 5405 with power 148200, together with its sample
    // pet. Only rank, owner id and owner name are replaced, and front() relies on the table having
    // a row for that sub-tab.
    LeaderboardEquipmentRowData ownPiece = view.equipmentRowsBySubTab[0].front();
    ownPiece.rank = 8;
    ownPiece.ownerCharacterId = profile.id;
    ownPiece.ownerName = ownName;
    equipment.equipmentRows.push_back(std::move(ownPiece));

    view.personalRanking.sections = {std::move(power), std::move(stars), std::move(pets), std::move(equipment)};
    return view;
}

} // namespace qarn::leaderboard
