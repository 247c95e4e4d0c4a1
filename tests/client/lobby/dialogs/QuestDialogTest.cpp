// The quest dialog: its order and virtualised rows from given states, and its request flows against
// the stand-in (a claim shown only after both the waiting animation and the answer, a dropped
// answer, a new players' day, the jump to a quest's feature).
#include "QuestAlchemyFixture.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "animation/BinAnimationPlayer.h"
#include "localization/LocalizedText.h"
#include "game/ServerClock.h"
#include "lobby/dialogs/QuestDialog.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

namespace qarn::quest {
namespace {

struct QuestSpec {
    std::string key;
    std::string kind; // "daily" or "once"
    std::string status; // "waiting", "ready" or "claimed"
    std::string action;
    int rewards = 1;
    int64_t progress = 0;

    QuestSpec(std::string key, std::string kind, std::string status, std::string action = "", int rewards = 1)
        : key(std::move(key))
        , kind(std::move(kind))
        , status(std::move(status))
        , action(std::move(action))
        , rewards(rewards)
    {
    }
};

// Turns the specs into a server state and keeps their order, which matters because the dialog
// sorts ready quests ahead but leaves the others in server order. The target is 3 throughout, so a
// progress of 2 reads "2/3" on the card.
network::QuestState stateOf(const std::vector<QuestSpec>& specs, const std::string& day = "2026-12-16")
{
    network::QuestState state;
    state.characterId = 70;
    state.businessDate = day;
    for (const QuestSpec& spec : specs) {
        network::QuestEntry q;
        q.key = spec.key;
        q.kind = spec.kind;
        q.status = spec.status;
        q.name = "Nhiệm vụ " + spec.key;
        q.description = "Mô tả " + spec.key;
        q.iconPath = "/assets/icons/3004.bin";
        q.action = spec.action;
        // Parameters go with an action; a quest that leads nowhere carries an empty string.
        q.actionParamsJson = spec.action.empty() ? "" : "{\"mode\":\"normal\"}";
        q.progress = spec.progress;
        q.target = 3;
        for (int i = 0; i < spec.rewards; ++i) {
            network::QuestReward reward;
            reward.rewardType = "Coin";
            reward.quantity = 1000;
            q.rewards.push_back(reward);
        }
        state.quests.push_back(q);
    }
    return state;
}

// Holds one dialog per test and records what it reports: states counts the applied server states,
// and calls lists the close and continue callbacks in the order they ran. Both start fresh with
// each test, since gtest builds a new fixture object for it.
class QuestDialogTest : public dialogtest::QuestAlchemyTest {
protected:
    void SetUp() override
    {
        QuestAlchemyTest::SetUp();
        dialog = QuestDialog::create(nullptr);
        ASSERT_NE(dialog, nullptr);
        // Starts hidden, as the dialog is after a close, so that present() has to show it.
        dialog->setVisible(false);
        scene->addChild(dialog, 117);
    }
    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp, where dialog can still be null. The
        // dialog leaves the scene before the base fixture takes down what it set up.
        if (dialog)
            dialog->removeFromParent();
        dialog = nullptr;
        QuestAlchemyTest::TearDown();
    }

    // The keys shown in the current tab, in display order. visibleIndices() refers to positions in
    // entries(), which also holds the quests of the other tab and the claimed ones.
    std::vector<std::string> visibleKeys() const
    {
        std::vector<std::string> keys;
        for (size_t i : dialog->visibleIndices())
            keys.push_back(dialog->entries()[i].key);
        return keys;
    }

    // Counts the card nodes that exist now, which for a long list is fewer than its rows.
    // rfind(prefix, 0) == 0 is a "starts with" test, so the label of an empty list is not counted.
    size_t cardCount() const
    {
        size_t n = 0;
        for (cocos2d::Node* child : dialog->list()->getInnerContainer()->getChildren())
            n += child->getName().rfind("activity-card-", 0) == 0;
        return n;
    }

