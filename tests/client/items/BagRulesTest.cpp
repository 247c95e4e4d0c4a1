// The shared bag rules: name sort keys, the equipment order, gem numbers, the fragment count a
// description asks for, treasure percent options and the cut of fixed-size texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include "items/BagSortOrder.h"
#include "items/ItemRules.h"
#include "records/InventoryRecords.h"

using namespace qarn::inventory;
using qarn::network::CharacterInventoryItem;

namespace {

// The key drops case as well as accents, so "Đá" and "Da" get the same key and sort as equals.
// Bytes that do not form a whole letter are copied through, so a damaged name still gets a usable
// key.
TEST(BagSortKey, FoldsVietnameseLettersAndKeepsEverythingElse)
{
    const struct {
        const char* name;
        std::string key;
    } cases[] = {
        {"Đá", "da"},
        {"Da", "da"},
        {"ĐÁ RỒNG", "da rong"},
        {"Ê", "e"},
        {"Ấn và an", "an va an"},
        {"Kiếm 10", "kiem 10"},
        {"Ä", "\xc3\x84"},                    // not a Vietnamese letter: its two bytes stay
        {"Bình\xe1\xba", "binh\xe1\xba"},     // truncated sequence at the end: stray bytes kept
        {"a\x80z", "a\x80z"},                 // stray continuation byte
        {"\xf0\x9f\x90\xa4 Vịt", "\xf0\x9f\x90\xa4 vit"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vietnameseSortKey(c.name), c.key) << c.name;
}

// A sequence that is cut short or invalid yields its first byte as the code point and moves on by
// one byte, so a loop over any text keeps advancing. "\xe1\xba" gives 0xE1 and position 1, while
// the complete "\xc4\x90" gives 4 * 64 + 16 = 272 and position 2.
TEST(BagSortKey, ReadsAndWritesUtf8Leniently)
{
    // "\xc4" and "A" are separate literals because A is a hex digit and would otherwise be read as
    // part of the escape.
    const struct {
        std::string text;
        uint32_t codePoint;
        std::size_t advance;
    } cases[] = {
        {"A", 'A', 1}, {"\xc4\x90", 272, 2}, {"\xe1\xba\xa1", 7841, 3}, {"\xf0\x9f\x90\xa4", 0x1F424, 4},
        {"\xe1\xba", 0xE1, 1}, {"\xc4" "A", 0xC4, 1}, {"\x80", 0x80, 1}, {"\xff", 0xFF, 1},
    };
    for (const auto& c : cases) {
        std::size_t position = 0;
        EXPECT_EQ(readUtf8CodePoint(c.text, position), c.codePoint) << c.text;
        EXPECT_EQ(position, c.advance) << c.text;
    }
    // The round trip covers each encoded length from one to four bytes, with 0xFFFF as the last
    // code point that fits in three.
    for (uint32_t cp : {0x41u, 0x110u, 0x1EA1u, 0xFFFFu, 0x1F424u}) {
        std::string out;
        appendUtf8(out, cp);
        std::size_t position = 0;
        EXPECT_EQ(readUtf8CodePoint(out, position), cp);
        EXPECT_EQ(position, out.size());
    }
    // 0 means "no base letter". 7929 (ỹ) is the last Vietnamese letter of its block, so 7930 must
    // already give 0.
    EXPECT_EQ(foldVietnameseCodePoint(196), 0);
    EXPECT_EQ(foldVietnameseCodePoint(7929), 'y');
    EXPECT_EQ(foldVietnameseCodePoint(7930), 0);
}

// A set piece's key is its thousands digit times 100 plus its last two digits: 3101 gives 301 and
// 5308 gives 508. Other ids get 1,000,000 added, as in 1150 to 1001150, which puts them behind
// every set key here.
TEST(EquipmentOrder, SetKeysAndSlotOrder)
{
    const std::pair<int32_t, int32_t> keys[] = {
        {3101, 301}, {4102, 402}, {1150, 1001150}, {1101, 101}, {1102, 1001102}, {5208, 1005208},
        {5308, 508}, {3100, 1003100}, {6101, 1006101},
    };
    for (const auto& [templateId, key] : keys)
        EXPECT_EQ(equipmentSetKey(templateId), key) << templateId;
    // The slots are listed in the order 3, 1, 2, 4, 5, not by number.
    EXPECT_EQ(equipmentTypeOrder(3), 0);
    EXPECT_EQ(equipmentTypeOrder(1), 1);
    EXPECT_EQ(equipmentTypeOrder(2), 2);
    EXPECT_EQ(equipmentTypeOrder(4), 3);
    EXPECT_EQ(equipmentTypeOrder(5), 4);
}

CharacterInventoryItem piece(int64_t id, int32_t templateId, int32_t rank, int32_t level, int32_t slot)
{
    CharacterInventoryItem item;
    item.id = id;
    item.templateId = templateId;
    item.rankId = rank;
    item.level = level;
    item.equipSlot = slot;
    item.type = 1;
    return item;
}

// Each id is also the expected position. Rank 5 comes before rank 4, then the lower set key, then
// the higher level, then the slot order, then the lower id. Piece 7 has level 90 but set key 402,
// so it follows the level 30 piece of set 301.
TEST(EquipmentOrder, RankThenSetThenLevelThenSlotThenIds)
{
    std::vector<CharacterInventoryItem> items = {
        piece(9, 4101, 4, 10, 1), // rank 4 last whatever its set
        piece(8, 1150, 5, 90, 1), // outside any set: after the set pieces of its rank
        piece(7, 4102, 5, 90, 1), piece(6, 3101, 5, 30, 3), piece(5, 3101, 5, 40, 5),
        piece(4, 3101, 5, 40, 4), piece(3, 3101, 5, 40, 2), piece(2, 3101, 5, 40, 1),
        piece(1, 3101, 5, 40, 3),  piece(0, 3101, 5, 40, 3),
    };
    std::vector<int64_t> ids;
    // `std::sort` does not keep the order of equal elements, so the comparison ends with the ids:
    // pieces 0 and 1 differ in nothing else.
    std::sort(items.begin(), items.end(), equipmentListLess<CharacterInventoryItem>);
    for (const auto& item : items)
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Slots 1 to 4 take equipment, 5 and 6 take treasures. Any other number, negative ones included,
// gives an empty bag name and type 0.
TEST(ItemRules, WornSlotsTakePiecesFromTheirBag)
{
    const struct {
        int32_t slot;
        std::string bag;
        int32_t itemType;
    } cases[] = {
        {1, "equipment", kItemTypeEquipment}, {4, "equipment", kItemTypeEquipment},
        {5, "treasure", kItemTypeTreasure},   {6, "treasure", kItemTypeTreasure},
        {0, "", 0},                           {7, "", 0},
        {-1, "", 0},
    };
    for (const auto& c : cases) {
        const WornSlotKind kind = wornSlotKind(c.slot);
        EXPECT_EQ(kind.bag, c.bag) << c.slot;
        EXPECT_EQ(kind.itemType, c.itemType) << c.slot;
    }
}

// The last two digits give the level if they are 1 to 10, otherwise 0, and the hundreds digit
// gives the stat from 1 to 5. The catalogue level needs both: 6510 gives 5, 10 and 10, but 6001
// has level 1 with no stat, so its catalogue level is 0.
TEST(ItemRules, GemNumbersAndTreasureMaterials)
{
    const struct {
        int32_t templateId;
        int32_t stat, level, catalogue;
    } gems[] = {
        {6001, 0, 1, 0}, {6611, 0, 0, 0}, {6100, 1, 0, 0}, {6111, 1, 0, 0},
        {6101, 1, 1, 1}, {6510, 5, 10, 10}, {7001, 0, 1, 0},
    };
    for (const auto& g : gems) {
        EXPECT_EQ(gemStat(g.templateId), g.stat) << g.templateId;
        EXPECT_EQ(gemLevel(g.templateId), g.level) << g.templateId;
        EXPECT_EQ(gemCatalogLevel(g.templateId), g.catalogue) << g.templateId;
    }
    CharacterInventoryItem item;
    item.type = 6;
    // These four ids are materials even though the item has the same type as a treasure, so the
    // template id must be looked at too. 3709, right after 3708, is a treasure again.
    for (int32_t material : {3708, 3808, 5708, 5808}) {
        item.templateId = material;
        EXPECT_TRUE(isTreasureMaterial(material));
        EXPECT_FALSE(isTreasureEquipment(item));
        EXPECT_FALSE(isSupportedInfoItem(item));
    }
    item.templateId = 3709;
    EXPECT_TRUE(isTreasureEquipment(item));
    EXPECT_TRUE(isSupportedInfoItem(item));
    item.type = 1;
    EXPECT_TRUE(isSupportedInfoItem(item));
    item.type = 8;
    EXPECT_FALSE(isSupportedInfoItem(item));
}

// The number must stand before the word with only spaces or tabs between, and at most its last
// four digits count: "12345 mảnh" gives 2345. Case is ignored for ASCII letters only, so "30MANH"
// matches while "30 MẢNH", with its capital Ả, gives 0.
TEST(ItemRules, FragmentCountIsExactWhateverTheLocale)
{
    const struct {
        const char* description;
        int32_t count;
    } cases[] = {
        {"Cần 30 mảnh để hợp thành", 30}, {"30 manh", 30}, {"30MANH", 30}, {"30    mảnh", 30},
        {"30\tMaNh", 30}, {"30 MẢNH", 0}, {"12345 mảnh", 2345}, {"0 mảnh", 0}, {"mảnh 30", 0},
        {"", 0}, {"Gom 7 viên, 12 mảnh", 12}, {"0030 mảnh", 30}, {"30 m", 0},
    };
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied because later `setlocale` calls may overwrite the string the pointer
    // refers to.
    const std::string restore = previous ? previous : "C";
    for (const char* locale : {"C", "C.UTF-8", "en_US.ISO-8859-1"}) {
        // If a locale is not installed, the call changes nothing and the rows run again under the
        // current one.
        std::setlocale(LC_ALL, locale);
        for (const auto& c : cases)
            EXPECT_EQ(equipmentFragmentRequiredQuantity(c.description), c.count) << c.description << " " << locale;
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // EXPECTs above do not return early, so this line is reached.
    std::setlocale(LC_ALL, restore.c_str());
}

TEST(ItemRules, BasisPointsAndPercentOptions)
{
    // Values are hundredths of a percent. Trailing zeros are dropped but inner ones stay: 1250
    // prints "12.5" and 1205 prints "12.05".
    const std::pair<int32_t, const char*> formats[] = {
        {1200, "12"}, {1250, "12.5"}, {1205, "12.05"}, {1275, "12.75"}, {7, "0.07"}, {0, "0"}, {100, "1"},
    };
    for (const auto& [value, text] : formats)
        EXPECT_EQ(formatBasisPoints(value), text) << value;

    // Entries are stat, value and opening level. Three of the nine survive, in their original
    // order. Among those dropped are the stat without a name (106), the empty entry, the zero
    // value, the value that is not a number and the entry with only two fields.
    const auto options = parseTreasurePercentOptions("101,1250,0;106,500,0;102,500,3;;103,0,1;104,x,1;105,9,-4;"
                                                     "105,99999999999,0;101,5");
    // This has to stop the test on a wrong count, because the lines below index the vector
    // directly.
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].statId, 101);
    EXPECT_EQ(options[0].basisPoints, 1250);
    EXPECT_EQ(options[0].openLevel, 0);
    EXPECT_EQ(options[1].statId, 102);
    EXPECT_EQ(options[1].openLevel, 3);
    EXPECT_EQ(options[2].statId, 105);
    EXPECT_EQ(options[2].openLevel, 0);
    // The second argument is the current level. At level 2 the option that opens at 3 gets the
    // note in brackets; at level 3 itself it is open. An opening level of 0 is open even for level
    // -5.
    EXPECT_EQ(treasureOptionLine(options[0], 2), "HP: 12.5%");
    EXPECT_EQ(treasureOptionLine(options[1], 2), "Công: 5% (Cấp 3 mở)");
    EXPECT_TRUE(treasureOptionOpen(options[1], 3));
    EXPECT_TRUE(treasureOptionOpen(options[2], -5));
    EXPECT_EQ(treasureStatName(106), "");
    EXPECT_TRUE(parseTreasurePercentOptions("").empty());
}

// Limits are in bytes, and a letter that does not fit whole is left out. For `formatUtf8` the size
// includes the terminating zero: size 8 leaves 7 bytes, two each for "Đ" and "á", one for the
// dash, and two digits of 12345.
TEST(ItemRules, FixedSizeTextsNeverSplitALetter)
{
    const std::string name = "Kiếm Rồng";                       // "ế" and "ồ" are three bytes each
    EXPECT_EQ(cutUtf8(name, 100), name);
    EXPECT_EQ(cutUtf8(name, 3), "Ki");                          // inside "ế": cut before it
    EXPECT_EQ(cutUtf8(name, 5), "Kiế");
    EXPECT_EQ(cutUtf8("abc", 0), "");
    const std::string formatted = formatUtf8(8, "%s-%d", "Đá", 12345);
    EXPECT_EQ(formatted, "Đá-12");
    EXPECT_EQ(formatUtf8(4, "%s", "Đá"), "Đ");                  // 3 bytes fit: "Đ" and half of "á" -> "Đ"
    // Each argument keeps its own type: a 64-bit count given to "%d" prints whole, a name given as a
    // string prints without a c_str(), and no size at all gives nothing.
    EXPECT_EQ(formatUtf8(64, "%d/%d", int64_t{5'000'000'000}, -1), "5000000000/-1");
    EXPECT_EQ(formatUtf8(64, "%s x%d", std::string("Đá"), 3), "Đá x3");
    EXPECT_EQ(formatUtf8(0, "%d", 1), "");
}

} // namespace
