// The hub against the stand-in: loading at creation and on present, stale and foreign replies,
// the tab bar the state decides, badges, the refresh timer, dismissing and outside taps.
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "ActivityFixture.h"
#include "lobby/hud/HudBadges.h"
#include "ui/UIScrollView.h"
#include "ui/UILayout.h"

namespace activitytest {
namespace {

using qarn::activity::ActivityTab;

void setSevenDayVisible(rapidjson::Value& state, rapidjson::Document::AllocatorType& a, bool visible)
{
    if (!state.HasMember("sevenDayLogin"))
        state.AddMember("sevenDayLogin", rapidjson::Value(rapidjson::kObjectType), a);
    // Taken only after the member is sure to exist: AddMember may move the object's storage, which
    // would leave an earlier reference dangling.
    rapidjson::Value& login = state["sevenDayLogin"];
    if (login.HasMember("visible"))
        login["visible"].SetBool(visible);
    else
        login.AddMember("visible", visible, a);
}

// Replaces the whole event list, and an empty one switches every event off. The keys are
// referenced, not copied, so they must outlive the document; callers pass string literals.
void setEvents(rapidjson::Value& state, rapidjson::Document::AllocatorType& a, const std::vector<const char*>& keys)
{
    rapidjson::Value list(rapidjson::kArrayType);
    for (const char* key : keys)
        list.PushBack(rapidjson::StringRef(key), a);
    // RapidJSON assignment and AddMember both move the value, so list is null afterwards and must
    // not be used again.
    if (state.HasMember("enabledEvents"))
        state["enabledEvents"] = list;
    else
        state.AddMember("enabledEvents", list, a);
}

TEST_F(ActivityTest, CreationLoadsTheStateAndReportsTheLobbyTotal)
{
    makeHub(enterWithCharacter());
    EXPECT_EQ(transport->count("activities.state"), 1u);
    ASSERT_TRUE(hub->hasActivityState());
    EXPECT_FALSE(hub->activityState().activities.empty());
    ASSERT_FALSE(badges.empty());
    // The expected total comes from the lobby's own counting function, so the hub's report and the
    // lobby badge cannot drift apart unnoticed.
    EXPECT_EQ(badges.back(), qarn::lobby::countActivityBadge(hub->activityState()));
    EXPECT_GT(badges.back(), 0); // a fresh character has its first day's rewards to claim

    hub->present({});
    EXPECT_TRUE(settle());
    // Showing the hub loads again even though a state is already there: one request from creation,
    // one from present.
    EXPECT_EQ(transport->count("activities.state"), 2u);
    EXPECT_TRUE(hub->isVisible());
}

TEST_F(ActivityTest, TheFirstStateWithTheSevenDayLoginPutsItsTabFirstAndOpensIt)
{
    transport->shape = [](rapidjson::Value& state, auto& a) { setSevenDayVisible(state, a, true); };
    transport->hold = true;
    // Created directly because makeHub waits for the first load to finish, and with the reply held
    // that wait would run into its time limit.
    hub = qarn::activity::ActivityDialog::create(enterWithCharacter(), nullptr, client.get());
    scene->addChild(hub, 100);
    hub->present({});
    ASSERT_TRUE(settleHeld());
    EXPECT_EQ(barTabs().front(), ActivityTab::Gifts);
    hub->switchTab(ActivityTab::CheckIn); // the player's pick before the first reply
    // The hold ends before the release, so replies that arrive from here on go straight to the
    // hub.
    transport->hold = false;
    transport->releaseHeld();
    ASSERT_TRUE(settle());
    ASSERT_FALSE(barTabs().empty());
    EXPECT_EQ(barTabs().front(), ActivityTab::SevenDay);
    // The first state wins over the tab picked before it arrived.
    EXPECT_EQ(hub->activeTab(), ActivityTab::SevenDay);

    // The tab disappearing while it is open shows the gifts.
    transport->shape = [](rapidjson::Value& state, auto& a) { setSevenDayVisible(state, a, false); };
    // Just over 15 seconds of stepped time passes one refresh of the shown hub, which fetches the
    // state in its new shape.
    advance(15.1f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(barTabs().front(), ActivityTab::Gifts);
    EXPECT_EQ(hub->activeTab(), ActivityTab::Gifts);
}

TEST_F(ActivityTest, LosingAnEventWhileItsTabIsOpenShowsTheGifts)
{
    const struct {
        const char* lost;
        ActivityTab tab;
    } cases[] = {{"points_wheel", ActivityTab::PointsWheel}, {"collection_event", ActivityTab::CollectionEvent}};
    const qarn::network::CharacterProfile profile = enterWithCharacter();
    for (const auto& c : cases) {
        // Set before the hub is made, so that its first state already holds both events.
        transport->shape = [](rapidjson::Value& state, auto& a) {
            setSevenDayVisible(state, a, false);
            setEvents(state, a, {"points_wheel", "collection_event"});
        };
        makeHub(profile);
        presentHub();
        std::vector<ActivityTab> bar = barTabs();
        // Five fixed tabs plus the two events; the seven-day tab is hidden. The events come last,
        // at indexes 5 and 6, and losing one leaves six.
        ASSERT_EQ(bar.size(), 7u) << c.lost;
        EXPECT_EQ(bar[5], ActivityTab::PointsWheel);
        EXPECT_EQ(bar[6], ActivityTab::CollectionEvent);
        hub->switchTab(c.tab);
        const std::string lost = c.lost;
        // The name is captured by value because the transport keeps this function and calls it on
        // later replies.
        transport->shape = [lost](rapidjson::Value& state, auto& a) {
            setSevenDayVisible(state, a, false);
            setEvents(state, a, {lost == "points_wheel" ? "collection_event" : "points_wheel"});
        };
        advance(15.1f);
        ASSERT_TRUE(settle());
        bar = barTabs();
        EXPECT_EQ(bar.size(), 6u) << c.lost;
        EXPECT_EQ(std::count(bar.begin(), bar.end(), c.tab), 0) << c.lost;
        EXPECT_EQ(hub->activeTab(), ActivityTab::Gifts) << c.lost;
        // Leaving the scene can destroy the hub, so the pointer is cleared at once. settle() reads
        // it and skips the hub's loading check only when it is null.
        hub->removeFromParent();
        hub = nullptr;
    }
}

TEST_F(ActivityTest, AReplySentBeforeAChangeIsDroppedAndReloadedAtOnce)
{
    transport->hold = true;
    hub = qarn::activity::ActivityDialog::create(enterWithCharacter(), nullptr, client.get());
    scene->addChild(hub, 100);
    ASSERT_TRUE(settleHeld());
    ASSERT_EQ(transport->held.size(), 1u);
    // A change that begins and ends while a load is out is enough to make that load's reply stale,
    // since it may describe the state from before the change. No real claim is sent here.
    hub->beginChange(); // a claim goes out
    hub->endChange();
    // The handler runs inside this call. The hub drops the reply and sends its next load straight
    // away, which is why the count is 2 without a frame in between.
    transport->releaseHeld();
    EXPECT_FALSE(hub->hasActivityState());
    EXPECT_EQ(transport->count("activities.state"), 2u); // reloaded at once
    // The transport reads the flag when a reply arrives, not when the request goes out, so the
    // reload passes although it was sent under the hold.
    transport->hold = false;
    transport->releaseHeld();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(hub->hasActivityState());
}

TEST_F(ActivityTest, AnotherCharactersStateNeverReachesTheHub)
{
    makeHub(enterWithCharacter());
    presentHub();
    ASSERT_TRUE(hub->hasActivityState());
    // Turned on after the hub has settled, so the one held reply is that of the timer's load for
    // the old character.
    transport->hold = true;
    advance(15.1f);
    ASSERT_TRUE(settleHeld());
    ASSERT_EQ(transport->held.size(), 1u);

    qarn::network::CharacterProfile other = hub->profile();
    other.accountId += 1000;
    hub->setProfile(other);
    EXPECT_FALSE(hub->hasActivityState());
    EXPECT_EQ(hub->activeTab(), ActivityTab::Gifts);
    ASSERT_FALSE(badges.empty());
    // The lobby is told of zero during setProfile itself, before any reply for the new account, so
    // the old character's badge does not linger.
    EXPECT_EQ(badges.back(), 0);
    transport->hold = false;
    transport->releaseHeld();
    ASSERT_TRUE(settle());
    // The old reply is stale; the new account's load is refused by the client's session.
    EXPECT_FALSE(hub->hasActivityState());
    EXPECT_TRUE(hub->activityState().activities.empty());
    EXPECT_EQ(badges.back(), 0);

    // The same account only replaces the profile.
    makeHub(client->session().profile);
    ASSERT_TRUE(hub->hasActivityState());
    // The serial stands for loads sent: if it is unchanged after setProfile, the same account
    // caused no new request.
    const int64_t serial = hub->activityRequestSerial();
    qarn::network::CharacterProfile same = hub->profile();
    same.coins += 5;
    hub->setProfile(same);
    EXPECT_TRUE(hub->hasActivityState());
    EXPECT_EQ(hub->activityRequestSerial(), serial);
    EXPECT_EQ(hub->profile().coins, same.coins);
}

TEST_F(ActivityTest, TheTimerLoadsOnlyWhileShown)
{
    makeHub(enterWithCharacter());
    // Long enough for two refreshes of a shown hub. While hidden it sends none, so the count stays
    // at the one load from creation.
    advance(31.f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->count("activities.state"), 1u);
    presentHub();
    advance(15.1f);
    ASSERT_TRUE(settle());
    // One load from creation, one from present and one from the timer.
    EXPECT_EQ(transport->count("activities.state"), 3u);
}

TEST_F(ActivityTest, BadgesShowPositiveCountsOnly)
{
    makeHub(enterWithCharacter());
    cocos2d::MenuItem* gifts = nullptr;
    for (const auto& item : hub->tabs())
        if (item.tab == ActivityTab::Gifts)
            gifts = item.menuItem;
    ASSERT_NE(gifts, nullptr);
    cocos2d::Node* badge = gifts->getChildByName("activity-tab-badge");
    ASSERT_NE(badge, nullptr);
    auto* count = dynamic_cast<cocos2d::Label*>(badge->getChildByName("activity-tab-badge-count"));
    ASSERT_NE(count, nullptr);
    hub->setTabBadgeCount(ActivityTab::Gifts, 4);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(count->getString(), "4");
    // A negative count is treated as zero: the badge hides and its label reads 0 rather than -3.
    hub->setTabBadgeCount(ActivityTab::Gifts, -3);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(count->getString(), "0");
    // Recounts from the state, replacing the numbers set by hand above.
    hub->updateBadgesFromState();
    EXPECT_EQ(badge->isVisible(),
              qarn::activity::ActivityDialog::countClaimableGiftActivities(hub->activityState()) > 0);
}

TEST_F(ActivityTest, DismissWaitsForChangesAndRunsTheCallbackOnce)
{
    makeHub(enterWithCharacter());
    presentHub();
    hub->beginChange();
    // Refused while a change is under way, so the hub is not taken away before its claim has been
    // answered.
    hub->dismiss();
    EXPECT_FALSE(hub->closing());
    hub->endChange();
    hub->dismiss();
    EXPECT_TRUE(hub->closing());
    // A repeat during the closing animation must not run the close callback again; closes stays at
    // 1.
    hub->dismiss();
    advance(0.3f);
    EXPECT_FALSE(hub->isVisible());
    EXPECT_FALSE(hub->closing());
    EXPECT_EQ(closes, 1);
    // Closing animates the root, so its scale and opacity must be back to normal afterwards or the
    // next showing would start from the shrunken, faded one.
    EXPECT_FLOAT_EQ(hub->root()->getScale(), hub->uiScale());
    EXPECT_EQ(hub->root()->getOpacity(), 255);
}

TEST_F(ActivityTest, AnOutsideTapClosesOnlyWhenBothEndsAreOutside)
{
    makeHub(enterWithCharacter());
    presentHub();
    cocos2d::Node* root = hub->root();
    // Both points are converted through the root, so they keep their place relative to the panel
    // whatever its position and scale on the screen.
    const cocos2d::Vec2 inside = root->convertToWorldSpace(cocos2d::Vec2(0, 0));
    const cocos2d::Vec2 outside = root->convertToWorldSpace(cocos2d::Vec2(-460, 0));
    // A drag that starts or ends on the panel is not an outside tap; each order is tried once.
    hub->handleOutsideTap(inside, outside);
    hub->handleOutsideTap(outside, inside);
    EXPECT_FALSE(hub->closing());
    hub->beginChange();
    hub->handleOutsideTap(outside, outside);
    EXPECT_FALSE(hub->closing());
    hub->endChange();
    hub->handleOutsideTap(outside, outside);
    EXPECT_TRUE(hub->closing());
    advance(0.3f);
    EXPECT_EQ(closes, 1);
}

TEST_F(ActivityTest, TabsAreLaidOutAtTheirPitchWithTheSelectedImageOnTheActiveOne)
{
    transport->shape = [](rapidjson::Value& state, auto& a) {
        setSevenDayVisible(state, a, false);
        // With no events and no seven-day login, only the five fixed tabs remain.
        setEvents(state, a, {});
    };
    makeHub(enterWithCharacter());
    presentHub();
    const auto& tabs = hub->tabs();
    ASSERT_EQ(tabs.size(), 5u);
    // The y axis points up, so each following tab sits 125 lower than the one before it.
    for (size_t i = 1; i < tabs.size(); ++i)
        EXPECT_FLOAT_EQ(tabs[i - 1].menuItem->getPositionY() - tabs[i].menuItem->getPositionY(), 125.f);
    // Works out to 577 for the first tab. At a pitch of 125 the others follow at 452, 327, 202 and
    // 77.
    EXPECT_FLOAT_EQ(tabs[0].menuItem->getPositionY(), 4 * 125.f + 66.f + 77.f - 66.f); // list height of five tabs
    hub->switchTab(ActivityTab::GrowthPlan);
    advance(0.3f);
    EXPECT_NE(hub->contentArea()->getChildByName("growth-plan-reward-list"), nullptr);
    // Textures are compared by pointer, which relies on loadTexture handing back the same object
    // for the same path. Growth plan is the last of the five tabs, index 4.
    EXPECT_EQ(tabs[4].normalSprite->getTexture(), hub->loadTexture(qarn::activity::imagePath("img1274")));
    EXPECT_EQ(tabs[0].normalSprite->getTexture(), hub->loadTexture(qarn::activity::imagePath("img1275")));
}

} // namespace
} // namespace activitytest

namespace activitytest {
namespace {

TEST_F(ActivityTest, AnUnchangedSignatureKeepsTheCardsAndAChangedOneRebuildsKeepingTheScroll)
{
    transport->shape = [](rapidjson::Value& state, auto& a) { setSevenDayVisible(state, a, false); };
    makeHub(enterWithCharacter());
    presentHub();
    cocos2d::ui::ScrollView* list = hub->activityList();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->getInnerContainer()->getChildrenCount(), 3u);
    cocos2d::Node* first = list->getInnerContainer()->getChildren().at(0);
    list->setInnerContainerPosition(cocos2d::Vec2(0, -150.f));
    // The tag marks this very list. Comparing addresses alone could mislead after a rebuild,
    // because a new list may be given the freed one's memory.
    list->setTag(77); // a rebuilt list is a new one