    // Finds a quest in either tab, claimed ones included, or gives null. The pointer leads into
    // the dialog's own list, so the tests look the entry up again after a new state instead of
    // keeping it.
    const QuestEntry* entry(const std::string& key) const
    {
        for (const QuestEntry& e : dialog->entries()) {
            if (e.key == key)
                return &e;
        }
        return nullptr;
    }

    // Logs a character in, makes its daily alchemy quest ready and opens the dialog on its state.
    void openReady(int64_t* accountId = nullptr)
    {
        const network::CharacterProfile profile = enter();
        // The crafts have to come before present(), because the state that it requests is what
        // must already show the quest as ready.
        craftTimes(profile.accountId, 2);
        if (accountId)
            *accountId = profile.accountId;
        dialog->setProfile(profile);
        dialog->setAccountId(profile.accountId);
        dialog->setStateCallback([this](const network::QuestState&) { ++states; });
        dialog->setContinueCallback([this](const std::string& action, const std::string& params) {
            calls.push_back("continue " + action + " " + params);
        });
        dialog->present([this] { calls.push_back("closed"); });
        // If no answer comes, the message tells whether the request was sent, is still in flight
        // or arrived without entries.
        ASSERT_TRUE(pump([&] { return !dialog->replyPending(); }))
            << transport->count("quests.state") << " inflight " << api().requestQueue().inFlight() << " running "
            << dialog->isRunning() << " entries " << dialog->entries().size();
        ASSERT_NE(entry("daily-alchemy"), nullptr);
        ASSERT_EQ(entry("daily-alchemy")->status, QuestDialog::kReady);
    }

    // The length of the waiting animation, read from the player that is the overlay's first child.
    // It gives 0 when there is no overlay, so it has to be called while the claim is still
    // waiting.
    float waitingSeconds() const
    {
        cocos2d::Node* overlay = dialog->getChildByName(QuestDialog::kWaitingName);
        if (!overlay || overlay->getChildren().empty())
            return 0.f;
        auto* player = dynamic_cast<animation::BinAnimationPlayer*>(overlay->getChildren().at(0));
        return player ? player->getDuration() : 0.f;
    }

