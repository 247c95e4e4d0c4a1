// The rules of the reveal that need no scene: rank and element images, name colours, auras, the
// storage price, the content scale, the talk file and the choice of a talk line.
#include <gtest/gtest.h>

#include <string>

#include "features/ball-machine/BallMachineRewardDialog.h"
#include "features/ball-machine/PetTalk.h"

using qarn::ballmachine::BallMachineRewardDialog;
using qarn::ballmachine::PetRewardItem;
using qarn::ballmachine::PetTalkTable;

namespace {

// Fills just the fields that the rank, aura and talk rules read; the rest keep their defaults.
PetRewardItem revealPet(int32_t templateId, const std::string& rank, int32_t rankId, const std::string& instanceId = "",
                  const std::string& quote = "")
{
    PetRewardItem item;
    item.petTemplateId = templateId;
    item.rank = rank;
    item.rankId = rankId;
    item.instanceId = instanceId;
    item.quote = quote;
    return item;
}

TEST(RevealRules, RankBadgeGoesByRankIdThenByLetter)
{
    // An id from 1 to 7 wins over the letter: 1 with "SSS" still gives img2075. Ids outside that
    // range (0, 8, -1) fall back to the letter, which is matched by case, so "ss" ends like an
    // empty letter at the lowest badge.
    const struct {
        int32_t rankId;
        const char* rank;
        const char* badge;
    } cases[] = {
        {1, "SSS", "img2075"}, {2, "", "img2076"},  {3, "", "img2077"},  {4, "", "img2078"},
        {5, "", "img2079"},    {6, "", "img2080"},  {7, "D", "img2081"}, {0, "SSS", "img2081"},
        {0, "SS", "img2080"},  {8, "S", "img2079"}, {0, "A", "img2078"}, {-1, "B", "img2077"},
        {0, "C", "img2076"},   {0, "D", "img2075"}, {0, "", "img2075"},  {0, "ss", "img2075"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BallMachineRewardDialog::getRankBadgeAsset(c.rankId, c.rank), c.badge) << c.rankId << c.rank;
}

TEST(RevealRules, ElementIconAndGridNameColour)
{
    // Class ids outside 1 to 4 get the icon of class 2.
    const struct {
        int32_t classId;
        const char* icon;
    } elements[] = {{1, "img7347"}, {2, "img7348"}, {3, "img7349"}, {4, "img7350"}, {0, "img7348"}, {9, "img7348"}};
    for (const auto& e : elements)
        EXPECT_EQ(BallMachineRewardDialog::getElementAsset(e.classId), e.icon) << e.classId;

    // D, C, B and A have colours of their own; S, SS and an empty rank share one.
    const struct {
        const char* rank;
        cocos2d::Color4B colour;
    } colours[] = {{"D", {184, 190, 198, 255}}, {"C", {83, 218, 82, 255}},  {"B", {65, 181, 255, 255}},
                   {"A", {255, 111, 207, 255}}, {"S", {255, 218, 70, 255}}, {"SS", {255, 218, 70, 255}},
                   {"", {255, 218, 70, 255}}};
    for (const auto& c : colours) {
        const cocos2d::Color4B got = BallMachineRewardDialog::rosterNameColor(c.rank);
        // The channels are compared one by one, and the alpha must be 255 for each rank.
        EXPECT_TRUE(got.r == c.colour.r && got.g == c.colour.g && got.b == c.colour.b && got.a == 255) << c.rank;
    }
}

TEST(RevealRules, AuraIndexFromTheLetterOrTheRankId)
{
    // The letters B, A and S give 0, 1 and 2 whatever the id, so "A" with id 7 is 1. An empty or
    // unknown letter goes by the id, where 3, 4 and 5 give 0, 1 and 2. The value -1 means no aura,
    // which holds for SS and SSS too.
    const struct {
        const char* rank;
        int32_t rankId;
        int aura;
    } cases[] = {
        {"B", 0, 0},  {"A", 0, 1},  {"S", 0, 2},   {"A", 7, 1},    {"", 3, 0},  {"", 5, 2},
        {"D", 1, -1}, {"C", 2, -1}, {"SS", 6, -1}, {"SSS", 7, -1}, {"", 0, -1}, {"x", 4, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BallMachineRewardDialog::rankAuraIndex(revealPet(1, c.rank, c.rankId)), c.aura) << c.rank << c.rankId;
}

TEST(RevealRules, StoragePriceRisesByAHundredPerTenSlotsAboveFifty)
{
    // Up to 50 slots cost 100; above that each started ten adds 100. For 61, eleven slots above 50
    // count as two tens, giving 300. The largest 32-bit capacity shows that the price is computed
    // in 64 bits, as 21474836100 does not fit in 32.
    const struct {
        int32_t capacity;
        int64_t price;
    } cases[] = {{0, 100}, {50, 100}, {51, 200}, {60, 200}, {61, 300}, {150, 1100}, {2147483647, 21474836100}};
    for (const auto& c : cases)
        EXPECT_EQ(BallMachineRewardDialog::storageExpansionPrice(c.capacity), c.price) << c.capacity;
}

TEST(RevealRules, ContentScaleFitsTheSafeHeightBetweenATenthAndOne)
{
    // The scale is the height over 720, held between 0.1 and 1: 1440 would give 2 and is cut to 1,
    // 36 would give 0.05 and is raised to 0.1.
    EXPECT_FLOAT_EQ(BallMachineRewardDialog::contentScaleFor(1440), 1.0f);
    EXPECT_FLOAT_EQ(BallMachineRewardDialog::contentScaleFor(36), 0.1f);
    EXPECT_FLOAT_EQ(BallMachineRewardDialog::contentScaleFor(360), 0.5f);
    EXPECT_FLOAT_EQ(BallMachineRewardDialog::contentScaleFor(660), 660.0f / 720.0f);
}

TEST(PetTalkFile, LinesAreParsedByTheirFields)
{
    // The first field is ignored, the second is the template id and the remaining non-empty fields
    // are its lines. The id must be a positive 32-bit number; leading blanks and a plus are
    // accepted, trailing characters are not. A repeated id replaces the earlier lines, but a later
    // row without any line leaves them alone. A carriage return at the end of a row is dropped.
    const struct {
        const char* text;
        PetTalkTable table;
    } cases[] = {
        {"a|12|Hello|Bye", {{12, {"Hello", "Bye"}}}},
        {"a|12|", {}},
        {"a|12", {}},
        {"a|0|Zero", {}},
        {"a|-4|Minus", {}},
        {"a|12x|Hi", {}},
        {"a|x12|Hi", {}},
        {"a||Hi", {}},
        {"a|  +12|Spaced", {{12, {"Spaced"}}}},
        {"a|12 |Trailing", {}},
        {"a|99999999999|Big", {}},
        {"a|12|Hi||There|", {{12, {"Hi", "There"}}}},
        {"a|12|Last\r\nb|13|Other\r", {{12, {"Last"}}, {13, {"Other"}}}},
        {"a|12|One\nb|12|Two|Three", {{12, {"Two", "Three"}}}},
        {"a|12|Kept\nb|12|", {{12, {"Kept"}}}},
        {"|7|Tên có dấu, \"ngoặc\" và: hai chấm", {{7, {"Tên có dấu, \"ngoặc\" và: hai chấm"}}}},
        {"\n\nno separator\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qarn::ballmachine::parsePetTalkTable(c.text), c.table) << c.text;
}

TEST(PetTalkFile, ALineIsChosenByTheInstanceIdHash)
{
    // Template 13 is present with an empty list, which must not reach the modulo by the list's
    // size.
    const PetTalkTable table = {{12, {"L0", "L1", "L2"}}, {13, {}}};
    // FNV-1a of fixed texts: the same in every process, so a pet keeps its line.
    EXPECT_EQ(qarn::ballmachine::petTalkHash(""), 14695981039346656037ull);
    EXPECT_EQ(qarn::ballmachine::petTalkHash("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(qarn::ballmachine::petTalkHash("1001"), 0x0d826af0f88e4bd7ull);
    // The remainder is 2, so the pet with instance "1001" says "L2".
    const std::string expected = "L" + std::to_string(0x0d826af0f88e4bd7ull % 3);
    EXPECT_EQ(qarn::ballmachine::resolvePetTalk(table, revealPet(12, "S", 5, "1001")), expected);
    // Asked twice, because the choice must depend on the pet and not on a counter or a random
    // number.
    EXPECT_EQ(qarn::ballmachine::resolvePetTalk(table, revealPet(12, "S", 5, "1001")), expected);
    // No instance: the template id picks, 12 mod 3.
    EXPECT_EQ(qarn::ballmachine::resolvePetTalk(table, revealPet(12, "S", 5)), "L0");
    // No line for the template, or an empty list: the server's quote, maybe empty.
    EXPECT_EQ(qarn::ballmachine::resolvePetTalk(table, revealPet(14, "S", 5, "9", "Quote")), "Quote");
    EXPECT_EQ(qarn::ballmachine::resolvePetTalk(table, revealPet(13, "S", 5, "9", "Q13")), "Q13");
    EXPECT_EQ(qarn::ballmachine::resolvePetTalk(table, revealPet(14, "S", 5)), "");
}

} // namespace
