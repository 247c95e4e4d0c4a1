// Treasure robbery on the stand-in: the offer of opponents for a fragment, what a robbery is refused
// for, a single robbery from its battle to the reward card, ten robberies that stop at the fragment
// taken from another player, and the immunity item that keeps a player from being robbed.
#include "RulesFixture.h"

namespace qarn::test {
namespace {

constexpr int32_t kFragment = 370802; // the second of treasure 3708
// Another fragment of the same treasure. Holding it lets a player rob for kFragment: the refusal
// test asks for 570801, of which the robber has no piece, and gets TREASURE_FRAGMENT_REQUIRED.
constexpr int32_t kSetFragment = 370801;
constexpr int32_t kImmunityItem = 1009;
// The server's own opponents have consecutive ids from here up, beyond the range of int32_t.
// Player ids lie below it, so one comparison tells the two kinds apart.
constexpr int64_t kFirstNpc = 9000000001;

class TreasureRobberyRules : public RulesTest {
protected:
    // The robber holds one piece of the set and the other player holds the piece to be robbed, so
    // each test starts with a robbery that is possible. A fatal failure here keeps the test body
    // from running.
    void SetUp() override
    {
        RulesTest::SetUp();
        other = join("lan");
        ASSERT_GT(other.player.accountId, 0);
        giveItem(me, kSetFragment, 1);
        giveItem(other, kFragment, 1);
    }

    // Asking has an effect beyond the reply: a robbery is accepted only against an opponent of a
    // recent offer. That is why several tests call this and drop the result.
    rapidjson::Document offer(Client& who, int32_t fragment = kFragment)
    {
        return json(call(who, "treasure-robbery.opponents", ",\"fragmentId\":" + std::to_string(fragment)));
    }
    // Only a single robbery is sent as interactive. The request id goes into the JSON unescaped,
    // so it must hold no quotes, and it must be new for each robbery because a repeated id gets
    // the first answer again.
    GatewayAnswer rob(Client& who, int64_t opponent, int32_t count, const std::string& requestId,
                      int32_t fragment = kFragment)
    {
        return call(who, "treasure-robbery.rob",
                    ",\"fragmentId\":" + std::to_string(fragment) + ",\"opponentId\":" + std::to_string(opponent) +
                        ",\"count\":" + std::to_string(count) + ",\"requestId\":\"" + requestId +
                        "\",\"interactive\":" + (count == 1 ? "true" : "false"));
    }
    GatewayAnswer useImmunity(Client& who, int32_t quantity)
    {
        // The template id is spelled out in the text here and must stay equal to kImmunityItem,
        // which the tests use to give and count the item.
        return call(who, "item.use",
                    ",\"itemTemplateId\":1009,\"quantity\":" + std::to_string(quantity) + ",\"mode\":\"use\"");
    }
    // Sums over all rows of the item, as the quantity may be split among them. SUM over no rows is
    // NULL, which COALESCE turns into 0, so a player without the item holds 0.
    int64_t held(const Client& who, int32_t templateId)
    {
        return read([&](server::db::Transaction& tx) {
            return tx
                .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = ?2",
                         who.characterId, templateId)
                .value_or(0);
        });
    }
    // Reads the stored column and not a reply, so the tests can tell what a call really spent. A
    // character that does not exist gives -1, which no expected value matches.
    int64_t will(const Client& who)
    {
        return read([&](server::db::Transaction& tx) {
            return tx.integer("SELECT will FROM characters WHERE id = ?1", who.characterId).value_or(-1);
        });
    }
    void setVip(const Client& who, int32_t level)
    {
        write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET vip_level = ?2 WHERE id = ?1", who.characterId, level);
        });
    }

    Client other;
};

