// The shop catalogue, the equipment preview, the summon result and the forge and ball machine
// records: every key from its own wire name, and the tolerance or strictness each reader has.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JsonTestUtil.h"
#include "KeyTable.h"
#include "records/BallMachineRecords.h"
#include "records/ForgeRecords.h"
#include "records/ShopRecords.h"

namespace qarn::network {
namespace {

using testing::first;
using testing::FixtureValues;
using testing::KeyTable;
using testing::parseJson;

// A character the profile reader takes, of account 42.
const std::string kCharacter = R"({"id":7,"accountId":42,"name":"Hoa","gender":"female","level":9})";

// The key tables work in both directions: each entry ties a wire name to a member, json() writes
// the text to parse, and check() compares the parsed record with the same entries. A new ShopItem
// or ShopState field is covered only once it has an entry here. itemType is fixed at 1 because a
// row of another type gets no preview.
TEST(ShopAndDrawKeys, ShopWithAnEquipmentRow)
{
    FixtureValues v;
    KeyTable<ShopItem> row(v);
    row.key("id", &ShopItem::id)
        .key("shopId", &ShopItem::shopId)
        .key("itemTemplateId", &ShopItem::itemTemplateId)
        .key("name", &ShopItem::name)
        .key("detail", &ShopItem::detail)
        .fixed("itemType", "1", &ShopItem::itemType, 1)
        .key("rankId", &ShopItem::rankId)
        .key("iconId", &ShopItem::iconId)
        .key("category", &ShopItem::category)
        .key("quantity", &ShopItem::quantity)
        .key("coinPrice", &ShopItem::coinPrice)
        .key("diamondPrice", &ShopItem::diamondPrice)
        .key("clanCoinPrice", &ShopItem::clanCoinPrice)
        .key("arenaCoinPrice", &ShopItem::arenaCoinPrice)
        .key("warlordCoinPrice", &ShopItem::warlordCoinPrice)
        .key("characterLevelRequired", &ShopItem::characterLevelRequired)
        .key("clanLevelRequired", &ShopItem::clanLevelRequired)
        .key("dailyLimit", &ShopItem::dailyLimit)
        .key("effectiveDailyLimit", &ShopItem::effectiveDailyLimit)
        .key("purchasedToday", &ShopItem::purchasedToday)
        .key("sortOrder", &ShopItem::sortOrder)
        .key("isEnabled", &ShopItem::isEnabled)
        .custom("equipmentPreview",
                R"({"rank":"SS","equipSlot":3,"equipmentStats":"HP: 5",
                    "equipmentSet":{"setKey":61,"rankId":62,
                      "members":[{"templateId":63,"iconId":64,"equipSlot":2,"name":"m"}],
                      "bonuses":[{"requiredPieces":3,"hp":65,"attack":66,"physicalDefense":67,
                                  "magicDefense":68,"speed":69}]},
                    "gemSockets":[{"assetId":"s","requiredLevel":70,"rankAllowed":true,"isUnlocked":true,
                                   "allowedGemStats":[1,"2",3]}]})",
                [](const ShopItem& r) {
                    // An ASSERT inside the lambda returns from the lambda only, not from the test.
                    // It stops the field checks below from running on a preview that was never
                    // filled.
                    ASSERT_TRUE(r.hasEquipmentPreview);
                    const CharacterInventoryItem& p = r.equipmentPreview;
                    // The preview JSON above has no template, rank id, icon, name or detail, so
                    // these have to come from the surrounding row. Type, quantity and level are
                    // not in it either and are expected as 1.
                    EXPECT_EQ(p.templateId, r.itemTemplateId);
                    EXPECT_EQ(p.type, 1);
                    EXPECT_EQ(p.quantity, 1);
                    EXPECT_EQ(p.level, 1);
                    EXPECT_EQ(p.rankId, r.rankId);
                    EXPECT_EQ(p.iconId, r.iconId);
                    EXPECT_EQ(p.name, r.name);
                    EXPECT_EQ(p.detail, r.detail);
                    EXPECT_EQ(p.rank, "SS");
                    EXPECT_EQ(p.equipSlot, 3);
                    EXPECT_EQ(p.equipmentStats, "HP: 5");
                    // The JSON carries a single stats text, and it has to land in both the current
                    // and the base stats.
                    EXPECT_EQ(p.equipmentBaseStats, "HP: 5");
                    EXPECT_EQ(p.equipmentSet.setKey, 61);
                    EXPECT_EQ(p.equipmentSet.rankId, 62);
                    // The size is asserted before members[0] is read, since indexing an empty
                    // vector is undefined. The bonuses and sockets below follow the same order.
                    ASSERT_EQ(p.equipmentSet.members.size(), 1u);
                    EXPECT_EQ(p.equipmentSet.members[0].templateId, 63);
                    EXPECT_EQ(p.equipmentSet.members[0].iconId, 64);
                    EXPECT_EQ(p.equipmentSet.members[0].equipSlot, 2);
                    EXPECT_EQ(p.equipmentSet.members[0].name, "m");
                    ASSERT_EQ(p.equipmentSet.bonuses.size(), 1u);
                    const EquipmentSetBonus& b = p.equipmentSet.bonuses[0];
                    // The six numbers are compared as one list in a fixed order. All of them
                    // differ in the JSON, so two swapped keys show up as a mismatch.
                    EXPECT_EQ(std::vector<int64_t>(
                                  {b.requiredPieces, b.hp, b.attack, b.physicalDefense, b.magicDefense, b.speed}),
                              std::vector<int64_t>({3, 65, 66, 67, 68, 69}));
                    ASSERT_EQ(p.gemSockets.size(), 1u);
                    EXPECT_EQ(p.gemSockets[0].assetId, "s");
                    EXPECT_EQ(p.gemSockets[0].requiredLevel, 70);
                    EXPECT_TRUE(p.gemSockets[0].rankAllowed);
                    EXPECT_TRUE(p.gemSockets[0].isUnlocked);
                    // The JSON list is [1,"2",3]. The text element is dropped, neither converted
                    // to 2 nor a reason to refuse the socket.
                    EXPECT_EQ(p.gemSockets[0].allowedGemStats, std::vector<int32_t>({1, 3}));
                });
    // The row table is nested as the element of "items", so one parse of the shop text covers both
    // levels. The lambda tells the shop table where to find the parsed row.
    KeyTable<ShopState> shop(v);
    shop.key("id", &ShopState::id)
        .key("code", &ShopState::code)
        .key("name", &ShopState::name)
        .key("description", &ShopState::description)
        .key("characterLevel", &ShopState::characterLevel)
        .key("clanLevel", &ShopState::clanLevel)
        .key("vipLevel", &ShopState::vipLevel)
        .key("coin", &ShopState::coin)
        .key("diamond", &ShopState::diamond)
        .key("clanCoin", &ShopState::clanCoin)
        .key("arenaCoin", &ShopState::arenaCoin)
        .key("warlordCoin", &ShopState::warlordCoin)
        .array<ShopItem>("items", row, [](const ShopState& s) { return first(s.items); });
    ShopState read;
    // ASSERT ends the test if the shop is refused, because check() would then only report
    // untouched fields. The generated JSON is printed to show what was refused.
    ASSERT_TRUE(parseShopState(parseJson(shop.json()), &read)) << shop.json();
    shop.check(read);
}

