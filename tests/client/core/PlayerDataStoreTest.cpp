/*
 * Drives a PlayerDataStore through commits and checks what it keeps, marks and announces. A full
 * profile commit is compared with the previous profile, for new items and for power, and calls the
 * profile listeners before the power listeners. Resource and currency updates take a narrower path
 * that raises a flag while the listeners run. Each test has a fresh store, so the expectations
 * rest on the order of commits inside that test.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/PlayerDataStore.h"

namespace qarn::store {
namespace {

using network::CharacterInventoryBag;
using network::CharacterInventoryItem;
using network::CharacterProfile;

// One row of a test inventory; profileWith groups the rows into bags, so rows of one bag need not
// be adjacent.
struct ItemSpec {
    const char* bag;
    int32_t templateId;
    int64_t id;
    int32_t quantity;
};

CharacterInventoryItem item(int32_t templateId, int64_t id, int32_t quantity)
{
    CharacterInventoryItem result;
    result.templateId = templateId;
    result.id = id;
    result.quantity = quantity;
    return result;
}

// Bags appear in the order their type is first named. The character id is always 11, which lets a
// profile built here pass as the stored character in updateResources; a test for another character
// must change it.
CharacterProfile profileWith(int64_t accountId, std::vector<ItemSpec> items, int64_t power = 0)
{
    CharacterProfile profile;
    profile.id = 11;
    profile.accountId = accountId;
    profile.power = power;
    for (const ItemSpec& spec : items) {
        auto bag = std::find_if(profile.inventories.begin(), profile.inventories.end(),
                                [&](const CharacterInventoryBag& b) { return b.type == spec.bag; });
        if (bag == profile.inventories.end()) {
            profile.inventories.emplace_back();
            profile.inventories.back().type = spec.bag;
            // emplace_back may have moved the vector's storage, so the old iterator can't be used
            // and is taken again.
            bag = profile.inventories.end() - 1;
        }
        bag->items.push_back(item(spec.templateId, spec.id, spec.quantity));
    }
    return profile;
}

class PlayerDataStoreTest : public ::testing::Test {
protected:
    bool isNew(const char* bag, int32_t templateId, int64_t id)
    {
        // The quantity is no part of the key, so 0 serves for the query.
        return store.isInventoryItemNew(bag, item(templateId, id, 0));
    }
    PlayerDataStore store;
};

TEST_F(PlayerDataStoreTest, ItemKeyIsBagTemplateAndId)
{
    // The id is negative and needs more than 32 bits, so a narrowed or unsigned conversion would
    // show in the text.
    EXPECT_EQ(PlayerDataStore::inventoryItemKey("equip", item(305, -9000000000LL, 1)), "equip:305:-9000000000");
}

// One account's commits in order: which items carry the new mark after each one.
TEST_F(PlayerDataStoreTest, NewItemMarksFollowTheCommits)
{
    store.setProfile(profileWith(7, {{"bag", 1, 100, 5}, {"gem", 2, 200, 1}}));
    EXPECT_FALSE(isNew("bag", 1, 100)) << "the first profile marks nothing";
    EXPECT_FALSE(isNew("gem", 2, 200));

    // Against the commit before, item 100 goes from 5 to 3, item 200 from 1 to 4, and item 300 has
    // no earlier entry.
    store.setProfile(profileWith(7, {{"bag", 1, 100, 3}, {"gem", 2, 200, 4}, {"bag", 3, 300, 1}}));
    EXPECT_FALSE(isNew("bag", 1, 100)) << "a quantity that fell is not new";
    EXPECT_TRUE(isNew("gem", 2, 200)) << "a quantity that grew is new";
    EXPECT_TRUE(isNew("bag", 3, 300)) << "an unknown key is new";

    // The item passed here has quantity 0, yet the equal count of 1 in the next commit raises no
    // mark: the comparison is between the two profiles, not with the item marked as seen.
    store.markInventoryItemSeen("bag", item(3, 300, 0));
    store.setProfile(profileWith(7, {{"bag", 1, 100, 3}, {"gem", 2, 200, 2}, {"bag", 3, 300, 1}}));
    EXPECT_TRUE(isNew("gem", 2, 200)) << "a mark stays while the quantity falls";
    EXPECT_FALSE(isNew("bag", 3, 300)) << "a seen item stays seen at an equal quantity";

    store.setProfile(profileWith(7, {{"bag", 1, 100, 3}}));
    EXPECT_FALSE(isNew("gem", 2, 200)) << "a vanished item loses its mark";

    // The quantities equal those before the items vanished, but only the directly preceding commit
    // counts, and it had neither key.
    store.setProfile(profileWith(7, {{"bag", 1, 100, 3}, {"gem", 2, 200, 2}, {"bag", 3, 300, 1}}));
    EXPECT_TRUE(isNew("gem", 2, 200)) << "a key that reappears is new again";
    EXPECT_TRUE(isNew("bag", 3, 300));

    // Both 9s are larger than the last quantities and x is unknown, which would mark all three
    // within one account.
    store.setProfile(profileWith(8, {{"bag", 1, 100, 9}, {"gem", 2, 200, 9}, {"x", 4, 400, 1}}));
    EXPECT_FALSE(isNew("gem", 2, 200)) << "another account empties the marks";
    EXPECT_FALSE(isNew("x", 4, 400));

    store.clear();
    store.setProfile(profileWith(8, {{"x", 4, 400, 1}, {"y", 5, 500, 1}}));
    EXPECT_FALSE(isNew("y", 5, 500)) << "the first profile after clear marks nothing";
}

TEST_F(PlayerDataStoreTest, ListenerFlagsAreRaisedOnlyDuringTheirUpdate)
{
    store.setProfile(profileWith(7, {}));
    std::vector<std::pair<bool, bool>> seen; // (resourcesOnly, currenciesOnly) per call
    store.addListener(
        this, [&](const PlayerDataStore& s) { seen.emplace_back(s.resourcesOnlyChange(), s.currenciesOnlyChange()); });

    CharacterProfile resources = profileWith(7, {});
    resources.willCurrent = 42;
    store.updateResources(resources);
    store.updateCurrencies(10, 20);
    store.setProfile(profileWith(7, {}));

    // One entry per commit: resources, currencies, then a full profile, which raises neither flag.
    const std::vector<std::pair<bool, bool>> want = {{true, false}, {false, true}, {false, false}};
    EXPECT_EQ(seen, want);
    EXPECT_FALSE(store.resourcesOnlyChange());
    EXPECT_FALSE(store.currenciesOnlyChange());
}

TEST_F(PlayerDataStoreTest, NestedUpdateRestoresTheOuterFlag)
{
    bool nested = false;
    bool stillRaised = false;
    store.addListener(this, [&](const PlayerDataStore& s) {
        // The nested commit calls this same listener again; without the guard it would recurse
        // without end.
        if (nested)
            return;
        nested = true;
        store.updateCurrencies(1, 2); // a currency commit made from inside one
        stillRaised = s.currenciesOnlyChange();
    });
    store.updateCurrencies(3, 4);
    EXPECT_TRUE(stillRaised) << "the nested update puts the outer value back, not false";
    EXPECT_FALSE(store.currenciesOnlyChange());
}

TEST_F(PlayerDataStoreTest, UpdateResourcesNeedsTheStoredCharacter)
{
    int calls = 0;
    store.addListener(this, [&](const PlayerDataStore&) { ++calls; });
    CharacterProfile incoming = profileWith(7, {});
    incoming.willCurrent = 42;
    store.updateResources(incoming);
    EXPECT_EQ(calls, 0) << "empty store";

    store.setProfile(profileWith(7, {}));
    // setProfile has notified the listener, so the count starts over.
    calls = 0;
    CharacterProfile other = incoming;
    other.id = 12;
    store.updateResources(other);
    EXPECT_EQ(calls, 0) << "another character";
    EXPECT_EQ(store.will(), 0);

    store.updateResources(incoming);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(store.will(), 42);

    CharacterProfile mine = profileWith(7, {});
    EXPECT_TRUE(store.copyResourcesTo(mine));
    EXPECT_EQ(mine.willCurrent, 42);
    EXPECT_FALSE(store.copyResourcesTo(other));
    EXPECT_EQ(other.willCurrent, 42) << "untouched";
}

TEST_F(PlayerDataStoreTest, UpdateCurrenciesWritesEvenWhenEmpty)
{
    int calls = 0;
    store.addListener(this, [&](const PlayerDataStore&) { ++calls; });
    // No profile was set before; unlike updateResources, this update still stores its values and
    // notifies.
    store.updateCurrencies(500, 30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(store.gold(), 500);
    EXPECT_EQ(store.diamond(), 30);
}

TEST_F(PlayerDataStoreTest, PowerChangeFollowsTheProfileListeners)
{
    std::vector<std::string> order;
    std::vector<PlayerDataStore::PowerChange> changes;
    store.addListener(this, [&](const PlayerDataStore&) { order.push_back("profile"); });
    store.addPowerChangeListener(this, [&](const PlayerDataStore::PowerChange& change) {
        order.push_back("power");
        changes.push_back(change);
    });
    // 1200 has no predecessor, 1350 differs from it and is reported, the second 1350 is equal, and
    // 99 belongs to another account, so four commits give one change.
    store.setProfile(profileWith(7, {}, 1200));
    store.setProfile(profileWith(7, {}, 1350));
    store.setProfile(profileWith(7, {}, 1350));
    store.setProfile(profileWith(8, {}, 99));

    const std::vector<std::string> want = {"profile", "profile", "power", "profile", "profile"};
    EXPECT_EQ(order, want);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].accountId, 7);
    EXPECT_EQ(changes[0].previousPower, 1200);
    EXPECT_EQ(changes[0].currentPower, 1350);
}

TEST_F(PlayerDataStoreTest, ListenerTableRules)
{
    int first = 0, second = 0;
    // A null owner and an empty callable are both refused without an entry, so the update below
    // has nobody to call.
    store.addListener(nullptr, [&](const PlayerDataStore&) { ++first; });
    store.addListener(this, PlayerDataStore::ProfileListener());
    store.updateCurrencies(0, 0);
    EXPECT_EQ(first, 0);

    store.addListener(this, [&](const PlayerDataStore&) { ++first; });
    store.addListener(this, [&](const PlayerDataStore&) { ++second; });
    store.updateCurrencies(0, 0);
    EXPECT_EQ(first, 0) << "the second callable replaced the first";
    EXPECT_EQ(second, 1);

    store.removeListener(this);
    store.updateCurrencies(0, 0);
    EXPECT_EQ(second, 1);

    store.addListener(this, [&](const PlayerDataStore&) { ++second; });
    store.clear();
    store.updateCurrencies(0, 0);
    EXPECT_EQ(second, 1) << "clear drops every listener and notifies nobody";
}

TEST_F(PlayerDataStoreTest, ListenerRemovedDuringAPassIsNotCalled)
{
    int a = 0, b = 0, added = 0;
    int ownerA = 0, ownerB = 0, ownerC = 0;
    // Whichever runs first removes the other, as a screen closing another would.
    store.addListener(&ownerA, [&](const PlayerDataStore&) {
        ++a;
        store.removeListener(&ownerB);
        store.addListener(&ownerC, [&](const PlayerDataStore&) { ++added; });
    });
    store.addListener(&ownerB, [&](const PlayerDataStore&) {
        ++b;
        store.removeListener(&ownerA);
        store.addListener(&ownerC, [&](const PlayerDataStore&) { ++added; });
    });
    store.updateCurrencies(0, 0);
    // The order of the two is left open: exactly one runs, because a removal takes effect within
    // the pass already under way.
    EXPECT_EQ(a + b, 1);
    EXPECT_EQ(added, 0) << "a listener added during a pass waits for the next one";
    // The survivor runs again and registers ownerC once more during this pass, yet ownerC's
    // listener is called only once.
    store.updateCurrencies(0, 0);
    EXPECT_EQ(added, 1);
}

} // namespace
} // namespace qarn::store
