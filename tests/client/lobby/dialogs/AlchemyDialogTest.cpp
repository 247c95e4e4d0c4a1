// The alchemy dialog against the stand-in: the state comes before any craft, the craft button's
// rules, the failure texts and the refresh timer's life.
#include "QuestAlchemyFixture.h"

#include "2d/CCMenuItem.h"
#include "localization/LocalizedText.h"
#include "lobby/dialogs/AlchemyDialog.h"

namespace qarn::alchemy {
namespace {

// The fixture holds the dialog by a reference of its own, taken in open, so tests can still
// question it after dismiss has removed it from the scene. `closed` and `changed` count the two
// callbacks given to create. A test that opens a second dialog must release the first one before
// that, because open overwrites the pointer.
class AlchemyDialogTest : public dialogtest::QuestAlchemyTest {
protected:
    void TearDown() override
    {
        // A dialog that the test has already closed has no parent and is only released. Both steps
        // run before the base class's teardown, while the scene and session the dialog was opened
        // with are still there.
        if (dialog && dialog->getParent())
            dialog->dismiss();
        if (dialog)
            dialog->release();
        dialog = nullptr;
        QuestAlchemyTest::TearDown();
    }

    // Opens the dialog on the scene for the logged-in account and lets its first answer arrive.
    void open(bool settle = true)
    {
        dialog = AlchemyDialog::create(
            api().session().accountId, [this] { ++closed; }, [this] { ++changed; });
        ASSERT_NE(dialog, nullptr);
        dialog->retain();
        scene->addChild(dialog, 118);
        // Opening the dialog sets off a state request by itself. Settling waits until that has
        // been answered, whether with a state or with an error.
        if (settle) {
            ASSERT_TRUE(pump([&] { return !dialog->isBusy(); }));
        }
    }

