// The arena dialog against the stand-in: the state it loads, the honor claim, fights and replays,
// reports, inspections and what the player sees when a request fails or a reply cannot be read.
#include "ArenaFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "battle/BattleLoadingScene.h"
#include "features/arena/ArenaChallengeDialog.h"
#include "features/arena/ArenaReportsDialog.h"
#include "features/shop/ShopDialog.h"
#include "localization/LocalizedText.h"
#include "records/ApiError.h"
#include "testing/RandomSeed.h"
#include "ui/UpgradeRevealEffect.h"

#include <random>
#include <tuple>

namespace qarn::arena {
namespace {

using arenatest::stateBody;

class ArenaStandIn : public arenatest::ArenaTest {
protected:
    void TearDown() override
    {
        // The taunt test fixes the shared generator's seed; this gives it a random one again for
        // the tests that follow.
        cocos2d::testing::seedRandomHelper(std::random_device()());
        ArenaTest::TearDown();
    }
    // Built with the client's own error type, so the tests check which message is shown without
    // repeating its wording.
    static std::string invalidPayload() { return network::ApiError::withCode("INVALID_PAYLOAD").displayMessage(); }
    static std::string serverFault() { return network::ApiError::withCode("SERVER_ERROR").displayMessage(); }

    // The first opponent that a test fights: a bot just above the player.
    ArenaPlayerViewData firstOpponent(ArenaDialog* dialog) { return dialog->view().opponents.at(0); }