TEST_F(TreasureRobberyRules, TheOfferHoldsPlayersWithTheFragmentThenTheRobberysOwnOpponents)
{
    const auto o = offer(me);
    EXPECT_EQ(integer(o, "/data/fragmentId"), kFragment);
    EXPECT_EQ(integer(o, "/data/artifactId"), 3708);
    EXPECT_EQ(integer(o, "/data/willCurrent"), 30);
    EXPECT_EQ(integer(o, "/data/willMax"), 30);
    EXPECT_EQ(integer(o, "/data/willCost"), 2);
    const auto& list = o["data"]["opponents"];
    ASSERT_EQ(list.Size(), 5u);
    EXPECT_EQ(integer(list[0], "/opponentId"), other.characterId) << "the player who holds it comes first";
    EXPECT_EQ(text(list[0], "/name"), "lan");
    // The player takes the first of five places, so the server's own fill the other four in id
    // order: i = 1 is 9000000001 and i = 4 is 9000000004. The fifth, kFirstNpc + 4, is left out.
    for (rapidjson::SizeType i = 1; i < 5; ++i)
        EXPECT_EQ(integer(list[i], "/opponentId"), kFirstNpc + i - 1);
    EXPECT_EQ(text(list[1], "/name"), "Lính Canh Kho");
    for (const auto& opponent : list.GetArray()) {
        ASSERT_TRUE(opponent["pets"].IsArray());
        EXPECT_GE(opponent["pets"].Size(), 1u);
        EXPECT_LE(opponent["pets"].Size(), 5u);
        EXPECT_GT(integer(opponent, "/pets/0/templateId"), 0);
        EXPECT_NE(text(opponent, "/chance"), "<none>");
    }
}

