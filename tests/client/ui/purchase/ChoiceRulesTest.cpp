// The rules the prompt judges a choice by, without a dialog.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "TestPaths.h"

#include "network/GameApiClient.h"
#include "ui/ResourcePurchasePrompt.h"

using qarn::network::CharacterProfile;
using qarn::ui::RecoverableResource;
using qarn::ui::RecoveryChoice;

namespace {

// Adds a new stack to the first bag of that type and does not merge it with one already there, so
// two calls for one template leave two stacks to be summed. With no such bag it creates one and
// calls itself; the second pass finds it, so the recursion is one deep.
void give(CharacterProfile& p, const std::string& bag, int templateId, int quantity)
{
    for (auto& b : p.inventories)
        if (b.type == bag) {
            b.items.push_back({});
            b.items.back().templateId = templateId;
            b.items.back().quantity = quantity;
            return;
        }
    p.inventories.push_back({});
    p.inventories.back().type = bag;
    give(p, bag, templateId, quantity);
}

} // namespace

TEST(CompactBalance, ShortensByThousandsWithATenthBelowAHundred)
{
    // The tenth is cut off, not rounded: 1999 gives 1.9K and not 2K. A tenth of zero is left out,
    // so 1050 gives 1K, and from a hundred units up there is none, so 123456 gives 123K. A
    // negative balance reads as 0.
    const std::pair<int64_t, const char*> cases[] = {
        {-5, "0"},        {999, "999"},        {1000, "1K"},          {1050, "1K"},          {1999, "1.9K"},
        {12345, "12.3K"}, {123456, "123K"},    {1500000, "1.5M"},     {2000000000000, "2T"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(qarn::ui::compactBalance(value), text) << value;
}

TEST(RecoveryChoice, OwnedCountsOnlyPropsBagsWithoutNegativesAndStopsAtTheLargestInt)
{
    RecoveryChoice c;
    give(c.profile, "props", 1012, 2);
    // A stack below zero counts as nothing: the answer stays 2, where a plain sum would give -5.
    // The 50 in the equipment bag and the other template are passed over as well.
    give(c.profile, "props", 1012, -7);
    give(c.profile, "equipment", 1012, 50);
    give(c.profile, "props", 1011, 1);
    EXPECT_EQ(c.owned(1012), 2);
    // Two stacks of the largest int on top of the 2 would overflow an int sum, so the total has to
    // be held at that largest value.
    give(c.profile, "props", 1012, std::numeric_limits<int>::max());
    give(c.profile, "props", 1012, std::numeric_limits<int>::max());
    EXPECT_EQ(c.owned(1012), std::numeric_limits<int>::max());
}

TEST(RecoveryChoice, MaxQuantityWaitsForTheLimitThenTakesTheSmallerOfLimitAndBag)
{
    RecoveryChoice c;
    give(c.profile, "props", 1012, 5);
    // selectedMethod is still at its default here, the diamond row, so the 5 potions in the bag
    // play no part.
    EXPECT_EQ(c.maxQuantity(), 1) << "the diamond row buys one at a time";
    c.selectedMethod = 1;
    // The bag holds 5, but no use limit is known for 1012 yet, and until it is, the quantity
    // allowed is 0.
    EXPECT_EQ(c.maxQuantity(), 0);
    c.useLimits[1012] = 3;
    // The smaller of the two wins: limit 3 against a bag of 5 gives 3, and limit 99 below gives 5.
    EXPECT_EQ(c.maxQuantity(), 3);
    c.useLimits[1012] = 99;
    EXPECT_EQ(c.maxQuantity(), 5);
}

TEST(RecoveryChoice, TheFirstReasonAChoiceCannotBeSentIsShown)
{
    struct Case {
        const char* condition;
        std::function<void(RecoveryChoice&)> set;
        std::string message;
        bool available;
    };
    // A choice that can be sent: will, 2 large potions with a use limit, 500 diamonds.
    auto base = [] {
        // Built anew for each case, so what one case changes does not reach the next. The method
        // is left at the diamond row; cases about potions select theirs themselves.
        RecoveryChoice c;
        c.resource = RecoverableResource::Will;
        c.profile.diamonds = 500;
        give(c.profile, "props", 1010, 2);
        c.useLimits[1010] = 99;
        return c;
    };
    // The values sit at the edges: 3 potions is one more than the 2 owned while 2 just fits, and
    // 49 diamonds just fall short. Order matters as well: with the limits cleared the quantity
    // allowed is 0, so a quantity of 1 is too many, yet the text must speak of the limit still
    // loading.
    const Case cases[] = {
        {"consumed", [](RecoveryChoice& c) { c.consumed = true; },
         "Đã sử dụng. Vui lòng đóng và cập nhật lại thông tin.", false},
        {"potion not owned", [](RecoveryChoice& c) { c.selectedMethod = 2; },
         "Bạn chưa có loại thuốc này trong kho.", false},
        {"limit loading", [](RecoveryChoice& c) { c.selectedMethod = 1, c.useLimits.clear(); },
         "Đang tải giới hạn sử dụng. Hãy chọn lại thuốc nếu cần thử lại.", false},
        {"more than allowed", [](RecoveryChoice& c) { c.selectedMethod = 1, c.quantity = 3; },
         "Số lượng thuốc đã thay đổi. Vui lòng chọn lại.", false},
        {"potion sendable", [](RecoveryChoice& c) { c.selectedMethod = 1, c.quantity = 2; }, "", true},
        {"daily limit", [](RecoveryChoice& c) { c.profile.willPurchasesUsed = 5; },
         "Đã hết lượt mua hôm nay. Bạn vẫn có thể dùng thuốc.", false},
        {"diamonds short", [](RecoveryChoice& c) { c.profile.diamonds = 49; },
         "Không đủ kim cương. Bạn có thể chọn dùng thuốc.", false},
        {"no price", [](RecoveryChoice& c) { c.profile.willPurchaseDiamondCost = 0; },
         "Chưa có thông tin mua tài nguyên. Vui lòng cập nhật lại.", false},
        {"no amount", [](RecoveryChoice& c) { c.profile.willPurchaseAmount = 0; },
         "Chưa có thông tin mua tài nguyên. Vui lòng cập nhật lại.", true},
        {"diamond sendable", [](RecoveryChoice&) {}, "", true},
    };
    for (const Case& k : cases) {
        RecoveryChoice c = base();
        k.set(c);
        EXPECT_EQ(c.unavailableMessage(), k.message) << k.condition;
        EXPECT_EQ(c.available(false), k.available) << k.condition;
        EXPECT_FALSE(c.available(true)) << k.condition << ": never while busy";
    }
}

TEST(RecoveryChoice, ACharacterWithoutPurchaseKeysBuysOnTheDefaultTerms)
{
    // A whole mutation reply with every purchase key taken out.
    std::ifstream in(qarn::test::sourceDir() + "/tests/fuzz/corpus/gateway_records/mutation_reply");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document reply;
    reply.Parse(text.c_str());
    // Also stops the test when the corpus file cannot be opened: parsing no text fails and leaves
    // a null document, which is not an object.
    ASSERT_TRUE(reply.IsObject() && reply.HasMember("character"));
    for (const char* key : {"staminaPurchasesUsed", "staminaPurchaseLimit", "staminaPurchaseDiamondCost",
                            "staminaPurchaseAmount", "willPurchasesUsed", "willPurchaseLimit",
                            "willPurchaseDiamondCost", "willPurchaseAmount"})
        reply["character"].RemoveMember(key);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    reply.Accept(writer);
    // Guards the key list above. A purchase key that the reply gained later would be found here,
    // instead of supplying a value that the checks below take for a default.
    ASSERT_EQ(std::string(buffer.GetString()).find("Purchase"), std::string::npos);

    RecoveryChoice stamina;
    qarn::network::ApiError error;
    ASSERT_TRUE(qarn::network::parseMutationProfile(buffer.GetString(), &stamina.profile, &error)) << error.message;
    EXPECT_EQ(stamina.limit(), 5);
    EXPECT_EQ(stamina.amount(), 240);
    EXPECT_EQ(stamina.cost(), 100);
    EXPECT_EQ(stamina.used(), 0);
    // The copy shares the parsed character and changes only the resource, so one profile must hold
    // separate terms for stamina and will.
    RecoveryChoice will = stamina;
    will.resource = RecoverableResource::Will;
    EXPECT_EQ(will.limit(), 5);
    EXPECT_EQ(will.amount(), 60);
    EXPECT_EQ(will.cost(), 50);
    // Index 0 is the diamond row and the potions follow, which is the same numbering
    // selectedMethod uses.
    EXPECT_EQ(will.methodCount(), 3);
    EXPECT_EQ(will.methods()[1].amount, 30);
    EXPECT_EQ(will.methods()[2].amount, 10);
}
