// The adventure map readers: stage defaults and the derived purchases remaining, the stable sorts
// of stages and modes, what drops a stage, and which key of a reward line wins.
#include <gtest/gtest.h>

#include "JsonTestUtil.h"
#include "records/AdventureRecords.h"

using namespace qarn::network;
using qarn::network::testing::parseJson;

namespace {

// Returns the stage by value, also when the text is refused; the caller then gets a default stage
// and can tell the difference only through ok. Tests that expect success may leave ok out.
AdventureMapStage readStage(const std::string& text, bool* ok = nullptr)
{
    const auto document = parseJson(text);
    AdventureMapStage stage;
    const bool read = parseAdventureMapStage(document, &stage);
    if (ok)
        *ok = read;
    return stage;
}

TEST(AdventureStageReader, DefaultsOfAStageWithOnlyItsId)
{
    bool ok = false;
    const AdventureMapStage stage = readStage(R"({"stageId":7})", &ok);
    // Without this check the defaults below would also match a refused stage that was never
    // filled, at least where the reader and the type agree.
    ASSERT_TRUE(ok);
    EXPECT_EQ(stage.stageType, "regular");
    EXPECT_TRUE(stage.isEnabled);
    EXPECT_FALSE(stage.isUnlocked);
    EXPECT_EQ(stage.dailyAttemptsRemaining, 10);
    EXPECT_EQ(stage.dailyAttemptLimit, 10);
    EXPECT_EQ(stage.dailyAttemptPurchasesUsed, 0);
    EXPECT_EQ(stage.dailyAttemptPurchaseLimit, 1);
    // Derived, not a default of its own: a purchase limit of 1 less 0 used leaves 1.
    EXPECT_EQ(stage.dailyAttemptPurchasesRemaining, 1);
    EXPECT_EQ(stage.attemptPurchaseDiamondCost, 100);
    EXPECT_EQ(stage.attemptsPerPurchase, 10);
    EXPECT_FLOAT_EQ(stage.firstMob.armatureAnimationSpeed, 1.25f);
    EXPECT_TRUE(stage.modes.empty());
}

TEST(AdventureStageReader, FieldsTypesAndThePurchasesRemaining)
{
    // Each row names only the fields that vary. Refused rows still fill in the remaining columns,
    // but the loop stops before comparing them.
    struct Row {
        const char* name;
        std::string json;
        bool ok;
        std::string type;
        int32_t purchasesRemaining;
        float speed;
        int32_t mobTemplate;
    } rows[] = {
        {"empty type", R"({"stageId":1,"stageType":""})", true, "regular", 1, 1.25f, 0},
        {"boss", R"({"stageId":1,"stageType":"boss"})", true, "boss", 1, 1.25f, 0},
        {"limit 2 used 5", R"({"stageId":1,"dailyAttemptPurchaseLimit":2,"dailyAttemptPurchasesUsed":5})", true,
         "regular", 0, 1.25f, 0},
        {"limit 4 used 1", R"({"stageId":1,"dailyAttemptPurchaseLimit":4,"dailyAttemptPurchasesUsed":1})", true,
         "regular", 3, 1.25f, 0},
        {"extreme counters",
         R"({"stageId":1,"dailyAttemptPurchaseLimit":2147483647,"dailyAttemptPurchasesUsed":-2147483648})", true,
         "regular", 2147483647, 1.25f, 0},
        {"given remaining wins",
         R"({"stageId":1,"dailyAttemptPurchaseLimit":2,"dailyAttemptPurchasesUsed":5,"dailyAttemptPurchasesRemaining":3})",
         true, "regular", 3, 1.25f, 0},
        {"remaining as text", R"({"stageId":1,"dailyAttemptPurchasesUsed":1,"dailyAttemptPurchasesRemaining":"4"})",
         true, "regular", 0, 1.25f, 0},
        {"mob as array", R"({"stageId":1,"firstMob":[1,2]})", true, "regular", 1, 1.25f, 0},
        {"mob as text", R"({"stageId":1,"firstMob":"x"})", true, "regular", 1, 1.25f, 0},
        {"integer speed", R"({"stageId":1,"firstMob":{"petTemplateId":11201,"armatureAnimationSpeed":2}})", true,
         "regular", 1, 2.0f, 11201},
        {"no id", R"({"stageName":"a"})", false, "regular", 1, 1.25f, 0},
        {"id 0", R"({"stageId":0})", false, "regular", 1, 1.25f, 0},
        {"id as text", R"({"stageId":"5"})", false, "regular", 1, 1.25f, 0},
        {"negative id", R"({"stageId":-3})", false, "regular", 1, 1.25f, 0},
        {"not an object", R"([{"stageId":1}])", false, "regular", 1, 1.25f, 0},
    };
    // The purchases remaining are the limit less those used, held between 0 and the 32-bit
    // maximum. Limit 4 with 1 used gives 3, and limit 2 with 5 used gives 0 rather than -3. The
    // extreme row works out at 4294967295, which must end as 2147483647 and not overflow. A number
    // sent by the server wins over the sum, even when the two disagree, but one sent as text is
    // ignored: limit 1 with 1 used then gives 0.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto document = parseJson(row.json);
        AdventureMapStage stage;
        stage.stageName = "kept";
        EXPECT_EQ(parseAdventureMapStage(document, &stage), row.ok);
        if (!row.ok) {
            EXPECT_EQ(stage.stageName, "kept") << "a refused stage leaves the target untouched";
            continue;
        }
        EXPECT_EQ(stage.stageType, row.type);
        EXPECT_EQ(stage.dailyAttemptPurchasesRemaining, row.purchasesRemaining);
        // A firstMob that is an array or text does not refuse the stage; the mob keeps its default
        // speed of 1.25 and template 0. An integer speed of 2 is taken as 2.0.
        EXPECT_FLOAT_EQ(stage.firstMob.armatureAnimationSpeed, row.speed);
        EXPECT_EQ(stage.firstMob.petTemplateId, row.mobTemplate);
    }
    // The document is a valid stage, so the null target is the only reason for the refusal.
    const auto document = parseJson(R"({"stageId":1})");
    EXPECT_FALSE(parseAdventureMapStage(document, nullptr));
}