// The forge reader refuses a state whose pity counts, template ids or costs are not above zero, so
// the generated values for those keys must be positive for this test to get as far as check(). The
// ball machine reader takes even an empty object, so there a misspelt key is noticed by check()
// and not by the parse.
TEST(ShopAndDrawKeys, ForgeAndBallMachineStates)
{
    FixtureValues v;
    using F = EquipmentForgeState;
    KeyTable<F> forge(v);
    forge.key("basicTotalCrafts", &F::basicTotalCrafts)
        .key("advancedTotalCrafts", &F::advancedTotalCrafts)
        .key("advancedSinceS", &F::advancedSinceS)
        .key("superTotalCrafts", &F::superTotalCrafts)
        .key("superSinceSss", &F::superSinceSss)
        .key("advancedPityCount", &F::advancedPityCount)
        .key("superPityCount", &F::superPityCount)
        .key("basicItemTemplateId", &F::basicItemTemplateId)
        .key("basicSingleCost", &F::basicSingleCost)
        .key("basicTenCost", &F::basicTenCost)
        .key("advancedSingleCost", &F::advancedSingleCost)
        .key("advancedTenCost", &F::advancedTenCost)
        .key("superItemTemplateId", &F::superItemTemplateId)
        .key("superSingleCost", &F::superSingleCost)
        .key("superTenCost", &F::superTenCost)
        .key("advancedFreeSecondsRemaining", &F::advancedFreeSecondsRemaining)
        .key("advancedFirstFreeBonusAvailable", &F::advancedFirstFreeBonusAvailable);
    EquipmentForgeState forgeRead;
    ASSERT_TRUE(parseEquipmentForgeState(parseJson(forge.json()), &forgeRead)) << forge.json();
    forge.check(forgeRead);

    using B = BallMachineState;
    KeyTable<B> ball(v);
    ball.key("basicTotalSpins", &B::basicTotalSpins)
        .key("premiumTotalSpins", &B::premiumTotalSpins)
        .key("premiumSpinsSinceLastS", &B::premiumSpinsSinceLastS)
        .key("premiumPityCount", &B::premiumPityCount)
        .key("premiumFirstBonusConsumed", &B::premiumFirstBonusConsumed)
        .key("legendTotalSpins", &B::legendTotalSpins)
        .key("legendSpinsSinceLastSss", &B::legendSpinsSinceLastSss)
        .key("legendPityCount", &B::legendPityCount)
        .key("premiumFreeSecondsRemaining", &B::premiumFreeSecondsRemaining);
    BallMachineState ballRead;
    ASSERT_TRUE(parseBallMachineState(parseJson(ball.json()), &ballRead));
    ball.check(ballRead);
}

