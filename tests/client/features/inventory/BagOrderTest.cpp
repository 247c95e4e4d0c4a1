// The order each tab lists its bag in: names in natural Vietnamese order, treasures with materials
// last, gems by level then stat, equipment by its shared order; ties keep the bag's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "features/inventory/InventoryDialog.h"
#include "items/BagSortOrder.h"
#include "ui/TextFormat.h"

namespace {

using qarn::inventory::sortBagItems;
using qarn::network::CharacterInventoryBag;
using qarn::network::CharacterInventoryItem;

// The trailing arguments are positional: entry(1, 3708, "Bùa Hộ Mệnh", 7, 0, 0, 6) has rank 7,
// star 0, level 0 and type 6. The star is stored as enchantLevel.
CharacterInventoryItem entry(int64_t id, int32_t templateId, const std::string& name, int32_t rank = 0,
                             int32_t star = 0, int32_t level = 0, int32_t type = 2)
{
    CharacterInventoryItem item;
    item.id = id;
    item.templateId = templateId;
    item.name = name;
    item.rankId = rank;
    item.enchantLevel = star;
    item.level = level;
    item.type = type;
    return item;
}

// Reduces the sorted result to ids, which compare and print easily. The ids are copied out while
// the local bag is still alive, because sortBagItems hands back pointers to items.
std::vector<int64_t> order(std::size_t tab, const std::vector<CharacterInventoryItem>& items)
{
    CharacterInventoryBag bag;
    bag.items = items;
    std::vector<int64_t> ids;
    for (const CharacterInventoryItem* item : sortBagItems(tab, bag))
        ids.push_back(item->id);
    return ids;
}

TEST(BagOrder, EachTabHasItsOrder)
{
    // In the first case Đá and Da tie by name, so template 12 goes before 13. Among the treasures,
    // the three of rank 5 come first, by star 3, 3, 1 and then level 9 before 0; rank 2 follows,
    // and template 3708 is last in spite of its rank 7. Among the gems, 6510 and 6109 lead by
    // level 10 and 9, then 6105 goes before 6305 because both have level 5 and stat 1 is lower
    // than 3.
    const struct {
        const char* what;
        std::size_t tab;
        std::vector<CharacterInventoryItem> items;
        std::vector<int64_t> expected;
    } cases[] = {
        {"Đá sorts with Da and before Dao; Ä after every ASCII letter",
         0,
         {entry(1, 10, "Dao"), entry(2, 11, "Ä"), entry(3, 12, "Đá"), entry(4, 13, "Da"), entry(5, 14, "Ê")},
         {3, 4, 1, 5, 2}},
        {"numbers by value; fewer digits first on equal value",
         0,
         {entry(1, 10, "Bình 10"), entry(2, 10, "Bình 02"), entry(3, 10, "Bình 2"), entry(4, 10, "Bình 9")},
         {3, 2, 4, 1}},
        {"equal names by template, then id; full ties keep the bag order",
         3,
         {entry(5, 20, "Bùa"), entry(4, 10, "Bùa"), entry(3, 10, "Bùa"), entry(9, 30, "Bùa"), entry(9, 30, "Bùa")},
         {3, 4, 5, 9, 9}},
        {"treasure materials last whatever their rank; then rank, star, level",
         2,
         {entry(1, 3708, "Bùa Hộ Mệnh", 7, 0, 0, 6), entry(2, 2705, "A", 2, 0, 0, 6), entry(3, 4705, "B", 5, 1, 0, 6),
          entry(4, 4705, "C", 5, 3, 0, 6), entry(5, 4705, "D", 5, 3, 9, 6)},
         {5, 4, 3, 2, 1}},
        {"gems: higher level first, then lower stat; others after every gem",
         4,
         {entry(1, 7001, "Thẻ"), entry(2, 6109, "x"), entry(3, 6510, "y"), entry(4, 6305, "z"), entry(5, 6105, "w")},
         {3, 2, 5, 4, 1}},
        {"equipment by the shared order: rank first",
         1,
         {entry(1, 3101, "a", 4, 0, 40, 1), entry(2, 1150, "b", 5, 0, 1, 1), entry(3, 4102, "c", 5, 0, 1, 1),
          entry(4, 3101, "d", 5, 0, 1, 1)},
         {4, 3, 2, 1}},
    };
    // The case's description is added to the failure message, since all cases share this one
    // expectation.
    for (const auto& c : cases)
        EXPECT_EQ(order(c.tab, c.items), c.expected) << c.what;
}

TEST(BagOrder, ATruncatedNameStillSorts)
{
    // The first name ends two bytes into a three-byte UTF-8 character. It must still get a key,
    // and it sorts after the plain "B" that it begins with.
    EXPECT_EQ(order(0, {entry(1, 10, "B\xe1\xba"), entry(2, 10, "A"), entry(3, 10, "B")}),
              (std::vector<int64_t>{2, 3, 1}));
}

TEST(BagOrder, ANamesKeyIsTheNaturalKeyOfItsFolding)
{
    // The plain definition of the key: fold the whole name first, then build the natural key from
    // the result. bagSortKey has to give the same bytes.
    const auto twoPasses = [](const std::string& name) {
        return qarn::ui::naturalSortKey(qarn::inventory::vietnameseSortKey(name));
    };
    // One name is written as two adjacent literals because a hex escape takes in every hex digit
    // after it, and the 2 would otherwise join \xb1. The long number does not fit a signed 64-bit
    // integer, so digit runs cannot be handled by converting them to one.
    const std::vector<std::string> names = {
        "", "Vật phẩm 12", "007", "Đá 2ẫ3", "A\xc0\xb1" "2 b", "\xc0\xb0", "9\xe0\x80\xb9", "B\xe1\xba", "\xff" "1\x80",
        "THUỐC 100000000000000000000", "ỹ0ờ00ắ000",
    };
    for (const std::string& name : names)
        EXPECT_EQ(qarn::inventory::bagSortKey(name), twoPasses(name)) << name;
    // Names of 64 bytes and longer, the shortest digit runs as often as they fit.
    const auto repeated = [](const std::string& piece, int times) {
        std::string name;
        for (int k = 0; k < times; ++k)
            name += piece;
        return name;
    };
    // The lengths sit at and just above 64 bytes: 32 times "1a" is 64, one more digit makes 65, 16
    // times "0ố" is 64 because ố takes three bytes, and 59 + 3 + 2 is 64 again.
    for (const std::string& name : {repeated("1a", 32), repeated("1a", 32) + "1", repeated("0ố", 16),
                                    repeated("9ố", 17), std::string(59, 'B') + "ố12", std::string(300, '7')})
        EXPECT_EQ(qarn::inventory::bagSortKey(name), twoPasses(name)) << name;

    // Seeded names of digits, letters with and without marks, overlong and stray bytes.
    const std::vector<std::string> pieces = {"0", "1", "9", "00", "a", "Z", " ", "ố", "Đ", "ư", "€", "\xc0\xb5",
                                             "\xc1\x81", "\x80", "\xe1\xba", "\xf0\x9f\x98\x80"};
    // The fixed seed gives the same names on each run, so a failure can be repeated. The
    // generator's output is set by the standard, and taking remainders avoids the library's own
    // distributions, which may differ.
    std::mt19937 random(89);
    std::string key, folded;
    for (int n = 0; n < 2000; ++n) {
        std::string name;
        // Zero to eight pieces, so empty names turn up as well.
        for (int k = static_cast<int>(random() % 9); k > 0; --k)
            name += pieces[random() % pieces.size()];
        // The key starts with content that must survive, which shows that the function appends.
        // The folded buffer is passed on from name to name without being cleared, so leftovers of
        // a longer name must not reach the next key.
        key = "x";
        qarn::inventory::appendBagSortKey(key, folded, name);
        ASSERT_EQ(key, "x" + twoPasses(name)) << name;
    }
}

// Readied entries sort as the plain ones do, whatever their keys: shared prefixes of any length,
// keys that are prefixes of others, zero bytes, ties and keys that differ only after their eighth byte.
TEST(BagOrder, ReadiedEntriesSortAsPlainOnes)
{
    using qarn::inventory::BagSortEntry;
    // Takes the entries by value, so the readied run and the plain run start from the same order
    // and preparing one cannot touch the other.
    const auto sorted = [](std::vector<BagSortEntry> entries, bool readied) {
        if (readied)
            qarn::inventory::prepareBagSortEntries(entries);
        // The sort is stable so that entries comparing equal keep their input order in both runs;
        // otherwise the two id lists could differ without any fault in the comparison.
        std::stable_sort(entries.begin(), entries.end(), [](const BagSortEntry& a, const BagSortEntry& b) {
            return qarn::inventory::bagTabLess(0, a, b);
        });
        std::vector<int64_t> ids;
        for (const BagSortEntry& e : entries)
            ids.push_back(e.item->id);
        return ids;
    };
    // Built from a count and a character, because a std::string made from the literal "\0" would
    // stop at the zero byte and be empty.
    const std::string zero(1, '\0');
    // The keys starting with "prefix-0" share exactly their first eight bytes, so only later bytes
    // or the length can order them. The last table has bytes above 0x7f, which signed and unsigned
    // comparison would order differently.
    const std::vector<std::vector<std::string>> tables = {
        {},
        {"only"},
        {"same", "same", "same"},
        {"ab", "ab" + zero, "a", "", "ab" + zero + zero, "b"},
        {"prefix-0123456789a", "prefix-0123456789", "prefix-01234567", "prefix-0123456", "prefix-01234567b"},
        {"\xff\xfe", "\x7f", "\x80" + zero, "\x80"},
    };
    std::mt19937 random(7);
    std::vector<std::vector<std::string>> all = tables;
    for (int n = 0; n < 200; ++n) {
        std::vector<std::string> keys;
        // A shared prefix of 0 to 11 bytes, so the first difference falls on either side of the
        // eighth byte.
        const std::string shared(random() % 12, 'k');
        for (int k = static_cast<int>(random() % 30); k > 0; --k) {
            std::string key = shared;
            // Adds 0 to 13 bytes. The literal holds five bytes including the leading zero, so the
            // index 0 to 4 stays short of its terminator.
            for (int b = static_cast<int>(random() % 14); b > 0; --b)
                key.push_back("\0a\x80\xffz"[random() % 5]);
            keys.push_back(key);
        }
        all.push_back(keys);
    }
    for (const auto& keys : all) {
        // Sized once up front: the entries keep pointers to these items, and growing the vector
        // later would leave them dangling.
        std::vector<CharacterInventoryItem> items(keys.size());
        std::vector<BagSortEntry> entries;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // The id is the position in the table, so entries with equal keys can still be told
            // apart in the result.
            items[i].id = static_cast<int64_t>(i);
            // Only three templates are used, so equal keys are sometimes decided by template and
            // sometimes tie on that too.
            items[i].templateId = static_cast<int32_t>(i % 3);
            entries.push_back({keys[i], &items[i]});
        }
        ASSERT_EQ(sorted(entries, true), sorted(entries, false)) << ::testing::PrintToString(keys);
    }
}

} // namespace
