// The hub drawn offscreen from the development content, compared at half size with references
// that were checked by eye.
#include "ActivityFixture.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "ui/GameNotification.h"
#include "ui/UIScrollView.h"

namespace activitytest {
namespace {

class ActivityScreenshot : public ActivityTest {
protected:
    void TearDown() override
    {
        server().admin().resetClock();
        ActivityTest::TearDown();
    }
    void expectMatches(const std::string& name)
    {
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        harness.step(0.0f);
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/activity/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true);
    }
};

// Lunch claimed at noon, dinner waiting, the first day's rewards claimable; then at 14:00 of the
// next day lunch past its window.
TEST_F(ActivityScreenshot, GiftsTab)
{
    server().admin().setClock((1770692400LL + 2 * 3600) * 1000, true);
    transport->shape = [](rapidjson::Value& state, auto&) {
        if (state.HasMember("sevenDayLogin") && state["sevenDayLogin"].HasMember("visible"))
            state["sevenDayLogin"]["visible"].SetBool(false);
    };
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

} // namespace
} // namespace activitytest