// Builds a fresh pet table from the caller's fixture values, for use as a nested entry. The summon
// result holds one such pet and the spin result holds a list of them, so a new pet field added
// here is tested in both.
KeyTable<BallMachinePetReward> petKeys(FixtureValues& v)
{
    using P = BallMachinePetReward;
    KeyTable<P> pet(v);
    // isNew is sent as false because a pet without the key reads as new. With true, the check
    // would pass even if the key were never read.
    pet.key("instanceId", &P::instanceId)
        .key("petTemplateId", &P::petTemplateId)
        .key("name", &P::name)
        .key("rank", &P::rank)
        .key("rankId", &P::rankId)
        .key("classId", &P::classId)
        .key("assetUrl", &P::assetUrl)
        .key("iconAsset", &P::iconAsset)
        .key("quote", &P::quote)
        .fixed("isNew", "false", &P::isNew, false);
    return pet;
}

// Unlike the shop, forge and ball machine state readers, these two take the raw response text and
// an optional error, so json() is passed without parseJson and the error pointer may be null.
TEST(ShopAndDrawKeys, SummonAndDrawResults)
{
    FixtureValues v;
    using S = PetFragmentSummonResult;
    KeyTable<S> summon(v);
    summon.key("fragmentTemplateId", &S::fragmentTemplateId)
        .key("fragmentsConsumed", &S::fragmentsConsumed)
        .object<BallMachinePetReward>("pet", petKeys(v), [](const S& s) { return &s.pet; })
        .custom("character", kCharacter, [](const S& s) {
            EXPECT_TRUE(s.hasCharacter);
            EXPECT_EQ(s.character.id, 7);
        });
    PetFragmentSummonResult summonRead;
    ASSERT_TRUE(parsePetFragmentSummonResult(summon.json(), &summonRead, nullptr));
    summon.check(summonRead);

    using D = BallMachineSpinResult;
    using I = BallMachineItemReward;
    // The quantity generated here has to be above zero, since a bonus item without a positive
    // quantity is dropped and the list would be empty.
    KeyTable<I> bonus(v);
    bonus.key("itemTemplateId", &I::itemTemplateId)
        .key("name", &I::name)
        .key("iconAsset", &I::iconAsset)
        .key("quantity", &I::quantity);
    // The nested state is given by hand with only legendPityCount. Its value of 30 differs from
    // the 10 that a missing count reads as, so a match proves that the nested object was read.
    KeyTable<D> spin(v);
    spin.key("machineId", &D::machineId)
        .key("count", &D::count)
        .key("usedFreeSpin", &D::usedFreeSpin)
        .array<BallMachinePetReward>("rewards", petKeys(v), [](const D& d) { return first(d.rewards); })
        .array<I>("bonusRewards", bonus, [](const D& d) { return first(d.bonusRewards); })
        .custom("state", R"({"legendPityCount":30})", [](const D& d) { EXPECT_EQ(d.state.legendPityCount, 30); })
        .custom("character", kCharacter, [](const D& d) {
            EXPECT_TRUE(d.hasCharacter);
            EXPECT_EQ(d.character.accountId, 42);
        });
    BallMachineSpinResult spinRead;
    ASSERT_TRUE(parseBallMachineSpinResult(spin.json(), &spinRead, nullptr));
    spin.check(spinRead);
}

// A shop object with the given rows (JSON objects, or any JSON values) around a valid header.
std::string shopWith(const std::string& rows, const std::string& header = R"("id":3,"code":"lobby")")
{
    // The rows are pasted in as they are: the caller supplies the commas between them, and an
    // empty string gives an empty array. For example, shopWith("7") yields
    // {"id":3,"code":"lobby","items":[7]}.
    return "{" + header + ",\"items\":[" + rows + "]}";
}

