// The built-in leaderboard record: own values from the profile with their fallbacks, the sample
// pets and pieces derived from the handbook, and a copy that keeps every board.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "animation/PetHandbook.h"
#include "features/clan/LeaderboardDefaults.h"
#include "ui/AvatarView.h"

namespace qarn::leaderboard {
namespace {

using network::CharacterPet;
using network::CharacterProfile;

// The id is fixed at 77, so the tests can tell a row that took its owner from the profile by
// comparing with that literal. No pets are set, which makes the personal pet row fall back to the
// sample pet unless a test fills them in.
CharacterProfile profileOf(const std::string& name, int32_t level, int64_t power)
{
    CharacterProfile profile;
    profile.id = 77;
    profile.name = name;
    profile.level = level;
    profile.power = power;
    return profile;
}

// Template 51230 differs from the sample pet's 52134, so the template id in a row shows which of
// the two pets it came from.
CharacterPet petWithPower(int64_t id, int64_t power)
{
    CharacterPet pet;
    pet.id = id;
    pet.petTemplateId = 51230;
    pet.info.power = power;
    return pet;
}

TEST(LeaderboardDefaults, OwnValuesAndTheirFallbacks)
{
    // Each case after the first changes one field of the full profile, so a failure points at a
    // single fallback: an empty name becomes "Người chơi", level 0 becomes 1 and power 0 becomes
    // 2170556.
    struct Case {
        const char* what;
        CharacterProfile profile;
        std::string name;
        int32_t level;
        int64_t power;
    } cases[] = {
        {"a full profile", profileOf("Minh", 42, 123456), "Minh", 42, 123456},
        {"an empty name", profileOf("", 42, 123456), "Người chơi", 42, 123456},
        {"level 0", profileOf("Minh", 0, 123456), "Minh", 1, 123456},
        {"power 0", profileOf("Minh", 42, 0), "Minh", 42, 2170556},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LeaderboardViewData view = makeDefaultLeaderboardViewData(c.profile);
        EXPECT_EQ(view.ownPlayerPowerValue, c.power);
        // The ranks and the star value are the same for every case: they are sample figures that
        // do not follow the profile.
        EXPECT_EQ(view.ownPlayerPowerRank, 5);
        EXPECT_EQ(view.ownPlayerStarRank, 4);
        EXPECT_EQ(view.ownPlayerStarValue, 972);
        const auto& sections = view.personalRanking.sections;
        // Asserted rather than expected, since the lines below index all four sections and would
        // read past the end of a shorter vector.
        ASSERT_EQ(sections.size(), 4u);
        EXPECT_EQ(sections[0].headerTitle, "Xếp hạng Lực chiến");
        EXPECT_EQ(sections[1].headerTitle, "Xếp hạng Sao");
        EXPECT_EQ(sections[2].headerTitle, "Xếp hạng T.Linh");
        EXPECT_EQ(sections[2].subHeaderTitle, "Xếp hạng toàn bộ");
        EXPECT_EQ(sections[3].headerTitle, "Xếp hạng Trang bị");
        ASSERT_EQ(sections[0].playerRows.size(), 1u);
        ASSERT_EQ(sections[1].playerRows.size(), 1u);
        const auto& powerRow = sections[0].playerRows[0];
        EXPECT_EQ(powerRow.characterId, 77);
        // The personal section has its own rank: 2 here against 5 for the footer's power rank, and
        // 1 against 4 for the stars.
        EXPECT_EQ(powerRow.rank, 2);
        EXPECT_EQ(powerRow.name, c.name);
        EXPECT_EQ(powerRow.level, c.level);
        EXPECT_EQ(powerRow.value, c.power);
        EXPECT_FALSE(powerRow.isStarValue);
        EXPECT_EQ(powerRow.portraitAsset, ui::AvatarView::pathFor(c.profile, ui::AvatarStyle::Standard));
        const auto& starRow = sections[1].playerRows[0];
        EXPECT_EQ(starRow.rank, 1);
        EXPECT_EQ(starRow.name, c.name);
        EXPECT_EQ(starRow.value, 972);
        EXPECT_TRUE(starRow.isStarValue);
        ASSERT_EQ(sections[2].petRows.size(), 1u);
        EXPECT_EQ(sections[2].petRows[0].ownerName, c.name);
        EXPECT_EQ(sections[2].petRows[0].rank, 10);
        ASSERT_EQ(sections[3].equipmentRows.size(), 1u);
        const auto& piece = sections[3].equipmentRows[0];
        // The personal row shares its item with the top row of the first equipment board but
        // carries its own rank, and its owner is replaced by the profile's id and name.
        EXPECT_EQ(piece.rank, 8);
        EXPECT_EQ(piece.ownerCharacterId, 77);
        EXPECT_EQ(piece.ownerName, c.name);
        EXPECT_EQ(piece.item.id, view.equipmentRowsBySubTab[0][0].item.id) << "the piece of the copied row";
        EXPECT_EQ(piece.power, 148200);
    }
}

TEST(LeaderboardDefaults, PersonalPetRowByTheProfilesFirstPet)
{
    // The row takes the first pet whatever its power. With pets {5, power 0} and {6, power 900} it
    // keeps id 5 and template 51230, and the zero power is replaced by the sample's 7039109
    // instead of moving on to pet 6.
    struct Case {
        const char* what;
        std::vector<CharacterPet> pets;
        int64_t petId;
        int32_t templateId;
        int64_t power;
    } cases[] = {
        {"no pets: the sample pet", {}, 920001, 52134, 7039109},
        {"a first pet of power 0 stays", {petWithPower(5, 0), petWithPower(6, 900)}, 5, 51230, 7039109},
        {"a first pet with power", {petWithPower(5, 4321), petWithPower(6, 900)}, 5, 51230, 4321},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterProfile profile = profileOf("Minh", 30, 1000);
        profile.pets = c.pets;
        const LeaderboardViewData view = makeDefaultLeaderboardViewData(profile);
        const auto& row = view.personalRanking.sections.at(2).petRows.at(0);
        EXPECT_EQ(row.pet.id, c.petId);
        EXPECT_EQ(row.pet.petTemplateId, c.templateId);
        EXPECT_EQ(row.power, c.power);
        EXPECT_EQ(row.ownerCharacterId, 77);
        EXPECT_TRUE(row.equippedItems.empty());
    }
    const LeaderboardViewData view = makeDefaultLeaderboardViewData(profileOf("Minh", 30, 1000));
    const CharacterPet& sample = view.personalRanking.sections.at(2).petRows.at(0).pet;
    EXPECT_EQ(sample.info.level, 95);
    EXPECT_EQ(sample.info.starLevel, 10);
    EXPECT_EQ(sample.info.ascensionLevel, 15);
    EXPECT_EQ(sample.info.power, 7039109);
    // 7039109 * 5 is 35195545, and halving it in integers gives 17597772 with the half dropped.
    // Dividing before multiplying would give 17597770, so the order matters.
    EXPECT_EQ(sample.info.hp, 7039109LL * 5 / 2) << "truncating";
}

TEST(LeaderboardDefaults, SampleBoards)
{
    const LeaderboardViewData view = makeDefaultLeaderboardViewData(profileOf("Minh", 30, 1000));
    ASSERT_EQ(view.playerPowerRows.size(), 5u);
    ASSERT_EQ(view.playerStarRows.size(), 5u);
    EXPECT_EQ(view.playerPowerRows[0].value, 2457367);
    EXPECT_TRUE(view.playerPowerRows[0].female);
    EXPECT_EQ(view.playerPowerRows[0].portraitAsset, ui::AvatarView::defaultPath(true, ui::AvatarStyle::Standard));
    EXPECT_EQ(view.playerPowerRows[2].portraitAsset, ui::AvatarView::defaultPath(false, ui::AvatarStyle::Standard));
    EXPECT_FALSE(view.playerPowerRows[2].female);
    // Sample player 1 leads the power board and is second on the star board.
    EXPECT_EQ(view.playerStarRows[1].name, view.playerPowerRows[0].name);
    // A set drops duplicates, so five inserts leave five entries when no two rows of the power
    // board share a name.
    std::set<std::string> names;
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(view.playerPowerRows[i].rank, static_cast<int32_t>(i) + 1);
        EXPECT_FALSE(view.playerPowerRows[i].isStarValue);
        EXPECT_TRUE(view.playerStarRows[i].isStarValue);
        names.insert(view.playerPowerRows[i].name);
    }
    EXPECT_EQ(names.size(), 5u);

