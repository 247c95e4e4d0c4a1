// Pet growth, equipment, bag items, resets, templates, refills and storage against the stand-in:
// each change is in the profile the client commits next (and in the player data store).
#include "GatewayE2eFixture.h"

using namespace gwe2e;

namespace {

// The helpers read the profile held by the client's session, not the one handed to a callback, so
// an assertion after an operation checks what the client itself committed.
class GrowthE2e : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        account = enterWithCharacter();
        // An ASSERT in SetUp makes GoogleTest skip the test body, so no test runs with an unusable
        // account id.
        ASSERT_GT(account, 0);
    }

    // Runs a profile operation to its answer.
    bool mutate(const std::function<void(ProfileCallback)>& send, ApiError* error = nullptr)
    {
        // The end of the operation is kept apart from its result, so a refused operation also ends
        // the wait instead of running it out.
        bool done = false;
        bool ok = false;
        send([&](bool result, const CharacterProfile&, const ApiError& e) {
            ok = result;
            done = true;
            if (error)
                *error = e;
            // This makes any refusal a test failure. Tests that expect a refusal therefore call
            // the client directly rather than through mutate.
            EXPECT_TRUE(result) << e.code << " " << e.message;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        return ok;
    }
    // This is a reference into the live session. A value needed for comparison after an operation
    // has to be copied before it, as the tests do with pets, coins and diamonds.
    const CharacterProfile& committed() const { return client->session().profile; }
    // Returns the first stack of the template in the named bag, or null when there is none. The
    // pointer leads into the session profile, so the tests look the item up again after each
    // change instead of keeping it.
    const CharacterInventoryItem* find(const std::string& bag, int32_t templateId) const
    {
        for (const CharacterInventoryBag& b : committed().inventories) {
            if (b.type != bag)
                continue;
            for (const CharacterInventoryItem& item : b.items) {
                if (item.templateId == templateId)
                    return &item;
            }
        }
        return nullptr;
    }
    // Searches the pets' slots by item instance, not by template, and answers 0 when no pet wears
    // the item. The item's own petId is a second record of the same fact and is not consulted
    // here.
    int64_t wornBy(int64_t itemId) const
    {
        for (const CharacterPet& pet : committed().pets) {
            for (const CharacterPetEquipmentSlot& slot : pet.itemBody) {
                if (slot.itemId == itemId)
                    return pet.id;
            }
        }
        return 0;
    }

    int64_t account = 0;
};

TEST_F(GrowthE2e, ExperienceItemsRaiseAPetAndAResetGivesThemBack)
{
    // A copy, because its hp is compared with the raised pet's after two operations have changed
    // the session.
    const CharacterPet pet = committed().pets.at(0);
    ASSERT_EQ(pet.info.level, 3);
    ASSERT_EQ(find("props", 1014)->quantity, 10);
    ASSERT_TRUE(mutate([&](ProfileCallback cb) { client->usePetExpItem(account, pet.id, 1014, false, cb); }));
    // The potion totals below put the pet at 375 - 150 = 225 experience here, exactly the 50 + 75
    // + 100 that level 4 takes.
    EXPECT_EQ(committed().pets.at(0).info.level, 4);
    EXPECT_EQ(qarn::store::PlayerDataStore::instance().profile().pets.at(0).info.level, 4);
    // Template 0 with the flag set leaves the choice of potions to the server. The step to level 5
    // takes 125: four 30-point potions give only 120, so the fifth is needed, and 150 - 125 leaves
    // the 25 checked below.
    ASSERT_TRUE(mutate([&](ProfileCallback cb) { client->usePetExpItem(account, pet.id, 0, true, cb); }));
    // The server spends the smallest potions first: the five 30-point ones of the start set.
    EXPECT_EQ(committed().pets.at(0).info.level, 5);
    EXPECT_EQ(committed().pets.at(0).info.exp, 25);
    EXPECT_EQ(find("props", 1014)->quantity, 9);
    // A stack used up entirely is gone from the bag, not kept with quantity 0.
    EXPECT_EQ(find("props", 1801), nullptr);
    EXPECT_GT(committed().pets.at(0).info.hp, pet.info.hp);

    // The reset preview offers the experience back as potions; the reset gives them.
    bool done = false;
    RefreshPreview preview;
    client->previewRefresh(account, "pet", pet.id, pet.petTemplateId,
                           [&](bool ok, const RefreshPreview& p, const ApiError& e) {
                               EXPECT_TRUE(ok) << e.message;
                               preview = p;
                               done = true;
                           });
    ASSERT_TRUE(pump([&] { return done; }));
    // The reset must present this token, so a preview has to come before executeRefresh.
    ASSERT_EQ(preview.token.size(), 64u);
    EXPECT_TRUE(preview.canReset);
    // 50 + 75 + 100 + 125 + 25 = 375 experience since level 1, back as the largest potions: 200 + 100 + 60.
    ASSERT_EQ(preview.rewards.size(), 3u);
    // Rewards are compared by position, so the order is checked too. They return 360 of the 375
    // points; the remaining 15 are less than even a 30-point potion.
    const int32_t back[3][2] = {{1014, 1}, {1802, 1}, {1803, 1}}; // by template id
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(preview.rewards[i].templateId, back[i][0]) << i;
        EXPECT_EQ(preview.rewards[i].quantity, back[i][1]) << i;
    }
    const int64_t diamonds = committed().diamonds;
    ASSERT_TRUE(mutate([&](ProfileCallback cb) {
        client->executeRefresh(account, "pet", pet.id, pet.petTemplateId, preview.token, cb);
    }));
    EXPECT_EQ(committed().pets.at(0).info.level, 1);
    EXPECT_EQ(committed().diamonds, diamonds - preview.diamondCost);
    // Nine were left after the first use, and the reset gives one back.
    EXPECT_EQ(find("props", 1014)->quantity, 10);

    // A second reset is refused, and the client hears it after a refresh.
    ApiError error;
    // The flag is still true from the preview; without clearing it the next pump would end before
    // the answer came.
    done = false;
    client->executeRefresh(account, "pet", pet.id, pet.petTemplateId, preview.token,
                           [&](bool ok, const CharacterProfile& p, const ApiError& e) {
                               EXPECT_FALSE(ok);
                               // A refusal still hands over a profile, and it must be the same
                               // character's.
                               EXPECT_EQ(p.id, committed().id);
                               error = e;
                               done = true;
                           });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_EQ(error.code, "REFRESH_ALREADY_BASE");
    // The single profile request is the refresh that goes with the refusal, so the successful
    // operations above were committed without a separate load.
    EXPECT_EQ(transport->count("character.profile"), 1u);
}