TEST(AdventureStageReader, StagesSortByOrderThenIdAndKeepTiesInReplyOrder)
{
    // Two stages share both order 2 and id 4, so only a stable sort keeps "a" before "c". The
    // stage with id 0 and the bare text are dropped without losing the rest of the list.
    const auto document = parseJson(R"([
      {"stageId":9,"stageOrder":2,"stageName":"b"},
      {"stageId":4,"stageOrder":2,"stageName":"a"},
      {"stageId":0,"stageOrder":0},
      "x",
      {"stageId":4,"stageOrder":2,"stageName":"c"},
      {"stageId":12,"stageOrder":1,"stageName":"d"}])");
    const auto stages = parseAdventureMapStages(document);
    std::vector<std::string> names;
    for (const auto& stage : stages)
        names.push_back(stage.stageName);
    // "d" comes first through its order of 1 in spite of having the highest id; among those of
    // order 2, id 4 comes before id 9.
    EXPECT_EQ(names, (std::vector<std::string>{"d", "a", "c", "b"}));
    // A single stage outside an array is not taken as a list of one.
    EXPECT_TRUE(parseAdventureMapStages(parseJson(R"({"stageId":1})")).empty());
}

TEST(AdventureStageReader, ModesSortBySortOrderThenIdAndKeepZeroIds)
{
    // Modes follow the same kind of ordering as stages, but a mode without an id is kept with id
    // 0, which puts it ahead of "easy" at the same sortOrder of 1. The bare 7 is still skipped.
    const AdventureMapStage stage = readStage(R"({"stageId":1,"modes":[
      {"stageModeId":30,"sortOrder":2,"mode":"hard"},
      {"stageModeId":20,"sortOrder":2,"mode":"normal"},
      7,
      {"sortOrder":1,"mode":"no id"},
      {"stageModeId":20,"sortOrder":2,"mode":"normal again"},
      {"stageModeId":10,"sortOrder":1,"mode":"easy","recommendedPower":5000000000,"isEnabled":false,
       "clearRewardsJson":"[{\"rewardType\":\"Coin\",\"quantity\":300}]"}]})");
    std::vector<std::string> modes;
    for (const auto& mode : stage.modes)
        modes.push_back(mode.mode);
    EXPECT_EQ(modes, (std::vector<std::string>{"no id", "easy", "normal", "normal again", "hard"}));
    // Index 1 is the place after sorting; in the reply this mode is last.
    const AdventureStageMode& easy = stage.modes[1];
    // 5000000000 does not fit in 32 bits, so recommendedPower has to be read and stored as a
    // 64-bit number.
    EXPECT_EQ(easy.recommendedPower, 5000000000);
    EXPECT_FALSE(easy.isEnabled);
    // clearRewardsJson holds its list as text inside the JSON string, so the rewards appear only
    // if that text is parsed a second time.
    ASSERT_EQ(easy.clearRewards.size(), 1u);
    EXPECT_EQ(easy.clearRewards[0].quantity, 300);
    EXPECT_TRUE(stage.modes[0].isEnabled);
}

TEST(AdventureRewardText, EmptyAndForeignTextsGiveNothing)
{
    // The texts cover nothing at all, an empty list, an object where a list is expected, text that
    // is not JSON, and a list without a single object. Each must give an empty result and not an
    // error.
    for (const char* text : {"", "[]", "{\"rewardType\":\"Coin\",\"quantity\":1}", "not json", "[1,\"a\",null]"})
        EXPECT_TRUE(parseAdventureStageRewards(text).empty()) << text;
}