// Each case takes away one condition for robbing the other player. The offer must still have five
// entries, with one of the server's own opponents in the freed place.
TEST_F(TreasureRobberyRules, PlayersAreLeftOutOfTheOfferWhenTheyCannotBeRobbed)
{
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // The midnight case of the next test puts kStartMs at 10:00, as midnight comes 14 hours after
    // it. One hour earlier is therefore 09:00, when players are not offered.
    const Case cases[] = {
        {"closed hours", [&] { server.admin().setClock(kStartMs - 3600000, true); }},
        {"immune",
         [&] {
             giveItem(other, kImmunityItem, 1);
             ASSERT_EQ(useImmunity(other, 1).status, 200);
         }},
        {"no fragment",
         [&] {
             write([&](server::db::Transaction& tx) {
                 tx.exec("DELETE FROM items WHERE character_id = ?1 AND template_id = ?2", other.characterId,
                         kFragment);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.admin().setClock(kStartMs, true);
        // Without this the immunity of one case would last into the next, and the player would be
        // missing from the offer for the wrong reason.
        write([&](server::db::Transaction& tx) { tx.exec("DELETE FROM treasure_immunity"); });
        // Given in each round, so the quantity grows from case to case. That does no harm, because
        // the case without a fragment deletes every row of it.
        giveItem(other, kFragment, 1);
        c.make();
        const auto o = offer(me);
        ASSERT_EQ(o["data"]["opponents"].Size(), 5u);
        for (const auto& opponent : o["data"]["opponents"].GetArray())
            EXPECT_GE(integer(opponent, "/opponentId"), kFirstNpc);
    }
}

TEST_F(TreasureRobberyRules, ARobberyIsRefusedWithTheCodeOfWhatStandsInItsWay)
{
    offer(me);
    struct Case {
        const char* what;
        // Runs after the loop has made its fresh offer, so a case can change the world between the
        // offer and the robbery. It is null where nothing has to change.
        std::function<void()> before;
        // A function and not a ready answer, since the robbery must be sent after the offer and
        // after "before".
        std::function<GatewayAnswer()> send;
        const char* code;
    };
    // The loop resets the clock, the immunity and the fragment but not the will, so the case that
    // lowers it comes last. Opponent kFirstNpc + 4 is not offered because the player's place
    // leaves room only up to kFirstNpc + 3. An age of 601000 ms is ten minutes and one second.
    const Case cases[] = {
        {"unknown fragment", nullptr, [&] { return rob(me, kFirstNpc, 1, "r1", 1010); }, "ITEM_TEMPLATE_NOT_FOUND"},
        {"no fragment of the set", nullptr, [&] { return rob(me, kFirstNpc, 1, "r2", 570801); },
         "TREASURE_FRAGMENT_REQUIRED"},
        {"count of 3", nullptr, [&] { return rob(me, kFirstNpc, 3, "r3"); }, "INVALID_PAYLOAD"},
        {"ten without the VIP level", nullptr, [&] { return rob(me, kFirstNpc, 10, "r4"); }, "VIP_REQUIRED_7"},
        {"not offered", nullptr, [&] { return rob(me, kFirstNpc + 4, 1, "r5"); }, "TREASURE_OPPONENT_EXPIRED"},
        {"offer too old", [&] { server.admin().advanceClock(601000); }, [&] { return rob(me, kFirstNpc, 1, "r6"); },
         "TREASURE_OPPONENT_EXPIRED"},
        {"players closed",
         [&] {
             // Offered just before midnight, robbed just after it.
             server.admin().setClock(kStartMs + 13 * 3600000 + 58 * 60000, true);
             // A new offer is needed after the jump of the clock. The loop's own offer would be
             // almost 14 hours old, and the refusal would be TREASURE_OPPONENT_EXPIRED instead of
             // the closed hours.
             offer(me);
             // From 23:58 to 00:01. The offer is only three minutes old by then, so its age cannot
             // be the cause of the refusal.
             server.admin().advanceClock(3 * 60000);
         },
         [&] { return rob(me, other.characterId, 1, "r7"); }, "TREASURE_ROBBERY_CLOSED"},
        {"target immune",
         [&] {
             // The target becomes immune after being offered, so the refusal shows that the
             // robbery checks the target again and does not rely on the offer.
             giveItem(other, kImmunityItem, 1);
             ASSERT_EQ(useImmunity(other, 1).status, 200);
         },
         [&] { return rob(me, other.characterId, 1, "r8"); }, "TREASURE_TARGET_IMMUNE"},
        {"target lost it",
         [&] {
             write([&](server::db::Transaction& tx) {
                 tx.exec("DELETE FROM items WHERE character_id = ?1 AND template_id = ?2", other.characterId,
                         kFragment);
             });
         },
         [&] { return rob(me, other.characterId, 1, "r9"); }, "TREASURE_TARGET_CHANGED"},
        {"no will",
         [&] {
             write([&](server::db::Transaction& tx) {
                 // One will is less than the cost of 2. will_at gets the same moment the clock was
                 // set to, so no time lies between the two.
                 tx.exec("UPDATE characters SET will = 1, will_at = ?2 WHERE id = ?1", me.characterId, kStartMs);
             });
         },
         [&] { return rob(me, kFirstNpc, 1, "r10"); }, "INSUFFICIENT_WILL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh offer that holds the other player.
        server.admin().setClock(kStartMs, true);
        write([&](server::db::Transaction& tx) { tx.exec("DELETE FROM treasure_immunity"); });
        // Only the case where the target lost the fragment leaves none behind; in the other rounds
        // the target still holds it.
        if (held(other, kFragment) == 0)
            giveItem(other, kFragment, 1);
        // This both makes the offer the case needs and proves that the player is in it. Otherwise
        // the cases against that player could be refused merely for not being offered.
        ASSERT_EQ(integer(offer(me), "/data/opponents/0/opponentId"), other.characterId);
        if (c.before)
            c.before();
        // Read after "before", because the last case itself sets the will to 1.
        const int64_t willBefore = will(me);
        const GatewayAnswer answer = c.send();
        EXPECT_EQ(codeOf(answer), c.code) << answer.body;
        EXPECT_EQ(will(me), willBefore) << "a refusal spends nothing";
    }
}

// Follows one run through its fixed order: rob, finish, then choose a card. Each step is also
// tried too early, repeated or with wrong values, to show that nothing is granted twice.
TEST_F(TreasureRobberyRules, ASingleRobberyIsFoughtOnceThenFinishedAndItsCardChosenOnce)
{
    setLevels(me, 30, 60);
    offer(me);
    const int64_t coins = column(me, "coins");
    const GatewayAnswer first = rob(me, kFirstNpc, 1, "single-1");
    ASSERT_EQ(first.status, 200) << first.body;
    const auto robbed = json(first);
    EXPECT_TRUE(flag(robbed, "/success"));
    const int64_t runId = integer(robbed, "/result/runId");
    EXPECT_GT(runId, 0);
    EXPECT_EQ(integer(robbed, "/result/fragmentId"), kFragment);
    ASSERT_EQ(robbed["result"]["attempts"].Size(), 1u);
    EXPECT_TRUE(flag(robbed, "/result/attempts/0/victory")) << "level 60 pets against level 3";
    EXPECT_EQ(integer(robbed, "/result/attempts/0/willChange"), -2);
    EXPECT_EQ(integer(robbed, "/result/attempts/0/coins"), 300);
    // Whether a won robbery yields the fragment is a draw, so the test takes the outcome from the
    // reply and holds the stop code, the item count and the later finish to it.
    const bool obtained = flag(robbed, "/result/attempts/0/fragmentObtained");
    EXPECT_EQ(text(robbed, "/result/stopCode"), obtained ? "FRAGMENT_OBTAINED" : "COUNT_REACHED");
    EXPECT_FALSE(text(robbed, "/result/battle/battleId").empty());
    EXPECT_GT(robbed["result"]["battle"]["events"].Size(), 0u);
    EXPECT_EQ(integer(robbed, "/character/willCurrent"), 28);
    EXPECT_EQ(column(me, "coins"), coins + 300);
    EXPECT_EQ(held(me, kFragment), obtained ? 1 : 0);

    // The same request id is the same robbery.
    EXPECT_EQ(rob(me, kFirstNpc, 1, "single-1").body, first.body);
    EXPECT_EQ(will(me), 28);
    EXPECT_EQ(column(me, "coins"), coins + 300);

    // The replay is skipped with its run.
    const std::string battle = ",\"battleId\":\"" + text(robbed, "/result/battle/battleId") + "\"";
    // The battle id alone is not enough: with run id 0 the battle is not found, and with its own
    // run id the same battle is skipped.
    EXPECT_EQ(codeOf(call("battle.skip", battle + ",\"treasureRunId\":0")), "BATTLE_ROOM_NOT_FOUND");
    EXPECT_TRUE(flag(json(call("battle.skip", battle + ",\"treasureRunId\":" + std::to_string(runId))), "/victory"));

    const std::string run = ",\"runId\":" + std::to_string(runId);
    // A card can be chosen only after the finish, even though the victory is already known from
    // the first reply.
    EXPECT_EQ(codeOf(call("treasure-robbery.choose", run + ",\"index\":0")), "BATTLE_NOT_FINISHABLE");
    const auto finished = json(call("treasure-robbery.finish", run));
    EXPECT_EQ(integer(finished, "/result/runId"), runId);
    ASSERT_EQ(finished["result"]["attempts"].Size(), 1u);
    EXPECT_TRUE(flag(finished, "/result/attempts/0/victory"));
    EXPECT_EQ(flag(finished, "/result/attempts/0/fragmentObtained"), obtained);
    EXPECT_EQ(column(me, "coins"), coins + 300) << "the finish grants nothing more";
    EXPECT_EQ(codeOf(call("treasure-robbery.finish", ",\"runId\":999999")), "BATTLE_ROOM_NOT_FOUND");

    // Three cards mean indexes 0 to 2, so 3 is just past the end. The refusal does not use up the
    // choice, as the next call still picks a card.
    EXPECT_EQ(codeOf(call("treasure-robbery.choose", run + ",\"index\":3")), "INVALID_PAYLOAD");
    const GatewayAnswer chosenAnswer = call("treasure-robbery.choose", run + ",\"index\":2");
    const auto chosen = json(chosenAnswer);
    EXPECT_EQ(integer(chosen, "/result/selectedIndex"), 2);
    ASSERT_EQ(chosen["result"]["rewards"].Size(), 3u);
    // Once card 2 is chosen, another index is a conflict, while the same index again gets the same
    // answer.
    EXPECT_EQ(codeOf(call("treasure-robbery.choose", run + ",\"index\":1")), "BATTLE_FINISH_CONFLICT");
    // The clock stands still: the same character means nothing was granted again.
    EXPECT_EQ(call("treasure-robbery.choose", run + ",\"index\":2").body, chosenAnswer.body);
    // Another player cannot finish this run.
    EXPECT_EQ(codeOf(call(other, "treasure-robbery.finish", run)), "BATTLE_ROOM_NOT_FOUND");
}

// A lost robbery goes through the same finish as a won one; the two part only at the choice of a
// card, which a loss refuses with BATTLE_NOT_WON.
TEST_F(TreasureRobberyRules, ASingleRobberysBattleWaitsForItsFinishButTakesNoSpecialInput)
{
    struct Case {
        int32_t petLevel;
        int64_t opponent;
        bool won;
    };
    // Level 60 pets beat the first of the server's opponents, and level 1 pets lose to the fourth.
    // The level also makes the request ids differ, "wait-60" and "wait-1", so the second robbery
    // is not taken for a repeat.
    for (const Case c : {Case{60, kFirstNpc, true}, Case{1, kFirstNpc + 3, false}}) {
        SCOPED_TRACE(c.won ? "won" : "lost");
        setLevels(me, 30, c.petLevel);
        write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET will = 30, will_at = ?2 WHERE id = ?1", me.characterId, kStartMs);
        });
        offer(me);
        const auto robbed = json(rob(me, c.opponent, 1, "wait-" + std::to_string(c.petLevel)));
        ASSERT_TRUE(flag(robbed, "/success"));
        EXPECT_EQ(flag(robbed, "/result/attempts/0/victory"), c.won);
        EXPECT_TRUE(flag(robbed, "/result/battle/acceptsSpecialInput")) << "the run waits for its finish";
        const std::string battle = ",\"battleId\":\"" + text(robbed, "/result/battle/battleId") + "\"";
        // The flag being true does not mean input is taken: for a robbery it only says that the
        // run is still open, and a special input is refused all the same.
        EXPECT_EQ(codeOf(call("battle.special.resolve", battle + ",\"simulationTurn\":1,\"stars\":3")),
                  "BATTLE_INPUT_CLOSED");
        const std::string run = ",\"runId\":" + std::to_string(integer(robbed, "/result/runId"));
        const GatewayAnswer finished = call("treasure-robbery.finish", run);
        ASSERT_EQ(finished.status, 200) << finished.body;
        EXPECT_EQ(call("treasure-robbery.finish", run).body, finished.body) << "a repeated finish is the same deal";
        const GatewayAnswer chosen = call("treasure-robbery.choose", run + ",\"index\":0");
        if (c.won)
            EXPECT_EQ(chosen.status, 200) << chosen.body;
        else
            EXPECT_EQ(codeOf(chosen), "BATTLE_NOT_WON");
        const auto room = json(call("adventure.battle.get", battle));
        EXPECT_FALSE(flag(room, "/battle/acceptsSpecialInput")) << "finished: nothing more is awaited";
    }
}

TEST_F(TreasureRobberyRules, TenRobberiesStopWhenTheFragmentIsTakenFromThePlayerWhoHeldIt)
{
    setLevels(me, 30, 60);
    // Ten at once needs VIP level 7; below it the call is refused with VIP_REQUIRED_7.
    setVip(me, 7);
    // One offer serves all the runs of the loop, as nothing in the loop moves the clock and the
    // offer does not grow old.
    ASSERT_EQ(integer(offer(me), "/data/opponents/0/opponentId"), other.characterId);
    // Each robbery is its own draw; within a few, one takes the fragment.
    rapidjson::Document robbed;
    bool obtained = false;
    for (int run = 1; run <= 8 && !obtained; ++run) {
        // Ten robberies cost 20, so a refill to 30 before each run leaves only two ways for it to
        // stop: the count or the fragment.
        write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET will = 30, will_at = ?2 WHERE id = ?1", me.characterId, kStartMs);
        });
        robbed = json(rob(me, other.characterId, 10, "ten-" + std::to_string(run)));
        const auto& attempts = robbed["result"]["attempts"];
        ASSERT_GE(attempts.Size(), 1u);
        ASSERT_LE(attempts.Size(), 10u);
        EXPECT_FALSE(robbed["result"].HasMember("battle")) << "ten robberies are summaries";
        // Looking at the last attempt is enough, because a run ends with the attempt that takes
        // the fragment.
        obtained = flag(attempts[attempts.Size() - 1], "/fragmentObtained");
        if (!obtained) {
            EXPECT_EQ(text(robbed, "/result/stopCode"), "COUNT_REACHED");
            EXPECT_EQ(held(other, kFragment), 1);
        }
    }
    // Eight runs without a fragment fail the test here, before the checks that need one.
    ASSERT_TRUE(obtained);
    const auto& attempts = robbed["result"]["attempts"];
    EXPECT_EQ(text(robbed, "/result/stopCode"), "FRAGMENT_OBTAINED");
    for (rapidjson::SizeType i = 0; i + 1 < attempts.Size(); ++i)
        EXPECT_FALSE(flag(attempts[i], "/fragmentObtained")) << "it stops at the first fragment";
    // Only the robberies fought are paid for: a run that stops at its third attempt leaves 30 - 2
    // * 3 = 24.
    EXPECT_EQ(will(me), 30 - 2 * static_cast<int64_t>(attempts.Size()));
    EXPECT_EQ(held(me, kFragment), 1);
    EXPECT_EQ(held(other, kFragment), 0) << "the fragment changes hands";
    EXPECT_EQ(integer(robbed, "/result/rewards/2/templateId"), kFragment);
    const std::string run = ",\"runId\":" + std::to_string(integer(robbed, "/result/runId"));
    // A run of ten has no battle to wait for, so there is nothing to finish.
    EXPECT_EQ(codeOf(call("treasure-robbery.finish", run)), "BATTLE_NOT_FINISHABLE");

    // Will runs out part way: the run stops there.
    write([&](server::db::Transaction& tx) {
        // At a cost of 2 each, 5 will pays for two robberies and leaves 1, too little for a third.
        tx.exec("UPDATE characters SET will = 5, will_at = ?2 WHERE id = ?1", me.characterId, kStartMs);
    });
    // The other player no longer has the fragment, so the server's own opponents fill all five
    // places and kFirstNpc + 4 can now be robbed.
    offer(me);
    const auto shortRun = json(rob(me, kFirstNpc + 4, 10, "ten-2"));
    const size_t n = shortRun["result"]["attempts"].Size();
    ASSERT_GE(n, 1u);
    ASSERT_LE(n, 2u);
    if (!flag(shortRun["result"]["attempts"][static_cast<rapidjson::SizeType>(n - 1)], "/fragmentObtained")) {
        EXPECT_EQ(n, 2u);
        EXPECT_EQ(text(shortRun, "/result/stopCode"), "INSUFFICIENT_WILL");
    }
}

TEST_F(TreasureRobberyRules, TheImmunityItemAddsTwelveHoursEachToWhatIsLeft)
{
    giveItem(me, kImmunityItem, 3);
    // Neither refused call uses up an item: the three given are all still there for the uses of 2
    // and 1 below.
    EXPECT_EQ(codeOf(useImmunity(me, 4)), "ITEM_QUANTITY_NOT_ENOUGH");
    EXPECT_EQ(codeOf(useImmunity(me, 0)), "INVALID_PAYLOAD");
    const auto used = json(useImmunity(me, 2));
    EXPECT_TRUE(flag(used, "/success"));
    EXPECT_EQ(integer(used, "/usedItems"), 2);
    EXPECT_EQ(integer(used, "/character/treasureHuntState/immuneRemainingSeconds"), 2 * 43200);
    EXPECT_EQ(integer(used, "/character/treasureHuntState/immunityItemQuantity"), 1);
    server.admin().advanceClock(3600000);
    const auto again = json(useImmunity(me, 1));
    // The new twelve hours are added to the time left, not counted from now: 86400 - 3600 = 82800
    // seconds were left, and 43200 more make 126000.
    EXPECT_EQ(integer(again, "/character/treasureHuntState/immuneRemainingSeconds"), 3 * 43200 - 3600);
    EXPECT_EQ(held(me, kImmunityItem), 0);
    // The hunt state shows it too, and it runs out.
    const auto state = json(call("treasure-hunt.state"));
    EXPECT_EQ(integer(state, "/state/immuneRemainingSeconds"), 3 * 43200 - 3600);
    // Moves the clock 129600 seconds, an hour past the 126000 left. The remaining time stops at 0
    // and does not turn negative.
    server.admin().advanceClock(3LL * 43200 * 1000);
    EXPECT_EQ(integer(json(call("treasure-hunt.state")), "/state/immuneRemainingSeconds"), 0);
}

} // namespace
} // namespace qarn::test