TEST_F(GrowthE2e, EquipmentIsTakenOffAndPutOnAnotherPet)
{
    // Both pets are copied so that their ids and the first one's hp stay as they were before the
    // moves.
    const CharacterPet first = committed().pets.at(0);
    const CharacterPet second = committed().pets.at(1);
    int64_t armour = 0;
    // The slot gives the instance id of the worn piece; the moves below name that instance as well
    // as its template.
    for (const CharacterPetEquipmentSlot& slot : first.itemBody) {
        if (slot.templateId == 1201)
            armour = slot.itemId;
    }
    ASSERT_GT(armour, 0);
    ASSERT_TRUE(mutate([&](ProfileCallback cb) {
        // The argument after the item id is the pet the caller believes is wearing it: the first
        // pet here, 0 below once the piece is off.
        client->equipPet(account, first.id, 2, 1201, armour, static_cast<int32_t>(first.id), cb, "remove", 0);
    }));
    EXPECT_EQ(wornBy(armour), 0);
    EXPECT_LT(committed().pets.at(0).info.hp, first.info.hp);
    ASSERT_TRUE(
        mutate([&](ProfileCallback cb) { client->equipPet(account, second.id, 2, 1201, armour, 0, cb, "single", 0); }));
    EXPECT_EQ(wornBy(armour), second.id);
    // The bag's record of the wearer must agree with the pet's slot, which wornBy has just
    // checked.
    EXPECT_EQ(find("equipment", 1201)->petId, second.id);

    // A move made on stale data is refused with the server's code and changes nothing.
    ApiError error;
    bool done = false;
    // By now the second pet wears the piece, so the 0 passed as its wearer is out of date and the
    // server refuses the move.
    client->equipPet(
        account, first.id, 2, 1201, armour, 0,
        [&](bool ok, const CharacterProfile&, const ApiError& e) {
            EXPECT_FALSE(ok);
            error = e;
            done = true;
        },
        "single", 0);
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_EQ(error.code, "EQUIPMENT_CHANGED");
    EXPECT_EQ(wornBy(armour), second.id);
}

