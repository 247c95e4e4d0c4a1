// The robbery against the stand-in: the live hooks' opponent list and its failures, ten robs and
// one rob changing will and inventory, the will prompt, and a single rob fought through the loading
// and battle scenes to its finish and reward card.
#include <chrono>

#include "2d/CCTransition.h"
#include "GatewayFaults.h"
#include "RobberyFixture.h"
#include "base/ccUtils.h"
#include "battle/BattleResultDialog.h"
#include "battle/BattleScene.h"
#include "core/PlayerDataStore.h"
#include "ui/ResourcePurchasePrompt.h"

namespace challengetest {
namespace {

using qarn::ui::TreasureFragmentInfoData;
using qarn::ui::TreasureFragmentInfoDialog;

// Drives the treasure robbery with real requests and compares what the client shows with what the
// server stores. robber() prepares a character in the database and refreshes the client's profile.
// The first test then calls the live actions directly, while the others go through
// openFromFragment(), which opens the fragment dialog, presses its rob button and waits for the
// opponent list. The tests share the scene, the session and the info pointer. Will, coins and
// items are read on the server before and after a rob, so a result counts only once it has been
// stored.
constexpr int32_t kLiveFragment = 580802;
constexpr int32_t kLiveSetFragment = 580801;
constexpr int32_t kLiveTreasure = 5808;
constexpr int64_t kFirstNpc = 9000000001;

class RobberyLiveTest : public RobberyTest {
protected:
    // A character of level 30 with level-`petLevel` pets, one fragment of the set and full will.
    // Its offer holds the robbery's own opponents only: the characters of earlier tests that hold
    // the fragment (a won rob grants it) would come first outside the closed hours.
    CharacterProfile robber(int32_t petLevel, int32_t vip = 0)
    {
        // The character must exist before onServer() runs, because the statements below are bound
        // to its id. They change the database behind the client, so the profile is refreshed last
        // and the returned copy holds the new level, pets and fragment.
        enterWithCharacter();
        onServer([&](auto& tx, int64_t character) {
            tx.exec("UPDATE characters SET level = 30, vip_level = ?2 WHERE id = ?1", character, vip);
            tx.exec("UPDATE pets SET level = ?2 WHERE character_id = ?1", character, petLevel);
            tx.exec("DELETE FROM items WHERE character_id != ?1 AND template_id = ?2", character, kLiveFragment);
        });
        giveItem(kLiveSetFragment, 1);
        return refreshProfile();
    }
    int64_t serverWill()
    {
        // The -1 stays when the query yields no value. It can't be mistaken for a real balance, so
        // a missing row shows up in the comparison instead of passing as zero.
        int64_t will = -1;
        onServer([&](auto& tx, int64_t character) {
            will = tx.integer("SELECT will FROM characters WHERE id = ?1", character).value_or(-1);
        });
        return will;
    }
    int64_t serverCoins()
    {
        int64_t value = -1;
        onServer([&](auto& tx, int64_t character) {
            value = tx.integer("SELECT coins FROM characters WHERE id = ?1", character).value_or(-1);
        });
        return value;
    }
    int64_t serverDiamonds()
    {
        int64_t value = -1;
        onServer([&](auto& tx, int64_t character) {
            value = tx.integer("SELECT diamonds FROM characters WHERE id = ?1", character).value_or(-1);
        });
        return value;
    }

    // One reply of a live action, as the callback from into() stores it. Tests assign {} before
    // sending again: a replied flag left over from the previous request would end the wait at once
    // and the old data would be checked.
    struct Answer {
        bool replied = false;
        bool success = false;
        TreasureRobberyData data;
        std::string message;
    };
    // The callback writes through a reference, so the Answer has to outlive the request. Tests
    // therefore declare it beside the actions and pump until replied is set before they leave or
    // reuse it.
    TreasureRobberyDialog::Reply into(Answer& answer)
    {
        return [&answer](bool ok, const TreasureRobberyData& data, const std::string& message) {
            answer.replied = true;
            answer.success = ok;
            answer.data = data;
            answer.message = message;
        };
    }

