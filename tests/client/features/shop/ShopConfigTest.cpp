// The shop layouts, the sorting of a server shop state into their tabs, the purchase request ids
// and the refusal texts.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "features/shop/ShopConfig.h"
#include "features/shop/ShopDialog.h"

namespace {

using qarn::network::ShopItem;
using qarn::network::ShopState;
using qarn::shop::makeDefaultShopConfig;
using qarn::shop::makeShopConfig;
using qarn::shop::ShopType;

TEST(ShopConfig, BuiltInLayouts)
{
    struct Case {
        int type;
        const char* key;
        const char* title;
        const char* currency;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {0, "lobby", "Thương Thành", "", {"Đạo cụ", "Trang bị", "Bảo vật", "VIP"}},
        {1, "guild", "Tiệm Gia tộc", "clanCoin", {"Đạo cụ", "Trang bị"}},
        {2, "arena", "Tiệm Vinh Danh", "arenaCoin", {"Đạo cụ", "Tinh linh", "Trang bị"}},
        {7, "lobby", "Thương Thành", "", {"Đạo cụ", "Trang bị", "Bảo vật", "VIP"}},
    };
    for (const Case& c : cases) {
        const auto config = makeDefaultShopConfig(static_cast<ShopType>(c.type), {});
        EXPECT_EQ(static_cast<int>(config.type), c.type);
        EXPECT_EQ(config.key, c.key);
        EXPECT_EQ(config.title, c.title);
        EXPECT_EQ(config.currencyKey, c.currency);
        // A wrong tab count has to stop the test here, because the loop below uses the tab
        // position as an index into c.labels.
        ASSERT_EQ(config.tabs.size(), c.labels.size()) << c.type;
        for (size_t i = 0; i < config.tabs.size(); ++i) {
            // Tab ids equal their positions, which is what lets other tests treat a position in
            // config.tabs as a tab id.
            EXPECT_EQ(config.tabs[i].id, static_cast<int>(i));
            EXPECT_EQ(config.tabs[i].label, c.labels[i]);
            EXPECT_EQ(config.tabs[i].selectedImage, "/assets/imgs/img9202.bin");
            EXPECT_EQ(config.tabs[i].normalImage, "/assets/imgs/img9203.bin");
            EXPECT_TRUE(config.tabs[i].items.empty());
        }
    }
    EXPECT_EQ(makeDefaultShopConfig(ShopType::Arena, {}).tabs[1].iconPath, "/assets/imgs/img90093.bin");
    EXPECT_EQ(makeDefaultShopConfig(ShopType::Lobby, {}).tabs[3].iconPath, "/assets/imgs/img9992.bin");
}

// Gives the item exactly one positive price, 5 diamonds, so makeShopConfig keeps it. A test that
// wants another currency must reset diamondPrice, or the item has two prices and is dropped.
ShopItem priced(int id, const std::string& category, int itemType)
{
    ShopItem item;
    item.id = id;
    item.itemTemplateId = 1000 + id;
    item.category = category;
    item.itemType = itemType;
    item.diamondPrice = 5;
    return item;
}

// The tab position each item lands in (-1: dropped).
int positionOf(const qarn::shop::ShopConfig& config, int id)
{
    // Returns at the first match, so an item placed in two tabs would be reported for the lower
    // one alone. Ids must be unique within a config for the answer to mean anything.
    for (size_t t = 0; t < config.tabs.size(); ++t)
        for (const auto& cell : config.tabs[t].items)
            if (cell.id == id)
                return static_cast<int>(t);
    return -1;
}

// Sends the same rows through both layouts. With itemType 0 the category decides: a treasure goes
// to lobby tab 2 but to arena tab 0. With itemType 1 the item counts as equipment unless the
// layout's own special category wins first: treasure stays in lobby tab 2, pet stays in arena tab
// 1, and props move to lobby tab 1 and arena tab 2.
TEST(ShopConfig, RoutesItemsPerLayoutInOrder)
{
    struct Case {
        const char* category;
        int itemType;
        int lobby;
        int arena;
    };
    // Columns are category, itemType, lobby tab and arena tab. An empty category with itemType 3
    // is dropped by the lobby yet lands in the arena's first tab, so the two layouts differ in how
    // they treat what they don't recognise.
    const Case cases[] = {
        {"props", 0, 0, 0},      {"equipment", 0, 1, 2}, {"treasure", 0, 2, 0},  {"pet", 0, -1, 1},
        {"", 3, -1, 0},          {"", 1, 1, 2},          {"pet", 1, 1, 1},      {"treasure", 1, 2, 2},
        {"props", 1, 1, 2},
    };
    ShopState lobby;
    lobby.code = "lobby";
    ShopState arena;
    arena.code = "arena";
    int id = 1;
    for (const Case& c : cases) {
        lobby.items.push_back(priced(id, c.category, c.itemType));
        arena.items.push_back(priced(id, c.category, c.itemType));
        ++id;
    }
    const auto lobbyConfig = makeShopConfig(lobby);
    const auto arenaConfig = makeShopConfig(arena);
    EXPECT_EQ(arenaConfig.type, ShopType::Arena);
    EXPECT_TRUE(lobbyConfig.tabs[3].items.empty()) << "the VIP tab takes no server items";
    // Ids were handed out in row order, so restarting the counter pairs each row with its item
    // again.
    id = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(positionOf(lobbyConfig, id), c.lobby) << c.category << " " << c.itemType;
        EXPECT_EQ(positionOf(arenaConfig, id), c.arena) << c.category << " " << c.itemType;
        ++id;
    }
}

