// Claims from the hub: the request id and its cache, the in-flight guard, the VIP confirmation, both
// reply branches against the stand-in, and a reply that arrives after the character changed.
#include <regex>

#include "2d/CCSprite.h"
#include "ActivityFixture.h"
#include "ToastText.h"
#include "FaultTable.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

namespace activitytest {
namespace {

using qarn::activity::ActivityTab;

// Two in the afternoon on the players' clock: the first number is 10:00 in UTC+7, four hours are
// added, and the sum becomes milliseconds. kNoon adds two hours to the same base, so both fall on
// one date.
constexpr int64_t kTwoPm = (1770692400LL + 4 * 3600) * 1000;

class ActivityClaimTest : public ActivityTest {
protected:
    void TearDown() override
    {
        server().admin().resetClock();
        ActivityTest::TearDown();
    }
    // A shown hub on the gifts tab at the given players' time.
    void openAt(int64_t unixMs)
    {
        // The clock and the gifts shape are set before the hub exists, because the hub sends its
        // first load at creation and that reply decides both the open claims and the first tab.
        server().admin().setClock(unixMs, true);
        openOnGifts();
        profile = enterWithCharacter();
        makeHub(profile);
        presentHub();
        ASSERT_EQ(hub->activeTab(), ActivityTab::Gifts);
    }
    // The result points into the hub's own list, so a later state reply can leave it dangling.
    // Copy the activity before a claim and call this again after settling. Null means the state
    // has no such id.
    const qarn::network::DailyActivity* find(const std::string& id) const
    {
        for (const auto& a : hub->activityState().activities)
            if (a.activityId == id)
                return &a;
        return nullptr;
    }
    // Null when there is no list or no card of that id. Fetch the card again after a reply, since
    // a rebuilt list holds new nodes.
    cocos2d::Node* card(const std::string& id) const
    {
        return hub->activityList() ? hub->activityList()->getInnerContainer()->getChildByName("activity-card-" + id)
                                   : nullptr;
    }
    std::string toast() const { return qarn::test::toastText(scene); }
    std::vector<std::string> sentIds() const
    {
        std::vector<std::string> ids;
        for (const auto& payload : transport->payloads("activities.claim")) {
            const rapidjson::Value* root = &payload;
            if (payload.HasMember("payload"))
                root = &payload["payload"];
            // A request without an id still adds an empty string, so the result keeps one entry
            // per send, oldest first.
            ids.push_back(root->HasMember("requestId") ? (*root)["requestId"].GetString() : "");
        }
        return ids;
    }
    // Makes the gateway answer the given number of claims with this status. A null body leaves the
    // fault's default one in place, and the base teardown clears whatever is left over.
    void fault(int status, int times = 1, const char* body = nullptr)
    {
        qarn::server::GatewayFault f;
        f.status = status;
        f.times = times;
        if (body)
            f.body = body;
        server().admin().setGatewayFault("activities.claim", f);
    }

