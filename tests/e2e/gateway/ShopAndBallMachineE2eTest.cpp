// The shop and the ball machine against the stand-in: a purchase spends the row's currency and puts
// the goods in the bag, and a drawn pet is in the profile the client loads next.
#include "GatewayE2eFixture.h"

#include "records/BallMachineRecords.h"
#include "records/ShopRecords.h"

using namespace gwe2e;

namespace {

class ShopAndBallMachineE2e : public E2eTest {
protected:
    // Adds up every stack of the template across all bags, giving 0 when there is none, so the
    // count is right even if a purchase is split over several stacks.
    int64_t inBag(int32_t templateId) const
    {
        int64_t total = 0;
        for (const CharacterInventoryBag& bag : client->session().profile.inventories)
            for (const CharacterInventoryItem& item : bag.items)
                total += item.templateId == templateId ? item.quantity : 0;
        return total;
    }
    // Both ids must match on the same pet: the instance tells the drawn pet from another of the
    // same template, and the template shows that it is the kind announced.
    bool ownsPet(int64_t instanceId, int32_t templateId) const
    {
        for (const CharacterPet& pet : client->session().profile.pets)
            if (pet.id == instanceId && pet.petTemplateId == templateId)
                return true;
        return false;
    }
};

TEST_F(ShopAndBallMachineE2e, BuyingARowSpendsItsCurrency)
{
    const int64_t account = enterWithCharacter();
    ASSERT_GT(account, 0);

    bool done = false;
    ShopState shop;
    client->getShopState(
        account, "lobby",
        [&](bool ok, const ShopState& s, const ApiError& e) {
            EXPECT_TRUE(ok) << e.code << e.message;
            shop = s;
            done = true;
        },
        true);
    ASSERT_TRUE(pump([&] { return done; }));
    // The cheapest coin row the new character may buy.
    const ShopItem* row = nullptr;
    // Rows without a coin price or above the character's level are skipped. With prices 500, 200
    // and 200 the second row is chosen, because an equal price does not replace an earlier row.
    for (const ShopItem& item : shop.items)
        if (item.coinPrice > 0 && item.characterLevelRequired <= client->session().profile.level &&
            (!row || item.coinPrice < row->coinPrice))
            row = &item;
    ASSERT_NE(row, nullptr);
    // The row pointer leads into shop.items, so the purchase works from a copy that does not
    // depend on that list.
    const ShopItem bought = *row;
    const int64_t coinsBefore = client->session().profile.coins;
    const int64_t diamondsBefore = client->session().profile.diamonds;
    const int64_t bagBefore = inBag(bought.itemTemplateId);
    // Two units are bought below; checking the balance first keeps a lack of coins from looking
    // like a failed purchase.
    ASSERT_GE(coinsBefore, bought.coinPrice * 2);

    done = false;
    ShopPurchaseResult result;
    client->purchaseShopItem(account, "lobby", bought.id, 2, "6a0c2f4e-1b3d-4c5e-9f7a-8b9c0d1e2f3a",
                             [&](bool ok, const ShopPurchaseResult& r, const ApiError& e) {
                                 EXPECT_TRUE(ok) << e.code << e.message;
                                 result = r;
                                 done = true;
                             });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_TRUE(result.hasCharacter);
    // The shop's balance in the reply and the session's must agree: 1000 coins and a price of 100
    // would leave 800 in both.
    EXPECT_EQ(result.shop.coin, coinsBefore - bought.coinPrice * 2);
    EXPECT_EQ(client->session().profile.coins, coinsBefore - bought.coinPrice * 2);
    EXPECT_EQ(client->session().profile.diamonds, diamondsBefore);
    // A row's quantity is what one purchase delivers, so two purchases of a row of 5 add 10 to the
    // bag.
    EXPECT_EQ(inBag(bought.itemTemplateId), bagBefore + int64_t(bought.quantity) * 2);

    // The server kept it: a fresh profile says the same.
    done = false;
    client->refreshCharacterProfile(account, [&](bool ok, const CharacterProfile& p, const ApiError& e) {
        EXPECT_TRUE(ok) << e.code;
        EXPECT_EQ(p.coins, coinsBefore - bought.coinPrice * 2);
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
}

TEST_F(ShopAndBallMachineE2e, ADrawnPetIsInTheNextProfile)
{
    const int64_t account = enterWithCharacter();
    ASSERT_GT(account, 0);
    // Taken before the spin, so the final check can require exactly one more pet.
    const size_t petsBefore = client->session().profile.pets.size();

    bool done = false;
    BallMachineSpinResult spin;
    client->spinBallMachine(account, "premium", 1, [&](bool ok, const BallMachineSpinResult& r, const ApiError& e) {
        EXPECT_TRUE(ok) << e.code << e.message;
        spin = r;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    // Exactly one reward for one spin, and a guard for front() below.
    ASSERT_EQ(spin.rewards.size(), 1u);
    EXPECT_EQ(spin.state.premiumTotalSpins, 1);
    EXPECT_TRUE(spin.usedFreeSpin) << "a new character's first premium single is free";
    // Using the free spin must start the wait for the next one.
    EXPECT_GT(spin.state.premiumFreeSecondsRemaining, 0);
    const BallMachinePetReward pet = spin.rewards.front();
    ASSERT_GT(pet.instanceId, 0);

    // Whatever the draw did to the session, the profile loaded from the server afterwards holds it.
    EXPECT_TRUE(pump([&] { return !client->requestQueue().inFlight(); }));
    // The queue has been drained above, so this refresh is sent after the spin's own requests have
    // finished.
    done = false;
    CharacterProfile next;
    client->refreshCharacterProfile(account, [&](bool ok, const CharacterProfile& p, const ApiError& e) {
        EXPECT_TRUE(ok) << e.code;
        next = p;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_EQ(next.pets.size(), petsBefore + 1);
    // ownsPet looks in the session, so this also shows that the refreshed profile was committed
    // there and not only passed to the callback.
    EXPECT_TRUE(ownsPet(pet.instanceId, pet.petTemplateId));
}

} // namespace