    QuestDialog* dialog = nullptr;
    int states = 0;
    std::vector<std::string> calls;
};

TEST_F(QuestDialogTest, ReadyQuestsComeFirstAndEachKindHasItsTab)
{
    // Each row gives one state and the keys expected in the two tabs. The first has the ready
    // quest second among the daily ones: d1, d2, d3 must become d2, d1, d3.
    struct Row {
        const char* name;
        std::vector<QuestSpec> quests;
        std::vector<std::string> daily, once;
    } rows[] = {
        {"ready first, then server order",
         {{"d1", "daily", "waiting"}, {"d2", "daily", "ready"}, {"o1", "once", "waiting"}, {"d3", "daily", "waiting"}},
         {"d2", "d1", "d3"},
         {"o1"}},
        {"claimed quests are left out",
         {{"d1", "daily", "claimed"}, {"o1", "once", "ready"}, {"d2", "daily", "waiting"}, {"o2", "once", "claimed"}},
         {"d2"},
         {"o1"}},
        {"only claimed quests", {{"d1", "daily", "claimed"}, {"o1", "once", "claimed"}}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same dialog takes the states one after another, so cards left over from the previous
        // row would show up in the count.
        dialog->applyState(stateOf(row.quests));
        for (QuestTab tab : {kDailyTab, kOnceTab}) {
            dialog->switchTab(tab);
            const std::vector<std::string>& expected = tab == kDailyTab ? row.daily : row.once;
            EXPECT_EQ(visibleKeys(), expected);
            EXPECT_EQ(cardCount(), expected.size());
            const float H = dialog->list()->getInnerContainerSize().height;
            // A row is 200 high with 10 to spare, and the content is never lower than the 510 of
            // the viewport: three quests give 610, while one quest (210) and none (10) both give
            // 510.
            EXPECT_FLOAT_EQ(H, std::max(510.f, 200.f * static_cast<float>(expected.size()) + 10.f));
            auto* empty =
                dynamic_cast<cocos2d::Label*>(dialog->list()->getInnerContainer()->getChildByName("quest-empty"));
            // The label for an empty list and the cards exclude each other. Having only claimed
            // quests counts as empty.
            ASSERT_EQ(empty != nullptr, expected.empty());
            if (empty) {
                EXPECT_EQ(empty->getString(), "Chưa có nhiệm vụ khả dụng.");
            }
            // Y grows upwards, so the rows are placed down from the top edge by their centres:
            // with three quests and H = 610 they stand at 510, 310 and 110.
            for (size_t j = 0; j < expected.size(); ++j)
                EXPECT_FLOAT_EQ(dialog->card(expected[j])->getPositionY(), H - 200.f * static_cast<float>(j) - 100.f);
        }
    }
}

TEST_F(QuestDialogTest, TheCardButtonShowsWhatTheQuestAllows)
{
    // One row per combination of kind, status, action and rewards. A ready quest without rewards
    // keeps its button, dimmed and dead to touch. A waiting quest has a button only if it is daily
    // and has an action, and that button shows the caption in place of the label.
    struct Row {
        QuestSpec quest;
        bool shown, touchable;
        int opacity;
        bool caption;
        std::string label;
    } rows[] = {
        {{"ready", "daily", "ready", "", 1}, true, true, 255, false, "Nhận"},
        {{"ready-no-reward", "daily", "ready", "", 0}, true, false, 135, false, "Nhận"},
        {{"once-waiting", "once", "waiting", "Alchemy", 1}, false, false, 255, true, ""},
        {{"daily-no-action", "daily", "waiting", "", 1}, false, false, 255, true, ""},
        {{"daily-action", "daily", "waiting", "Alchemy", 1}, true, true, 255, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.quest.key);
        dialog->applyState(stateOf({row.quest}));
        // A card exists only while its own tab is shown, so the "once" quest needs the switch
        // before card() can find it.
        dialog->switchTab(row.quest.kind == "once" ? kOnceTab : kDailyTab);
        cocos2d::Node* card = dialog->card(row.quest.key);
        ASSERT_NE(card, nullptr);
        auto* button = dynamic_cast<cocos2d::ui::Layout*>(card->getChildByName("activity-claim-button"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), row.shown);
        EXPECT_EQ(button->isTouchEnabled(), row.touchable);
        // Nothing more is checked on a hidden button, so the last three columns have no effect in
        // those rows.
        if (!row.shown)
            continue;
        EXPECT_EQ(button->getChildByName("activity-claim-visual")->getOpacity(), row.opacity);
        cocos2d::Node* caption = button->getChildByName("activity-action-caption");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->isVisible(), row.caption);
        auto* label = dynamic_cast<cocos2d::Label*>(button->getChildByName("activity-claim-label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->isVisible(), !row.caption);
        if (!row.caption) {
            EXPECT_EQ(label->getString(), row.label);
        }
    }
}

TEST_F(QuestDialogTest, CardsExistOnlyAroundTheViewport)
{
    std::vector<QuestSpec> many;
    for (int i = 0; i < 40; ++i)
        many.push_back({"q" + std::to_string(i), "daily", "waiting", "Alchemy"});
    dialog->applyState(stateOf(many));
    // 40 rows of 200 and the extra 10. The viewport shows 510 of it, so most rows have no reason
    // to own nodes.
    ASSERT_FLOAT_EQ(dialog->list()->getInnerContainerSize().height, 8010.f);
    // At the top: rows 0 to 5 (the three that meet the viewport and two beyond).
    EXPECT_EQ(cardCount(), 6u);
    EXPECT_NE(dialog->card("q5"), nullptr);
    EXPECT_EQ(dialog->card("q6"), nullptr);

    dialog->list()->jumpToBottom();
    // Called directly with no time passing, so the dialog picks its cards for the new scroll
    // position without waiting for a frame.
    dialog->update(0.f);
    // At the bottom the viewport begins 7500 below the top of the content. 7500 / 200 is 37.5, so
    // row 37 is the first in view; two rows before it make 35, and the list ends at 39.
    EXPECT_EQ(cardCount(), 5u);
    EXPECT_EQ(dialog->card("q0"), nullptr);
    EXPECT_EQ(dialog->card("q34"), nullptr);
    for (int i = 35; i < 40; ++i)
        EXPECT_NE(dialog->card("q" + std::to_string(i)), nullptr) << i;

    // In the middle: rows 16 to 24 around the viewport's rows 18 to 22.
    dialog->list()->setInnerContainerPosition(cocos2d::Vec2(0.f, -3750.f));
    // The viewport now spans 3750 to 4260, measured from the top. 3750 / 200 rounds down to 18 and
    // 4260 / 200 rounds up to 22; two rows more on either side give 16 to 24, nine cards.
    dialog->update(0.f);
    EXPECT_EQ(cardCount(), 9u);
    EXPECT_EQ(dialog->card("q15"), nullptr);
    EXPECT_NE(dialog->card("q16"), nullptr);
    EXPECT_NE(dialog->card("q24"), nullptr);
    EXPECT_EQ(dialog->card("q25"), nullptr);
}

TEST_F(QuestDialogTest, AStateOfTheSameShapeKeepsTheCardsAndAnotherRebuilds)
{
    std::vector<QuestSpec> quests;
    for (int i = 0; i < 6; ++i)
        quests.push_back({"q" + std::to_string(i), "daily", "waiting", "Alchemy"});
    dialog->applyState(stateOf(quests));
    cocos2d::Node* kept = dialog->card("q1");
    ASSERT_NE(kept, nullptr);
    // The tag marks this very node. Comparing pointers would prove less, since a rebuilt card
    // could be allocated at the same address.
    kept->setTag(4242);
    // Six rows make a content height of 1210, so the bottom position begins 700 from the top, in
    // row 3. With two rows kept before that, q1 is the first card to survive the scroll; q0 would
    // not serve for this test.
    dialog->list()->jumpToBottom();
    dialog->update(0.f);
    const float bottom = dialog->list()->getInnerContainerPosition().y;

    // Progress alone changes neither the rows nor their order, so the label has to be updated in
    // place.
    quests[1].progress = 2;
    dialog->applyState(stateOf(quests));
    ASSERT_NE(dialog->card("q1"), nullptr);
    EXPECT_EQ(dialog->card("q1")->getTag(), 4242) << "the card stayed";
    auto* progress = dynamic_cast<cocos2d::Label*>(dialog->card("q1")->getChildByName("activity-progress-label"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->getString(), "2/3");
    EXPECT_FLOAT_EQ(dialog->list()->getInnerContainerPosition().y, bottom) << "the list did not move";

    // A ready quest moves to the front, so the rows themselves change and the cards cannot be
    // reused.
    quests[1].status = "ready";
    dialog->applyState(stateOf(quests));
    ASSERT_NE(dialog->card("q1"), nullptr);
    EXPECT_NE(dialog->card("q1")->getTag(), 4242) << "a status change rebuilds the list";
    EXPECT_EQ(visibleKeys().front(), "q1");
    // With the content's top edge at the top of the viewport, its y is 510 - 1210 = -700; at the
    // bottom it would be 0.
    const float top = 510.f - dialog->list()->getInnerContainerSize().height;
    EXPECT_FLOAT_EQ(dialog->list()->getInnerContainerPosition().y, top) << "and scrolls it to the top";
}

TEST_F(QuestDialogTest, AClaimShowsOnlyAfterBothTheAnimationAndTheAnswer)
{
    for (bool answerFirst : {true, false}) {
        SCOPED_TRACE(answerFirst ? "the answer comes first" : "the animation ends first");
        // Run again for the second pass, because the first one leaves its quest claimed and the
        // dialog closed.
        openReady();
        EXPECT_EQ(visibleKeys().front(), "daily-alchemy") << "the ready quest leads";
        if (!answerFirst) {
            server::GatewayFault hold;
            hold.hold = true;
            server().admin().setGatewayFault("quests.claim", hold);
        }
        const size_t before = clicks();
        // The card's own button, tapped.
        cocos2d::Node* claim = dialog->card("daily-alchemy")->getChildByName("activity-claim-button");
        const cocos2d::Size size = claim->getContentSize();
        harness.tap(claim->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        EXPECT_EQ(clicks(), before + 1);
        ASSERT_TRUE(dialog->replyPending());
        ASSERT_NE(dialog->getChildByName(QuestDialog::kWaitingName), nullptr);
        const float seconds = waitingSeconds();
        ASSERT_GT(seconds, 0.f);
        // Looks the card up on each call. The claim changes a status and so rebuilds the list,
        // after which a stored pointer would refer to a removed card.
        auto button = [this] {
            return dynamic_cast<cocos2d::ui::Layout*>(
                dialog->card("daily-adventure")->getChildByName("activity-claim-button"));
        };
        EXPECT_FALSE(button()->isTouchEnabled()) << "every card waits for the answer";
        if (answerFirst) {
            // The answer is in, and the frames of zero length give the dialog the chance to handle
            // it while the animation stands still. The status must not move yet.
            ASSERT_TRUE(idle());
            for (int i = 0; i < 3; ++i)
                harness.step(0.f);
            EXPECT_EQ(entry("daily-alchemy")->status, QuestDialog::kReady) << "held until the animation ends";
            harness.advance(seconds + 0.1f);
        } else {
            ASSERT_TRUE(server().admin().waitForHeld("quests.claim", 1, std::chrono::seconds(10)));
            harness.advance(seconds + 0.1f);
            EXPECT_TRUE(dialog->replyPending());
            EXPECT_EQ(entry("daily-alchemy")->status, QuestDialog::kReady) << "held until the answer";
            // The fault goes first, so that a later claim is not held as well; then the waiting
            // answer is let through.
            server().admin().clearFaults();
            server().admin().releaseHeld();
            ASSERT_TRUE(pump([&] { return !dialog->replyPending(); }));
        }
        EXPECT_FALSE(dialog->replyPending());
        EXPECT_EQ(dialog->getChildByName(QuestDialog::kWaitingName), nullptr);
        // The claimed quest stays among the entries and loses only its card.
        EXPECT_EQ(entry("daily-alchemy")->status, QuestDialog::kClaimed);
        EXPECT_EQ(dialog->card("daily-alchemy"), nullptr);
        EXPECT_TRUE(button()->isTouchEnabled());
        dialog->dismiss();
        harness.advance(0.3f);
        ASSERT_TRUE(idle());
    }
}

TEST_F(QuestDialogTest, ADismissedDialogDropsTheAnswerAndAsksAgainWhenPresented)
{
    openReady();
    server::GatewayFault hold;
    hold.hold = true;
    server().admin().setGatewayFault("quests.claim", hold);
    dialog->activateQuest("daily-alchemy");
    // The claim has to be at the server before the dialog closes, since the end of the test relies
    // on the server having carried it out.
    ASSERT_TRUE(server().admin().waitForHeld("quests.claim", 1, std::chrono::seconds(10)));
    dialog->dismiss();
    // Waiting ends at once with dismiss(), while the "closed" callback comes after the close
    // animation.
    EXPECT_FALSE(dialog->replyPending());
    EXPECT_EQ(dialog->getChildByName(QuestDialog::kWaitingName), nullptr);
    harness.advance(0.3f);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});
    server().admin().clearFaults();
    server().admin().releaseHeld();
    ASSERT_TRUE(idle());
    // A few frames after the request has finished, so that a late answer would have had its chance
    // to change the entry.
    for (int i = 0; i < 3; ++i)
        harness.step(0.f);
    EXPECT_EQ(entry("daily-alchemy")->status, QuestDialog::kReady) << "the late answer is lost";

    // Counted after the late answer, so the increases below can only come from the second
    // present().
    const size_t asked = transport->count("quests.state");
    const int applied = states;
    dialog->present([] {});
    EXPECT_EQ(transport->count("quests.state"), asked + 1);
    ASSERT_TRUE(pump([&] { return !dialog->replyPending(); }));
    EXPECT_EQ(states, applied + 1);
    EXPECT_EQ(entry("daily-alchemy")->status, QuestDialog::kClaimed) << "the server kept the claim";
}

TEST_F(QuestDialogTest, ANewPlayersDayRefusesTheClaimAndFetchesTheNewDay)
{
    openReady();
    const std::string before = dialog->businessDate();
    // On to the first hour of the next players' day.
    int64_t hours = 1;
    // Steps forward by whole hours until the business date changes: with two and a half hours left
    // in the day, hours ends at 3. The limit of 48 ends the loop even if the date never changed.
    while (server::ServerClock::businessDate(server().admin().clockMs() + hours * 3600000) == before && hours < 48)
        ++hours;
    // Only the server's clock moves. The dialog still holds yesterday's state and sends its claim
    // in good faith.
    server().admin().advanceClock(hours * 3600000);
    const size_t asked = transport->count("quests.state");
    dialog->activateQuest("daily-alchemy");
    // Read right after the claim, because the overlay is gone once the animation has ended.
    const float seconds = waitingSeconds();
    ASSERT_TRUE(idle());
    // The refusal has already arrived here, but like a success it is not acted on before the
    // animation ends.
    EXPECT_EQ(transport->count("quests.state"), asked);
    harness.advance(seconds + 0.1f);
    EXPECT_EQ(transport->count("quests.state"), asked + 1) << "the refusal asks for the new day";
    EXPECT_FALSE(toastText().empty());
    // Waits for the date as well, because no reply being pending does not by itself show that the
    // new day was applied.
    ASSERT_TRUE(pump([&] { return !dialog->replyPending() && dialog->businessDate() != before; }));
    EXPECT_EQ(transport->count("quests.claim"), 1u) << "the claim is not repeated";
    EXPECT_EQ(entry("daily-alchemy")->status, QuestDialog::kWaiting) << "the new day starts again";
}

TEST_F(QuestDialogTest, AWaitingQuestClosesTheDialogAndThenLeadsToItsFeature)
{
    openReady();
    const QuestEntry* adventure = entry("daily-adventure");
    ASSERT_NE(adventure, nullptr);
    ASSERT_EQ(adventure->status, QuestDialog::kWaiting);
    // Built before the quest is activated, so the later comparison does not depend on the entry
    // still being there.
    const std::string expected = "continue " + adventure->action + " " + adventure->actionParams;
    EXPECT_NE(adventure->actionParams.find("normal"), std::string::npos);
    dialog->activateQuest("daily-adventure");
    EXPECT_TRUE(dialog->isClosing());
    EXPECT_TRUE(calls.empty()) << "nothing before the close animation ends";
    harness.advance(0.3f);
    // The order matters: the feature is opened after the owner has been told that the dialog
    // closed.
    EXPECT_EQ(calls, (std::vector<std::string>{"closed", expected}));
    EXPECT_FALSE(dialog->isVisible());

    // Presented again, a plain close continues nothing.
    calls.clear();
    // The second round checks that the jump remembered from the first is not repeated, and that
    // two calls to dismiss() report one close.
    dialog->present([this] { calls.push_back("closed"); });
    ASSERT_TRUE(pump([&] { return !dialog->replyPending(); }));
    dialog->dismiss();
    dialog->dismiss();
    harness.advance(0.3f);
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});
}

TEST_F(QuestDialogTest, AnotherAccountDropsTheAnswerAndTheList)
{
    int64_t accountId = 0;
    openReady(&accountId);
    server::GatewayFault hold;
    hold.hold = true;
    // Set after openReady(), whose own state request has to be answered. Closing and presenting
    // again sends the second one, which is held.
    server().admin().setGatewayFault("quests.state", hold);
    dialog->dismiss();
    harness.advance(0.3f);
    dialog->present([] {});
    ASSERT_TRUE(server().admin().waitForHeld("quests.state", 1, std::chrono::seconds(10)));
    // Any other id will do. The change must empty the dialog at once, without waiting for the old
    // account's request to end.
    dialog->setAccountId(accountId + 1000);
    EXPECT_FALSE(dialog->replyPending());
    EXPECT_TRUE(dialog->entries().empty());
    EXPECT_TRUE(dialog->businessDate().empty());
    EXPECT_NE(dialog->list()->getInnerContainer()->getChildByName("quest-empty"), nullptr);
    server().admin().clearFaults();
    server().admin().releaseHeld();
    ASSERT_TRUE(idle());
    for (int i = 0; i < 3; ++i)
        harness.step(0.f);
    EXPECT_TRUE(dialog->entries().empty()) << "the old account's answer is lost";
}

} // namespace
} // namespace qarn::quest