// The header is strict and the rows are tolerant. A shop needs a numeric id other than 0 and a
// code that isn't empty, or the whole record is refused. A missing item list is an empty shop, and
// a bad row is dropped without harming its neighbours.
TEST(ShopRecords, ShopTable)
{
    // Quantities identify the surviving rows. In the last case seven elements go in and only id 9
    // has both an id and a template, which leaves {2}. In the quantity case 0, -3, a missing value
    // and 4294967296, which is 2^32 and does not fit 32 bits, all read as 1.
    struct Row {
        const char* name;
        std::string json;
        bool accepted;
        std::vector<int32_t> quantities; // of the rows kept, in order
    } rows[] = {
        {"valid", shopWith(R"({"id":1,"itemTemplateId":5,"quantity":4})"), true, {4}},
        {"id 0", shopWith(R"({"id":1,"itemTemplateId":5})", R"("id":0,"code":"lobby")"), false, {}},
        {"no code", shopWith(R"({"id":1,"itemTemplateId":5})", R"("id":3)"), false, {}},
        {"empty code", shopWith(R"({"id":1,"itemTemplateId":5})", R"("id":3,"code":"")"), false, {}},
        {"id as text", shopWith("", R"("id":"3","code":"lobby")"), false, {}},
        {"not an object", "[]", false, {}},
        {"no items", R"({"id":3,"code":"lobby"})", true, {}},
        {"quantities read at least 1",
         shopWith(R"({"id":1,"itemTemplateId":5,"quantity":0},{"id":2,"itemTemplateId":5,"quantity":-3},)"
                  R"({"id":3,"itemTemplateId":5},{"id":4,"itemTemplateId":5,"quantity":4294967296})"),
         true,
         {1, 1, 1, 1}},
        {"rows without an id or a template, and non-objects",
         shopWith(R"({"itemTemplateId":5},{"id":0,"itemTemplateId":5},{"id":2,"itemTemplateId":0},7,"x",)"
                  R"({"id":2},{"id":9,"itemTemplateId":5,"quantity":2})"),
         true,
         {2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ShopState out;
        // A marker set before the parse. If it is still there after a refusal, the reader did not
        // write to the output before it had accepted the record.
        out.name = "untouched";
        EXPECT_EQ(parseShopState(parseJson(row.json), &out), row.accepted);
        if (!row.accepted) {
            EXPECT_EQ(out.name, "untouched");
            continue;
        }
        std::vector<int32_t> quantities;
        for (const ShopItem& item : out.items)
            quantities.push_back(item.quantity);
        EXPECT_EQ(quantities, row.quantities);
    }
    // The shop text is valid here, so the null output alone causes the refusal.
    EXPECT_FALSE(parseShopState(parseJson(shopWith("")), nullptr));
}

// The rows arrive as ids 2, 3, 7, 4, 8, 8. Category decides first, so "b" with sortOrder 5 comes
// after "a" with 9. Within "a", sortOrder puts 3 last, and 4 and 7 tie at 1, so the id decides.
// The last category has the lowest sortOrder, 0, and still ends up last.
TEST(ShopRecords, RowsSortByCategorySortOrderThenIdAndKeepTheirFlagsAndPrices)
{
    ShopState shop;
    ASSERT_TRUE(parseShopState(
        parseJson(shopWith(R"({"id":2,"itemTemplateId":5,"category":"b","sortOrder":5},)"
                           R"({"id":3,"itemTemplateId":5,"category":"a","sortOrder":9},)"
                           R"({"id":7,"itemTemplateId":5,"category":"a","sortOrder":1,"isEnabled":false},)"
                           R"({"id":4,"itemTemplateId":5,"category":"a","sortOrder":1,)"
                           R"("coinPrice":1099511627776,"warlordCoinPrice":1099511627777},)"
                           R"({"id":8,"itemTemplateId":50,"category":"\u00e1","sortOrder":0},)"
                           R"({"id":8,"itemTemplateId":51,"category":"\u00e1","sortOrder":0})")),
        &shop));
    std::vector<std::pair<std::string, int32_t>> order;
    for (const ShopItem& item : shop.items)
        order.emplace_back(item.category, item.id);
    // Byte order puts the two-byte "á" after every ASCII category; equal rows keep their order.
    EXPECT_EQ(order,
              (std::vector<std::pair<std::string, int32_t>>{
                  {"a", 4}, {"a", 7}, {"a", 3}, {"b", 2}, {"\xC3\xA1", 8}, {"\xC3\xA1", 8}}));
    // The two rows with id 8 agree in category, sortOrder and id, and only the template tells them
    // apart. 50 before 51 is their input order, so the sort has to be stable.
    EXPECT_EQ(shop.items[4].itemTemplateId, 50);
    EXPECT_EQ(shop.items[5].itemTemplateId, 51);
    EXPECT_TRUE(shop.items[0].isEnabled) << "enabled unless it says otherwise";
    EXPECT_FALSE(shop.items[1].isEnabled) << "a disabled row is kept";
    // The prices are 2^40 and 2^40 + 1, so they need 64 bits. Cut to 32 bits they would read as 0
    // and 1.
    EXPECT_EQ(shop.items[0].coinPrice, int64_t{1} << 40);
    EXPECT_EQ(shop.items[0].warlordCoinPrice, (int64_t{1} << 40) + 1);
}

// A preview is an optional part of a row: when it is refused, the row stays in the shop and only
// the preview is missing. It needs a row of itemType 1 with a rank id, plus a valid slot and a
// stats text of its own.
TEST(ShopRecords, EquipmentPreviewAcceptanceTable)
{
    // Shared by the rows that vary the shop row and not the preview. The slot and stats cases
    // write their own preview text instead, and the "slot 0" case leaves equipSlot out.
    const std::string good = R"("rank":"S","equipSlot":2,"equipmentStats":"HP: 10")";
    struct Row {
        const char* name;
        std::string row; // members of the row besides id and itemTemplateId 3101
        std::string preview;
        bool accepted;
    } rows[] = {
        {"valid", R"("itemType":1,"rankId":5,"iconId":77)", "{" + good + "}", true},
        {"not equipment", R"("itemType":2,"rankId":5)", "{" + good + "}", false},
        {"no item type", R"("rankId":5)", "{" + good + "}", false},
        {"slot 5", R"("itemType":1,"rankId":5)", R"({"rank":"S","equipSlot":5,"equipmentStats":"HP: 10"})", false},
        {"slot 0", R"("itemType":1,"rankId":5)", R"({"rank":"S","equipmentStats":"HP: 10"})", false},
        {"row rank 0", R"("itemType":1,"rankId":0)", "{" + good + "}", false},
        {"no stats", R"("itemType":1,"rankId":5)", R"({"rank":"S","equipSlot":2})", false},
        {"empty stats", R"("itemType":1,"rankId":5)", R"({"rank":"S","equipSlot":2,"equipmentStats":""})", false},
        {"not an object", R"("itemType":1,"rankId":5)", "[]", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ShopState shop;
        // The row under test is spliced together from fixed ids, the case's members and its
        // preview, so row.row must not start or end with a comma.
        ASSERT_TRUE(parseShopState(parseJson(shopWith(R"({"id":1,"itemTemplateId":3101,)" + row.row +
                                                      ",\"equipmentPreview\":" + row.preview + "}")),
                                   &shop));
        ASSERT_EQ(shop.items.size(), 1u) << "the row is kept either way";
        EXPECT_EQ(shop.items[0].hasEquipmentPreview, row.accepted);
        // The accepted preview takes 3101 from the row. After a refusal the template must still be
        // 0, which shows that the preview was not left half filled behind a false flag.
        EXPECT_EQ(shop.items[0].equipmentPreview.templateId, row.accepted ? 3101 : 0);
    }
}

// Calls the preview reader directly with a hand-made row, which gives control over the fields it
// borrows. The row has no icon set, and the preview has no "rank", which is not needed for
// acceptance.
TEST(ShopRecords, PreviewIconSetMembersBonusesAndSockets)
{
    ShopItem row;
    row.itemTemplateId = 3101;
    row.itemType = 1;
    row.rankId = 4;
    const auto preview = parseJson(R"({"equipSlot":1,"equipmentStats":"ATK: 3","equipmentSet":{"members":[
        {"templateId":3101,"equipSlot":1},{"templateId":3201,"equipSlot":0},{"templateId":3301,"equipSlot":5},
        {"templateId":0,"equipSlot":2},{"templateId":3401,"iconId":9,"equipSlot":4}],
      "bonuses":[{"requiredPieces":1},{"requiredPieces":2,"hp":1},{"requiredPieces":4,"hp":2},{"requiredPieces":5}]},
      "gemSockets":[{"allowedGemStats":["1",2.5,4]},{},7]})");
    CharacterInventoryItem item;
    ASSERT_TRUE(parseShopEquipmentPreview(preview, row, &item));
    EXPECT_EQ(item.iconId, 3101) << "a row without an icon shows its template";
    // Five members go in and two stay. Slots 0 and 5 and template 0 are dropped, while slots 1 and
    // 4 are kept as the two ends of the range.
    ASSERT_EQ(item.equipmentSet.members.size(), 2u);
    EXPECT_EQ(item.equipmentSet.members[0].iconId, 3101) << "a member's icon defaults to its template";
    EXPECT_EQ(item.equipmentSet.members[1].templateId, 3401);
    EXPECT_EQ(item.equipmentSet.members[1].iconId, 9);
    // Bonuses for 1 and 5 pieces are dropped, and those for 2 and 4 are kept. The hp values 1 and
    // 2 show which ones survived and that they kept their order.
    ASSERT_EQ(item.equipmentSet.bonuses.size(), 2u);
    EXPECT_EQ(item.equipmentSet.bonuses[0].hp, 1);
    EXPECT_EQ(item.equipmentSet.bonuses[1].hp, 2);
    // The empty object counts as a socket and the number 7 does not, which gives two. In the first
    // socket "1" is text and 2.5 is not whole, so only 4 is left.
    ASSERT_EQ(item.gemSockets.size(), 2u) << "every object of gemSockets is a socket";
    EXPECT_EQ(item.gemSockets[0].allowedGemStats, std::vector<int32_t>({4}));

    CharacterInventoryItem untouched;
    untouched.name = "kept";
    // The same preview was accepted above, so the missing rank id is the only reason for this
    // refusal. The output has to keep its earlier contents.
    row.rankId = 0;
    EXPECT_FALSE(parseShopEquipmentPreview(preview, row, &untouched));
    EXPECT_EQ(untouched.name, "kept");
    EXPECT_FALSE(parseShopEquipmentPreview(preview, row, nullptr));
}