    // A fight through the client's own calls, finished, so that a report and a replay exist.
    void fightOnce(int64_t account, const std::string& offer, int64_t opponent)
    {
        // Also tells whether the reply came: it stays empty until then, and a failed start sets
        // "-", so the wait ends in both cases.
        std::string battleId;
        api().startArenaBattle(account, opponent, offer, [&](bool ok, const auto& room, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            battleId = ok ? room.roomId : "-";
        });
        ASSERT_TRUE(pump([&] { return !battleId.empty(); }));
        bool done = false;
        // The room is read up to three times, each read waiting for its own reply, and the loop
        // stops early once the status is "completed".
        for (int i = 0; i < 3 && !done; ++i) {
            bool answered = false;
            api().getArenaBattle(account, battleId, [&](bool ok, const auto& room, const auto&) {
                done = ok && room.status == "completed";
                answered = true;
            });
            ASSERT_TRUE(pump([&] { return answered; }));
        }
        // An assert in a helper ends only the helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(done);
        bool finished = false;
        api().finishArenaBattle(account, battleId, [&](bool ok, bool, int32_t, const auto&, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            // Set on failure too, so that the error code above is reported at once and not
            // followed by a wait that runs out.
            finished = true;
        });
        ASSERT_TRUE(pump([&] { return finished; }));
    }
};

TEST_F(ArenaStandIn, TheStateComesFromTheServer)
{
    const network::CharacterProfile profile = enter();
    ArenaDialog* dialog = open(profile);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(transport->count("arena.state"), 1u);
    const auto payload = transport->lastPayload("arena.state");
    // Fatal, because the members are read by name below and that needs a JSON object.
    ASSERT_TRUE(payload.IsObject());
    EXPECT_EQ(payload["accountId"].GetInt64(), profile.accountId);
    // The arena calls share these fields. A state request has no use for them and sends zeros and
    // an empty string; a claim fills in the revision, and a fight fills in the opponent and the
    // offer.
    EXPECT_EQ(payload["opponentId"].GetInt64(), 0);
    EXPECT_EQ(payload["expectedRevision"].GetInt64(), 0);
    EXPECT_STREQ(payload["offerId"].GetString(), "");
    EXPECT_FALSE(std::string(payload["accessToken"].GetString()).empty());

    EXPECT_TRUE(dialog->stateLoaded());
    // With 20 bots ranked ahead, a new player comes in at 21, and the first opponent offered is
    // the one directly above, at 20.
    EXPECT_EQ(dialog->view().ownRank, 21) << "behind the 20 bots";
    EXPECT_EQ(dialog->view().ownPlayer.characterId, profile.id);
    ASSERT_EQ(dialog->view().opponents.size(), 8u);
    EXPECT_EQ(dialog->view().opponents[0].rank, 20);
    // The view's data and the rows drawn are counted separately, so a list that was not rebuilt
    // would show here.
    EXPECT_EQ(rows(dialog), 8u);
    EXPECT_EQ(dialog->view().podium[0].name, "Hắc Long");
    EXPECT_NE(find(dialog->contentNode(), "arena-podium-3"), nullptr);
    // Both are needed later: no fight starts without the offer id, and a claim sends the revision
    // along.
    EXPECT_FALSE(dialog->offerId().empty());
    EXPECT_GT(dialog->revision(), 0);
    // One full half hour, the same period that the claim test steps through as 1800000 ms.
    EXPECT_EQ(dialog->view().remainingSeconds, 1800);
    EXPECT_EQ(find(dialog, ArenaDialog::kStateLoading), nullptr) << "the spinner went with the reply";
}

TEST_F(ArenaStandIn, AClaimShowsNoHonorAtOnceAndThenReloads)
{
    const network::CharacterProfile profile = enter();
    ArenaDialog* dialog = open(profile);
    ASSERT_NE(dialog, nullptr);
    // Three half hours and five seconds. The honor is then 30, so each period brings 10, and the
    // extra seconds put the clock clearly past the third.
    server().admin().advanceClock(3 * 1800000LL + 5000);
    changed();
    // Waiting for the amount as well keeps an idle moment before the reload from ending the wait
    // too early.
    ASSERT_TRUE(pump([&] { return !dialog->stateLoading() && dialog->view().honor == 30; }));
    ASSERT_NE(dialog->claimButton(), nullptr);
    EXPECT_TRUE(dialog->claimButton()->isEnabled());
    const int64_t revision = dialog->revision();

    // With the reload held back, the checks below see what the claim itself did to the view,
    // before a new state can overwrite it.
    hold("arena.state");
    dialog->claimHonor();
    // Disabled in the call itself, before any reply.
    EXPECT_FALSE(dialog->claimButton()->isEnabled());
    dialog->claimHonor(); // a second tap while the first is out
    ASSERT_TRUE(pump([&] { return !dialog->claiming(); }));
    EXPECT_EQ(transport->count("arena.honor.claim"), 1u);
    // The claim names the revision the player was looking at, which lets the server refuse it when
    // the state has moved on.
    EXPECT_EQ(transport->lastPayload("arena.honor.claim")["expectedRevision"].GetInt64(), revision);
    // Zero without a new state, as that reply is still held.
    EXPECT_EQ(dialog->view().honor, 0);
    EXPECT_EQ(labelOf(dialog, "arena-honor-value"), "0");
    EXPECT_FALSE(dialog->claimButton()->isEnabled());
    cocos2d::Node* notice = dialog->getChildByName(ui::kUpgradeResultNotificationName);
    ASSERT_NE(notice, nullptr) << "the claim shows the result notice on the dialog";
    EXPECT_FLOAT_EQ(notice->getScale(), 0.75f);
    cocos2d::Label* noticeLabel = nullptr;
    // The label is found by its type among the notice's children, since it is not looked up by a
    // name.
    for (cocos2d::Node* child : notice->getChildren())
        if (auto* label = dynamic_cast<cocos2d::Label*>(child))
            noticeLabel = label;
    ASSERT_NE(noticeLabel, nullptr);
    EXPECT_EQ(noticeLabel->getString(), localization::localVi[localization::vi::kArenaHonorClaimed]);
    EXPECT_TRUE(dialog->stateLoading()) << "the state is asked again";
    ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("arena.state") > 0; }));
    ASSERT_TRUE(pump([&] { return !dialog->stateLoading(); }));
    // A claim moves the revision on by exactly one, and the dialog learns of it from the reload.
    EXPECT_EQ(dialog->revision(), revision + 1);
}

TEST_F(ArenaStandIn, TheHonorShopIsTheArenaShopOnceAndLeavesWhenClosed)
{
    const network::CharacterProfile profile = enter();
    ArenaDialog* dialog = open(profile);
    ASSERT_NE(dialog, nullptr);
    dialog->showHonorShop();
    auto* honorShop = dynamic_cast<qarn::shop::ShopDialog*>(dialog->getChildByName("arena-honor-shop"));
    ASSERT_NE(honorShop, nullptr);
    EXPECT_EQ(honorShop->getLocalZOrder(), 110);
    EXPECT_EQ(honorShop->config().type, qarn::shop::ShopType::Arena);
    EXPECT_TRUE(dialog->hasOpenOverlay());
    dialog->showHonorShop(); // a second tap while it is open
    // getChildByName would return the first match and hide a second shop, so the children are
    // counted.
    size_t shops = 0;
    for (cocos2d::Node* child : dialog->getChildren())
        shops += child->getName() == "arena-honor-shop" ? 1 : 0;
    EXPECT_EQ(shops, 1u);
    honorShop->dismiss();
    // At most ten steps of 0.1 s, one second in all, ending as soon as the shop is gone.
    for (int frame = 0; frame < 10 && dialog->getChildByName("arena-honor-shop"); ++frame)
        harness.step(0.1f); // the closing animation, on the stepped clock
    EXPECT_EQ(dialog->getChildByName("arena-honor-shop"), nullptr);
    EXPECT_FALSE(dialog->hasOpenOverlay());
}