namespace qarn::quest {
namespace {

TEST_F(QuestDialogTest, TabsSwitchOnATapAndPresentingComesBackToTheDailyTab)
{
    dialog->present([] {});
    harness.advance(0.3f);
    dialog->applyState(stateOf({{"d1", "daily", "waiting", "Alchemy"}, {"o1", "once", "waiting"}}));
    // Taps the middle of a tab in world coordinates, so that the touch goes through the menu as a
    // player's would.
    auto tap = [this](int tab) {
        cocos2d::Node* item = dialog->tabItem(tab);
        const cocos2d::Size size = item->getContentSize();
        harness.tap(item->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    };
    const size_t before = clicks();
    tap(0);
    // The click count shows whether a tap was taken, which the current tab alone would not reveal
    // here.
    EXPECT_EQ(clicks(), before) << "the current tab does nothing";
    tap(1);
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(dialog->currentTab(), kOnceTab);
    EXPECT_EQ(visibleKeys(), std::vector<std::string>{"o1"});

    dialog->dismiss();
    harness.advance(0.3f);
    dialog->present([] {});
    // Checked without running a frame: present() itself returns to the daily tab and shows the
    // entries kept from before.
    EXPECT_EQ(dialog->currentTab(), kDailyTab);
    EXPECT_EQ(visibleKeys(), std::vector<std::string>{"d1"}) << "the entries survive the close";
    dialog->dismiss();
    harness.advance(0.3f);
}

} // namespace
} // namespace qarn::quest

namespace qarn::quest {
namespace {

TEST_F(QuestDialogTest, AQuestThatLeadsSomewhereWithoutRewardsStillLeadsThere)
{
    dialog->setContinueCallback([this](const std::string& action, const std::string&) { calls.push_back(action); });
    dialog->present([] {});
    harness.advance(0.3f);
    // The last argument is the number of rewards. A ready quest without any has a dead button, but
    // here the button leads to a feature, so it has to work all the same.
    dialog->applyState(stateOf({{"go", "daily", "waiting", "TrialTower", 0}}));
    cocos2d::Node* button = dialog->card("go")->getChildByName("activity-claim-button");
    const cocos2d::Size size = button->getContentSize();
    harness.tap(button->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    EXPECT_TRUE(dialog->isClosing());
    harness.advance(0.3f);
    EXPECT_EQ(calls, std::vector<std::string>{"TrialTower"});
}

} // namespace
} // namespace qarn::quest

namespace qarn::quest {
namespace {

TEST_F(QuestDialogTest, MissingPicturesLeaveTheirElementsOutAndNothingElse)
{
    std::vector<std::string> asked;
    // This loader finds no picture and notes each path it was asked for. It refers to the local
    // list, so the dialog is removed before the test returns.
    QuestDialog* bare = QuestDialog::create([&asked](const std::string& path) -> cocos2d::Sprite* {
        asked.push_back(path);
        return nullptr;
    });
    ASSERT_NE(bare, nullptr);
    scene->addChild(bare, 118);
    EXPECT_EQ(bare->tabItem(0), nullptr);
    EXPECT_EQ(bare->panel()->getChildByName("quest-background"), nullptr);
    bare->present([] {});
    harness.advance(0.3f);
    bare->applyState(stateOf({{"d1", "daily", "ready"}, {"d2", "daily", "waiting", "Alchemy"}}));
    ASSERT_NE(bare->card("d1"), nullptr);
    EXPECT_EQ(bare->card("d1")->getChildByName("activity-claim-status"), nullptr);
    // Switching there and back has to work without the tab items, which were not built for lack of
    // pictures.
    bare->switchTab(kOnceTab);
    bare->switchTab(kDailyTab);
    EXPECT_NE(std::find(asked.begin(), asked.end(), "/assets/imgs/img8001.bin"), asked.end());
    bare->activateQuest("d2");
    harness.advance(0.3f);
    EXPECT_FALSE(bare->isVisible());
    bare->removeFromParent();
}

} // namespace
} // namespace qarn::quest

#include "animation/PetHandbook.h"
#include "ui/BaseDialog.h"
#include "ui/ItemInfoDialog.h"
#include "ui/PopupPresenters.h"

namespace qarn::quest {
namespace {

// A tap on a card's reward slot explains the reward: the pet preview for a pet, the item
// information for anything else, over the quest dialog.
class QuestRewardInfo : public QuestDialogTest {
protected:
    void SetUp() override
    {
        QuestDialogTest::SetUp();
        // The presenters are shared beyond this fixture, so the whole set is kept and put back in
        // TearDown.
        saved = ui::popupPresenters();
        // Records which pet was asked for and returns null, so no preview opens over the quest
        // dialog and the next tap reaches the card.
        ui::popupPresenters().petHandbookPreview = [this](const pet::PetHandbookEntry& entry,
                                                          const network::CharacterProfile&) -> ui::BaseDialog* {
            previewed.push_back(entry.templateId);
            return nullptr;
        };
    }
    void TearDown() override
    {
        // Without this the callback would outlive the fixture whose members it writes to.
        ui::popupPresenters() = saved;
        QuestDialogTest::TearDown();
    }