    qarn::network::CharacterProfile profile;
};

TEST(ActivityRequestIdTest, IsAVersionFourUuidOfTheDrawnBytes)
{
    // The draws run from 0x1F0 to 0x1FF, so each has a bit above the low byte that must be cut
    // off. Byte 6 turns from f6 into 46, and byte 8 from f8 into b8 (0x38 with 0x80 set).
    uint32_t next = 0x1F0;
    const std::string id = qarn::activity::makeRequestId([&] { return next++; });
    // The low 8 bits of each draw: f0 f1 f2 ...; byte 6 keeps its low nibble, byte 8 its low 6 bits.
    EXPECT_EQ(id, "f0f1f2f3-f4f5-46f7-b8f9-fafbfcfdfeff");
    const std::regex uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(std::regex_match(qarn::activity::makeRequestId(), uuid));
    EXPECT_NE(qarn::activity::makeRequestId(), qarn::activity::makeRequestId());
}

TEST_F(ActivityClaimTest, LunchAtNoonIsClaimedOnceWithItsPayload)
{
    openAt(kNoon);
    const auto* lunch = find("lunch");
    ASSERT_NE(lunch, nullptr);
    ASSERT_TRUE(lunch->canClaim);
    ASSERT_NE(card("lunch"), nullptr);
    // A copy, because the reply to the claim changes the state that lunch points into.
    const qarn::network::DailyActivity claim = *lunch;
    const int32_t stamina = hub->profile().staminaCurrent;

    hub->claimActivity(claim);
    // No frame runs between the two calls, so only the hub's own guard can stop the second one.
    hub->claimActivity(claim); // a second tap while the first is in flight
    EXPECT_TRUE(hub->submitting());
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->count("activities.claim"), 1u);
    const auto payloads = transport->payloads("activities.claim");
    const rapidjson::Value& p = payloads[0].HasMember("payload") ? payloads[0]["payload"] : payloads[0];
    EXPECT_STREQ(p["activityId"].GetString(), "lunch");
    EXPECT_EQ(p["businessDate"].GetString(), claim.businessDate);
    EXPECT_EQ(p["configurationToken"].GetString(), claim.configurationToken);

    EXPECT_FALSE(hub->submitting());
    EXPECT_EQ(toast(), "Nhận quà thành công!");
    ASSERT_NE(find("lunch"), nullptr);
    EXPECT_TRUE(find("lunch")->claimed);
    EXPECT_EQ(hub->profile().staminaCurrent, stamina + 50);
    // The card is looked up afresh after the reply. Button and status are both children of it, and
    // a claim swaps which one is visible.
    cocos2d::Node* claimed = card("lunch");
    ASSERT_NE(claimed, nullptr);
    EXPECT_TRUE(claimed->getChildByName("activity-claim-status")->isVisible());
    EXPECT_FALSE(claimed->getChildByName("activity-claim-button")->isVisible());
    EXPECT_TRUE(hub->claimRequestIds().empty()); // a success settles the id

    // A claimed activity taps to nothing.
    hub->claimActivity(*find("lunch"));
    EXPECT_EQ(transport->count("activities.claim"), 1u);
}

TEST_F(ActivityClaimTest, LunchPastItsWindowIsShownExpiredAndRefused)
{
    openAt(kTwoPm);
    const auto* lunch = find("lunch");
    ASSERT_NE(lunch, nullptr);
    cocos2d::Node* node = card("lunch");
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->getChildByName("activity-claim-button")->isVisible());
    EXPECT_TRUE(node->getChildByName("activity-claim-status")->isVisible());
    // Forced through although the server offers nothing: the stand-in refuses it.
    qarn::network::DailyActivity forced = *lunch;
    // Only the copy is changed. The hub's state still says the lunch cannot be claimed, and the
    // check after the reply reads that state.
    forced.canClaim = true;
    hub->submitActivity(forced);
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->count("activities.claim"), 1u);
    // Both toast checks are needed: an empty toast would also differ from the success text.
    EXPECT_FALSE(toast().empty());
    EXPECT_NE(toast(), "Nhận quà thành công!");
    EXPECT_FALSE(find("lunch")->claimed);
    EXPECT_FALSE(hub->submitting());
}

