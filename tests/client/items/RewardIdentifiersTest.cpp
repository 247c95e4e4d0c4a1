/*
 * Checks the rules that turn reward and item ids into a kind, a rank, a frame picture and an icon
 * path. The first tests call the rule functions directly with tables of ids. The fixture's tests
 * run the resolver, which fills in missing values from the id's digits, the pet handbook and the
 * profile committed to the process-wide client, and leaves given values alone. That client is
 * shared, so its session is cleared after each of those tests. The last test holds the fragments
 * of the game data file against the same functions.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <rapidjson/document.h>

#include "TestPaths.h"
#include "assets/CocosThread.h"
#include "items/RewardIdentifiers.h"
#include "network/GameApiClient.h"

using namespace qarn::ui;

namespace {

// A letter counts only on an exact match: "SS" gives 6, while "ss" and " S" are unknown and return
// the fallback, 3 and 0.
TEST(RewardRanks, LettersAreExactAndFramesFollowTheRank)
{
    const struct {
        const char* letter;
        int32_t fallback, expected;
    } cases[] = {{"ss", 3, 3}, {"SS", 3, 6}, {"D", 0, 1}, {"SSS", 2, 7}, {"", 4, 4}, {" S", 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(rewardRankId(c.letter, c.fallback), c.expected) << '"' << c.letter << '"';

    // The frame number is 2066 plus the rank: 2067 for rank 1, 2073 for rank 7. Ranks outside 1 to
    // 7 give an empty name.
    EXPECT_EQ(rewardRankFrameId(1), "img2067");
    EXPECT_EQ(rewardRankFrameId(7), "img2073");
    EXPECT_EQ(rewardRankFrameId(0), "");
    EXPECT_EQ(rewardRankFrameId(8), "");
    EXPECT_EQ(rewardRankFrameId(std::string("A")), "img2070");
    EXPECT_EQ(rewardRankFrameId("S", 2), "img2071") << "the letter wins";
    // An unknown letter leaves the choice to the number: 2066 + 2 = 2068.
    EXPECT_EQ(rewardRankFrameId("?", 2), "img2068");
}

// Six-digit ids split into G, K, a two-digit S and a two-digit L: 430501 is G 4, K 3, S 5, L 1. Up
// to G 4 the rank equals G. With G 5 the S part decides: 510601 gives 7, 560701 gives 6 and 540801
// gives 5. No id in the table has a rank in both columns.
TEST(RewardFragments, TheNumberingGivesKindAndRank)
{
    const struct {
        int32_t id, equipmentRank, treasureRank;
    } cases[] = {
        {310101, 3, 0}, // G 3, K 1, S 1, L 1
        {310401, 0, 0}, // S 4 is outside the rank-3 series
        {320101, 0, 0}, // K 2 is no equipment kind
        {430501, 4, 0},  {460601, 0, 0},  {510601, 7, 0},  {560701, 6, 0},  {540801, 5, 0}, {510901, 0, 0},
        {310102, 0, 0}, // L 2 is no equipment fragment
        {570301, 0, 7},  {570307, 0, 0}, // L 7 is out
        {270101, 0, 2},  {380801, 0, 3},  {370901, 0, 0},  {480601, 0, 4},  {580901, 0, 6}, {571001, 0, 5},
        {570801, 0, 5},  {99999, 0, 0},   {-310101, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inferCanonicalEquipmentFragmentRank(c.id), c.equipmentRank) << c.id;
        EXPECT_EQ(inferCanonicalTreasureFragmentRank(c.id), c.treasureRank) << c.id;
    }
    // The pet id is the fragment id without its last two digits, 5123000 / 100 = 51230, unless a
    // pet id is passed in, as 77 is. 151230 would leave 1512, which is not accepted, so the result
    // is 0.
    EXPECT_EQ(petFragmentPetId(5123000, 0), 51230);
    EXPECT_EQ(petFragmentPetId(5123000, 77), 77);
    EXPECT_EQ(petFragmentPetId(151230, 0), 0);
    EXPECT_EQ(petFragmentPetId(0, 0), 0);
    EXPECT_EQ(equipmentFragmentEquipmentId(310101), 3101);
    // 100 / 100 = 1 is not accepted as an equipment id, so the result is 0.
    EXPECT_EQ(equipmentFragmentEquipmentId(100), 0);

    // Type 9 fails isFragmentReward but passes isDecoratedFragmentReward, so a caller that must
    // include treasure fragments has to ask the latter.
    const struct {
        int32_t type;
        bool pet, equipment, treasure, fragment, decorated;
    } kinds[] = {{7, true, false, false, true, true},
                 {8, false, true, false, true, true},
                 {9, false, false, true, false, true},
                 {1, false, false, false, false, false}};
    for (const auto& k : kinds) {
        EXPECT_EQ(isPetFragmentReward(k.type), k.pet) << k.type;
        EXPECT_EQ(isEquipmentFragmentReward(k.type), k.equipment) << k.type;
        EXPECT_EQ(isTreasureFragmentReward(k.type), k.treasure) << k.type;
        EXPECT_EQ(isFragmentReward(k.type), k.fragment) << k.type;
        EXPECT_EQ(isDecoratedFragmentReward(k.type), k.decorated) << k.type;
    }
}

TEST(RewardIcons, AFragmentShowsWhatItForms)
{
    // The thing formed beats the item's own path: pet 88 for type 7, and 310101 / 100 = 3101 for
    // type 8. A treasure fragment, type 9, keeps its own path.
    EXPECT_EQ(rewardItemIconPath("/assets/icons/own.bin", 500, 7, 88), "/assets/icons/88.bin");
    EXPECT_EQ(rewardItemIconPath("/assets/icons/own.bin", 310101, 8, 0), "/assets/icons/3101.bin");
    EXPECT_EQ(rewardItemIconPath("/assets/icons/own.bin", 370801, 9, 0), "/assets/icons/own.bin");
    EXPECT_EQ(rewardItemIconPath("", 501, 7, 0), "/assets/icons/501.bin") << "no pet: its own id";
    EXPECT_EQ(rewardItemIconPath("", 1010, 0, 0), "/assets/icons/1010.bin");
    EXPECT_EQ(rewardItemIconPath("", 0, 0, 0), "");
    EXPECT_EQ(rewardIconPath("Coin", "/x.bin"), "/assets/icons/2.bin");
    EXPECT_EQ(rewardIconPath("Diamond", "/x.bin"), "/assets/icons/1.bin");
    EXPECT_EQ(rewardIconPath("Stamina", "/x.bin"), "/assets/icons/6.bin");
    // Names are compared with their case, so "coin" is unknown and the path passed in comes back.
    EXPECT_EQ(rewardIconPath("coin", "/x.bin"), "/x.bin");
}

// The rules against the committed profile of the process-wide client; the profile is cleared after.
class ResolvedMetadata : public ::testing::Test {
protected:
    void SetUp() override { qarn::threading::CocosThread::bindCurrentThread(); }
    // The client outlives the test, and a profile left in it could fill in values during the next
    // one.
    void TearDown() override { api().clearSession(); }
    static qarn::network::GameApiClient& api() { return qarn::network::GameApiClient::instance(); }

    // A character holding one item of each template given (bag "item").
    static void commit(std::vector<qarn::network::CharacterInventoryItem> items)
    {
        qarn::network::CharacterProfile profile;
        profile.id = 1;
        profile.accountId = api().session().accountId;
        qarn::network::CharacterInventoryBag bag;
        bag.type = "item";
        bag.items = std::move(items);
        profile.inventories.push_back(bag);
        api().commitCharacterProfile(profile);
        // A failed ASSERT_TRUE leaves only this helper; the calling test goes on without the
        // profile and fails at its own checks.
        ASSERT_TRUE(api().session().hasCharacter);
    }

    struct Resolved {
        int32_t type = 0, petId = 0, rankId = 0;
        std::string rank, icon;
    };
    static Resolved resolve(int32_t id, bool isPet) { return resolve(id, isPet, Resolved()); }
    // The resolver reads and writes the fields of a copy, so presets count as known values and the
    // caller's object stays unchanged.
    static Resolved resolve(int32_t id, bool isPet, Resolved in)
    {
        resolveCanonicalSlotItemMetadata(id, isPet, &in.type, &in.petId, &in.rankId, &in.rank, &in.icon);
        return in;
    }
};

TEST_F(ResolvedMetadata, FragmentsAndPetsAreInferredFromTheHandbookAndTheNumbering)
{
    // Type 0 lets the resolver try the kinds. 5123000 / 100 = 51230 is a handbook pet, which
    // settles type and rank; the shape of the number alone is not enough, as the next id shows.
    Resolved petFragment = resolve(5123000, false);
    EXPECT_EQ(petFragment.type, 7);
    EXPECT_EQ(petFragment.petId, 51230);
    EXPECT_EQ(petFragment.rankId, 7);
    EXPECT_EQ(petFragment.rank, "SSS");

    Resolved unknownPet = resolve(9999900, false);
    EXPECT_EQ(unknownPet.type, 0) << "no handbook pet 99999";
    EXPECT_EQ(unknownPet.rankId, 0);

    Resolved equipment = resolve(310101, false);
    EXPECT_EQ(equipment.type, 8);
    EXPECT_EQ(equipment.rankId, 3);
    Resolved treasure = resolve(570301, false);
    EXPECT_EQ(treasure.type, 9);
    EXPECT_EQ(treasure.rankId, 7);

    // As equipment 310101 has rank 3. With type 9 preset only the treasure rule applies, and K 1
    // has no rank there.
    Resolved typed;
    typed.type = 9;
    EXPECT_EQ(resolve(310101, false, typed).rankId, 0) << "a type already known stops the other kinds' rules";

    Resolved lettered;
    lettered.rank = "B";
    const Resolved kept = resolve(570301, false, lettered);
    EXPECT_EQ(kept.rankId, 0) << "a rank letter keeps the id from being written";
    EXPECT_EQ(kept.rank, "B") << "the letter given comes back as it was";
    EXPECT_EQ(kept.type, 9);

    Resolved pet = resolve(52129, true);
    EXPECT_EQ(pet.petId, 52129);
    EXPECT_EQ(pet.rankId, 7);
    EXPECT_EQ(pet.icon, "/assets/icons/52129.bin");
    Resolved given;
    given.icon = "/assets/icons/own.bin";
    given.rankId = 2;
    const Resolved own = resolve(52129, true, given);
    EXPECT_EQ(own.icon, "/assets/icons/own.bin");
    EXPECT_EQ(own.rankId, 2);

    EXPECT_EQ(resolve(0, false).icon, "") << "nothing for id 0";
    // Absent values are allowed.
    int32_t type = 0;
    resolveCanonicalSlotItemMetadata(330101, false, &type, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, 8);
}

TEST_F(ResolvedMetadata, TheCommittedProfileFillsWhatIsMissing)
{
    qarn::network::CharacterInventoryItem held;
    held.templateId = 1010;
    held.type = 3;
    held.rankId = 2;
    held.rank = "C";
    held.iconId = 0;
    qarn::network::CharacterInventoryItem worn;
    worn.templateId = 4101;
    worn.type = 1;
    worn.petId = 12;
    worn.rank = "S";
    worn.iconId = 9001;
    commit({held, worn});

    const Resolved a = resolve(1010, false);
    EXPECT_EQ(a.type, 3);
    EXPECT_EQ(a.rankId, 2);
    EXPECT_EQ(a.rank, "C");
    EXPECT_EQ(a.icon, "/assets/icons/1010.bin") << "no icon id: the template id";
    const Resolved b = resolve(4101, false);
    EXPECT_EQ(b.type, 1);
    EXPECT_EQ(b.petId, 12);
    // The letter "S" is not turned into rank id 5: the item's own 0 stands beside it.
    EXPECT_EQ(b.rankId, 0);
    EXPECT_EQ(b.rank, "S");
    EXPECT_EQ(b.icon, "/assets/icons/9001.bin");

    Resolved given;
    given.rankId = 6;
    given.icon = "/assets/icons/x.bin";
    const Resolved c = resolve(1010, false, given);
    EXPECT_EQ(c.rankId, 6);
    EXPECT_EQ(c.rank, "") << "a rank given keeps the letter out";
    EXPECT_EQ(c.icon, "/assets/icons/x.bin");

    // Only the template id is set, so type, letter and pet must come from the committed item.
    CollectionSlotData slot;
    slot.templateId = 4101;
    const CollectionSlotData normal = normalizeCollectionSlotData(slot);
    EXPECT_EQ(normal.itemType, 1);
    EXPECT_EQ(normal.rank, "S");
    EXPECT_EQ(normal.petId, 12);
}

// Every fragment of the stand-in's data set reads as the rules say: its kind, its rank and what it forms.
TEST(RewardFragments, TheDataSetFollowsTheNumbering)
{
    std::ifstream in(qarn::test::sourceDir() + "/content/gamedata/items.json");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document d;
    d.Parse(text.str().c_str());
    // The order matters: HasMember needs an object and the index needs the member. Text that does
    // not parse leaves a null document and stops here.
    ASSERT_TRUE(d.IsObject() && d.HasMember("fragments") && d["fragments"].IsArray());
    int checked = 0;
    for (const auto& f : d["fragments"].GetArray()) {
        const int32_t id = f["templateId"].GetInt();
        const int32_t type = f["itemType"].GetInt();
        const int32_t rank = f["rankId"].GetInt();
        const int32_t makes = f["composesInto"].GetInt();
        SCOPED_TRACE(id);
        // A pet fragment is compared by its pet and not its rank, a treasure fragment by its rank
        // and not by what it forms.
        if (type == 7) {
            EXPECT_EQ(petFragmentPetId(id, 0), makes);
        } else if (type == 8) {
            EXPECT_EQ(inferCanonicalEquipmentFragmentRank(id), rank);
            EXPECT_EQ(equipmentFragmentEquipmentId(id), makes);
        } else {
            EXPECT_EQ(type, 9);
            EXPECT_EQ(inferCanonicalTreasureFragmentRank(id), rank);
        }
        ++checked;
    }
    // An empty list would pass the loop without one check; the counter turns that into a failure.
    EXPECT_GT(checked, 0);
}

} // namespace
