// The hub drawn offscreen from the development content, compared at half size with references
// that were checked by eye.
#include "ActivityFixture.h"
#include "features/activity/SevenDayEventDialog.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/GameNotification.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"

namespace activitytest {
namespace {

class ActivityScreenshot : public ActivityTest {
protected:
    void TearDown() override
    {
        server().admin().resetClock();
        ActivityTest::TearDown();
    }
    void expectMatches(const std::string& name, const std::vector<rendertest::LegibilityExcuse>& excuses = {})
    {
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        harness.step(0.0f);
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/activity/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true, {}, excuses);
    }
};

// Lunch claimed at noon, dinner waiting, the first day's rewards claimable; then at 14:00 of the
// next day lunch past its window.
TEST_F(ActivityScreenshot, GiftsTab)
{
    server().admin().setClock((1770692400LL + 2 * 3600) * 1000, true);
    openOnGifts();
    makeHub(enterWithCharacter());
    presentHub();
    for (const auto& a : hub->activityState().activities)
        if (a.activityId == "lunch")
            hub->claimActivity(a);
    ASSERT_TRUE(settle());
    advance(3.f);
    ASSERT_NE(hub->activityList(), nullptr);
    hub->activityList()->jumpToBottom(); // the claimed cards close the list
    expectMatches("activity-gifts-claimed");

    server().admin().setClock((1770692400LL + 28 * 3600) * 1000, true);
    advance(15.1f);
    ASSERT_TRUE(settle());
    advance(0.5f);
    expectMatches("activity-gifts-expired");
}

// The daily sub-tab with a claimable recharge and a spend, its badge on the tab and the sub-tab.
TEST_F(ActivityScreenshot, EventGiftsDaily)
{
    server().admin().setClock((1770692400LL + 2 * 3600) * 1000, true);
    transport->shape = [](rapidjson::Value& state, auto& a) {
        hideSevenDayLogin(state);
        for (const char* kind : {"recharge_daily", "spend_daily"}) {
            rapidjson::Value v(rapidjson::kObjectType);
            rapidjson::Value rewards(rapidjson::kArrayType);
            rapidjson::Value reward(rapidjson::kObjectType);
            reward.AddMember("rewardType", "Diamond", a).AddMember("quantity", 20, a);
            rewards.PushBack(reward, a);
            const std::string id = std::string("recharge:") + kind;
            v.AddMember("activityId", rapidjson::Value(id.c_str(), a), a)
                .AddMember("kind", rapidjson::StringRef(kind), a)
                .AddMember("name", rapidjson::Value(id.c_str(), a), a)
                .AddMember("description", "Nạp hoặc tiêu 100 kim cương trong ngày.", a)
                .AddMember("requiredSeconds", 100, a)
                .AddMember("progressSeconds", 100, a)
                .AddMember("canClaim", true, a)
                .AddMember("rewards", rewards, a);
            state["activities"].PushBack(v, a);
        }
    };
    makeHub(enterWithCharacter());
    presentHub();
    hub->switchTab(qarn::activity::ActivityTab::EventGifts);
    advance(0.5f);
    expectMatches("activity-event-gifts-daily");
}

// The gift code dialog with the field focused and a code typed, then waiting for the server.
TEST_F(ActivityScreenshot, GiftCodeDialog)
{
    server().admin().setClock((1770692400LL + 2 * 3600) * 1000, true);
    openOnGifts();
    makeHub(enterWithCharacter());
    presentHub();
    hub->openGiftCodeDialog();
    advance(0.3f);
    ASSERT_NE(hub->giftCodeField(), nullptr);
    cocos2d::Node* field = hub->giftCodeField();
    harness.tap(field->convertToWorldSpace(cocos2d::Vec2(field->getContentSize() / 2)));
    harness.step();
    harness.insertText("tanthu2026");
    advance(0.2f);
    expectMatches("activity-gift-code-focused");

    transport->holdAddress = "giftcode.redeem";
    transport->hold = true;
    hub->submitGiftCode();
    ASSERT_TRUE(settleHeld());
    advance(0.5f);
    expectMatches("activity-gift-code-waiting");
}

// The collection event from the stand-in's data set.
TEST_F(ActivityScreenshot, CollectionEventTab)
{
    server().admin().setClock((1770692400LL + 2 * 3600) * 1000, true);
    openOnGifts();
    makeHub(enterWithCharacter());
    presentHub();
    hub->switchTab(qarn::activity::ActivityTab::CollectionEvent);
    advance(0.5f);
    ASSERT_EQ(hub->collectionEventCards().size(), 2u);
    expectMatches("activity-collection-event");
}

// The check-in tab with today and day 1 claimed, then the third day's milestone over it.
TEST_F(ActivityScreenshot, CheckInTab)
{
    server().admin().setClock((1770692400LL + 2 * 3600) * 1000, true);
    openOnGifts();
    makeHub(enterWithCharacter());
    presentHub();
    hub->switchTab(qarn::activity::ActivityTab::CheckIn);
    hub->checkInTodayTapped();
    ASSERT_TRUE(settle());
    hub->checkInMakeUp();
    auto* confirm = dynamic_cast<AssetUpdateDialog*>(hub->getChildByName("check-in-makeup-confirm"));
    ASSERT_NE(confirm, nullptr);
    confirm->onAction(nullptr);
    ASSERT_TRUE(settle());
    advance(3.f);
    // Claimed today, its button is disabled, and a disabled button is drawn grey at half opacity.
    expectMatches("activity-check-in",
                  {{"check-in-today-claimed-caption", rendertest::LegibilityKind::LowContrast,
                    "a disabled button is dimmed to colour (155, 155, 155) at opacity 135"}});

    const auto& milestones = hub->activityState().checkIn.milestones;
    ASSERT_FALSE(milestones.empty());
    hub->checkInMilestoneTapped(milestones.front(), true, 3);
    advance(0.5f);
    expectMatches("activity-check-in-milestone");
}

// The monthly card bought today with its daily reward to claim; the growth plan not yet bought.
TEST_F(ActivityScreenshot, MembershipTabs)
{
    server().admin().setClock((1770692400LL + 2 * 3600) * 1000, true);
    openOnGifts();
    makeHub(enterWithCharacter());
    presentHub();
    hub->switchTab(qarn::activity::ActivityTab::MonthlyCard);
    hub->showMembershipPurchaseConfirm(qarn::activity::ActivityTab::MonthlyCard,
                                       static_cast<int32_t>(hub->activityState().monthlyCard.price));
    auto* confirm = dynamic_cast<AssetUpdateDialog*>(hub->getChildByName("activity-membership-purchase-confirm"));
    ASSERT_NE(confirm, nullptr);
    confirm->onAction(nullptr);
    ASSERT_TRUE(settle());
    advance(3.f);
    ASSERT_TRUE(hub->activityState().monthlyCard.active);
    expectMatches("activity-monthly-card");

    hub->switchTab(qarn::activity::ActivityTab::GrowthPlan);
    advance(0.5f);
    expectMatches("activity-growth-plan");
}

// The seven-day event loaded on its first day with day 1 claimed, then with its time run out.
TEST_F(ActivityScreenshot, SevenDayEventDialog)
{
    server().admin().setClock((1770692400LL + 2 * 3600) * 1000, true);
    const auto profile = enterWithCharacter();
    int64_t now = 1000;
    auto* dialog = qarn::activity::SevenDayEventDialog::create(profile, client.get());
    ASSERT_NE(dialog, nullptr);
    dialog->setMonotonicClock([&now] { return now; });
    dialog->show(scene, 50);
    auto idle = [&] { return !client->requestQueue().inFlight() && !dialog->loadInFlight() && !dialog->claimInFlight(); };
    ASSERT_TRUE(pump(idle));
    dialog->claimDay(0);
    ASSERT_TRUE(pump(idle));
    dialog->removeChildByName("seven-day-event-rewards");
    advance(1.f);
    expectMatches("activity-seven-day-event-loaded");

    now += (dialog->event().remainingSeconds + 5) * 1000;
    advance(1.5f);
    ASSERT_TRUE(dialog->expired());
    expectMatches("activity-seven-day-event-expired");
    dialog->removeFromParent();
}

// The hub's seven-day login tab as the stand-in sends it.
TEST_F(ActivityScreenshot, SevenDayLoginTab)
{
    server().admin().setClock((1770692400LL + 2 * 3600) * 1000, true);
    makeHub(enterWithCharacter());
    presentHub();
    ASSERT_EQ(hub->activeTab(), qarn::activity::ActivityTab::SevenDay);
    advance(0.5f);
    expectMatches("activity-seven-day-login");
}

// The points wheel at rest, then after its first spin has landed on the second prize.
TEST_F(ActivityScreenshot, PointsWheelTab)
{
    server().admin().setClock((1770692400LL + 2 * 3600) * 1000, true);
    openOnGifts();
    makeHub(enterWithCharacter());
    presentHub();
    hub->switchTab(qarn::activity::ActivityTab::PointsWheel);
    advance(0.5f);
    expectMatches("activity-points-wheel-idle");

    hub->spinPointsWheel(-1);
    advance(5.f);
    ASSERT_FALSE(hub->wheelSpinning());
    expectMatches("activity-points-wheel-landed");
}

} // namespace
} // namespace activitytest