// The pet is required and the character is optional, but the two are not equally forgiving. A
// character that is not an object is ignored, while an object that can't be read as a profile
// fails the whole result. The spin result differs here: it drops such a character and still
// succeeds.
TEST(ShopRecords, SummonResultTable)
{
    const std::string pet = R"("pet":{"instanceId":5,"petTemplateId":51230})";
    struct Row {
        const char* name;
        std::string body;
        bool ok;
        bool hasCharacter;
        // Empty for the accepted rows, which must leave the error alone. A missing or unreadable
        // pet and a malformed body share one message, while a refused character gives the text
        // about the profile fields.
        const char* message;
    } rows[] = {
        {"pet and character", "{" + pet + ",\"character\":" + kCharacter + "}", true, true, ""},
        {"pet only, counts default", "{" + pet + "}", true, false, ""},
        {"character as text", "{" + pet + R"(,"character":"x"})", true, false, ""},
        {"character as array", "{" + pet + R"(,"character":[]})", true, false, ""},
        {"no pet", "{\"character\":" + kCharacter + "}", false, false, "Phản hồi gọi T.linh không hợp lệ."},
        {"refused pet", R"({"pet":{"instanceId":0,"petTemplateId":51230},"character":)" + kCharacter + "}", false,
         false, "Phản hồi gọi T.linh không hợp lệ."},
        {"not JSON", "{", false, false, "Phản hồi gọi T.linh không hợp lệ."},
        {"not an object", "[1]", false, false, "Phản hồi gọi T.linh không hợp lệ."},
        {"character refused without a text", "{" + pet + R"(,"character":{"id":7,"accountId":42}})", false, false,
         "Character profile is missing accountId, name or gender."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PetFragmentSummonResult result;
        ApiError error;
        EXPECT_EQ(parsePetFragmentSummonResult(row.body, &result, &error), row.ok);
        // In the "no pet" and "refused pet" rows the character itself is readable, yet the flag
        // has to stay false: without a pet the result does not get as far as the character.
        EXPECT_EQ(result.hasCharacter, row.hasCharacter);
        EXPECT_EQ(error.message, row.message);
        // A response that can't be read sets the message only. The code stays empty and the status
        // stays 0.
        EXPECT_TRUE(error.code.empty());
        EXPECT_EQ(error.httpStatus, 0);
        PetFragmentSummonResult quiet;
        EXPECT_EQ(parsePetFragmentSummonResult(row.body, &quiet, nullptr), row.ok) << "the same without an error";
    }
    // This reader fills its output as it goes, unlike the shop and forge readers, which leave it
    // untouched on refusal. After a false return the result may hold a pet and counts, so the
    // return value has to be checked before it is used.
    PetFragmentSummonResult partly;
    EXPECT_FALSE(
        parsePetFragmentSummonResult("{" + pet + R"(,"fragmentsConsumed":50,"character":{"id":7}})", &partly, nullptr));
    EXPECT_EQ(partly.pet.instanceId, 5) << "what was read before the character stays";
    EXPECT_EQ(partly.fragmentsConsumed, 50);
    EXPECT_FALSE(parsePetFragmentSummonResult("{" + pet + "}", nullptr, nullptr));
}

// A valid forge state; each row replaces one "key":value of it.
const std::string kForge = R"({"basicTotalCrafts":1,"advancedTotalCrafts":2,"advancedSinceS":3,
  "superTotalCrafts":4,"superSinceSss":5,"advancedPityCount":10,"superPityCount":30,
  "basicItemTemplateId":1070,"basicSingleCost":1,"basicTenCost":10,"advancedSingleCost":100,
  "advancedTenCost":900,"superItemTemplateId":1071,"superSingleCost":1,"superTenCost":10,
  "advancedFreeSecondsRemaining":60})";