    // Taps the middle of one reward's area; index is the reward's position in the quest, from 0. A
    // failed assertion here leaves only this helper, and the test goes on.
    void tapReward(const std::string& key, int index)
    {
        cocos2d::Node* content = dialog->card(key)->getChildByName("activity-reward-strip")->getChildByName(
            "activity-reward-content");
        ASSERT_NE(content, nullptr);
        cocos2d::Node* area = content->getChildByName("activity-reward-info-" + std::to_string(index));
        ASSERT_NE(area, nullptr);
        const cocos2d::Size size = area->getContentSize();
        harness.tap(area->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    }

    ui::PopupPresenters saved;
    std::vector<int32_t> previewed;
};

TEST_F(QuestRewardInfo, ARewardTapExplainsThatReward)
{
    ASSERT_FALSE(pet::allHandbookPets().empty());
    // Taken from the handbook itself, so the pet is known whatever the content holds.
    const int32_t petTemplate = pet::allHandbookPets().front().templateId;
    // The spec asks for no rewards, because the two built below replace the list.
    network::QuestState state = stateOf({{"d1", "daily", "ready", "", 0}});
    network::QuestReward item;
    item.rewardType = "Item";
    item.name = "Thẻ biến thân";
    item.templateId = 1054;
    item.iconPath = "/assets/imgs/img1504.bin";
    item.quantity = 1;
    network::QuestReward pet;
    pet.rewardType = "Pet";
    pet.name = "Tinh linh";
    pet.templateId = petTemplate;
    pet.iconPath = "/assets/icons/" + std::to_string(petTemplate) + ".bin";
    pet.quantity = 1;
    state.quests[0].rewards = {item, pet};

    dialog->present([] {});
    harness.advance(0.3f);
    dialog->applyState(state);
    ASSERT_NE(dialog->card("d1"), nullptr);

    // The pet goes first: the check that no item information is open would mean nothing after the
    // item had been tapped.
    tapReward("d1", 1);
    EXPECT_EQ(previewed, std::vector<int32_t>{petTemplate});
    EXPECT_EQ(dialog->getChildByName(ui::ItemInfoDialog::kNodeName), nullptr);

    tapReward("d1", 0);
    auto* info = dynamic_cast<ui::ItemInfoDialog*>(dialog->getChildByName(ui::ItemInfoDialog::kNodeName));
    ASSERT_NE(info, nullptr) << "the item's information opens over the quest dialog";
    EXPECT_EQ(info->data().templateId, 1054);
    // Still one preview, so the tap on the item did not also go to the pet.
    EXPECT_EQ(previewed.size(), 1u);
    info->removeFromParent();
    dialog->dismiss();
    harness.advance(0.3f);
}

} // namespace
} // namespace qarn::quest
