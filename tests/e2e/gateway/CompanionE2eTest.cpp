// The duck incubator, the guardian and the leaderboards against the stand-in: a hatched batch and
// an upgraded guardian show in the committed profile, and the board lists real accounts.
#include "GatewayE2eFixture.h"

#include "GameServer.h"
#include "db/Database.h"
#include "records/LeaderboardRecords.h"

using namespace gwe2e;

namespace {

// Works on both sides of the connection: pets are granted and looked up directly on the server,
// while cards are counted only in the client's session profile. A matching count therefore shows
// that the client took over the server's result.
class CompanionE2e : public E2eTest {
protected:
    // Two pets of the lowest rank outside the formation, granted as the game makes them.
    std::vector<int64_t> addBenchPets(int64_t accountId)
    {
        // Grants are made to a character, not an account, so the account id is translated first.
        auto& admin = E2eEnvironment::server()->admin();
        const int64_t character = admin.characterOfAccount(accountId);
        const auto granted = admin.grantPets(character, 11102, 2);
        EXPECT_TRUE(granted.ok()) << granted.code;
        // The ids come from the server's own database, because hatching needs the ids of these two
        // pets rather than their template.
        return E2eEnvironment::server()->server().database().read([&](qarn::server::db::Transaction& tx) {
            std::vector<int64_t> ids;
            // The two highest ids are taken, so pets the character already had with lower ids stay
            // out. Rows arrive newest first and each goes in at the front: ids 9 then 8 become {8,
            // 9}.
            auto rows = tx.query("SELECT id FROM pets WHERE character_id = ?1 ORDER BY id DESC LIMIT 2", character);
            while (rows.next())
                ids.insert(ids.begin(), rows.integer(0));
            return ids;
        });
    }
    int64_t cardsInBag(int32_t templateId) const
    {
        // Sums quantities over every bag, so a card split into stacks of 1 and 2 counts as 3, and
        // a missing card gives 0.
        int64_t total = 0;
        for (const CharacterInventoryBag& bag : client->session().profile.inventories)
            for (const CharacterInventoryItem& item : bag.items)
                total += item.templateId == templateId ? item.quantity : 0;
        return total;
    }
};

TEST_F(CompanionE2e, HatchABatchOfPetsIntoDuckCards)
{
    const int64_t account = enterWithCharacter();
    ASSERT_GT(account, 0);
    const std::vector<int64_t> pets = addBenchPets(account);

    bool done = false;
    DuckIncubatorState rules;
    // The card template and the price are taken from the server's rules, so the test holds no copy
    // of them.
    client->getDuckIncubatorState(account, [&](bool ok, const DuckIncubatorState& s, const ApiError& e) {
        EXPECT_TRUE(ok) << e.message;
        rules = s;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    // Must stop here on an empty list, since front() below needs an element.
    ASSERT_FALSE(rules.ranks.empty());
    // Refers into `rules`, which must not be reassigned while `lowest` is in use.
    const DuckIncubatorRule& lowest = rules.ranks.front();
    // Copied before hatching, because the profile it comes from is changed by the committed
    // result.
    const int64_t coinsBefore = client->session().profile.coins;

    // Without this reset the next pump would return at once on the earlier call's true.
    done = false;
    DuckIncubatorMutationResult result;
    client->hatchDuckCard(
        account, pets,
        [&](bool ok, const DuckIncubatorMutationResult& r, const ApiError& e) {
            EXPECT_TRUE(ok) << e.code << e.message;
            result = r;
            done = true;
        },
        lowest.hatchCoinCost);
    ASSERT_TRUE(pump([&] { return done; }));
    // The two pets are one pair: one card at one operation's price.
    EXPECT_EQ(result.operation, "hatch");
    EXPECT_EQ(result.rewardItemTemplateId, lowest.cardTemplateId);
    EXPECT_EQ(result.rewardQuantity, 1);
    EXPECT_TRUE(result.hasCharacter);
    // A fresh character starts without this card, so exactly one must be there.
    EXPECT_EQ(cardsInBag(lowest.cardTemplateId), 1);
    EXPECT_EQ(client->session().profile.coins, coinsBefore - lowest.hatchCoinCost);
}

TEST_F(CompanionE2e, UpgradeTheGuardian)
{
    const int64_t account = enterWithCharacter();
    ASSERT_GT(account, 0);
    ASSERT_TRUE(client->session().profile.hasGuardian);
    // Taken by value, so it still holds the old level after the commit.
    const int32_t before = client->session().profile.guardian.level;
    bool done = false;
    client->upgradeGuardian(account, before, [&](bool ok, const GuardianState& g, const ApiError& e) {
        EXPECT_TRUE(ok) << e.code;
        // Success alone is not enough, since a call can report ok and still carry a code such as
        // PROFILE_SYNC_PENDING.
        EXPECT_TRUE(e.code.empty()) << e.code;
        EXPECT_EQ(g.level, before + 1);
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    // The reply's level was checked in the callback; this checks the profile the client keeps.
    EXPECT_EQ(client->session().profile.guardian.level, before + 1);

    done = false;
    client->guardianPersonality(account, "state", 0, 0, 0, "",
                                [&](bool ok, const GuardianPersonalityState& s, const ApiError& e) {
                                    EXPECT_TRUE(ok) << e.code;
                                    EXPECT_EQ(s.rows.size(), 5u);
                                    done = true;
                                });
    ASSERT_TRUE(pump([&] { return done; }));
}

TEST_F(CompanionE2e, TheLeaderboardListsRealAccounts)
{
    ASSERT_GT(enterWithCharacter(), 0);
    // Copied because clearing the session drops the profile it belongs to.
    const std::string firstName = client->session().profile.name;
    client->clearSession();
    const int64_t second = enterWithCharacter();
    ASSERT_GT(second, 0);
    const std::string secondName = client->session().profile.name;

    bool done = false;
    qarn::leaderboard::LeaderboardViewData view;
    // The second account asks, so the own rank and the personal section are its own, while the
    // first can appear only as a listed row.
    client->getLeaderboard(second, "",
                           [&](bool ok, const qarn::leaderboard::LeaderboardViewData& v, const ApiError& e) {
                               EXPECT_TRUE(ok) << e.code << e.message;
                               view = v;
                               done = true;
                           });
    ASSERT_TRUE(pump([&] { return done; }));
    std::vector<std::string> names;
    for (const auto& row : view.playerPowerRows)
        names.push_back(row.name);
    EXPECT_NE(std::find(names.begin(), names.end(), firstName), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), secondName), names.end());
    // Only a lower bound, because the server is shared by the whole program and accounts from
    // other tests may be ranked too.
    EXPECT_GE(view.ownPlayerPowerRank, 1);
    // Asserted before index 0 is read, as is the section list below.
    ASSERT_EQ(view.petRowsBySubTab.size(), 5u);
    EXPECT_FALSE(view.petRowsBySubTab[0].empty());
    ASSERT_FALSE(view.personalRanking.sections.empty());
    EXPECT_EQ(view.personalRanking.sections[0].headerTitle, secondName);
}

} // namespace