// Replaces the first occurrence of the given text, so "from" must be spelt exactly as in kForge,
// quotes included. Passing an empty "to" removes a key, and then "from" has to include the
// trailing comma to keep the JSON valid.
std::string forgeWith(const std::string& from, const std::string& to)
{
    std::string text = kForge;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The test for npos is needed because replace() throws when the position is past the end. A
    // misspelt "from" is thus reported by the EXPECT above and the text comes back unchanged.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Counts must be whole JSON numbers that fit 32 bits: 2147483648 and -2147483649 lie one step
// outside, and 1.0 and "1" are refused too. Pity counts, template ids and costs must also be above
// zero. The free seconds are the lenient field: a negative or text value reads as 0. The first
// case replaces a value with itself and so checks kForge unchanged.
TEST(ForgeRecords, StrictStateTable)
{
    struct Row {
        const char* from;
        const char* to;
        bool accepted;
        // Compared for accepted rows only. The zeros in the refused rows just fill the column.
        int64_t freeSeconds;
    } rows[] = {
        {"\"advancedFreeSecondsRemaining\":60", "\"advancedFreeSecondsRemaining\":60", true, 60},
        {"\"advancedFreeSecondsRemaining\":60", "\"advancedFreeSecondsRemaining\":-5", true, 0},
        {"\"advancedFreeSecondsRemaining\":60", "\"advancedFreeSecondsRemaining\":\"60\"", true, 0},
        {"\"advancedSinceS\":3", "\"advancedSinceS\":-1", true, 60},
        {"\"basicTotalCrafts\":1", "\"basicTotalCrafts\":2147483648", false, 0},
        {"\"basicTotalCrafts\":1", "\"basicTotalCrafts\":-2147483649", false, 0},
        {"\"basicTotalCrafts\":1", "\"basicTotalCrafts\":1.0", false, 0},
        {"\"basicTotalCrafts\":1", "\"basicTotalCrafts\":\"1\"", false, 0},
        {"\"basicTotalCrafts\":1,", "", false, 0},
        {"\"superPityCount\":30", "\"superPityCount\":0", false, 0},
        {"\"advancedPityCount\":10", "\"advancedPityCount\":-1", false, 0},
        {"\"basicItemTemplateId\":1070", "\"basicItemTemplateId\":0", false, 0},
        {"\"superItemTemplateId\":1071", "\"superItemTemplateId\":0", false, 0},
        {"\"basicSingleCost\":1", "\"basicSingleCost\":0", false, 0},
        {"\"advancedTenCost\":900", "\"advancedTenCost\":0", false, 0},
        {"\"superTenCost\":10", "\"superTenCost\":-10", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.from) + " -> " + row.to);
        EquipmentForgeState state;
        // kForge has 1 for this count and no case uses 99, so any write made before a refusal
        // would be seen.
        state.basicTotalCrafts = 99;
        const bool accepted = parseEquipmentForgeState(parseJson(forgeWith(row.from, row.to)), &state);
        EXPECT_EQ(accepted, row.accepted);
        if (accepted)
            EXPECT_EQ(state.advancedFreeSecondsRemaining, row.freeSeconds);
        else
            EXPECT_EQ(state.basicTotalCrafts, 99) << "a refused state keeps nothing";
    }
    EquipmentForgeState state;
    ASSERT_TRUE(
        parseEquipmentForgeState(parseJson(forgeWith("\"advancedSinceS\":3", "\"advancedSinceS\":-1")), &state));
    // The negative value is kept as sent and not raised to 0, unlike the free seconds.
    EXPECT_EQ(state.advancedSinceS, -1);
    // kForge does not contain this key. Its absence reads as false and is no reason to refuse the
    // state, unlike a missing count.
    EXPECT_FALSE(state.advancedFirstFreeBonusAvailable);
    EXPECT_FALSE(parseEquipmentForgeState(parseJson("[]"), &state));
    EXPECT_FALSE(parseEquipmentForgeState(parseJson(kForge), nullptr));
}

