// The dialog's main states drawn offscreen from the development content and compared at half size
// with reference images that were checked by eye. QARN_WRITE_REFERENCE=1 rewrites them; on a
// mismatch the frame drawn is left in the build folder as ball-machine-<state>-actual.png.
#include "BallMachineFixture.h"

#include "ReferenceImage.h"

namespace ballmachinetest {
namespace {

class BallMachineScreens : public BallMachineTest {
protected:
    static constexpr int64_t kNow = 1798000000000; // a fixed server time, so the timer text is too

    void TearDown() override
    {
        server().admin().resetClock();
        BallMachineTest::TearDown();
    }
    void expectMatches(const std::string& state)
    {
        advance(0.5f);
        rendertest::expectFrameMatchesReference(
            scene,
            qarn::test::sourceDir() + "/tests/client/features/ballmachine/ball-machine-" + state + "-reference.png",
            qarn::test::binaryDir() + "/ball-machine-" + state + "-actual.png");
    }
};

TEST_F(BallMachineScreens, Loading)
{
    dialog = BallMachineDialog::create(CharacterProfile(), {}, {});
    ASSERT_NE(dialog, nullptr);
    dialog->retain();
    scene->addChild(dialog);
    dialog->present({}, {});
    expectMatches("loading");
}

TEST_F(BallMachineScreens, LoadedWithAFreePremiumDraw)
{
    enterWithCharacter();
    giveItem(1001, 12);
    giveItem(2099, 40);
    refreshProfile();
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(status(), "Miễn phí");
    expectMatches("free");
}

TEST_F(BallMachineScreens, CountingDown)
{
    server().admin().setClock(kNow, true);
    enterWithCharacter();
    onServer([](auto& tx, int64_t character) {
        tx.exec("INSERT INTO ball_machine_states (character_id, premium_total, premium_since_s, premium_first_used,"
                " legend_since_sss, premium_free_at) VALUES (?1, 5, 3, 1, 4, ?2)",
                character, kNow + 3725 * 1000);
    });
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(status(), "01:02:05 Miễn phí");
    EXPECT_EQ(guarantee(1), "Thêm 7 lần ra T.linh cấp S");
    EXPECT_EQ(guarantee(2), "Thêm 6 lần ra T.linh SSS");
    advance(3.0f, 1.0f);
    EXPECT_EQ(status(), "01:02:02 Miễn phí");
    expectMatches("countdown");
}

} // namespace
} // namespace ballmachinetest