    // The expected row count of each pet sub-tab, in tab order. The sizes are asserted before the
    // inner loop indexes the rows.
    const size_t petSizes[] = {5, 4, 4, 4, 5};
    for (size_t tab = 0; tab < 5; ++tab) {
        ASSERT_EQ(view.petRowsBySubTab[tab].size(), petSizes[tab]) << tab;
        for (size_t i = 0; i < petSizes[tab]; ++i) {
            const auto& row = view.petRowsBySubTab[tab][i];
            EXPECT_EQ(row.rank, static_cast<int32_t>(i) + 1);
            // The id encodes board and rank: the first row of tab 0 is 910000 + 100 + 1 = 910101,
            // the last of tab 4 is 910505. Ids of different boards cannot meet while a board has
            // fewer than 100 rows.
            EXPECT_EQ(row.pet.id, 910000 + 100 * static_cast<int64_t>(tab + 1) + row.rank);
            EXPECT_EQ(row.power, row.pet.info.power);
            // A template missing from the handbook would still give a pet, built from fallback
            // values, so the lookup is checked separately for each row.
            ASSERT_NE(pet::findHandbookPet(row.pet.petTemplateId), nullptr) << row.pet.petTemplateId;
            // Tab 0 is not tied to a class, while tabs 1 to 4 hold pets whose class id equals the
            // tab's index.
            if (tab > 0) {
                EXPECT_EQ(row.pet.classId, static_cast<int32_t>(tab)) << "template " << row.pet.petTemplateId;
            }
        }
    }
    const CharacterPet& first = view.petRowsBySubTab[0][0].pet;
    const pet::PetHandbookEntry* entry = pet::findHandbookPet(52134);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(first.name, entry->title);
    EXPECT_EQ(first.nameEnglish, entry->name);
    EXPECT_EQ(first.rank, entry->rankLetter);
    EXPECT_EQ(first.assetUrl, entry->rigPath);
    EXPECT_EQ(first.iconPet, "52134");
    // The stats are derived from the pet's power by integer division: 538420 gives an attack of
    // 269210 and a physical defense of 107684. The speed comes to 3255.
    EXPECT_EQ(first.info.attack, 538420 / 2);
    EXPECT_EQ(first.info.physicalDefense, 538420 / 5);
    EXPECT_EQ(first.info.speed, 97 * 15 + 1800);