TEST_F(ActivityClaimTest, FailuresKeepTheIdUntilTheServerSettlesTheRequest)
{
    openAt(kNoon);
    const qarn::network::DailyActivity lunch = *find("lunch");
    // Ids are kept per activity and business date, so the changed date below gives the key
    // lunch:2099-01-01 and a separate id.
    const std::string key = lunch.activityId + ":" + lunch.businessDate;

    fault(503, 2);
    hub->claimActivity(lunch);
    ASSERT_TRUE(settle());
    hub->claimActivity(lunch);
    ASSERT_TRUE(settle());
    ASSERT_EQ(hub->claimRequestIds().count(key), 1u);
    const std::string kept = hub->claimRequestIds().at(key);

    // Another business date is another claim.
    qarn::network::DailyActivity tomorrow = lunch;
    tomorrow.businessDate = "2099-01-01";
    fault(503, 1);
    hub->claimActivity(tomorrow);
    ASSERT_TRUE(settle());

    fault(409, 1);
    hub->claimActivity(lunch);
    ASSERT_TRUE(settle());
    EXPECT_EQ(hub->claimRequestIds().count(key), 0u); // a refusal is an answer
    hub->claimActivity(lunch);
    ASSERT_TRUE(settle());

    // Five sends: two 503s and the 409 share the kept id, the other date has its own, and the last
    // claim draws a new one because the 409 dropped the old. An automatic resend by the client
    // would break the count.
    const std::vector<std::string> ids = sentIds();
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids[0], kept);
    EXPECT_EQ(ids[1], kept);
    EXPECT_NE(ids[2], kept);
    EXPECT_EQ(ids[3], kept);
    EXPECT_NE(ids[4], kept);
    EXPECT_EQ(toast(), "Nhận quà thành công!");
}

TEST_F(ActivityClaimTest, AMalformedReplyGivesTheButtonBack)
{
    openAt(kNoon);
    fault(200, 1, "{not json");
    hub->claimActivity(*find("lunch"));
    cocos2d::Node* node = card("lunch");
    ASSERT_NE(node, nullptr);
    auto* button = dynamic_cast<cocos2d::ui::Widget*>(node->getChildByName("activity-claim-button"));
    ASSERT_NE(button, nullptr);
    // Checked before any frame runs: the claim call itself must switch the button off, not the
    // reply.
    EXPECT_FALSE(button->isTouchEnabled());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(hub->submitting());
    EXPECT_FALSE(find("lunch")->claimed);
    EXPECT_FALSE(toast().empty());
    EXPECT_NE(toast(), "Nhận quà thành công!");
    node = card("lunch");
    button = dynamic_cast<cocos2d::ui::Widget*>(node->getChildByName("activity-claim-button"));
    EXPECT_TRUE(button->isTouchEnabled());
}

TEST_F(ActivityClaimTest, AReplyAfterACharacterChangeChangesNothing)
{
    openAt(kNoon);
    // The transport holds state replies by default. Pointing it at the claim address lets state
    // loads pass while the claim's answer waits.
    transport->holdAddress = "activities.claim";
    transport->hold = true;
    hub->claimActivity(*find("lunch"));
    // Once something is held, the server has answered but the hub has not heard it. That is the
    // gap in which the character changes.
    ASSERT_TRUE(pump([&] { return !transport->held.empty(); }));
    qarn::network::CharacterProfile other = hub->profile();
    other.accountId += 1000;
    hub->setProfile(other);
    EXPECT_FALSE(hub->submitting());
    transport->hold = false;
    transport->releaseHeld();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(hub->submitting());
    EXPECT_EQ(hub->profile().accountId, other.accountId);
    EXPECT_TRUE(hub->activityState().activities.empty());
    // Neither the success text nor a failure text may appear, since the claim belonged to the
    // previous character.
    EXPECT_EQ(toast(), "");
}

TEST_F(ActivityClaimTest, AVipMilestoneIsConfirmedOnce)
{
    openAt(kNoon);
    // Built by hand rather than found in the state, with just the fields this path needs.
    qarn::network::DailyActivity vip;
    vip.activityId = "vip-2";
    vip.kind = "vip_milestone";
    vip.canClaim = true;
    vip.description = "VIP 2";
    hub->claimActivity(vip);
    hub->claimActivity(vip);
    size_t confirms = 0;
    // Each comparison adds 0 or 1. A second tap must not stack another confirmation, and nothing
    // is sent while the first one is unanswered.
    for (cocos2d::Node* child : hub->getChildren())
        confirms += child->getName() == "vip-confirm";
    EXPECT_EQ(confirms, 1u);
    EXPECT_EQ(transport->count("activities.claim"), 0u);
    EXPECT_FALSE(hub->submitting());
}

} // namespace
} // namespace activitytest