TEST_F(ArenaStandIn, AFightStartsOnlyWithAnOfferAndOpensTheBattleAfterTheOverlay)
{
    const network::CharacterProfile profile = enter();
    // The dialog is used before its state arrives, which is the only time it has no offer id.
    hold("arena.state");
    ArenaDialog* dialog = open(profile, false);
    ASSERT_NE(dialog, nullptr);
    // Made by hand, because the view has no opponents from the server yet. The id -20 is a valid
    // one, so only the missing offer can stop this fight.
    ArenaPlayerViewData bot(20, "Bot", 30, 100, "");
    bot.characterId = -20;
    dialog->startBattle(bot);
    EXPECT_FALSE(dialog->battleLoading()) << "no state, no offer";
    EXPECT_EQ(dialog->getChildByName(ArenaDialog::kBattleLoading), nullptr);
    ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("arena.state") > 0; }));
    ASSERT_TRUE(pump([&] { return dialog->stateLoaded(); }));

    for (int64_t id : {0LL, -21LL}) {
        // A copy, so the changed id does not touch the opponents in the view.
        ArenaPlayerViewData nobody = firstOpponent(dialog);
        nobody.characterId = id;
        dialog->startBattle(nobody);
        EXPECT_FALSE(dialog->battleLoading()) << id;
    }
    // Covers all three attempts above: each was refused before anything was sent.
    EXPECT_EQ(transport->count("arena.battle.start"), 0u);

    // Keeps the fight between tap and reply, so the checks on closing and polling run while the
    // battle is loading.
    hold("arena.battle.start");
    const ArenaPlayerViewData opponent = firstOpponent(dialog);
    dialog->startBattle(opponent);
    ASSERT_TRUE(dialog->battleLoading());
    EXPECT_NE(dialog->getChildByName(ArenaDialog::kBattleLoading), nullptr);
    dialog->dismiss(nullptr);
    EXPECT_FALSE(dialog->closing()) << "no closing while a battle loads";
    // Both ways of asking for the state are tried, the change signal and a full refresh interval.
    // The count stays at the single request made on opening.
    changed();
    harness.advance(ArenaDialog::kRefreshSeconds);
    EXPECT_EQ(transport->count("arena.state"), 1u) << "no polls while a battle loads";
    ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("arena.battle.start") > 0; }));
    const auto payload = transport->lastPayload("arena.battle.start");
    EXPECT_EQ(payload["opponentId"].GetInt64(), opponent.characterId);
    // The offer sent must be the one the dialog holds, as it came with the opponents on screen.
    EXPECT_EQ(payload["offerId"].GetString(), dialog->offerId());
    // The room is read after the start; the battle opens a moment after it arrives.
    ASSERT_TRUE(pump([&] { return dialog->isScheduled(ArenaDialog::kOpenBattleKey); }));
    EXPECT_TRUE(dialog->battleLoading()) << "the overlay stays until the battle opens";
    // A little more than the delay, so that rounding in the steps cannot leave the timer just
    // short of firing.
    harness.advance(ArenaDialog::kOpenBattleSeconds + 0.05f);
    EXPECT_FALSE(dialog->battleLoading());
    EXPECT_NE(dynamic_cast<battle::BattleLoadingScene*>(cocos2d::Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(ArenaStandIn, TheTauntIsSeededAndTwoQuickFightTapsStartOneFight)
{
    const network::CharacterProfile profile = enter();
    ArenaDialog* dialog = open(profile);
    ASSERT_NE(dialog, nullptr);
    // The order matters: index 0 and index 1 must match the dialog's own choice.
    const std::string taunts[2] = {localization::localVi[localization::vi::kArenaTauntFight],
                                   localization::localVi[localization::vi::kArenaTauntCloud]};
    for (uint32_t seed : {1u, 2u, 3u}) {
        cocos2d::testing::seedRandomHelper(seed);
        // A second generator with the same seed takes the same single draw. This holds only while
        // the taunt is the dialog's first random draw. Computing the index avoids fixed values,
        // because uniform_int_distribution may give different results in different standard
        // libraries.
        std::mt19937 reference(seed);
        // Never shown: the taunt is already chosen when create() returns.
        auto* challenge = ArenaChallengeDialog::create(firstOpponent(dialog), "");
        ASSERT_NE(challenge, nullptr);
        EXPECT_EQ(challenge->taunt(), taunts[std::uniform_int_distribution<int>(0, 1)(reference)]) << seed;
    }
    // Held so that the first fight is still on its way when the button is used again 0.1 s later.
    hold("arena.battle.start");
    dialog->showChallenge(firstOpponent(dialog));
    harness.advance(0.3f);
    auto* fight = dynamic_cast<cocos2d::MenuItemSprite*>(find(dialog, "arena-challenge-fight"));
    ASSERT_NE(fight, nullptr);
    fight->activate();
    harness.advance(0.1f);
    fight->activate();
    EXPECT_EQ(transport->count("arena.battle.start"), 1u);
    ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("arena.battle.start") > 0; }));
    harness.advance(ArenaDialog::kOpenBattleSeconds + 0.1f);
    EXPECT_NE(dialog->getChildByName(ArenaChallengeDialog::kNodeName), nullptr) << "it stays behind the battle";
    // Stands for coming back from the battle, and only now is the challenge removed.
    dialog->finishBattleReturn(false);
    EXPECT_EQ(dialog->getChildByName(ArenaChallengeDialog::kNodeName), nullptr) << "gone when the battle returns";
}

