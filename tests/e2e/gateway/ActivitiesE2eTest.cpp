// The activity, quest, alchemy, mail and gift code operations of the client against the stand-in:
// what the server decides reaches the committed profile, and repeats apply once.
#include "GatewayE2eFixture.h"

using namespace gwe2e;

namespace {

// Passed in by the test as the check-in's request id. The other claims in that test carry ids of
// their own, because the server can take an id it has already seen as a repeat of the earlier
// request.
const char* const kFirstId = "5a8c0e1f-3b2d-4c6e-9f7a-1b3c5d7e9f01";

// Turns the client's callback operations into plain calls: each helper starts a request, pumps
// until the callback has set its flag, and returns what the callback stored. A request that is
// never answered fails the expectation on the pump, and the helper still returns its initial
// value.
class ActivitiesE2e : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        // 2026-02-10 10:00 in the players' time zone, standing still.
        admin().setClock(1770692400LL * 1000, true);
        // Entered only after the clock is set, so the character comes into being on the frozen day
        // and the dates the tests rely on, such as check-in day 10, hold from the start.
        account = enterWithCharacter();
        ASSERT_GT(account, 0);
    }
    void TearDown() override
    {
        admin().resetClock();
        E2eTest::TearDown();
    }

    DailyActivityState activities()
    {
        DailyActivityState out;
        bool done = false;
        client->getActivities(account, [&](bool ok, const DailyActivityState& s, const ApiError& e) {
            EXPECT_TRUE(ok) << e.code << e.message;
            out = s;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        return out;
    }
    // Runs an operation whose callback is (ok, error) and waits for it.
    std::pair<bool, ApiError> status(const std::function<void(StatusCallback)>& operation)
    {
        // Starts out as a failure with a code of its own, so an operation that never answers can't
        // pass for a success or for one of the refusals the tests expect.
        std::pair<bool, ApiError> out{false, ApiError::withCode("not answered")};
        bool done = false;
        operation([&](bool ok, const ApiError& e) {
            out = {ok, e};
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        return out;
    }
    MailboxState mailbox()
    {
        MailboxState out;
        bool done = false;
        client->getMailbox(account, [&](bool ok, const MailboxState& s, const ApiError& e) {
            EXPECT_TRUE(ok) << e.message;
            out = s;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        return out;
    }
    // Reads the profile held in the client's session and sends nothing, so it shows only what
    // earlier operations have already committed there.
    int64_t committedDiamonds() const { return client->session().profile.diamonds; }

    int64_t account = 0;
};

TEST_F(ActivitiesE2e, AGiftCodeIsRedeemedOnceAndArrivesByMail)
{
    // Sent in lower case with spaces around it. The refusal of the upper-case form further down
    // shows that both spellings count as the same code.
    const auto redeemed = status([&](StatusCallback cb) { client->redeemGiftCode(account, "  tanthu2026 ", cb); });
    EXPECT_TRUE(redeemed.first) << redeemed.second.code;
    MailboxState box = mailbox();
    // The gift and one mail the new character already has; the gift is expected first.
    ASSERT_EQ(box.mails.size(), 2u);
    const CharacterMail gift = box.mails[0];
    EXPECT_EQ(gift.mailType, "giftcode");
    ASSERT_EQ(gift.rewards.size(), 2u);
    EXPECT_EQ(gift.rewards[0].rewardType, "Diamond");
    EXPECT_EQ(gift.rewards[0].quantity, 100);

    int32_t count = -1;
    bool done = false;
    client->getMailBadge(account, [&](bool ok, int32_t c, const ApiError&) {
        EXPECT_TRUE(ok);
        count = c;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    // Both mails still count: fetching the mailbox above did not lower the badge.
    EXPECT_EQ(count, 2);

    const int64_t before = committedDiamonds();
    EXPECT_TRUE(status([&](StatusCallback cb) { client->claimMail(account, gift.id, cb); }).first);
    EXPECT_EQ(committedDiamonds(), before + 100) << "the refresh after the claim committed the gift";

    const auto again = status([&](StatusCallback cb) { client->redeemGiftCode(account, "TANTHU2026", cb); });
    EXPECT_FALSE(again.first);
    EXPECT_EQ(again.second.code, "GIFT_CODE_ALREADY_USED");
    EXPECT_EQ(again.second.displayMessage(), "Bạn đã dùng mã quà tặng này.");
    EXPECT_EQ(mailbox().mails.size(), 2u) << "no second gift";
    // Both attempts reached the gateway, so the refusal is the server's answer and not a check
    // made in the client.
    EXPECT_EQ(transport->count("giftcode.redeem"), 2u);
}

// Sends one claim three times. The first is applied but its answer is lost, the second reuses the
// kept id and succeeds without a second grant, and the third goes out under a new id and is
// refused.
TEST_F(ActivitiesE2e, AClaimLostInTransitIsRepeatedWithItsIdAndAppliedOnce)
{
    DailyActivityState state = activities();
    const DailyActivity* day1 = nullptr;
    // The milestone is found by its requirement of 1, so the test does not depend on the order of
    // the list.
    for (const DailyActivity& m : state.sevenDayLogin.milestones) {
        if (m.requiredSeconds == 1)
            day1 = &m;
    }
    ASSERT_NE(day1, nullptr);
    ASSERT_TRUE(day1->canClaim);
    const DailyActivity claim = *day1;
    const int64_t coinsBefore = client->session().profile.coins;

    // Applied, but the answer is a time-out: the id stays for the repeat.
    qarn::server::GatewayFault lost;
    lost.applyFirst = true;
    lost.status = 504;
    // One use only: the repeat below must get through to the real handler.
    lost.times = 1;
    admin().setGatewayFault("activities.claim", lost);
    const auto first = status([&](StatusCallback cb) { client->claimActivity(account, claim, "", cb); });
    EXPECT_FALSE(first.first);
    EXPECT_EQ(first.second.code, "REQUEST_TIMEOUT");
    // Spells out the key under which the client keeps the id: account, activity and business date.
    // It has to match the client's own format exactly, or the lookups below find nothing.
    const std::string key =
        "activity-guid:" + std::to_string(account) + ":" + claim.activityId + ":" + claim.businessDate;
    ASSERT_EQ(client->pendingRequestIds().count(key), 1u);

    const auto repeat = status([&](StatusCallback cb) { client->claimActivity(account, claim, "", cb); });
    EXPECT_TRUE(repeat.first) << repeat.second.code;
    EXPECT_TRUE(repeat.second.empty());
    EXPECT_EQ(client->pendingRequestIds().count(key), 0u);
    // Two requests were sent, yet the coins rise by 5000 and not by 10000.
    EXPECT_EQ(client->session().profile.coins, coinsBefore + 5000) << "granted once, seen after the reconciliation";

    // A new id for the same claim is refused by the rules, and that refusal drops the id too.
    const auto third = status([&](StatusCallback cb) { client->claimActivity(account, claim, "", cb); });
    EXPECT_FALSE(third.first);
    EXPECT_EQ(third.second.code, "ACTIVITY_ALREADY_CLAIMED");
    EXPECT_EQ(client->pendingRequestIds().count(key), 0u);
}

TEST_F(ActivitiesE2e, CheckInMembershipAndTheSevenDayEvent)
{
    DailyActivityState state = activities();
    ASSERT_EQ(state.checkIn.today, 10);
    // The days are indexed from zero, so day 10 is at index 9.
    const DailyActivityState::CheckInDay today = state.checkIn.days[9];
    EXPECT_TRUE(status([&](StatusCallback cb) {
                    client->claimCheckIn(account, today, state.businessDate, kFirstId, cb);
                }).first);
    EXPECT_TRUE(activities().checkIn.days[9].claimed);

    // The purchase's reply loses its character: the operation refreshes, and says so when it cannot.
    qarn::server::GatewayFault bare;
    bare.omitCharacter = true;
    bare.times = 1;
    admin().setGatewayFault("activities.monthly-card.purchase", bare);
    qarn::server::GatewayFault down;
    // Works together with the fault above: the first takes the character out of the purchase's
    // reply, which forces a profile refresh, and this one makes that refresh fail. Each applies
    // once, so the later requests are answered normally.
    down.status = 503;
    down.code = "SERVER_BUSY";
    down.times = 1;
    admin().setGatewayFault("character.profile", down);
    const int64_t diamondsBefore = committedDiamonds();
    const auto bought = status([&](StatusCallback cb) {
        client->mutateMembership(account, true, true, state.monthlyCard, state.businessDate, "",
                                 "6b9d1f20-4c3e-4d7f-8a0b-2c4d6e8f0a12", cb);
    });
    EXPECT_TRUE(bought.first);
    // Success and an error code arrive together here: the purchase stands, and the code only says
    // that the profile is not up to date. A caller that looks at the code alone would take it for
    // a failed purchase.
    EXPECT_EQ(bought.second.code, "MEMBERSHIP_PROFILE_PENDING");
    EXPECT_EQ(committedDiamonds(), diamondsBefore) << "not yet seen";
    state = activities();
    EXPECT_TRUE(state.monthlyCard.active);
    const auto claimed = status([&](StatusCallback cb) {
        client->mutateMembership(account, true, false, state.monthlyCard, state.businessDate, "",
                                 "7c0e2a31-5d4f-4e8a-9b1c-3d5e7f9a1b23", cb);
    });
    EXPECT_TRUE(claimed.first);
    EXPECT_TRUE(claimed.second.empty());
    // The purchase's 300 was not visible before, so this one reply shows both changes: starting
    // from 1000, the balance would read 800.
    EXPECT_EQ(committedDiamonds(), diamondsBefore - 300 + 100) << "committed from the reply";

    SevenDayEventClaimResult result;
    // Captures the state by reference, so each call sends the event as last fetched.
    auto claimDay = [&](const std::string& id) {
        bool done = false;
        client->claimSevenDayEvent(account, state.sevenDayEvent, 1, 0, id,
                                   [&](bool ok, const SevenDayEventClaimResult& r, const ApiError& e) {
                                       EXPECT_TRUE(ok) << e.code;
                                       result = r;
                                       done = true;
                                   });
        EXPECT_TRUE(pump([&] { return done; }));
    };
    state = activities();
    claimDay("8d1f3b42-6e5a-4f9b-8c2d-4e6f8a0b2c34");
    EXPECT_FALSE(result.replayed);
    EXPECT_TRUE(result.hasCharacter);
    EXPECT_TRUE(result.state.milestones[0].claimed);
    ASSERT_EQ(result.rewards.size(), 1u);
    EXPECT_EQ(result.rewards[0].rewardType, "Coin");
    EXPECT_EQ(result.character.coins, client->session().profile.coins);
    // Taken after the first claim, so that an unchanged balance after the replay proves nothing
    // was granted again.
    const int64_t coins = client->session().profile.coins;
    claimDay("8d1f3b42-6e5a-4f9b-8c2d-4e6f8a0b2c34");
    EXPECT_TRUE(result.replayed) << "the dialog then presents nothing";
    EXPECT_EQ(client->session().profile.coins, coins);
}

TEST_F(ActivitiesE2e, QuestsFollowAlchemyAndCraftsCommitTheirBalances)
{
    AlchemyState shown;
    auto alchemy = [&](bool craft) {
        bool done = false;
        client->alchemy(account, craft, shown, [&](bool ok, const AlchemyState& s, const ApiError& e) {
            EXPECT_TRUE(ok) << e.code << e.message;
            shown = s;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
    };
    alchemy(false);
    // Only looking reports no balance, which is marked by -1 and not by 0, since 0 could be a real
    // balance.
    EXPECT_EQ(shown.coins, -1);
    // Counted after the look and before the craft, so that a profile request made by the craft
    // would show as a difference.
    const size_t refreshes = transport->count("character.profile");
    alchemy(true);
    EXPECT_EQ(shown.used, 1);
    EXPECT_EQ(client->session().profile.coins, shown.coins);
    EXPECT_EQ(client->session().profile.diamonds, shown.diamonds);
    EXPECT_EQ(transport->count("character.profile"), refreshes) << "the balances came with the reply";
    // The second craft is what brings the daily quest below to ready.
    alchemy(true);

    QuestState quests;
    bool done = false;
    client->getQuests(account, [&](bool ok, const QuestState& s, const ApiError&) {
        EXPECT_TRUE(ok);
        quests = s;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    // Points into the list held by quests, so that list must not be replaced while the pointer is
    // in use. This is why the claim's callback checks the new state without storing it.
    const QuestEntry* alchemyQuest = nullptr;
    for (const QuestEntry& q : quests.quests) {
        if (q.key == "daily-alchemy")
            alchemyQuest = &q;
    }
    ASSERT_NE(alchemyQuest, nullptr);
    EXPECT_EQ(alchemyQuest->status, "ready");
    const int64_t diamonds = committedDiamonds();
    // The flag is still true from the previous request; without the reset the pump would stop
    // before this answer came.
    done = false;
    client->claimQuest(account, alchemyQuest->key, quests.businessDate,
                       [&](bool ok, const QuestState& s, const ApiError& e) {
                           EXPECT_TRUE(ok) << e.code;
                           EXPECT_EQ(s.quests.size(), quests.quests.size());
                           done = true;
                       });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_EQ(committedDiamonds(), diamonds + 10) << "refreshed before the dialog hears";

    // After midnight the day is another: the dialog reloads on QUEST_DAY_CHANGED.
    admin().advanceClock(24LL * 3600 * 1000);
    done = false;
    // Sends the date fetched before the clock moved. The quest has been claimed as well, but the
    // answer names the changed day, which is what the dialog needs to know to reload.
    client->claimQuest(account, alchemyQuest->key, quests.businessDate,
                       [&](bool ok, const QuestState&, const ApiError& e) {
                           EXPECT_FALSE(ok);
                           EXPECT_EQ(e.code, "QUEST_DAY_CHANGED");
                           done = true;
                       });
    ASSERT_TRUE(pump([&] { return done; }));
}

} // namespace