    // The hunt's way in: no loader and no hooks, so the live hooks of the session.
    TreasureRobberyDialog* openFromFragment(int* closed)
    {
        TreasureFragmentInfoData data;
        data.kind = 1;
        data.fragmentId = kLiveFragment;
        data.artifactId = kLiveTreasure;
        // The closed counter is captured as a pointer and raised when the dialog reports its
        // close, so the caller's int must live as long as the dialog can still close. A count,
        // unlike a flag, also reveals a second report.
        info = keep(TreasureFragmentInfoDialog::create(data, nullptr, [closed] { ++*closed; }, nullptr));
        if (!info)
            return nullptr;
        scene->addChild(info, 100);
        info->present();
        info->setRobberyContext(TreasureRobberyData(), {});
        info->handleRob();
        auto* dialog = dynamic_cast<TreasureRobberyDialog*>(info->getChildByName(TreasureRobberyDialog::kName));
        // The live actions ask for opponents as soon as the robbery opens. Waiting here means
        // callers start with that first request answered. A null return covers a fragment dialog
        // that was not created, a robbery that did not open and a reply that did not arrive.
        if (dialog && !delivered(dialog))
            return nullptr;
        return keep(dialog);
    }

    // Set by openFromFragment() and replaced by its next call. Tests still ask it for its parent
    // after it has left the scene, which is why it is passed through keep().
    TreasureFragmentInfoDialog* info = nullptr;
};

TEST_F(RobberyLiveTest, TheOpponentListAndItsFailures)
{
    const CharacterProfile profile = robber(10);
    const auto actions = qarn::ui::liveRobberyActions(profile.accountId);
    Answer answer;
    actions.loadOpponents(kLiveFragment, into(answer));
    ASSERT_TRUE(pump([&] { return answer.replied; }));
    ASSERT_TRUE(answer.success) << answer.message;
    EXPECT_TRUE(answer.message.empty());
    EXPECT_FALSE(answer.data.preview);
    EXPECT_EQ(answer.data.fragmentId, kLiveFragment);
    EXPECT_EQ(answer.data.willCurrent, profile.willCurrent);
    EXPECT_EQ(answer.data.willMax, profile.willMax);
    EXPECT_EQ(answer.data.willCost, 2);
    ASSERT_EQ(answer.data.opponents.size(), 5u);
    // The order matters as well as the size: the robbery's own opponents start at kFirstNpc only
    // because robber() deleted the fragment from the other characters.
    EXPECT_EQ(answer.data.opponents[0].opponentId, kFirstNpc);
    EXPECT_EQ(answer.data.opponents[0].name, "Lính Canh Kho");
    EXPECT_EQ(answer.data.opponents[0].pets.size(), 1u);

    // An empty code means that the reply carries none worth checking, as with a body that fails on
    // the client's side. The code is then skipped, but the case must still fail with a message and
    // without opponents.
    struct Case {
        const char* name;
        qarn::server::GatewayFault fault;
        const char* code;
    };
    const Case cases[] = {
        {"server error", qarn::test::refusalFault(500, "SERVER_BUSY"), "SERVER_BUSY"},
        {"four opponents",
         qarn::test::answerFault(200, R"({"success":true,"data":{"fragmentId":580802,"opponents":[]}})"), ""},
        {"not json", qarn::test::answerFault(200, "<html>"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().admin().setGatewayFault("treasure-robbery.opponents", c.fault);
        answer = {};
        actions.loadOpponents(kLiveFragment, into(answer));
        ASSERT_TRUE(pump([&] { return answer.replied; }));
        EXPECT_FALSE(answer.success);
        EXPECT_FALSE(answer.message.empty());
        EXPECT_TRUE(answer.data.opponents.empty());
        // Only the refusal names a code. The other two faults answer with status 200 and must be
        // rejected by the content of the body.
        if (*c.code) {
            EXPECT_EQ(answer.data.errorCode, c.code);
        }
    }
    // A failed rob keeps the fragment it asked for and the error's code.
    server().admin().clearFaults();
    server().admin().setGatewayFault("treasure-robbery.rob", qarn::test::refusalFault(409, "INSUFFICIENT_WILL"));
    answer = {};
    actions.rob(kLiveFragment, kFirstNpc, 1, into(answer));
    ASSERT_TRUE(pump([&] { return answer.replied; }));
    EXPECT_FALSE(answer.success);
    EXPECT_EQ(answer.data.fragmentId, kLiveFragment);
    EXPECT_EQ(answer.data.summary.fragmentId, kLiveFragment);
    EXPECT_EQ(answer.data.errorCode, "INSUFFICIENT_WILL");
    EXPECT_FALSE(answer.data.preview);
}

TEST_F(RobberyLiveTest, TenRobsShowTheirSummaryAndSpendWill)
{
    const CharacterProfile profile = robber(60, 7);
    int closed = 0;
    TreasureRobberyDialog* dialog = openFromFragment(&closed);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->currentData().opponents.size(), 5u) << toastText();
    const int64_t willBefore = serverWill();
    const int64_t coinsBefore = serverCoins();
    dialog->handleRob(kFirstNpc, 10);
    ASSERT_TRUE(delivered(dialog));
    ASSERT_NE(dialog->resultNode(), nullptr) << toastText();
    const auto& attempts = dialog->currentData().summary.attempts;
    ASSERT_GE(attempts.size(), 1u);
    const bool obtained = attempts.back().fragmentObtained;
    // The number of attempts is taken from the summary, as the run may hold fewer than ten. With 4
    // attempts the will must fall by 8 and the coins rise by 1200.
    EXPECT_EQ(serverWill(), willBefore - 2 * static_cast<int64_t>(attempts.size()));
    EXPECT_EQ(serverCoins(), coinsBefore + 300 * static_cast<int64_t>(attempts.size()));
    // The robber starts without this fragment, so the server count is exactly 1 after a successful
    // run and 0 otherwise. The last attempt decides which of the two is expected, and the same
    // flag picks the banner looked for below.
    EXPECT_EQ(serverCount(kLiveFragment), obtained ? 1 : 0);
    EXPECT_EQ(countNamed(dialog->resultNode(), "robbery-result-attempt"), static_cast<int>(attempts.size()));
    EXPECT_NE(findNamed(dialog->resultNode(), obtained ? "robbery-result-fragment-obtained"
                                                       : "robbery-result-fragment-missed"),
              nullptr);
    EXPECT_EQ(labelText(findNamed(dialog->resultNode(), "attempt-will")), "-2");
    ASSERT_TRUE(stepUntil([&] { return qarn::store::PlayerDataStore::instance().will() == serverWill(); }, 2.f))
        << "the reply's character is committed";
    auto* confirm = dynamic_cast<cocos2d::MenuItem*>(findNamed(dialog->resultNode(), "robbery-result-confirm"));
    ASSERT_NE(confirm, nullptr);
    // Confirming the summary ends the whole flow: the robbery leaves the scene, the fragment
    // dialog follows it, and the close is reported once.
    confirm->activate();
    advance(0.5f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(info->getParent(), nullptr);
    EXPECT_EQ(closed, 1);
}

TEST_F(RobberyLiveTest, AWillRefusalOpensTheWillPrompt)
{
    robber(60);
    int closed = 0;
    TreasureRobberyDialog* dialog = openFromFragment(&closed);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->currentData().opponents.size(), 5u) << toastText();
    // The server's will drops behind the client's back.
    server().admin().setGatewayFault("treasure-robbery.rob", qarn::test::refusalFault(409, "INSUFFICIENT_WILL"));
    // The stored will is not touched by the fault, which only makes the rob answer with a refusal.
    // An equal value afterwards shows that the refused rob cost nothing.
    const int64_t will = serverWill();
    dialog->handleRob(kFirstNpc, 1);
    ASSERT_TRUE(delivered(dialog));
    EXPECT_NE(dialog->getChildByName(qarn::ui::kResourcePurchasePromptName), nullptr);
    EXPECT_EQ(serverWill(), will) << "nothing spent";
    EXPECT_FALSE(dialog->isClosing());

    // Will the client knows to be short opens the prompt without a request.
    dialog->removeChildByName(qarn::ui::kResourcePurchasePromptName);
    server().admin().clearFaults();
    onServer([](auto& tx, int64_t character) {
        // One point is below the cost of 2 for a single rob, so the client can refuse by itself
        // once the dialog has taken over the refreshed value.
        tx.exec("UPDATE characters SET will = 1 WHERE id = ?1", character);
    });
    refreshProfile();
    ASSERT_TRUE(stepUntil([&] { return dialog->currentData().willCurrent == 1; }, 2.f)) << "the will follows the store";
    EXPECT_EQ(labelText(dialog->willText()), "Ý chí: 1/" + std::to_string(dialog->currentData().willMax));
    // The queue's sequence number serves as a count of requests. It is read after the refresh,
    // whose own request would otherwise be counted against the rob.
    const uint64_t sent = api().requestQueue().sequence();
    dialog->handleRob(kFirstNpc, 1);
    EXPECT_EQ(api().requestQueue().sequence(), sent) << "nothing sent";
    EXPECT_FALSE(dialog->requestOutstanding());
    EXPECT_NE(dialog->getChildByName(qarn::ui::kResourcePurchasePromptName), nullptr);
}

// The robbery's reward choice reaches the stand-in: a won single rob is fought in the battle
// scenes, its run finished and its card granted; a lost one finishes without a choice.
TEST_F(RobberyLiveTest, ASingleRobIsFoughtFinishedAndItsCardGranted)
{
    struct Case {
        const char* name;
        int32_t petLevel;
        int64_t opponent;
        bool won;
    };
    // The outcome is steered by strength: level 60 pets meet the first opponent and win, level 1
    // pets meet the fifth, 9000000005, and lose.
    for (const Case& c : {Case{"won", 60, kFirstNpc, true}, Case{"lost", 1, kFirstNpc + 4, false}}) {
        SCOPED_TRACE(c.name);
        robber(c.petLevel);
        int closed = 0;
        TreasureRobberyDialog* dialog = openFromFragment(&closed);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->currentData().opponents.size(), 5u) << toastText();
        const int64_t willBefore = serverWill();
        dialog->handleRob(c.opponent, 1);
        ASSERT_TRUE(stepUntil([&] { return dialog->getParent() == nullptr; }, 8.f)) << toastText();
        EXPECT_EQ(closed, 1) << "the robbery and its fragment dialog close before the battle";
        EXPECT_EQ(info->getParent(), nullptr);
        EXPECT_EQ(serverWill(), willBefore - 2);
        const auto shown = [] {
            cocos2d::Scene* running = cocos2d::Director::getInstance()->getRunningScene();
            // During a scene change the director runs the transition itself, so a cast of the
            // running scene would miss the battle. The incoming scene is taken instead.
            if (auto* transition = dynamic_cast<cocos2d::TransitionScene*>(running))
                return transition->getInScene();
            return running;
        };
        qarn::battle::BattleScene* battle = nullptr;
        ASSERT_TRUE(stepUntil([&] { return (battle = dynamic_cast<qarn::battle::BattleScene*>(shown())) != nullptr; },
                              10.f))
            << "the loading scene hands over to the battle";
        EXPECT_EQ(battle->payload().mode, "treasure");
        EXPECT_TRUE(battle->payload().acceptsSpecialInput) << "the run waits for its finish";
        advance(0.5f);
        // Asks for the outcome directly, so the test doesn't wait for the fight to play through.
        // The result dialog appears some steps later and is searched for on each step.
        battle->presentBattleOutcome();
        qarn::battle::BattleResultDialog* result = nullptr;
        ASSERT_TRUE(stepUntil(
            [&] {
                result = dynamic_cast<qarn::battle::BattleResultDialog*>(
                    cocos2d::utils::findChild(battle->resultView(), "battle-result-dialog"));
                return result != nullptr;
            },
            8.f));
        EXPECT_FALSE(battle->payload().acceptsSpecialInput) << "finished once";
        EXPECT_EQ(result->data().victory, c.won);
        EXPECT_EQ(result->data().robberyChoice, c.won);
        if (c.won) {
            // These balances are read after the fight was finished and before a card is chosen.
            // Whatever the finish itself paid is already included, so a rise can only come from
            // the card.
            const int64_t coins = serverCoins();
            const int64_t diamonds = serverDiamonds();
            const int64_t will = serverWill();
            advance(0.5f);
            result->choose(0);
            // The choice leaves state 1 when it is decided, must then be 2, and reaches 3 later.
            // Testing for 2 in between separates a refused choice, reported with its toast, from
            // one that never completes.
            ASSERT_TRUE(stepUntil([&] { return result->choiceState() != 1; }, 5.f));
            ASSERT_EQ(result->choiceState(), 2) << toastText();
            ASSERT_TRUE(stepUntil([&] { return result->choiceState() == 3; }, 5.f));
            ASSERT_GE(result->selectedIndex(), 0);
            // Whatever the card was, the stand-in granted it.
            bool granted = serverCoins() > coins || serverDiamonds() > diamonds || serverWill() > will;
            for (int32_t item : {1010, 1012})
                granted = granted || serverCount(item) > 0;
            EXPECT_TRUE(granted) << "the chosen card reached the stand-in";
        }
        battle->returnToAdventure();
        // The next case adds its dialogs to the test's scene, so that scene has to be back before
        // the loop goes on. The session is cleared for the same reason: robber() enters again.
        ASSERT_TRUE(stepUntil([&] { return shown() == scene; }, 3.f));
        api().clearSession();
    }
}

} // namespace
} // namespace challengetest