// Any JSON object is accepted here, and odd values are repaired. A pity count that is missing or
// text becomes 10, and one below 1 is raised to 1. 4294967297 is 2^32 + 1 and has to come out as
// 1. Free seconds that are negative become 0, while 86400 passes through.
TEST(BallMachineRecords, StateIsRepairedNotRefused)
{
    struct Row {
        const char* json;
        int32_t premiumPity;
        int32_t legendPity;
        int64_t freeSeconds;
    } rows[] = {
        {"{}", 10, 10, 0},
        {R"({"premiumPityCount":0,"legendPityCount":-4})", 1, 1, 0},
        {R"({"premiumPityCount":4294967297,"legendPityCount":25})", 1, 25, 0},
        {R"({"premiumPityCount":"7","premiumFreeSecondsRemaining":-9})", 10, 10, 0},
        {R"({"premiumFreeSecondsRemaining":86400})", 10, 10, 86400},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        BallMachineState state;
        // Set to a value that the JSON does not mention. It has to be 0 after the parse, so the
        // reader replaces the whole state and does not merge into what was there.
        state.basicTotalSpins = 5;
        ASSERT_TRUE(parseBallMachineState(parseJson(row.json), &state));
        EXPECT_EQ(state.premiumPityCount, row.premiumPity);
        EXPECT_EQ(state.legendPityCount, row.legendPity);
        EXPECT_EQ(state.premiumFreeSecondsRemaining, row.freeSeconds);
        EXPECT_EQ(state.basicTotalSpins, 0);
        EXPECT_FALSE(state.premiumFirstBonusConsumed);
    }
    BallMachineState state;
    EXPECT_FALSE(parseBallMachineState(parseJson("[]"), &state));
    EXPECT_FALSE(parseBallMachineState(parseJson("{}"), nullptr));
}