    void tapCraft()
    {
        // Taps the button's centre through the harness rather than calling the dialog, so a
        // disabled button gets the chance to ignore the touch.
        cocos2d::MenuItemSprite* button = dialog->craftButton();
        const cocos2d::Size size = button->getContentSize();
        harness.tap(button->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    }

    // Only these four numbers vary. The daily limit of 5 and the base coin of 6000 are fixed and
    // show up in the dialog's texts, as in "3/5" and "6000", so rows keep used + remaining at 5.
    static std::string stateBody(int used, int remaining, int64_t diamonds, int cost)
    {
        return "{\"businessDate\":\"2026-12-16\",\"used\":" + std::to_string(used) +
            ",\"dailyLimit\":5,\"remaining\":" + std::to_string(remaining) +
            ",\"diamondCost\":" + std::to_string(cost) +
            ",\"multiplier\":1,\"baseCoin\":6000,\"diamonds\":" + std::to_string(diamonds) + ",\"awardedCoin\":0}";
    }

    AlchemyDialog* dialog = nullptr;
    int closed = 0;
    int changed = 0;
};

TEST_F(AlchemyDialogTest, TheStateArrivesBeforeAnyCraftAndAFailedFirstAnswerRetriesTheState)
{
    enter();
    server::GatewayFault down;
    down.status = 503;
    down.code = "MAINTENANCE";
    down.times = 1;
    server().admin().setGatewayFault("alchemy.state", down);
    open();
    EXPECT_EQ(transport->count("alchemy.state"), 1u);
    EXPECT_FALSE(dialog->isLoaded());
    EXPECT_EQ(dialog->infoLabel()->getString(), localization::localVi[localization::vi::kAlchemyReload]);
    EXPECT_TRUE(dialog->craftButton()->isEnabled()) << "the button asks for the state again";
    EXPECT_EQ(dialog->craftButton()->getOpacity(), 255);

    const size_t clicksBefore = clicks();
    // While no state is loaded, the same button fetches the state instead of crafting, so no craft
    // goes out on unknown numbers.
    tapCraft();
    ASSERT_TRUE(pump([&] { return !dialog->isBusy(); }));
    EXPECT_EQ(transport->count("alchemy.state"), 2u);
    EXPECT_EQ(transport->count("alchemy.craft"), 0u);
    EXPECT_EQ(clicks(), clicksBefore) << "a state request plays no click";
    EXPECT_TRUE(dialog->isLoaded());
    EXPECT_EQ(dialog->costLabel()->getString(), "20");
    EXPECT_EQ(dialog->infoLabel()->getString(), "Số lần còn lại: 5/5");
}

TEST_F(AlchemyDialogTest, TheCraftButtonFollowsUsesAndDiamonds)
{
    struct Row {
        const char* name;
        int used, remaining;
        int64_t diamonds;
        int cost;
        bool enabled;
    } rows[] = {
        {"uses and diamonds left", 2, 3, 100, 20, true},
        {"exactly the cost", 0, 5, 20, 20, true},
        {"no use left", 5, 0, 500, 20, false},
        {"fewer diamonds than the cost", 1, 4, 19, 20, false},
    };
    enter();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The fault serves as a canned reply here: status 200 with a body makes it a success
        // carrying this row's numbers.
        server::GatewayFault answer;
        answer.status = 200;
        answer.body = stateBody(row.used, row.remaining, row.diamonds, row.cost);
        server().admin().setGatewayFault("alchemy.state", answer);
        open();
        EXPECT_EQ(dialog->craftButton()->isEnabled(), row.enabled);
        EXPECT_EQ(dialog->craftButton()->getOpacity(), row.enabled ? 255 : 135);
        EXPECT_EQ(dialog->infoLabel()->getString(), "Số lần còn lại: " + std::to_string(row.remaining) + "/5");
        EXPECT_EQ(dialog->goldLabel()->getString(), "6000");
        const size_t crafts = transport->count("alchemy.craft");
        // This call bypasses the button, so a disabled row also proves that the dialog checks the
        // rules itself. In an enabled row it sends the craft, and the tap right after finds the
        // dialog busy, so the count grows by 1 and not 2.
        dialog->request(true);
        tapCraft();
        EXPECT_EQ(transport->count("alchemy.craft"), crafts + (row.enabled ? 1u : 0u));
        EXPECT_TRUE(idle());
        dialog->dismiss();
        dialog->release();
        dialog = nullptr;
        server().admin().clearFaults();
    }
}

TEST_F(AlchemyDialogTest, ACraftShowsTheGoldWonAndCountsDown)
{
    const network::CharacterProfile profile = enter();
    open();
    const size_t before = clicks();
    tapCraft();
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_FALSE(dialog->craftButton()->isEnabled()) << "one request at a time";
    ASSERT_TRUE(pump([&] { return !dialog->isBusy(); }));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(dialog->state().used, 1);
    EXPECT_EQ(dialog->infoLabel()->getString(), "Số lần còn lại: 4/5");
    ASSERT_GT(dialog->state().awardedCoin, 0);
    EXPECT_TRUE(dialog->awardLabel()->isVisible());
    EXPECT_EQ(dialog->awardLabel()->getString(), "Vàng +" + std::to_string(dialog->state().awardedCoin));
    EXPECT_EQ(api().session().profile.diamonds, profile.diamonds - 20);
    harness.advance(2.0f);
    EXPECT_FALSE(dialog->awardLabel()->isVisible()) << "the floating text goes away";
}

TEST_F(AlchemyDialogTest, RefusalsShowTheirTextsAndFetchTheStateAgain)
{
    struct Row {
        const char* code;
        const char* text;
    } rows[] = {
        {"ALCHEMY_DAILY_LIMIT", "Đã hết lượt luyện kim hôm nay."},
        {"ALCHEMY_STATE_CHANGED", "Lượt luyện kim đã thay đổi. Đang cập nhật lại."},
        {"SOMETHING_ELSE", nullptr},
    };
    enter();
    open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        server::GatewayFault refusal;
        refusal.status = 409;
        refusal.code = row.code;
        refusal.times = 1;
        server().admin().setGatewayFault("alchemy.craft", refusal);
        const size_t states = transport->count("alchemy.state");
        tapCraft();
        // Not being busy doesn't show on its own that the state was fetched again, so the wait
        // also asks for one more state request than before the tap.
        ASSERT_TRUE(pump([&] { return !dialog->isBusy() && transport->count("alchemy.state") == states + 1; }));
        ASSERT_TRUE(pump([&] { return !dialog->isBusy(); }));
        // For a code without a text in the table, the toast must match the error's own display
        // text, so an error is built with the same code and status as the refusal.
        network::ApiError error = network::ApiError::withCode(row.code);
        error.httpStatus = 409;
        EXPECT_EQ(toastText(), row.text ? std::string(row.text) : error.displayMessage());
        EXPECT_EQ(changed, 0);
        EXPECT_TRUE(dialog->craftButton()->isEnabled());
    }
}

TEST_F(AlchemyDialogTest, TheRefreshRunsEveryThirtySecondsOnlyWhileOpenAndIdle)
{
    enter();
    open();
    EXPECT_EQ(transport->count("alchemy.state"), 1u);
    // Half a second past the period, so exactly one refresh falls due.
    harness.advance(30.5f);
    ASSERT_TRUE(idle());
    EXPECT_EQ(transport->count("alchemy.state"), 2u);

    // A refresh that falls due while a craft is in flight sends nothing.
    server::GatewayFault hold;
    hold.hold = true;
    server().admin().setGatewayFault("alchemy.craft", hold);
    tapCraft();
    // Makes sure the craft has reached the server and is held there before the clock moves;
    // otherwise the next check could depend on timing.
    ASSERT_TRUE(server().admin().waitForHeld("alchemy.craft", 1, std::chrono::seconds(10)));
    harness.advance(30.5f);
    EXPECT_EQ(transport->count("alchemy.state"), 2u);

    // Closed with the craft in flight: its success still reaches the owner, and no refresh follows.
    dialog->dismiss();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    server().admin().clearFaults();
    // The waiting craft has to be let go here, or the dialog would stay busy and the wait below
    // would fail.
    server().admin().releaseHeld();
    ASSERT_TRUE(pump([&] { return !dialog->isBusy(); }));
    ASSERT_TRUE(idle());
    // Three refresh periods long, so a timer left running would show in the count.
    harness.advance(90.f);
    EXPECT_EQ(transport->count("alchemy.state"), 2u);
    // The scene's reference went with dismiss and the request's with its answer, which leaves the
    // one taken in open.
    EXPECT_EQ(dialog->getReferenceCount(), 1u) << "the request let the dialog go";
    dialog->dismiss();
    EXPECT_EQ(closed, 1) << "closing reports once";
}

TEST_F(AlchemyDialogTest, TheBackKeyClosesItOnce)
{
    enter();
    open();
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(dialog->isClosing());
    // The fixture's reference keeps the closed dialog alive, so a late call like this is possible
    // and must be ignored.
    dialog->request(false);
    EXPECT_FALSE(dialog->isBusy()) << "a closed dialog sends nothing";
}

TEST_F(AlchemyDialogTest, FailureTextsByCode)
{
    struct Row {
        const char* code;
        const char* message;
        std::string expected;
    } rows[] = {
        {"ALCHEMY_DAILY_LIMIT", "server words", "Đã hết lượt luyện kim hôm nay."},
        {"ALCHEMY_STATE_CHANGED", "", "Lượt luyện kim đã thay đổi. Đang cập nhật lại."},
        {"OTHER", "Máy chủ bận.", "Máy chủ bận."},
    };
    for (const Row& row : rows) {
        network::ApiError error = network::ApiError::withCode(row.code);
        error.message = row.message;
        // The two alchemy codes take fixed texts even when the server sends words of its own, as
        // the first row does; the other code shows the server's message. failureText is called on
        // the class, so no dialog or login is needed.
        EXPECT_EQ(AlchemyDialog::failureText(error), row.expected) << row.code;
    }
}

} // namespace
} // namespace qarn::alchemy
