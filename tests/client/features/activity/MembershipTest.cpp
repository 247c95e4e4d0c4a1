// The monthly card and growth plan tabs against the stand-in on 2026-02-10: purchases confirmed
// first (and refused before any request when the server says they cannot be made), claims, the
// request keys and ids kept or dropped by the answer, stale offers, and a success whose character
// did not arrive.
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "ActivityFixture.h"
#include "GameServer.h"
#include "ToastText.h"
#include "db/Database.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

namespace activitytest {
namespace {

using qarn::activity::ActivityTab;

// These strings must match the request addresses exactly: the tests use them to count and hold
// requests in the transport and to aim gateway faults.
constexpr const char* kCardBuy = "activities.monthly-card.purchase";
constexpr const char* kCardClaim = "activities.monthly-card.claim";
constexpr const char* kPlanBuy = "activities.growth-plan.purchase";
constexpr const char* kPlanClaim = "activities.growth-plan.claim";
constexpr const char* kConfirm = "activity-membership-purchase-confirm";

// Tests call open() first, which sets the character's row and shows the hub on a tab, then press
// buttons through item() or buy() and read the result from the hub, the store, the toast and the
// transport's record of requests.
class MembershipTest : public ActivityTest {
protected:
    void SetUp() override
    {
        ActivityTest::SetUp();
        server().admin().setClock(kNoon, true);
        // `change` is read on each call, not captured when the hook is set, so a test can assign
        // or clear it midway and the next state to pass through here follows it.
        transport->shape = [this](rapidjson::Value& state, auto& a) {
            hideSevenDayLogin(state);
            if (change)
                change(state, a);
        };
        profile = enterWithCharacter();
    }
    void TearDown() override
    {
        server().admin().resetClock();
        ActivityTest::TearDown();
    }
    // The character's row on the stand-in, then the hub on `tab`.
    void open(ActivityTab tab, int vip, int level, int64_t diamonds = 5000)
    {
        // The row is written before the refresh because the client still holds the profile from
        // SetUp; the hub is then built from the refreshed copy, so all three agree on VIP, level
        // and diamonds.
        server().server().database().write([&](qarn::server::db::Transaction& tx) {
            // The numbered placeholders bind by argument position: ?1 is the account id although
            // it stands last in the SQL.
            tx.exec("UPDATE characters SET vip_level = ?2, level = ?3, diamonds = ?4 WHERE account_id = ?1",
                    profile.accountId, vip, level, diamonds);
            return 0;
        });
        bool done = false;
        client->refreshCharacterProfile(profile.accountId, [&](bool ok, const auto& p, const auto&) {
            if (ok)
                profile = p;
            done = true;
        });
        // ASSERT_* returns from the helper it stands in and needs a void return type, so open()
        // and buy() cannot hand back a value.
        ASSERT_TRUE(pump([&] { return done; }));
        makeHub(profile);
        presentHub();
        hub->switchTab(tab);
        harness.step();
    }
    // Looks the item up afresh on each call. The tab is rebuilt when a request starts, so a
    // pointer kept from before a press may no longer be the button on show.
    cocos2d::MenuItem* item(const char* name) const
    {
        return findItem(hub->contentArea(), name);
    }
    // Depth first: a child is tested, then its whole subtree, before the next sibling. A node with
    // the right name that is not a MenuItem is passed over, and a null root gives nullptr.
    static cocos2d::MenuItem* findItem(cocos2d::Node* node, const std::string& name)
    {
        if (!node)
            return nullptr;
        for (cocos2d::Node* child : node->getChildren()) {
            if (auto* i = dynamic_cast<cocos2d::MenuItem*>(child); i && i->getName() == name)
                return i;
            if (auto* found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
    std::string labelText(const char* name) const
    {
        auto* l = dynamic_cast<cocos2d::Label*>(hub->contentArea()->getChildByName(name));
        return l ? l->getString() : std::string("<none>");
    }
    AssetUpdateDialog* confirm() const { return dynamic_cast<AssetUpdateDialog*>(hub->getChildByName(kConfirm)); }
    std::string toast() const { return qarn::test::toastText(scene); }
    // Needed between two steps that show the same text; otherwise the second check could pass on
    // the first step's toast.
    void clearToast() { scene->removeChildByName(qarn::ui::GameNotification::kNodeName); }
    void fault(const char* address, int status, bool drop = false)
    {
        qarn::server::GatewayFault f;
        f.status = status;
        f.dropConnection = drop;
        f.times = 1;
        server().admin().setGatewayFault(address, f);
    }
    // Takes a purchase from the press to its settled answer on whichever of the two tabs is
    // active. It requires the confirmation to open, so a purchase refused before that has to be
    // pressed by hand, as in RefusedOrClosedPurchasesSendNothing.
    void buy()
    {
        ASSERT_NE(item(hub->activeTab() == ActivityTab::MonthlyCard ? "monthly-card-buy" : "growth-plan-buy"), nullptr);
        item(hub->activeTab() == ActivityTab::MonthlyCard ? "monthly-card-buy" : "growth-plan-buy")->activate();
        ASSERT_NE(confirm(), nullptr);
        confirm()->onAction(nullptr);
        ASSERT_TRUE(settle());
        harness.step();
    }
    // Reads the shared store, not the hub's own copy of the profile; a purchase has to update
    // both.
    int64_t diamonds() const { return qarn::store::PlayerDataStore::instance().profile().diamonds; }

    qarn::network::CharacterProfile profile;
    std::function<void(rapidjson::Value&, rapidjson::Document::AllocatorType&)> change;
};

// Buying the card sends the offer the player saw, with the price taken; its daily reward then claims.
TEST_F(MembershipTest, BuyAndClaimTheMonthlyCard)
{
    // VIP 0 and level 1 are enough for the card; the same character is refused the growth plan in
    // the next test.
    open(ActivityTab::MonthlyCard, 0, 1);
    EXPECT_EQ(labelText("monthly-card-remaining-days"), "Số ngày còn: --/--");
    ASSERT_NE(item("monthly-card-claim"), nullptr);
    EXPECT_FALSE(item("monthly-card-claim")->isEnabled());
    // A copy, because the purchase replaces the hub's state and the checks below need the revision
    // and price that were on show before it.
    const auto shown = hub->activityState().monthlyCard;
    item("monthly-card-buy")->activate();
    ASSERT_NE(confirm(), nullptr);
    EXPECT_EQ(transport->count(kCardBuy), 0u);

    const int64_t before = diamonds();
    // Holding starts before the confirmation is accepted, so the answer cannot arrive before the
    // in-flight state has been looked at.
    transport->holdAddress = kCardBuy;
    transport->hold = true;
    confirm()->onAction(nullptr);
    ASSERT_TRUE(settleHeld());
    EXPECT_EQ(confirm(), nullptr);
    EXPECT_FALSE(item("monthly-card-buy")->isEnabled()) << "rebuilt disabled while in flight";
    const auto sent = transport->payloads(kCardBuy);
    ASSERT_EQ(sent.size(), 1u);
    const auto& p = sent[0]["payload"].IsObject() ? sent[0]["payload"] : sent[0];
    EXPECT_EQ(p["configurationToken"].GetString(), shown.configurationToken);
    EXPECT_EQ(p["expectedRevision"].GetInt64(), shown.revision);
    EXPECT_EQ(p["businessDate"].GetString(), std::string("2026-02-10"));
    EXPECT_EQ(p["milestoneKey"].GetString(), std::string());
    // Holding ends before the release, so a later request to this address goes straight through.
    transport->hold = false;
    transport->releaseHeld();
    ASSERT_TRUE(settle());
    harness.step();
    EXPECT_EQ(toast(), "Thao tác thành công.");
    EXPECT_EQ(diamonds(), before - shown.price);
    EXPECT_EQ(hub->profile().diamonds, before - shown.price);
    EXPECT_EQ(labelText("monthly-card-remaining-days"), "Số ngày còn: 30/30");
    ASSERT_TRUE(item("monthly-card-claim")->isEnabled());

    clearToast();
    item("monthly-card-claim")->activate();
    ASSERT_TRUE(settle());
    harness.step();
    EXPECT_EQ(toast(), "Thao tác thành công.");
    // The reward adds 100 to the balance left by the purchase: 5000 - price + 100.
    EXPECT_EQ(diamonds(), before - shown.price + 100);
    EXPECT_TRUE(hub->activityState().monthlyCard.rewards.front().claimed);
    EXPECT_FALSE(item("monthly-card-claim")->isEnabled());
    EXPECT_TRUE(hub->claimRequestIds().empty()) << "successes drop their ids";
}

// A purchase the server says cannot be made is refused with its status text, before any request;
// the back key and the cancel button close the confirmation without sending.
TEST_F(MembershipTest, RefusedOrClosedPurchasesSendNothing)
{
    open(ActivityTab::GrowthPlan, 0, 1);
    // Guards the setup: the refusal below must come from the server's canPurchase flag being
    // false.
    ASSERT_FALSE(hub->activityState().growthPlan.canPurchase);
    item("growth-plan-buy")->activate();
    EXPECT_EQ(confirm(), nullptr);
    EXPECT_EQ(toast(), "Cần VIP2 trở lên và cấp thấp hơn 50 để mua Kế hoạch trưởng thành.");

    hub->switchTab(ActivityTab::MonthlyCard);
    item("monthly-card-buy")->activate();
    ASSERT_NE(confirm(), nullptr);
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    harness.step();
    EXPECT_EQ(confirm(), nullptr);
    item("monthly-card-buy")->activate();
    ASSERT_NE(confirm(), nullptr);
    confirm()->onCancel(nullptr);
    EXPECT_EQ(confirm(), nullptr);
    // Settling first gives a request sent by mistake the time to be recorded before the counts are
    // read.
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->count(kCardBuy) + transport->count(kPlanBuy), 0u);
}

// Each change has its key; a failure that may still be applied keeps its id for the same retry, a
// settled one drops it, and the server's refusals reach the player.
TEST_F(MembershipTest, RequestIdsByAnswer)
{
    // VIP 2 and level 12 serve the second half of this test: they allow the growth plan, and they
    // reach its level 10 row but not the level 20 one.
    open(ActivityTab::MonthlyCard, 2, 12);
    const std::string date = hub->activityState().businessDate;
    // The parts are the tab's number, the action, the offer's revision and the business date; at
    // revision 3 the key would be "2:buy:3:2026-02-10". It is built once, so it fits every case
    // only while the failed purchases leave the revision alone.
    const std::string buyKey = "2:buy:" + std::to_string(hub->activityState().monthlyCard.revision) + ":" + date;
    std::string lastId;
    // The order of the cases matters, since lastId carries over: a case after a kept one must send
    // the same id again, while the first case and one after a dropped id have nothing to compare
    // with.
    for (const auto& c : kRetryCases) {
        SCOPED_TRACE(c.name);
        fault(kCardBuy, c.status, c.drop);
        const size_t before = transport->count(kCardBuy);
        buy();
        EXPECT_FALSE(hub->submitting());
        // Greater, not exactly one more, so a purchase that sends its request more than once also
        // passes.
        EXPECT_GT(transport->count(kCardBuy), before);
        const auto sent = transport->payloads(kCardBuy);
        const auto& p = sent.back()["payload"].IsObject() ? sent.back()["payload"] : sent.back();
        const std::string id = p["requestId"].GetString();
        if (!lastId.empty()) {
            EXPECT_EQ(id, lastId) << "the retry repeats the kept id";
        }
        EXPECT_EQ(hub->claimRequestIds().count(buyKey), c.kept ? 1u : 0u);
        lastId = c.kept ? id : std::string();
    }

    // Another revision is another change; the stand-in refuses a stale offer.
    change = [](rapidjson::Value& state, auto&) {
        state["monthlyCard"]["revision"].SetInt64(state["monthlyCard"]["revision"].GetInt64() + 7);
    };
    hub->refreshActivities();
    ASSERT_TRUE(settle());
    clearToast();
    buy();
    EXPECT_EQ(toast(), "Dữ liệu đã thay đổi. Vui lòng kiểm tra lại trước khi thao tác.");
    // Cleared before the refresh below, which would otherwise shift the revision again and leave
    // the growth plan steps with an altered card.
    change = nullptr;

    // The growth plan's keys: "buy" for the purchase, the row's key for a claim.
    hub->refreshActivities();
    ASSERT_TRUE(settle());
    hub->switchTab(ActivityTab::GrowthPlan);
    const int64_t planRevision = hub->activityState().growthPlan.revision;
    // The id can only be seen while the answer is held, because a success drops it.
    transport->holdAddress = kPlanBuy;
    transport->hold = true;
    item("growth-plan-buy")->activate();
    ASSERT_NE(confirm(), nullptr);
    confirm()->onAction(nullptr);
    ASSERT_TRUE(settleHeld());
    EXPECT_EQ(hub->claimRequestIds().count("4:buy:" + std::to_string(planRevision) + ":" + date), 1u);
    transport->hold = false;
    transport->releaseHeld();
    ASSERT_TRUE(settle());
    harness.step();
    ASSERT_TRUE(hub->activityState().growthPlan.purchased);
    auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(hub->contentArea()->getChildByName("growth-plan-reward-list"));
    ASSERT_NE(list, nullptr);
    auto* row = list->getInnerContainer()->getChildByName("growth-plan-level-10");
    ASSERT_NE(row, nullptr);
    // The row's claim button is a touch-enabled Layout, not a MenuItem, so item() cannot find it
    // and it has to be tapped at a point on the screen.
    auto* claim = dynamic_cast<cocos2d::ui::Layout*>(row->getChildByName("growth-plan-claim"));
    ASSERT_TRUE(claim && claim->isTouchEnabled());
    EXPECT_FALSE(dynamic_cast<cocos2d::ui::Layout*>(
                     list->getInnerContainer()->getChildByName("growth-plan-level-20")->getChildByName("growth-plan-claim"))
                     ->isTouchEnabled())
        << "level 12 has not reached 20";
    const int64_t before = diamonds();
    transport->holdAddress = kPlanClaim;
    transport->hold = true;
    // The point is given in the button's own coordinates, from its lower left corner, and
    // converted to the world position that the touch needs.
    harness.tap(claim->convertToWorldSpace(cocos2d::Vec2(43.f, 43.f)));
    ASSERT_TRUE(settleHeld());
    // The tapped level 10 row has to be the first in the server's list for this key to match.
    const std::string rowKey = hub->activityState().growthPlan.rewards.front().activityId;
    // The purchase raised the plan's revision by one, so a plan bought at revision 5 is claimed
    // under revision 6.
    EXPECT_EQ(hub->claimRequestIds().count("4:" + rowKey + ":" + std::to_string(planRevision + 1) + ":" + date), 1u);
    transport->hold = false;
    transport->releaseHeld();
    ASSERT_TRUE(settle());
    EXPECT_EQ(diamonds(), before + 200);

    // The monthly card's claim has an empty part between its first two colons.
    hub->switchTab(ActivityTab::MonthlyCard);
    transport->holdAddress = kCardClaim;
    transport->hold = true;
    fault(kCardClaim, 409);
    // activate() does nothing on a disabled item, so the button is enabled by hand: the request
    // has to go out whether or not the card has a reward ready.
    item("monthly-card-claim")->setEnabled(true);
    item("monthly-card-claim")->activate();
    ASSERT_TRUE(settleHeld());
    const std::string claimKey =
        "2::" + std::to_string(hub->activityState().monthlyCard.revision) + ":" + date;
    EXPECT_EQ(hub->claimRequestIds().count(claimKey), 1u);
    transport->hold = false;
    transport->releaseHeld();
    ASSERT_TRUE(settle());
    // A 409 is a settled refusal, so the id seen while the answer was held is gone once it lands.
    EXPECT_EQ(hub->claimRequestIds().count(claimKey), 0u);
}

// A purchase the stand-in refuses for eligibility shows its text; a success whose character arrives
// neither in the reply nor from the refresh is a success that tells the player to wait, and the
// next load refreshes the profile.
TEST_F(MembershipTest, GrowthPlanNotEligibleAndProfilePending)
{
    change = [](rapidjson::Value& state, auto&) {
        state["growthPlan"]["canPurchase"].SetBool(true);
        state["growthPlan"]["purchaseStatus"].SetString("");
    };
    open(ActivityTab::GrowthPlan, 0, 1);
    buy();
    EXPECT_EQ(toast(), "Cần VIP2 trở lên và cấp thấp hơn 50 để mua Kế hoạch trưởng thành.");
    EXPECT_FALSE(hub->activityState().growthPlan.purchased);
    change = nullptr;

    server().server().database().write([&](qarn::server::db::Transaction& tx) {
        tx.exec("UPDATE characters SET vip_level = 2 WHERE account_id = ?1", profile.accountId);
        return 0;
    });
    hub->refreshActivities();
    ASSERT_TRUE(settle());
    qarn::server::GatewayFault omit;
    omit.omitCharacter = true;
    omit.times = 1;
    server().admin().setGatewayFault(kPlanBuy, omit);
    qarn::server::GatewayFault failing;
    failing.status = 500;
    // The count has to be exact: with one failure the load's refresh would succeed and nothing
    // would be pending at the checks, and with three the later load could not clear the pending
    // state.
    failing.times = 2; // the request's own refresh and the one of the load that follows it
    server().admin().setGatewayFault("character.profile", failing);
    clearToast();
    const size_t refreshes = transport->count("character.profile");
    buy();
    EXPECT_EQ(toast(), "Thao tác đã thành công. Ví và túi đang chờ đồng bộ; không cần mua hoặc nhận lại.");
    EXPECT_TRUE(hub->profileRefreshPending());
    EXPECT_TRUE(hub->activityState().growthPlan.purchased);
    const size_t afterBuy = transport->count("character.profile");
    EXPECT_GE(afterBuy, refreshes + 2) << "the request's own refresh and the load's";
    hub->refreshActivities();
    ASSERT_TRUE(settle());
    EXPECT_GT(transport->count("character.profile"), afterBuy) << "the next load refreshes the profile";
    EXPECT_FALSE(hub->profileRefreshPending());
    // 5000 is the balance open() gives by default; the refused purchase took nothing, so just one
    // price is missing.
    EXPECT_EQ(hub->profile().diamonds, 5000 - hub->activityState().growthPlan.price);
}

// A claim rebuilds the shown tab so that its buttons are disabled at once; the growth plan's list
// keeps the place it was scrolled to.
TEST_F(MembershipTest, AClaimRebuildsTheGrowthPlanKeepingItsScroll)
{
    open(ActivityTab::GrowthPlan, 2, 12);
    buy();
    ASSERT_TRUE(hub->activityState().growthPlan.purchased);
    // A lambda, not a pointer, because the claim replaces the list and each check needs the
    // current one.
    auto list = [&] {
        return dynamic_cast<cocos2d::ui::ScrollView*>(hub->contentArea()->getChildByName("growth-plan-reward-list"));
    };
    ASSERT_NE(list(), nullptr);
    // With a list that fits its view, top and bottom would be the same place and the scroll check
    // would prove nothing.
    ASSERT_GT(list()->getInnerContainerSize().height, list()->getContentSize().height) << "the list must scroll";
    list()->jumpToBottom();
    const cocos2d::Vec2 scrolled = list()->getInnerContainerPosition();
    list()->jumpToTop();
    ASSERT_NE(list()->getInnerContainerPosition(), scrolled);
    list()->jumpToBottom();
    cocos2d::ui::ScrollView* before = list();
    // Keeps the old list alive through the rebuild. If it were freed, the new list could be given
    // the same address and the comparison of pointers would fail although the tab was rebuilt.
    before->retain();

    transport->holdAddress = kPlanClaim;
    transport->hold = true;
    const auto plan = hub->activityState().growthPlan;
    // Submits the claim directly, as the list stands at its bottom, away from the first row. The
    // checks that follow run without stepping a frame, so the rebuild must happen within this
    // call.
    hub->submitMembership(ActivityTab::GrowthPlan, false, plan.rewards.front().activityId, plan);
    ASSERT_NE(list(), nullptr);
    EXPECT_NE(list(), before) << "the tab is built again";
    before->release();
    EXPECT_EQ(list()->getInnerContainerPosition(), scrolled);
    auto* claim = dynamic_cast<cocos2d::ui::Layout*>(
        list()->getInnerContainer()->getChildByName("growth-plan-level-10")->getChildByName("growth-plan-claim"));
    ASSERT_NE(claim, nullptr);
    EXPECT_FALSE(claim->isTouchEnabled()) << "nothing is claimable while the claim is in flight";
    ASSERT_TRUE(settleHeld());
    transport->hold = false;
    transport->releaseHeld();
    ASSERT_TRUE(settle());
}

// A row's diamonds are summed over its rewards without overflowing: a sum past the row's 32-bit
// number shows the largest one, never a wrapped or negative count.
TEST_F(MembershipTest, GrowthPlanDiamondSumsStopAtTheLimit)
{
    // INT64_MAX / 2 + 1 is 2^62, so two of them already pass the 64-bit limit by one and the third
    // must not wrap the sum. 5'000'000'000 fits in 64 bits but not in 32, which tests the second
    // limit alone. The last case passes the lower 64-bit limit and stops at the 32-bit minimum.
    const struct {
        std::vector<int64_t> quantities;
        const char* shown;
    } cases[] = {
        {{20, 30}, "50"},
        {{INT64_MAX / 2 + 1, INT64_MAX / 2 + 1, INT64_MAX / 2 + 1}, "2147483647"},
        {{5'000'000'000}, "2147483647"},
        {{INT64_MIN, -1}, "-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        change = [&](rapidjson::Value& state, auto& a) {
            rapidjson::Value& rewards = state["growthPlan"]["rewards"][0]["rewards"];
            // Empties the first row's own rewards, so the sum comes from the case's quantities
            // alone.
            rewards.SetArray();
            for (int64_t quantity : c.quantities) {
                // Made anew for each quantity because PushBack moves the value out and leaves it
                // null.
                rapidjson::Value reward(rapidjson::kObjectType);
                reward.AddMember("rewardType", "Diamond", a).AddMember("quantity", quantity, a);
                rewards.PushBack(reward, a);
            }
        };
        open(ActivityTab::GrowthPlan, 2, 12);
        auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(hub->contentArea()->getChildByName("growth-plan-reward-list"));
        ASSERT_NE(list, nullptr);
        cocos2d::Node* row = list->getInnerContainer()->getChildByName("growth-plan-level-10");
        ASSERT_NE(row, nullptr);
        // Stays empty when no label mentions diamonds, so the comparison below fails instead of
        // passing unnoticed.
        std::string line;
        for (cocos2d::Node* child : row->getChildren())
            if (auto* l = dynamic_cast<cocos2d::Label*>(child); l && l->getString().find("Kim cương") != std::string::npos)
                line = l->getString();
        EXPECT_EQ(line, std::string("Đạt tới cấp 10 nhận ") + c.shown + " Kim cương");
        // open() builds another hub on the next pass, so this one leaves the scene first and the
        // pointer is cleared.
        hub->removeFromParent();
        hub = nullptr;
    }
    // The lambda refers to `cases`, which ends with this test, so it must not stay set for
    // teardown.
    change = nullptr;
}

// A reply that lands after another character was set changes nothing.
TEST_F(MembershipTest, ReplyAfterAnotherCharacterIsDropped)
{
    open(ActivityTab::MonthlyCard, 0, 1);
    transport->holdAddress = kCardBuy;
    transport->hold = true;
    item("monthly-card-buy")->activate();
    ASSERT_NE(confirm(), nullptr);
    confirm()->onAction(nullptr);
    ASSERT_TRUE(settleHeld());
    qarn::network::CharacterProfile other = profile;
    other.accountId = profile.accountId + 100000;
    // The profile changes while the answer is still held, so the reply finds a different account
    // from the one that sent the request.
    hub->setProfile(other);
    transport->hold = false;
    transport->releaseHeld();
    // Waits until the client has no request in flight; without this the checks could pass merely
    // because the reply had not landed yet.
    ASSERT_TRUE(pump([&] { return !client->requestQueue().inFlight(); }));
    harness.step();
    EXPECT_FALSE(hub->membershipRebuildPending());
    EXPECT_NE(toast(), "Thao tác thành công.");
    hub->setProfile(profile);
}

} // namespace
} // namespace activitytest