// An empty state falls back to the key "lobby". A state's code and name replace key and title, but
// the code "guild" still yields the lobby layout with four tabs and no currency, unlike
// makeDefaultShopConfig for type 1, which has two tabs and clanCoin.
TEST(ShopConfig, KeyTitleAndLayoutFromTheCode)
{
    ShopState state;
    EXPECT_EQ(makeShopConfig(state).key, "lobby");
    state.code = "guild";
    state.name = "Cửa hàng";
    const auto guild = makeShopConfig(state);
    EXPECT_EQ(guild.type, ShopType::Lobby);
    EXPECT_EQ(guild.key, "guild");
    EXPECT_EQ(guild.title, "Cửa hàng");
    EXPECT_TRUE(guild.currencyKey.empty());
    EXPECT_EQ(guild.tabs.size(), 4u);
}

TEST(ShopConfig, OnePositivePriceOrDropped)
{
    ShopState state;
    state.code = "arena";
    // Writes all five prices, which also overwrites the 5 diamonds set by priced; otherwise every
    // row but the diamond one would carry a second price.
    const auto add = [&](int id, int64_t coin, int64_t diamond, int64_t clan, int64_t arena, int64_t warlord) {
        ShopItem item = priced(id, "props", 0);
        item.coinPrice = coin;
        item.diamondPrice = diamond;
        item.clanCoinPrice = clan;
        item.arenaCoinPrice = arena;
        item.warlordCoinPrice = warlord;
        state.items.push_back(item);
    };
    add(1, 3, 0, 0, 0, 0);
    add(2, 0, 4, 0, 0, 0);
    add(3, 0, 0, 5, 0, 0);
    add(4, 0, 0, 0, 6, 0);
    add(5, 0, 0, 0, 0, 7);
    add(6, 3, 0, 0, 9, 0); // two currencies
    add(7, 0, 0, 0, 0, 0); // free
    add(8, -2, 0, 0, 8, 0); // a negative price is no price
    const auto config = makeShopConfig(state);
    const auto& items = config.tabs[0].items;
    // Eight rows go in, and ids 6 and 7 are dropped. The count must hold before the loop, which
    // indexes expected by item position.
    ASSERT_EQ(items.size(), 6u);
    // Price and currency pairs in id order, since the rows share one sortOrder. The last pair
    // comes from id 8, whose coin price of -2 is ignored and leaves 8 arenaCoin as its single
    // price.
    const std::pair<int64_t, std::string> expected[] = {{3, "coin"},      {4, "diamond"},     {5, "clanCoin"},
                                                        {6, "arenaCoin"}, {7, "warlordCoin"}, {8, "arenaCoin"}};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].price, expected[i].first);
        EXPECT_EQ(items[i].currency, expected[i].second);
    }
}