TEST(AdventureRewardText, KeyPrecedence)
{
    // type to templateId are the expected fields of the one reward in the row; kept says whether
    // the line survives. A line needs a type and a quantity above 0.
    struct Row {
        const char* name;
        std::string element;
        bool kept;
        std::string type;
        int64_t quantity;
        int32_t itemType;
        bool stackable;
        int32_t templateId;
    } rows[] = {
        {"empty Pascal type falls back", R"({"RewardType":"","rewardType":"item","Quantity":2,"quantity":9})", true,
         "item", 2, 0, false, 0},
        {"Pascal type wins", R"({"RewardType":"Coin","rewardType":"item","quantity":9})", true, "Coin", 9, 0, false, 0},
        {"Pascal quantity as text", R"({"rewardType":"Coin","Quantity":"4","quantity":6})", true, "Coin", 6, 0, false,
         0},
        {"zero quantity", R"({"rewardType":"Coin","quantity":0})", false, "", 0, 0, false, 0},
        {"negative quantity", R"({"rewardType":"Coin","Quantity":-1,"quantity":5})", false, "", 0, 0, false, 0},
        {"no type", R"({"quantity":5})", false, "", 0, 0, false, 0},
        {"isCongDon before IsStackable", R"({"rewardType":"Item","quantity":1,"IsStackable":true,"isCongDon":false})",
         true, "Item", 1, 0, false, 0},
        {"IsCongDon first", R"({"rewardType":"Item","quantity":1,"IsCongDon":true,"isStackable":false})", true, "Item",
         1, 0, true, 0},
        {"stackable as number skipped", R"({"rewardType":"Item","quantity":1,"IsCongDon":1,"isStackable":true})", true,
         "Item", 1, 0, true, 0},
        {"Type 0 over itemType", R"({"rewardType":"Item","quantity":1,"Type":0,"itemType":5})", true, "Item", 1, 0,
         false, 0},
        {"itemType without Type", R"({"rewardType":"Item","quantity":1,"itemType":5,"type":3})", true, "Item", 1, 5,
         false, 0},
        {"type when itemType is 0", R"({"rewardType":"Item","quantity":1,"itemType":0,"type":3})", true, "Item", 1, 3,
         false, 0},
        {"Type as text", R"({"rewardType":"Item","quantity":1,"Type":"7","itemType":2})", true, "Item", 1, 2, false, 0},
        {"TemplateId over templateId", R"({"rewardType":"Item","quantity":1,"TemplateId":1020,"templateId":1})", true,
         "Item", 1, 0, false, 1020},
        {"templateId alone", R"({"rewardType":"Item","quantity":1,"templateId":1031})", true, "Item", 1, 0, false,
         1031},
    };
    // A key wins when it holds a value of the right type, not merely because it is present.
    // "Quantity":"4" is text, so quantity 6 is used, but "Quantity":-1 is a number, so it wins
    // over 5 and the line is dropped. "Type":0 likewise beats itemType 5, while an itemType of 0
    // gives way to type 3. For the stackable flag, both spellings of IsCongDon come before
    // IsStackable, and a 1 in place of a boolean is passed over.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The reader takes a list, so the single element is wrapped in brackets.
        const auto rewards = parseAdventureStageRewards("[" + row.element + "]");
        // The size is asserted first because the lines below index the first reward.
        ASSERT_EQ(rewards.size(), row.kept ? 1u : 0u);
        if (!row.kept)
            continue;
        EXPECT_EQ(rewards[0].rewardType, row.type);
        EXPECT_EQ(rewards[0].quantity, row.quantity);
        EXPECT_EQ(rewards[0].itemType, row.itemType);
        EXPECT_EQ(rewards[0].isStackable, row.stackable);
        EXPECT_EQ(rewards[0].templateId, row.templateId);
    }
    // The first line gives both spellings for the rank and the pet with different numbers, and the
    // capitalised ones must win: 3 over 1 and 4 over 2. The second has only the lower-case keys,
    // which shows that they are read on their own and that nothing carries over from the line
    // before.
    const auto both = parseAdventureStageRewards(
        R"([{"RankId":3,"rankId":1,"IconId":8,"PetId":4,"petId":2,"rewardType":"Pet","quantity":1},
            {"rankId":1,"iconId":2,"petId":2,"rewardType":"Coin","quantity":5}])");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].rankId, 3);
    EXPECT_EQ(both[0].iconId, 8);
    EXPECT_EQ(both[0].petId, 4);
    EXPECT_EQ(both[1].rankId, 1);
    EXPECT_EQ(both[1].iconId, 2);
    EXPECT_EQ(both[1].petId, 2);
}

} // namespace