TEST_F(ArenaStandIn, ReportsLoadAndAReplayOpensTheBattle)
{
    const network::CharacterProfile profile = enter();
    ArenaDialog* dialog = open(profile);
    ASSERT_NE(dialog, nullptr);
    // Fought through the API and not the dialog, so no overlay or battle scene is in the way when
    // the reports open. It uses up the offer the dialog was given.
    fightOnce(profile.accountId, dialog->offerId(), firstOpponent(dialog).characterId);
    dialog->showReports();
    auto* reports = dynamic_cast<ArenaReportsDialog*>(dialog->getChildByName(ArenaReportsDialog::kNodeName));
    ASSERT_NE(reports, nullptr);
    // The dialog opens at once with its loading node, before the reply is in.
    EXPECT_NE(reports->getChildByName("arena-reports-loading"), nullptr);
    ASSERT_TRUE(pump([&] { return reports->reports().size() == 1; }));
    EXPECT_EQ(reports->getChildByName("arena-reports-loading"), nullptr);
    EXPECT_TRUE(dialog->view().reports[0].replayAvailable);
    EXPECT_FALSE(dialog->view().reports[0].battleId.empty());
    // From here a replay takes the same path as a fight: the overlay, the scheduled opening and
    // then the loading scene.
    dialog->replayBattle(dialog->view().reports[0].battleId);
    ASSERT_TRUE(dialog->battleLoading());
    ASSERT_TRUE(pump([&] { return dialog->isScheduled(ArenaDialog::kOpenBattleKey); }));
    harness.advance(ArenaDialog::kOpenBattleSeconds + 0.05f);
    EXPECT_NE(dynamic_cast<battle::BattleLoadingScene*>(cocos2d::Director::getInstance()->getRunningScene()), nullptr);
    // Read after the battle has opened; it shows that the id from the report is the one sent.
    EXPECT_EQ(transport->lastPayload("arena.replay")["battleId"].GetString(), dialog->view().reports[0].battleId);
    EXPECT_NE(dialog->getChildByName(ArenaReportsDialog::kNodeName), nullptr) << "the reports stay open";
}