// Orders by sortOrder, then id, then arrival: "c" leads with sortOrder 1, "b" and "d" tie at 2 and
// 10, and "a" comes last with 2 and 30.
TEST(ShopConfig, ClampsCountsAndSortsStably)
{
    ShopState state;
    const auto add = [&](int id, int sortOrder, const std::string& name) {
        ShopItem item = priced(id, "props", 0);
        item.sortOrder = sortOrder;
        item.name = name;
        state.items.push_back(item);
    };
    add(30, 2, "a");
    add(10, 2, "b");
    add(20, 1, "c");
    add(10, 2, "d"); // equal in both keys: stays after "b"
    // Index 0 is "a" in the input, but sorting moves it to index 3 of the result, where the
    // clamped values are checked.
    state.items[0].quantity = 0;
    state.items[0].effectiveDailyLimit = -3;
    state.items[0].dailyLimit = 9;
    state.items[0].purchasedToday = -1;
    const auto config = makeShopConfig(state);
    const auto& items = config.tabs[0].items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].name, "c");
    EXPECT_EQ(items[1].name, "b");
    EXPECT_EQ(items[2].name, "d");
    EXPECT_EQ(items[3].name, "a");
    // A quantity of 0 is raised to 1, while the limit of -3 and the count of -1 are raised to 0.
    EXPECT_EQ(items[3].quantity, 1);
    EXPECT_EQ(items[3].dailyLimit, 0) << "the effective limit, not the raw one";
    EXPECT_EQ(items[3].purchasedToday, 0);
    EXPECT_EQ(items[3].characterLevel, 0);
    EXPECT_TRUE(items[3].iconPath.empty());
}

TEST(ShopPurchaseIds, AreLowerCaseVersionFourUuids)
{
    // The fixed 4 opening the third group is the UUID version, and 8, 9, a or b opening the fourth
    // is the standard variant.
    const std::regex pattern("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = qarn::shop::makePurchaseRequestId();
        EXPECT_TRUE(std::regex_match(id, pattern)) << id;
        seen.insert(id);
    }
    // The set merges equal ids, so a size of 200 proves that no two calls returned the same one.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(ShopErrorText, ByExactCode)
{
    const std::pair<const char*, const char*> cases[] = {
        {"DAILY_PURCHASE_LIMIT_REACHED", "Hôm nay đã hết lượt mua vật phẩm này."},
        {"CHARACTER_LEVEL_REQUIRED", "Nhân vật chưa đủ cấp để mua vật phẩm này."},
        {"CLAN_LEVEL_REQUIRED", "Gia tộc chưa đủ cấp để mua vật phẩm này."},
        {"INSUFFICIENT_COIN", "Không đủ Vàng."},
        {"INSUFFICIENT_DIAMOND", "Không đủ Kim Cương."},
        {"INSUFFICIENT_CLANCOIN", "Không đủ Xu Gia Tộc."},
        {"INSUFFICIENT_ARENACOIN", "Không đủ Vinh Danh."},
        {"INSUFFICIENT_WARLORDCOIN", "Không đủ Đồng Chiến Thần."},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(qarn::shop::shopErrorText(qarn::network::ApiError::withCode(code)), text) << code;
    qarn::network::ApiError other = qarn::network::ApiError::withMessage("Máy chủ bận.");
    // The lower-case code must miss the INSUFFICIENT_COIN entry, so the text falls back to the
    // error's own display message.
    other.code = "insufficient_coin"; // matched exactly
    EXPECT_EQ(qarn::shop::shopErrorText(other), other.displayMessage());
}

} // namespace