    advance(15.1f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(hub->activityList(), list);
    // The same list and the same first card: a refresh with an equal signature must not recreate
    // nodes, which would also lose the player's place.
    EXPECT_EQ(list->getInnerContainer()->getChildren().at(0), first);

    // One more activity changes the signature: the list is rebuilt at the same place.
    transport->shape = [](rapidjson::Value& state, auto& a) {
        setSevenDayVisible(state, a, false);
        // The extra activity has just an id, a kind and a name; every other field is left out, and
        // it must still get a card.
        rapidjson::Value extra(rapidjson::kObjectType);
        extra.AddMember("activityId", "extra", a).AddMember("kind", "daily", a).AddMember("name", "Thêm", a);
        state["activities"].PushBack(extra, a);
    };
    advance(15.1f);
    ASSERT_TRUE(settle());
    ASSERT_NE(hub->activityList(), nullptr);
    EXPECT_NE(hub->activityList()->getTag(), 77);
    EXPECT_NE(hub->activityList()->getInnerContainer()->getChildByName("activity-card-extra"), nullptr);
    EXPECT_FLOAT_EQ(hub->activityList()->getInnerContainerPosition().y, -150.f);
}

} // namespace
} // namespace activitytest

namespace activitytest {
namespace {

// The stand-in's recharge activities replaced by three of the test's own, two of them claimable.
void addRecharges(rapidjson::Value& state, rapidjson::Document::AllocatorType& a)
{
    setSevenDayVisible(state, a, false);
    rapidjson::Value& list = state["activities"];
    // Erase returns the element after the removed one and shortens the array, so the iterator
    // advances only when nothing was erased and End() is read again on each turn.
    for (auto it = list.Begin(); it != list.End();) {
        const std::string id = (*it)["activityId"].GetString();
        it = id.rfind("recharge:", 0) == 0 ? list.Erase(it) : it + 1;
    }
    const struct {
        const char* id;
        const char* kind;
        int required;
        bool canClaim;
    } rows[] = {{"recharge:daily-100", "recharge_daily", 100, true},
                {"recharge:spend-50", "spend_daily", 50, true},
                {"recharge:week-500", "recharge_weekly", 500, false}};
    // A claimable row gets progress equal to its requirement, 100 of 100 for the first, while the
    // weekly one stays at 0 of 500. The ids are referenced, not copied, which holds because they
    // are string literals.
    for (const auto& r : rows) {
        rapidjson::Value v(rapidjson::kObjectType);
        rapidjson::Value rewards(rapidjson::kArrayType);
        rapidjson::Value reward(rapidjson::kObjectType);
        reward.AddMember("rewardType", "Diamond", a).AddMember("quantity", 20, a);
        rewards.PushBack(reward, a);
        v.AddMember("activityId", rapidjson::StringRef(r.id), a)
            .AddMember("kind", rapidjson::StringRef(r.kind), a)
            .AddMember("name", rapidjson::StringRef(r.id), a)
            .AddMember("requiredSeconds", r.required, a)
            .AddMember("progressSeconds", r.canClaim ? r.required : 0, a)
            .AddMember("canClaim", r.canClaim, a)
            .AddMember("rewards", rewards, a);
        state["activities"].PushBack(v, a);
    }
}

TEST_F(ActivityTest, EventGiftSubTabsListTheirCardsAndShowNoBadgeWhileAClaimIsInFlight)
{
    transport->shape = addRecharges;
    makeHub(enterWithCharacter());
    presentHub();
    hub->switchTab(ActivityTab::EventGifts);
    ASSERT_EQ(hub->eventGiftSubTabs().size(), 3u);
    ASSERT_NE(hub->activityList(), nullptr);
    EXPECT_EQ(hub->activityList()->getName(), "event-gift-reward-list");
    // Both recharge_daily and spend_daily belong to the daily sub-tab, which is the one open at
    // first.
    EXPECT_EQ(hub->activityList()->getInnerContainer()->getChildrenCount(), 2u);
    EXPECT_FLOAT_EQ(hub->activityList()->getInnerContainerSize().height, 410.f);
    EXPECT_EQ(hub->countEventGiftSubTabBadge(qarn::activity::EventGiftSubTab::Daily), 2);
    // The weekly row cannot be claimed and the event sub-tab has none, so the total equals the
    // daily count.
    EXPECT_EQ(hub->countEventGiftTotalBadge(), 2);
    EXPECT_TRUE(hub->eventGiftSubTabs()[0].badge->isVisible());
    EXPECT_FALSE(hub->eventGiftSubTabs()[1].badge->isVisible());

    // A sub-tab without activities shows a label in place of the card list.
    hub->selectEventGiftSubTab(qarn::activity::EventGiftSubTab::Event);
    EXPECT_NE(hub->contentArea()->getChildByName("event-gift-empty-label"), nullptr);
    hub->selectEventGiftSubTab(qarn::activity::EventGiftSubTab::Weekly);
    EXPECT_EQ(hub->activityList()->getInnerContainer()->getChildrenCount(), 1u);

    // A claim in flight may use up what the badges count, so they all read zero until it ends.
    hub->beginChange();
    hub->selectEventGiftSubTab(qarn::activity::EventGiftSubTab::Daily);
    EXPECT_EQ(hub->countEventGiftTotalBadge(), 0);
    EXPECT_FALSE(hub->eventGiftSubTabs()[0].badge->isVisible());
    hub->endChange();

    // The sub-tab survives a reload and is reset by the next showing.
    advance(15.1f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(hub->activeEventGiftSubTab(), qarn::activity::EventGiftSubTab::Daily);
    // Daily is also the starting sub-tab, so only another choice can show that a reload keeps the
    // pick instead of resetting it.
    hub->selectEventGiftSubTab(qarn::activity::EventGiftSubTab::Weekly);
    advance(15.1f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(hub->activeEventGiftSubTab(), qarn::activity::EventGiftSubTab::Weekly);
    hub->present({});
    // The reset happens inside present, before the new state arrives.
    EXPECT_EQ(hub->activeEventGiftSubTab(), qarn::activity::EventGiftSubTab::Daily);
    ASSERT_TRUE(settle());
}

} // namespace
} // namespace activitytest
