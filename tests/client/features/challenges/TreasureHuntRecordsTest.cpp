// The treasure hunt state derived from a profile and its counts brought up to date from the bags:
// every refusal leaves the given state as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "features/challenges/TreasureHuntRecords.h"

namespace qarn::network {
namespace {

// Fragment ids follow the rule template id times 100 plus k, so 5101 gives 510101, 510102 and so
// on. Their counts start at 0, so a non-zero count after a sync must have come from the bags.
TreasureHuntArtifact artifact(int32_t templateId, int32_t equipSlot, int fragments)
{
    TreasureHuntArtifact a;
    a.templateId = templateId;
    a.equipSlot = equipSlot;
    a.name = "Bùa " + std::to_string(templateId);
    a.rank = "S";
    a.rankId = 5;
    for (int k = 1; k <= fragments; ++k)
        a.fragments.push_back({templateId * 100 + k, 0, "Mảnh " + std::to_string(k)});
    return a;
}

CharacterInventoryItem item(int32_t templateId, int32_t type, int32_t quantity)
{
    CharacterInventoryItem i;
    i.templateId = templateId;
    i.type = type;
    i.quantity = quantity;
    return i;
}

// One amulet of three fragments (held 1, 2, 3), 40 fragment slots, 7 tokens, 100 s of immunity.
CharacterProfile validProfile()
{
    CharacterProfile p;
    p.hasTreasureHuntState = true;
    // Differs from the fragment bag's 40 slots on purpose of the checks: a successful sync has to
    // replace it.
    p.treasureHuntState.maxSlots = 1;
    p.treasureHuntState.immuneRemainingSeconds = 100;
    p.treasureHuntState.artifacts.push_back(artifact(5101, 5, 3));
    p.treasureHuntStateReadAt = std::chrono::steady_clock::now();
    CharacterInventoryBag fragments;
    fragments.type = "treasurefragment";
    fragments.maxSlots = 40;
    for (int k = 1; k <= 3; ++k)
        fragments.items.push_back(item(510100 + k, 9, k));
    CharacterInventoryBag props;
    props.type = "props";
    props.maxSlots = 100;
    props.items.push_back(item(1009, 3, 7));
    // The order is relied on below: fragmentBag takes index 1, the refusal without a fragment bag
    // pops the last entry, and the token test erases the first.
    p.inventories = {props, fragments};
    return p;
}

// Valid while the props bag stands in front; once that bag is erased the fragment bag moves to
// index 0.
CharacterInventoryBag& fragmentBag(CharacterProfile& p) { return p.inventories[1]; }

// A state the refusals must leave alone.
TreasureHuntState sentinel()
{
    // The numbers 77, 55 and 44 occur nowhere in validProfile, so a refusal that had already
    // written part of its result would show.
    TreasureHuntState s;
    s.maxSlots = 77;
    s.immunityItemQuantity = 55;
    s.artifacts.push_back(artifact(5101, 5, 3));
    s.artifacts[0].fragments[0].quantity = 44;
    return s;
}

void expectSentinel(const TreasureHuntState& s)
{
    EXPECT_EQ(s.maxSlots, 77);
    EXPECT_EQ(s.immunityItemQuantity, 55);
    ASSERT_EQ(s.artifacts.size(), 1u);
    EXPECT_EQ(s.artifacts[0].fragments[0].quantity, 44);
    // The valid bag holds two of this fragment, so a 0 here shows that the counts were not copied
    // before the refusal.
    EXPECT_EQ(s.artifacts[0].fragments[1].quantity, 0);
}

// One way to break an otherwise valid profile; the name becomes part of the test's name, so it
// keeps to letters, digits and underscores.
struct RefusalCase {
    const char* name;
    std::function<void(CharacterProfile&)> spoil;
};

class TreasureHuntRefusals : public ::testing::TestWithParam<RefusalCase> {};

// Both entry points must refuse the same damage. Each gets a fresh sentinel, so a write by the
// first cannot hide one by the second.
TEST_P(TreasureHuntRefusals, LeaveTheStateAlone)
{
    CharacterProfile p = validProfile();
    GetParam().spoil(p);
    TreasureHuntState synced = sentinel();
    EXPECT_FALSE(syncTreasureHuntQuantities(p, &synced));
    expectSentinel(synced);
    TreasureHuntState derived = sentinel();
    EXPECT_FALSE(treasureHuntStateFromProfile(p, &derived));
    expectSentinel(derived);
}

// Every case changes one thing. The bag and the listed fragments must match exactly in both
// directions: dropping the last row loses 510103, adding 520101 brings a set that is not listed,
// and a second 510101 row is refused instead of being added up. Counts of -1 and 1000 are out of
// range, and three rows do not fit into 2 slots. The second fragment bag is a copy of the first,
// so even identical bags are refused.
INSTANTIATE_TEST_SUITE_P(
    Bags, TreasureHuntRefusals,
    ::testing::Values(
        RefusalCase{"no_fragment_bag", [](CharacterProfile& p) { p.inventories.pop_back(); }},
        RefusalCase{"two_fragment_bags", [](CharacterProfile& p) { p.inventories.push_back(fragmentBag(p)); }},
        RefusalCase{"a_listed_fragment_missing", [](CharacterProfile& p) { fragmentBag(p).items.pop_back(); }},
        RefusalCase{"a_fragment_of_an_unlisted_set",
                    [](CharacterProfile& p) { fragmentBag(p).items.push_back(item(520101, 9, 1)); }},
        RefusalCase{"two_rows_of_one_fragment",
                    [](CharacterProfile& p) { fragmentBag(p).items.push_back(item(510101, 9, 1)); }},
        RefusalCase{"an_item_not_of_type_9", [](CharacterProfile& p) { fragmentBag(p).items[0].type = 3; }},
        RefusalCase{"a_quantity_of_1000", [](CharacterProfile& p) { fragmentBag(p).items[1].quantity = 1000; }},
        RefusalCase{"a_negative_quantity", [](CharacterProfile& p) { fragmentBag(p).items[1].quantity = -1; }},
        RefusalCase{"more_items_than_slots", [](CharacterProfile& p) { fragmentBag(p).maxSlots = 2; }},
        RefusalCase{"negative_slots", [](CharacterProfile& p) { fragmentBag(p).maxSlots = -1; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TreasureHuntSync, TakesTheCountsTokensAndSlotsOfTheBags)
{
    const CharacterProfile p = validProfile();
    TreasureHuntState s = p.treasureHuntState;
    // The artifacts must already be listed in the state passed in; the sync fills in their counts
    // and does not need the state to be empty. Slots go from 1 to 40 and the tokens come from the
    // item 1009 in the props bag.
    ASSERT_TRUE(syncTreasureHuntQuantities(p, &s));
    EXPECT_EQ(s.maxSlots, 40);
    EXPECT_EQ(s.immunityItemQuantity, 7);
    ASSERT_EQ(s.artifacts[0].fragments.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(s.artifacts[0].fragments[k].quantity, k + 1);
    // A null target is refused with false, even for a valid profile.
    EXPECT_FALSE(syncTreasureHuntQuantities(p, nullptr));
}

TEST(TreasureHuntSync, TokensOfEveryPropsBagAddUpToTheCap)
{
    struct Case {
        std::vector<std::vector<int32_t>> bags; // token quantities per props bag
        int32_t tokens;
    };
    // Worked sums: 6000 + 5000 is 11000 and is cut to 9999, as is a single row of 12000. In 0, -4,
    // 3 the negative row adds nothing, giving 3 and not -1. No props bag at all means 0 tokens and
    // still a successful sync. Two bags with 2 and 3 + 4 make 9.
    const Case cases[] = {
        {{{6000}, {5000}}, 9999}, {{{0, -4, 3}}, 3}, {{}, 0}, {{{12000}}, 9999}, {{{2}, {3, 4}}, 9},
    };
    for (const Case& c : cases) {
        CharacterProfile p = validProfile();
        // Removes the props bag with its 7 tokens, so that the case's own bags are the sole
        // source. From here the fragment bag is at index 0 and fragmentBag must not be used.
        p.inventories.erase(p.inventories.begin());
        for (const auto& quantities : c.bags) {
            CharacterInventoryBag props;
            props.type = "props";
            for (int32_t q : quantities)
                props.items.push_back(item(1009, 3, q));
            props.items.push_back(item(1010, 3, 50)); // another item counts for nothing
            p.inventories.push_back(props);
        }
        TreasureHuntState s = p.treasureHuntState;
        ASSERT_TRUE(syncTreasureHuntQuantities(p, &s));
        EXPECT_EQ(s.immunityItemQuantity, c.tokens);
    }
}

TEST(TreasureHuntSync, NoArtifactsNeedAnEmptyFragmentBag)
{
    CharacterProfile p = validProfile();
    p.treasureHuntState.artifacts.clear();
    TreasureHuntState s = p.treasureHuntState;
    // With no set listed, the three rows still in the bag belong to nothing known, which is the
    // unlisted fragment refusal again. Once the bag is emptied the same profile is accepted, and
    // slots and tokens are still taken.
    EXPECT_FALSE(syncTreasureHuntQuantities(p, &s));
    fragmentBag(p).items.clear();
    ASSERT_TRUE(syncTreasureHuntQuantities(p, &s));
    EXPECT_EQ(s.maxSlots, 40);
    EXPECT_EQ(s.immunityItemQuantity, 7);
}

TEST(TreasureHuntFromProfile, AgesTheImmunityByWholeSeconds)
{
    struct Case {
        double secondsAgo;
        int64_t immunity;
        int64_t expected;
    };
    // An age of 7.9 s counts as 7 whole seconds, so 100 becomes 93; the remaining 0.1 s is the
    // time the test may take before the answer would turn to 92. An age of 120 s against 100 stops
    // at 0, and an immunity of 0 stays there.
    for (const Case& c : {Case{7.9, 100, 93}, Case{0, 100, 100}, Case{120, 100, 0}, Case{5, 0, 0}}) {
        CharacterProfile p = validProfile();
        p.treasureHuntState.immuneRemainingSeconds = c.immunity;
        // The reading time is moved into the past on the steady clock, since the age is the
        // difference between that time and the moment of the call.
        p.treasureHuntStateReadAt = std::chrono::steady_clock::now() -
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(c.secondsAgo));
        TreasureHuntState s;
        ASSERT_TRUE(treasureHuntStateFromProfile(p, &s));
        EXPECT_EQ(s.immuneRemainingSeconds, c.expected) << c.secondsAgo;
        // The derived state starts empty here, so the count of 3 shows that the artifacts were
        // copied and the bags applied in the same call.
        EXPECT_EQ(s.artifacts[0].fragments[2].quantity, 3);
    }
}

TEST(TreasureHuntFromProfile, NeedsTheBlockAndAState)
{
    CharacterProfile p = validProfile();
    EXPECT_FALSE(treasureHuntStateFromProfile(p, nullptr));
    // The flag decides alone: the profile's state is still filled in and would otherwise be
    // accepted, yet nothing is derived and the target is left as it was.
    p.hasTreasureHuntState = false;
    TreasureHuntState s = sentinel();
    EXPECT_FALSE(treasureHuntStateFromProfile(p, &s));
    expectSentinel(s);
}

} // namespace
} // namespace qarn::network

namespace qarn::challenge {
namespace {

TEST(TreasureHuntItem, IsBuiltFromAnArtifact)
{
    network::TreasureHuntArtifact a;
    a.templateId = 5203;
    a.equipSlot = 6;
    a.name = "Cánh";
    a.rank = "SS";
    a.rankId = 6;
    a.fragments = {{520301, 4, "Một"}, {520302, 0, "Hai"}, {520303, 9, "Ba"}, {520304, 1, "Bốn"}};
    const TreasureHuntItemData item = makeTreasureHuntItem(a);
    // The item's id is the template id times 100, 5203 giving 520300, which is the fragment
    // numbering with k = 0. Code that needs the treasure id must use this and not templateId.
    EXPECT_EQ(item.id, 520300);
    EXPECT_EQ(item.templateId, 5203);
    EXPECT_EQ(item.name, "Cánh");
    EXPECT_EQ(item.rank, "SS");
    EXPECT_EQ(item.rankId, 6);
    // The count is the number of listed fragments, including the one held 0 times, and not the
    // number of pieces owned.
    EXPECT_EQ(item.fragmentCount, 4);
    ASSERT_EQ(item.fragments.size(), 4u);
    EXPECT_EQ(item.fragments[2].templateId, 520303);
    EXPECT_EQ(item.fragments[2].quantity, 9);
    EXPECT_EQ(item.fragments[3].name, "Bốn");
}

} // namespace
} // namespace qarn::challenge
