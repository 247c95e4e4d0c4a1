// The hub as the lobby gets it: the factory under the activities key, the two hooks and the
// opening's close callback.
#include "ActivityFixture.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/hud/HudBadges.h"

namespace qarn::features {
void registerActivity();
}

namespace activitytest {
namespace {

class RegisterActivityTest : public ActivityTest {
protected:
    void TearDown() override
    {
        qarn::lobby::FeatureDialogRegistry::instance().unregister(qarn::lobby::feature::kActivities);
        qarn::lobby::FeatureDialogRegistry::instance().unregister(qarn::lobby::feature::kSevenDayEvent);
        // The test logged the application's client in: nothing of that session outlives it.
        qarn::network::GameApiClient::instance().clearSession();
        ActivityTest::TearDown();
    }
};

TEST_F(RegisterActivityTest, TheLobbysDialogReportsTheLobbyTotalAndClosesThroughTheOpening)
{
    qarn::features::registerActivity();
    // The registered hub talks to the application's client: log that one in.
    qarn::network::GameApiClient& app = qarn::network::GameApiClient::instance();
    const qarn::network::CharacterProfile profile = enterWithCharacter(app);
    auto settleApp = [&] { return pump([&] { return !app.requestQueue().inFlight() && !hub->loadingActivities(); }); };

    qarn::lobby::FeatureDialogContext context{profile};
    std::vector<int32_t> counts;
    context.hooks.badgeCount = [&](int32_t count) { counts.push_back(count); };
    qarn::lobby::FeatureDialog* dialog =
        qarn::lobby::FeatureDialogRegistry::instance().createDialog(qarn::lobby::feature::kActivities, context);
    ASSERT_NE(dialog, nullptr);
    auto* hubNode = dynamic_cast<qarn::activity::ActivityDialog*>(dialog->dialogNode());
    ASSERT_NE(hubNode, nullptr);
    hubNode->setVisible(false);
    scene->addChild(hubNode, 100);
    hub = hubNode;
    ASSERT_TRUE(settleApp());
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back(), qarn::lobby::countActivityBadge(hub->activityState()));

    int closed = 0;
    qarn::lobby::FeatureDialogOpening opening;
    opening.onClosed = [&](const qarn::network::CharacterProfile* handedBack) {
        EXPECT_EQ(handedBack, nullptr);
        ++closed;
    };
    dialog->setProfile(profile);
    dialog->present(opening);
    ASSERT_TRUE(settleApp());
    EXPECT_TRUE(hub->isVisible());
    dialog->dismiss();
    advance(0.3f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(hub->isVisible());

    hub->removeFromParent();
    hub = nullptr;
    EXPECT_TRUE(pump([&] { return !app.requestQueue().inFlight(); }));
}

} // namespace
} // namespace activitytest
