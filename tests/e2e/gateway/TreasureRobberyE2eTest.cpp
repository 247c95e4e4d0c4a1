// Treasure robbery against the stand-in: the client's opponent offer, a single robbery replayed,
// skipped, finished and its card chosen, ten robberies that take a fragment from another account,
// and a robbery refused because its target used the immunity item.
#include "GatewayE2eFixture.h"
#include "PayloadRecorder.h"

#include "GameServer.h"
#include "db/Database.h"

using namespace gwe2e;

namespace {

// Fragments of treasure 5808: the first is the robber's, each test robs for one of the others, so
// the accounts of other tests hold none of it.
constexpr int32_t kSetFragment = 580801;
// Each one used gives 12 hours of immunity, as the last test expects of two.
constexpr int32_t kImmunityItem = 1009;
// Stands right behind the real holder in the first test's offer. That test also spells the number
// out in its expected payload, so the two must change together.
constexpr int64_t kFirstNpc = 9000000001;

// Runs robberies between accounts made for the test, at a set server time and with the sent
// payloads recorded. A test calls `robFor` first to choose the fragment and clear it from every
// account, then enters the holder and after it the robber, because the client's session belongs to
// the last account that logged in. `opponents` and `rob` both use the chosen fragment, and the
// results are checked against the reply, the committed profile and the server's rows.
class TreasureRobberyE2e : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        // 2026-03-02 10:00 in the players' time zone: players may be robbed.
        admin().setClock(1772420400000, true);
        recorder = std::make_shared<PayloadRecorder>(GatewayTransport::current());
        GatewayTransport::install(recorder);
    }
    void TearDown() override
    {
        GatewayTransport::install(transport);
        // The clock goes back too, so that the time set for this test does not outlast it.
        admin().resetClock();
        E2eTest::TearDown();
    }

    // The test robs for this fragment, and no account holds it yet.
    void robFor(int32_t templateId)
    {
        // `opponents` and `rob` read this field, so this call has to come before them.
        fragment = templateId;
        E2eEnvironment::server()->server().database().write([&](qarn::server::db::Transaction& tx) {
            // No character is named, so the rows of all accounts go. Fragments must therefore be
            // given after this call, or they would be deleted with the rest.
            tx.exec("DELETE FROM items WHERE template_id = ?1", templateId);
            return 0;
        });
    }

    // A new account with its character, logged in; `level` for its pets.
    int64_t enter(int32_t petLevel, int32_t vipLevel)
    {
        // This login replaces the client's session, so the account entered last is the one that
        // can send requests.
        const int64_t account = enterWithCharacter();
        EXPECT_GT(account, 0);
        serverWrite(account, [&](qarn::server::db::Transaction& tx, int64_t character) {
            tx.exec("UPDATE pets SET level = ?2 WHERE character_id = ?1", character, petLevel);
        });
        grantCharacterOf(account,
                         [&](auto& admin, int64_t character) { return admin.grantVipLevel(character, vipLevel); });
        // The pet level and VIP level were changed at the server only; this brings them into the
        // client's session.
        refresh(account);
        return account;
    }
    // Runs `f` inside one write transaction with the id of the account's character. Without a
    // character the id is 0, and an update keyed on it would match no rows.
    template <typename F>
    void serverWrite(int64_t account, F f)
    {
        E2eEnvironment::server()->server().database().write([&](qarn::server::db::Transaction& tx) {
            const int64_t character =
                tx.integer("SELECT id FROM characters WHERE account_id = ?1", account).value_or(0);
            f(tx, character);
            return 0;
        });
    }
    void give(int64_t account, int32_t templateId, int32_t quantity)
    {
        grantCharacterOf(
            account, [&](auto& admin, int64_t character) { return admin.grantItems(character, templateId, quantity); });
    }
    int64_t held(int64_t account, int32_t templateId)
    {
        return E2eEnvironment::server()->server().database().read([&](qarn::server::db::Transaction& tx) {
            return tx
                .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE template_id = ?2 AND character_id ="
                         " (SELECT id FROM characters WHERE account_id = ?1)",
                         account, templateId)
                .value_or(-1);
        });
    }
    // Opponents are named by character id, not account id, so offers and robberies are compared
    // through this. 0 means the account has no character.
    int64_t characterId(int64_t account)
    {
        return E2eEnvironment::server()->server().database().read([&](qarn::server::db::Transaction& tx) {
            return tx.integer("SELECT id FROM characters WHERE account_id = ?1", account).value_or(0);
        });
    }
    void refresh(int64_t account)
    {
        bool done = false;
        client->refreshCharacterProfile(account, [&](bool ok, const CharacterProfile&, const ApiError& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        ASSERT_TRUE(pump([&] { return done; }));
    }
    const CharacterProfile& committed() const { return client->session().profile; }
    // Takes the token from the current session, so the text is right only while `account` is the
    // one logged in.
    std::string base(int64_t account) const
    {
        return "{\"accountId\":" + std::to_string(account) + ",\"accessToken\":\"" + client->session().accessToken +
            "\"";
    }

    // Uses EXPECT because a fatal assertion can't be used in a function that returns a value.
    // After a failure the list may be empty, so callers check its size or read it with `at(0)`.
    TreasureOpponentList opponents(int64_t account)
    {
        TreasureOpponentList list;
        bool done = false;
        client->getTreasureOpponents(account, fragment, [&](bool ok, const TreasureOpponentList& l, const ApiError& e) {
            EXPECT_TRUE(ok) << e.code << e.message;
            list = l;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        return list;
    }
    // Starts as not ok with an empty error, so a reply that never came is not taken for a success,
    // and a test of a refusal must check the code as well.
    struct Robbed {
        bool ok = false;
        TreasureRobResult result;
        ApiError error;
    };
    // Does not expect success, since one test wants the refusal. The caller supplies the request
    // id so that it can send the same robbery twice.
    Robbed rob(int64_t account, int64_t opponentId, int32_t count, const std::string& requestId)
    {
        Robbed robbed;
        bool done = false;
        client->robTreasure(account, fragment, opponentId, count, requestId,
                            [&](bool ok, const TreasureRobResult& r, const ApiError& e) {
                                robbed = Robbed{ok, r, e};
                                done = true;
                            });
        EXPECT_TRUE(pump([&] { return done; }));
        return robbed;
    }

    std::shared_ptr<PayloadRecorder> recorder;
    int32_t fragment = 0;
};

TEST_F(TreasureRobberyE2e, ASingleRobberyIsReplayedSkippedFinishedAndItsCardChosen)
{
    robFor(580802);
    // The holder enters first and the robber second, which leaves the client logged in as the
    // robber.
    const int64_t holder = enter(1, 0);
    give(holder, fragment, 1);
    const int64_t account = enter(60, 0);
    give(account, kSetFragment, 1);

    const TreasureOpponentList list = opponents(account);
    EXPECT_EQ(recorder->last("treasure-robbery.opponents"),
              base(account) + ",\"fragmentId\":" + std::to_string(fragment) + "}");
    ASSERT_EQ(list.opponents.size(), 5u);
    EXPECT_EQ(list.artifactId, 5808);
    EXPECT_EQ(list.willCost, 2);
    EXPECT_EQ(list.willCurrent, committed().willCurrent);
    EXPECT_EQ(list.opponents[0].opponentId, characterId(holder)) << "a real account that holds the fragment";
    EXPECT_EQ(list.opponents[1].opponentId, kFirstNpc);
    EXPECT_FALSE(list.opponents[1].pets.empty());

    // Copied now, because the robbery's reply changes the committed profile.
    const int32_t will = committed().willCurrent;
    // Opponent, a fixed number and the account: for account 42 this is "9000000001-123456789-42".
    // The account keeps the id different for each robber.
    const std::string requestId = std::to_string(kFirstNpc) + "-123456789-" + std::to_string(account);
    const Robbed robbed = rob(account, kFirstNpc, 1, requestId);
    ASSERT_TRUE(robbed.ok) << robbed.error.code << robbed.error.message;
    EXPECT_EQ(recorder->last("treasure-robbery.rob"),
              base(account) + ",\"fragmentId\":" + std::to_string(fragment) +
                  ",\"opponentId\":9000000001,\"count\":1,\"requestId\":\"" + requestId + "\",\"interactive\":true}");
    const TreasureRobResult& result = robbed.result;
    ASSERT_EQ(result.attempts.size(), 1u);
    ASSERT_TRUE(result.attempts[0].victory) << "level 60 pets against level 3";
    EXPECT_EQ(result.room.status, "completed");
    EXPECT_FALSE(result.room.battle.battleId.empty());
    EXPECT_EQ(committed().willCurrent, will - 2) << "the reply's character was committed";
    // Winning does not guarantee the fragment, so the rows are checked against what the attempt
    // reports, either way.
    EXPECT_EQ(held(account, fragment), result.attempts[0].fragmentObtained ? 1 : 0);

    // Sent again with its id, the robbery is the same one.
    const Robbed again = rob(account, kFirstNpc, 1, requestId);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.result.runId, result.runId);
    // The will is down by 2 and not by 4: the repeated request returned the first run without
    // charging again.
    EXPECT_EQ(committed().willCurrent, will - 2);

    bool done = false, ok = false, victory = false;
    ApiError error;
    // Needs both ids from the robbery's reply: the battle to skip and the run it belongs to.
    client->skipBattle(account, result.room.battle.battleId, result.runId, [&](bool r, bool v, const ApiError& e) {
        ok = r;
        victory = v;
        error = e;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    ASSERT_TRUE(ok) << error.code;
    // Written out instead of using `base`, because here the battle id stands between the account
    // and the token.
    EXPECT_EQ(recorder->last("battle.skip"),
              "{\"accountId\":" + std::to_string(account) + ",\"battleId\":\"" + result.room.battle.battleId +
                  "\",\"accessToken\":\"" + client->session().accessToken +
                  "\",\"treasureRunId\":" + std::to_string(result.runId) + "}");
    EXPECT_TRUE(victory);

    TreasureRobResult finished;
    done = false;
    // Finishing names the run alone and returns its one attempt again, still as a victory.
    client->finishTreasureBattle(account, result.runId, [&](bool r, const TreasureRobResult& f, const ApiError& e) {
        ok = r;
        finished = f;
        error = e;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    ASSERT_TRUE(ok) << error.code;
    EXPECT_EQ(recorder->last("treasure-robbery.finish"),
              base(account) + ",\"runId\":" + std::to_string(result.runId) + "}");
    ASSERT_EQ(finished.attempts.size(), 1u);
    EXPECT_TRUE(finished.attempts[0].victory);

    // Read after the finish and just before the choice, so that the difference below is the chosen
    // card alone.
    const int64_t coins = committed().coins;
    const int64_t diamonds = committed().diamonds;
    TreasureChoiceResult choice;
    // Sends a choice for the same run and clears `done` first, so that the second call waits for
    // its own reply.
    auto choose = [&](int32_t index) {
        done = false;
        client->chooseTreasureReward(account, result.runId, index,
                                     [&](bool r, const TreasureChoiceResult& c, const ApiError& e) {
                                         ok = r;
                                         choice = c;
                                         error = e;
                                         done = true;
                                     });
        ASSERT_TRUE(pump([&] { return done; }));
    };
    choose(0);
    ASSERT_TRUE(ok) << error.code << error.message;
    EXPECT_EQ(recorder->last("treasure-robbery.choose"),
              base(account) + ",\"runId\":" + std::to_string(result.runId) + ",\"index\":0}");
    EXPECT_EQ(choice.selectedIndex, 0);
    ASSERT_EQ(choice.rewards.size(), 3u);
    const AdventureBattleReward& card = choice.rewards[0];
    // The card is drawn from several kinds. Coins and diamonds are compared with the balance; for
    // another kind only the choice itself is checked.
    if (card.rewardType == "Coin") {
        EXPECT_EQ(committed().coins, coins + card.quantity);
    } else if (card.rewardType == "Diamond") {
        EXPECT_EQ(committed().diamonds, diamonds + card.quantity);
    }
    // A different index does not help: the run has already paid out its one card.
    choose(1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, "BATTLE_FINISH_CONFLICT");
}

TEST_F(TreasureRobberyE2e, TenRobberiesTakeTheFragmentFromTheAccountThatHeldIt)
{
    robFor(580803);
    const int64_t holder = enter(1, 0);
    // More than one, so the test can tell losing a single fragment from losing the whole stack.
    give(holder, fragment, 3);
    const int64_t account = enter(60, 7);
    give(account, kSetFragment, 1);
    // `at(0)` throws on an empty offer instead of reading past its end.
    ASSERT_EQ(opponents(account).opponents.at(0).opponentId, characterId(holder));

    const int32_t will = committed().willCurrent;
    const Robbed robbed = rob(account, characterId(holder), 10, "ten-" + std::to_string(account));
    ASSERT_TRUE(robbed.ok) << robbed.error.code;
    EXPECT_EQ(recorder->last("treasure-robbery.rob"),
              base(account) + ",\"fragmentId\":" + std::to_string(fragment) +
                  ",\"opponentId\":" + std::to_string(characterId(holder)) + ",\"count\":10,\"requestId\":\"ten-" +
                  std::to_string(account) + "\",\"interactive\":false}");
    const auto& attempts = robbed.result.attempts;
    // The run stops once the fragment is won, so it may hold fewer than ten attempts.
    ASSERT_GE(attempts.size(), 1u);
    ASSERT_LE(attempts.size(), 10u);
    EXPECT_TRUE(robbed.result.room.roomId.empty()) << "ten robberies carry no battle";
    int64_t taken = 0;
    for (const TreasureRobAttempt& attempt : attempts) {
        EXPECT_EQ(attempt.willChange, -2);
        taken += attempt.fragmentObtained ? 1 : 0;
    }
    // At most one fragment is taken in a run, however many attempts it has.
    EXPECT_LE(taken, 1);
    // Only the attempts made are paid for: a run that stops after four costs 8, a full run of ten
    // costs 20.
    EXPECT_EQ(committed().willCurrent, will - 2 * static_cast<int32_t>(attempts.size()));
    EXPECT_EQ(held(account, fragment), taken);
    EXPECT_EQ(held(holder, fragment), 3 - taken) << "the robbed account lost what was taken";
    // Either outcome of the draw passes as long as the reply, the rows and the code agree: with
    // the fragment the holder keeps 2 of 3, without it all 3.
    EXPECT_EQ(robbed.result.stopCode, taken ? "FRAGMENT_OBTAINED" : "COUNT_REACHED");
}

TEST_F(TreasureRobberyE2e, TheImmunityItemKeepsAnAccountFromBeingRobbed)
{
    robFor(580804);
    const int64_t holder = enter(1, 0);
    give(holder, fragment, 1);
    // Kept for the whole test, because the offer and the robbery name the holder by this id
    // whichever account is logged in.
    const int64_t otherHolder = characterId(holder);
    const int64_t account = enter(60, 0);
    give(account, kSetFragment, 1);
    // The offer is made while the holder can still be robbed.
    ASSERT_EQ(opponents(account).opponents.at(0).opponentId, otherHolder);

    // The holder logs in and uses two immunity items.
    give(holder, kImmunityItem, 2);
    bool done = false;
    // Log in as the holder: the fixture names accounts, so read it back from the server.
    const std::string username =
        E2eEnvironment::server()->server().database().read([&](qarn::server::db::Transaction& tx) {
            return tx.text("SELECT username FROM accounts WHERE id = ?1", holder).value_or("");
        });
    ASSERT_FALSE(username.empty());
    client->login(username, "mat-khau-1", [&](bool ok, const LoginResult&, const ApiError& e) {
        EXPECT_TRUE(ok) << e.code;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    // The items were given at the server, so the holder's new session is refreshed before they are
    // used.
    refresh(holder);
    bool ok = false;
    ApiError error;
    CharacterProfile profile;
    done = false;
    client->useTreasureImmunity(holder, 2, [&](bool r, const CharacterProfile& p, const ApiError& e) {
        ok = r;
        profile = p;
        error = e;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    ASSERT_TRUE(ok) << error.code << error.message;
    // Checked while the holder is still logged in, because `base` reads the current token and the
    // next login replaces it.
    EXPECT_EQ(recorder->last("item.use"), base(holder) + ",\"itemTemplateId\":1009,\"quantity\":2,\"mode\":\"use\"}");
    EXPECT_EQ(profile.accountId, holder);
    // Two items at 12 hours each add up to 86400 seconds. The comparison is exact and leaves no
    // room for a second passing between the use and the reply.
    EXPECT_EQ(profile.treasureHuntState.immuneRemainingSeconds, 2 * 12 * 3600);
    EXPECT_EQ(profile.treasureHuntState.immunityItemQuantity, 0);
    EXPECT_EQ(held(holder, kImmunityItem), 0);

    // Back as the robber: the immune holder is refused, and nothing was spent.
    const std::string robber =
        E2eEnvironment::server()->server().database().read([&](qarn::server::db::Transaction& tx) {
            return tx.text("SELECT username FROM accounts WHERE id = ?1", account).value_or("");
        });
    done = false;
    client->login(robber, "mat-khau-1", [&](bool r, const LoginResult&, const ApiError& e) {
        EXPECT_TRUE(r) << e.code;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    refresh(account);
    // Read after switching back, since the committed profile was the holder's until then.
    const int32_t will = committed().willCurrent;
    // Names the holder from the earlier offer, so the server has to check the immunity at the
    // robbery itself and not only when it makes the offer.
    const Robbed robbed = rob(account, otherHolder, 1, "immune-" + std::to_string(account));
    EXPECT_FALSE(robbed.ok);
    EXPECT_EQ(robbed.error.code, "TREASURE_TARGET_IMMUNE");
    EXPECT_EQ(robbed.error.httpStatus, 409);
    EXPECT_EQ(held(holder, fragment), 1);
    // Fetches the profile again, so that the will compared is the server's and not a value the
    // session kept from before the refusal.
    refresh(account);
    EXPECT_EQ(committed().willCurrent, will);
    // A new offer leaves the immune holder out.
    for (const TreasureOpponent& opponent : opponents(account).opponents)
        EXPECT_NE(opponent.opponentId, otherHolder);
}

} // namespace