TEST_F(ArenaStandIn, FailedAndUnreadableRepliesShowWhatThePlayerCanDo)
{
    const network::CharacterProfile profile = enter();
    ArenaDialog* dialog = open(profile);
    ASSERT_NE(dialog, nullptr);
    // Kept so that each failed reload can be checked for leaving the old list alone.
    const size_t opponents = dialog->view().opponents.size();

    // The state: a toast, the previous view stays.
    for (const auto& [status, body, text] : std::vector<std::tuple<int, std::string, std::string>>{
             {500, "{\"code\":\"SERVER_ERROR\"}", serverFault()}, {200, "{\"ownPlayer\":{}}", invalidPayload()}}) {
        // One case fails with an error code, the other succeeds with status 200 but an incomplete
        // body. The second must be reported as unreadable and not taken as an empty arena.
        answer("arena.state", status, body);
        changed();
        ASSERT_TRUE(pump([&] { return !dialog->stateLoading(); }));
        EXPECT_EQ(toastText(), text);
        EXPECT_EQ(dialog->view().opponents.size(), opponents);
    }

    // A fight: the overlay goes, a toast, the state is asked again.
    for (const auto& [status, body, text] : std::vector<std::tuple<int, std::string, std::string>>{
             {500, "{\"code\":\"SERVER_ERROR\"}", serverFault()}, {200, "[1]", invalidPayload()}}) {
        answer("arena.battle.start", status, body);
        // Counted anew in each round, so the one extra request can only come from this failed
        // fight.
        const size_t states = transport->count("arena.state");
        dialog->startBattle(firstOpponent(dialog));
        ASSERT_TRUE(dialog->battleLoading());
        ASSERT_TRUE(pump([&] { return !dialog->battleLoading(); }));
        EXPECT_EQ(dialog->getChildByName(ArenaDialog::kBattleLoading), nullptr);
        EXPECT_EQ(toastText(), text);
        EXPECT_EQ(transport->count("arena.state"), states + 1);
        // Lets that extra reload finish, so it is not mistaken for part of the next round.
        EXPECT_TRUE(idle());
    }

    // A replay: the overlay goes, a toast.
    answer("arena.replay", 200, "{\"report\":{}}");
    // The id need not exist, as the reply is already fixed to one with an empty report.
    dialog->replayBattle("battle-x");
    ASSERT_TRUE(pump([&] { return !dialog->battleLoading(); }));
    EXPECT_EQ(toastText(), invalidPayload());
    dialog->replayBattle("");
    EXPECT_FALSE(dialog->battleLoading()) << "no battle id, nothing";

    // An inspection: a toast; ids 0 and -21 ask nothing.
    for (int64_t id : {0LL, -21LL}) {
        // Again a copy with only the id changed; nothing goes out, so the flag can be checked
        // without waiting.
        ArenaPlayerViewData nobody = firstOpponent(dialog);
        nobody.characterId = id;
        dialog->showCharacter(nobody);
        EXPECT_FALSE(dialog->inspecting()) << id;
    }
    fail("arena.inspect", 500, "SERVER_ERROR");
    dialog->showCharacter(firstOpponent(dialog));
    EXPECT_TRUE(dialog->inspecting());
    ASSERT_TRUE(pump([&] { return !dialog->inspecting(); }));
    EXPECT_EQ(toastText(), serverFault());
    // Only the failed inspection was sent; the two refused ids above did not add to the count.
    EXPECT_EQ(transport->count("arena.inspect"), 1u);

    // The reports: the error in the list.
    answer("arena.reports", 200, "{\"not\":\"a list\"}");
    dialog->showReports();
    auto* reports = dynamic_cast<ArenaReportsDialog*>(dialog->getChildByName(ArenaReportsDialog::kNodeName));
    ASSERT_NE(reports, nullptr);
    // The dialog stays open and carries the message itself, so the wait is for the label and not
    // for a toast.
    ASSERT_TRUE(pump([&] { return find(reports, "arena-reports-error") != nullptr; }));
    EXPECT_EQ(labelOf(reports, "arena-reports-error"), invalidPayload());
    // Closed and stepped before the claim, so that the last part works on the arena alone.
    reports->dismiss(nullptr);
    harness.advance(0.3f);

    // The claim: the button comes back as the honor says, a toast, the state again.
    server().admin().advanceClock(1800000LL + 1000);
    // The dialog does not know that the clock moved; the change signal makes it ask for the state,
    // where one full period has made honor claimable.
    changed();
    ASSERT_TRUE(pump([&] { return !dialog->stateLoading() && dialog->view().honorClaimable; }));
    fail("arena.honor.claim", 409, "ARENA_STATE_CHANGED");
    // Taken after the reload above, so that only the request following the failed claim is
    // counted.
    const size_t states = transport->count("arena.state");
    dialog->claimHonor();
    ASSERT_TRUE(pump([&] { return !dialog->claiming(); }));
    // The honor was not paid out and is still there, so the button is usable again; after a
    // successful claim it stays disabled at 0.
    EXPECT_TRUE(dialog->claimButton()->isEnabled());
    EXPECT_EQ(toastText(), network::ApiError::withCode("ARENA_STATE_CHANGED").displayMessage());
    EXPECT_EQ(transport->count("arena.state"), states + 1);
}

} // namespace
} // namespace qarn::arena