// The response needs a state object, a rewards array and at least one readable pet. Unreadable
// entries are skipped as long as one pet remains. Two messages keep the failures apart: one for a
// response of the wrong shape, one for a well-formed response without a pet. The "empty rewards"
// row shows that a bonus item does not stand in for a pet.
TEST(BallMachineRecords, SpinResultTable)
{
    // Both texts name the same template. The instance id of 0 is what makes the second one
    // unreadable.
    const std::string good = R"({"instanceId":9,"petTemplateId":51230,"name":"Zizerav"})";
    const std::string bad = R"({"instanceId":0,"petTemplateId":51230})";
    struct Row {
        const char* name;
        std::string body;
        bool ok;
        const char* message;
        // Also checked for refused rows, where the list of pets has to be empty.
        size_t pets;
        bool hasCharacter;
    } rows[] = {
        {"one readable pet of two", R"({"state":{},"rewards":[)" + bad + "," + good + "]}", true, "", 1, false},
        {"empty rewards", R"({"state":{},"rewards":[],"bonusRewards":[{"itemTemplateId":1,"quantity":1}]})", false,
         "Máy chủ không trả về T.linh.", 0, false},
        {"only unreadable pets", R"({"state":{},"rewards":[)" + bad + ",7]}", false, "Máy chủ không trả về T.linh.", 0,
         false},
        {"no state", R"({"rewards":[)" + good + "]}", false, "Phản hồi quay bóng không hợp lệ.", 0, false},
        {"state not an object", R"({"state":[],"rewards":[)" + good + "]}", false, "Phản hồi quay bóng không hợp lệ.",
         0, false},
        {"rewards as an object", R"({"state":{},"rewards":)" + good + "}", false, "Phản hồi quay bóng không hợp lệ.", 0,
         false},
        {"not JSON", "oops", false, "Phản hồi quay bóng không hợp lệ.", 0, false},
        {"unreadable character", R"({"state":{},"rewards":[)" + good + R"(],"character":{"id":7}})", true, "", 1,
         false},
        {"readable character", R"({"state":{},"rewards":[)" + good + R"(],"character":)" + kCharacter + "}", true, "",
         1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BallMachineSpinResult result;
        ApiError error;
        EXPECT_EQ(parseBallMachineSpinResult(row.body, &result, &error), row.ok);
        EXPECT_EQ(error.message, row.message);
        EXPECT_TRUE(error.code.empty());
        EXPECT_EQ(result.rewards.size(), row.pets);
        EXPECT_EQ(result.hasCharacter, row.hasCharacter);
        // In the first case the unreadable pet comes before the good one, so finding id 9 at index
        // 0 shows that it was skipped and left no blank entry.
        if (row.pets == 1) {
            EXPECT_EQ(result.rewards[0].instanceId, 9);
            EXPECT_TRUE(result.rewards[0].isNew) << "a pet without isNew is new";
        }
    }
    EXPECT_FALSE(parseBallMachineSpinResult("{}", nullptr, nullptr));
}

// A bonus item is dropped when its quantity is 0, negative or missing, so of the six elements only
// templates 1 and 5 remain. Shop rows treat the same values differently: they are kept and their
// quantity is raised to 1.
TEST(BallMachineRecords, BonusItemsWithoutAQuantityAreDropped)
{
    BallMachineSpinResult result;
    ASSERT_TRUE(parseBallMachineSpinResult(
        R"({"state":{},"rewards":[{"instanceId":1,"petTemplateId":2}],"bonusRewards":[
            {"itemTemplateId":1,"quantity":2},{"itemTemplateId":2,"quantity":0},"x",
            {"itemTemplateId":3,"quantity":-1},{"itemTemplateId":4},{"itemTemplateId":5,"quantity":1}]})",
        &result, nullptr));
    std::vector<int32_t> kept;
    for (const BallMachineItemReward& item : result.bonusRewards)
        kept.push_back(item.itemTemplateId);
    EXPECT_EQ(kept, std::vector<int32_t>({1, 5}));

    // An object in place of the bonus array counts as no bonus, and the spin is still accepted.
    // The same mistake in "rewards" refuses the whole response.
    BallMachineSpinResult noBonus;
    ASSERT_TRUE(parseBallMachineSpinResult(R"({"state":{},"rewards":[{"instanceId":1,"petTemplateId":2}],)"
                                           R"("bonusRewards":{"itemTemplateId":1,"quantity":2}})",
                                           &noBonus, nullptr));
    EXPECT_TRUE(noBonus.bonusRewards.empty());
}

} // namespace
} // namespace qarn::network