TEST_F(GrowthE2e, ABagItemIsUsedAndAnotherSold)
{
    const int32_t stamina = committed().staminaCurrent;
    bool done = false;
    ItemUseResult result;
    // The stack size the client knows goes along with the request. One of three is used, which
    // leaves the two checked below.
    client->useInventoryItem(account, 1012, 1, 0, find("props", 1012)->quantity,
                             [&](bool ok, const ItemUseResult& r, const ApiError& e) {
                                 EXPECT_TRUE(ok) << e.code;
                                 result = r;
                                 done = true;
                             });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_TRUE(result.hasProfile);
    EXPECT_EQ(result.usedItems, 1);
    ASSERT_EQ(result.rewards.size(), 1u);
    EXPECT_EQ(result.rewards[0].rewardType, "Stamina");
    EXPECT_EQ(result.rewards[0].quantity, 30);
    EXPECT_EQ(committed().staminaCurrent, stamina + 30);
    EXPECT_EQ(find("props", 1012)->quantity, 2);

    // The item is copied whole, since its id, price and old quantity are all needed after the sale
    // has changed the bag.
    const CharacterInventoryItem roses = *find("props", 1055);
    const int64_t coins = committed().coins;
    ASSERT_TRUE(mutate([&](ProfileCallback cb) {
        client->sellInventoryItem(account, "props", 1055, roses.id, 2, roses.quantity, cb);
    }));
    EXPECT_EQ(committed().coins, coins + 2 * roses.sellPrice);
    EXPECT_EQ(find("props", 1055)->quantity, roses.quantity - 2);

    // A sale of more than the stack holds is refused after a refresh.
    ApiError error;
    done = false;
    // The last argument is still the count from before the first sale, two more than the stack
    // holds now.
    client->sellInventoryItem(account, "props", 1055, roses.id, 1, roses.quantity,
                              [&](bool ok, const CharacterProfile& p, const ApiError& e) {
                                  EXPECT_FALSE(ok);
                                  // The coins still show only the first sale, so the refused one
                                  // paid nothing.
                                  EXPECT_EQ(p.coins, coins + 2 * roses.sellPrice);
                                  error = e;
                                  done = true;
                              });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_EQ(error.code, "ITEM_QUANTITY_NOT_ENOUGH");
}

TEST_F(GrowthE2e, TemplatesRefillsAndStorage)
{
    bool done = false;
    client->getItemTemplateInfo(account, 1040, [&](bool ok, const ItemTemplateInfo& info, const ApiError& e) {
        EXPECT_TRUE(ok) << e.message;
        EXPECT_TRUE(info.canUse);
        EXPECT_EQ(info.useChoices.size(), 4u);
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    done = false;
    client->getPetTemplateInfo(account, 51230, [&](bool ok, const CharacterPet& pet, const ApiError& e) {
        EXPECT_TRUE(ok) << e.message;
        EXPECT_EQ(pet.rankId, 7);
        EXPECT_EQ(pet.info.level, 1);
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    const size_t asked = transport->count("pet-template.info");
    done = false;
    // There is no pump here: the callback has to run before the call returns, which a cached
    // answer can do and a request to the server cannot. The unchanged request count confirms it.
    client->getPetTemplateInfo(account, 51230, [&](bool ok, const CharacterPet&, const ApiError&) { done = ok; });
    EXPECT_TRUE(done) << "from the cache";
    EXPECT_EQ(transport->count("pet-template.info"), asked);

    // One starting balance serves both purchases, so the last check covers their sum: the price of
    // the Will refill plus 100 for the storage.
    const int64_t diamonds = committed().diamonds;
    const int32_t willBefore = committed().willCurrent;
    ASSERT_TRUE(mutate([&](ProfileCallback cb) { client->purchaseCharacterResource(account, "Will", cb); }));
    EXPECT_EQ(committed().willCurrent, willBefore + committed().willPurchaseAmount);
    EXPECT_EQ(committed().willPurchasesUsed, 1);
    ASSERT_TRUE(mutate([&](ProfileCallback cb) { client->expandStorage(account, "pet", cb); }));
    EXPECT_EQ(committed().maxPet, 60);
    EXPECT_EQ(committed().diamonds, diamonds - committed().willPurchaseDiamondCost - 100);
}

} // namespace