    for (size_t tab = 0; tab < 4; ++tab) {
        ASSERT_EQ(view.equipmentRowsBySubTab[tab].size(), 4u);
        for (const auto& row : view.equipmentRowsBySubTab[tab]) {
            // The item and the row's pet refer to each other by id, so changing a sample pet's id
            // means changing the pieces it wears too.
            EXPECT_EQ(row.item.petId, row.ownerPet.id) << "worn by the owner's pet";
            EXPECT_NE(row.ownerPet.id, 0) << row.ownerName;
            // The current stats equal the base stats even on an enchanted piece: the sample piece
            // checked below has enchant level 7.
            EXPECT_EQ(row.item.equipmentStats, row.item.equipmentBaseStats);
            EXPECT_FALSE(row.item.name.empty());
        }
    }
    const auto& piece = view.equipmentRowsBySubTab[0][0].item;
    // The sum is 54050 + 95 + 800000 = 854145, so the piece's id depends on its template and
    // changes with it.
    EXPECT_EQ(piece.id, 5405 * 10 + 95 + 800000);
    EXPECT_EQ(piece.templateId, 5405);
    EXPECT_EQ(piece.iconId, 5405);
    EXPECT_EQ(piece.equipSlot, 3);
    EXPECT_EQ(piece.rank, "SSS");
    EXPECT_EQ(piece.rankId, 7);
    EXPECT_EQ(piece.enchantLevel, 7);
    EXPECT_EQ(piece.type, 1);
    EXPECT_EQ(piece.quantity, 1);
    // Sample player 2 owns the top piece and the top pet of the first pet board.
    EXPECT_EQ(view.equipmentRowsBySubTab[0][0].ownerPet.id, view.petRowsBySubTab[0][0].pet.id);
}

TEST(LeaderboardDefaults, SamplePetOfATemplateMissingFromTheHandbook)
{
    // The precondition of the test: if the handbook gained this template, the fallback values
    // below would no longer be what is tested.
    ASSERT_EQ(pet::findHandbookPet(99999), nullptr);
    const CharacterPet pet = makeLeaderboardSamplePet(99999, 90, 7, 9, 421500, 910404);
    EXPECT_EQ(pet.id, 910404);
    EXPECT_EQ(pet.petTemplateId, 99999);
    // With no handbook entry the pet still gets a rank, a class and a name, but an empty rig path,
    // so code that draws it has to cope with an empty asset.
    EXPECT_EQ(pet.rank, "SSS");
    EXPECT_EQ(pet.rankId, 7);
    EXPECT_EQ(pet.classId, 4);
    EXPECT_TRUE(pet.assetUrl.empty());
    EXPECT_FALSE(pet.name.empty());
    EXPECT_EQ(pet.name, pet.nameEnglish);
    EXPECT_EQ(pet.iconPet, "99999");
    EXPECT_EQ(pet.info.power, 421500);
    EXPECT_EQ(pet.info.magicDefense, 421500 / 5);

    // The same arguments with a template the handbook knows: rank and class now come from the
    // entry, giving "S" and 3 in place of the fallback "SSS" and 4.
    const CharacterPet known = makeLeaderboardSamplePet(32300, 90, 7, 9, 421500, 910404);
    EXPECT_EQ(known.rank, "S") << "a handbook pet keeps its own rank";
    EXPECT_EQ(known.classId, 3);
}

TEST(LeaderboardDefaults, CopyKeepsEveryBoard)
{
    // Declared outside the inner block so that it outlives the source. A copy that still pointed
    // into the source's rows would be read after they were destroyed.
    LeaderboardViewData copy;
    {
        const LeaderboardViewData source = makeDefaultLeaderboardViewData(profileOf("Minh", 30, 1000));
        copy = source;
    }
    // Built anew from an equal profile, because the source is gone by now. The comparison relies
    // on the record being the same for the same profile.
    const LeaderboardViewData fresh = makeDefaultLeaderboardViewData(profileOf("Minh", 30, 1000));
    for (size_t tab = 0; tab < 5; ++tab) {
        ASSERT_EQ(copy.petRowsBySubTab[tab].size(), fresh.petRowsBySubTab[tab].size());
        // The last row is compared, so a board cut short or filled in part would show up.
        EXPECT_EQ(copy.petRowsBySubTab[tab].back().pet.name, fresh.petRowsBySubTab[tab].back().pet.name);
    }
    for (size_t tab = 0; tab < 4; ++tab) {
        ASSERT_EQ(copy.equipmentRowsBySubTab[tab].size(), 4u);
        EXPECT_EQ(copy.equipmentRowsBySubTab[tab].back().item.id, fresh.equipmentRowsBySubTab[tab].back().item.id);
    }
    ASSERT_EQ(copy.personalRanking.sections.size(), 4u);
    EXPECT_EQ(copy.personalRanking.sections[3].equipmentRows.at(0).ownerName, "Minh");
}

} // namespace
} // namespace qarn::leaderboard
