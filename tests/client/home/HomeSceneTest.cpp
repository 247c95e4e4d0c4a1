// The home scene's own parts: the audio switches and their marks, the error a scene is made
// with, the first-start notice and the error dialog.
#include "HomeFixture.h"

#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "app/AppDelegate.h"
#include "network/realtime/SceneRealtimePresenter.h"
#include "renderer/CCTexture2D.h"
#include "testing/LogCapture.h"
#include "ui/AssetUpdateDialog.h"

using namespace cocos2d;

using HomeSceneTest = hometest::HomeTest;

TEST_F(HomeSceneTest, AudioSwitchesShowTheirMarksAndTheSoundSwitchClicksWhenTurnedOn)
{
    // Set before the scene is made, with music and sound opposite, so that marks swapped between
    // the two switches would show up.
    audio().setMusicEnabled(false);
    audio().setSoundEnabled(true);
    HomeScene* home = show(HomeScene::create());
    ASSERT_NE(home->musicMutedMark(), nullptr);
    ASSERT_NE(home->soundMutedMark(), nullptr);
    EXPECT_TRUE(home->musicMutedMark()->isVisible());
    EXPECT_FALSE(home->soundMutedMark()->isVisible());

    // The development switch pictures are 136 wide: drawn at 0.5, the mark 48 wide in the
    // button's own space so that it still shows 24 points wide.
    auto* sound = static_cast<MenuItem*>(home->soundMutedMark()->getParent());
    EXPECT_FLOAT_EQ(sound->getContentSize().width, 136.f);
    EXPECT_FLOAT_EQ(sound->getScale(), 0.5f);
    EXPECT_NEAR(home->soundMutedMark()->getContentSize().width * home->soundMutedMark()->getScale(), 48.f, 0.01f);
    // The position is in the button's own unscaled space: 0.8 of 136 is 108.8.
    EXPECT_NEAR(home->soundMutedMark()->getPositionX(), 0.8f * 136, 0.01f);

    const size_t before = clicks();
    tap(sound);
    EXPECT_FALSE(audio().isSoundEnabled());
    EXPECT_TRUE(home->soundMutedMark()->isVisible());
    EXPECT_EQ(clicks(), before + 1) << "the binding's click, played while sound was still on";
    // Sound is off when this tap lands, so the binding's click is not heard and the switch has to
    // play one after turning sound on. Each of the two taps therefore adds exactly one click.
    tap(sound);
    EXPECT_TRUE(audio().isSoundEnabled());
    EXPECT_FALSE(home->soundMutedMark()->isVisible());
    EXPECT_EQ(clicks(), before + 2) << "the switch's own click once sound is back";

    tap(home->musicMutedMark()->getParent());
    EXPECT_TRUE(audio().isMusicEnabled());
    EXPECT_FALSE(home->musicMutedMark()->isVisible());
}

TEST_F(HomeSceneTest, AMissingPictureIsLoggedAndLeftOut)
{
    // The capture has to exist before the call whose log line it should hold.
    cocos2d::testing::LogCapture log;
    HomeScene* home = show(HomeScene::create());
    EXPECT_EQ(home->createImageSprite("/assets/imgs/img999999.bin"), nullptr);
    EXPECT_TRUE(log.contains("Home asset unavailable (/assets/imgs/img999999.bin): "));
    // The same method finds a picture that exists, so the null above comes from the missing file
    // and not from loading in general.
    EXPECT_NE(home->createImageSprite(HomeScene::HomeBackground), nullptr);
}

TEST_F(HomeSceneTest, ASceneMadeWithAnErrorShowsItOnceAfterEntering)
{
    const struct {
        std::string title;
        std::string message;
        bool shown;
    } cases[] = {
        {"Không thể kết nối", "Mất kết nối quá 15 giây.", true}, {"Thông báo", "", false}, // the message decides
    };
    for (const auto& c : cases) {
        // The error is only stored here. The dialog appears once the scene has entered, which is
        // why it is checked both before and after show.
        HomeScene* home = HomeScene::createSceneWithLoginError(c.title, c.message);
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->loginErrorDialog(), nullptr) << "not before the scene has entered";
        show(home);
        ASSERT_EQ(home->loginErrorDialog() != nullptr, c.shown) << c.title;
        if (!c.shown)
            continue;
        EXPECT_TRUE(showsText(home->loginErrorDialog(), c.title));
        EXPECT_TRUE(showsText(home->loginErrorDialog(), c.message));
        EXPECT_EQ(home->loginErrorDialog()->getLocalZOrder(), HomeScene::kLoginErrorZ);

        tap(find(home->loginErrorDialog(), "dialog-action-button"));
        EXPECT_EQ(home->loginErrorDialog(), nullptr);
        // Entering again (after a scene pushed over it) shows nothing.
        harness->director()->pushScene(Scene::create());
        // The director changes scenes on the next frame, so the push needs a step before the pop
        // can bring the home scene back.
        harness->step();
        harness->director()->popScene();
        harness->step();
        // A second step gives a dialog opened just after entering the chance to appear, so its
        // absence means something.
        harness->step();
        EXPECT_EQ(home->loginErrorDialog(), nullptr);
    }
}

TEST_F(HomeSceneTest, ANewErrorDialogReplacesTheOpenOne)
{
    HomeScene* home = show(HomeScene::create());
    home->showLoginErrorDialog("Một", "Thứ nhất");
    home->showLoginErrorDialog("Hai", "Thứ hai");
    int dialogs = 0;
    // The children are counted because loginErrorDialog() gives a single dialog and would not
    // reveal an older one still attached beneath it.
    for (Node* child : home->getChildren())
        dialogs += dynamic_cast<AssetUpdateDialog*>(child) != nullptr;
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(showsText(home->loginErrorDialog(), "Thứ hai"));
}

TEST_F(HomeSceneTest, TheNoticeGreetsTheFirstSceneOfARunOnly)
{
    // The claim outlives a single scene, so a home scene shown by an earlier test may already have
    // taken the notice. Without this reset the result would depend on test order.
    HomeScene::setInitialNoticeClaimedForTesting(false);
    HomeScene* first = show(HomeScene::create());
    ASSERT_NE(first->noticeRoot(), nullptr);
    EXPECT_EQ(first->noticeRoot()->getLocalZOrder(), HomeScene::kNoticeZ);
    namespace vi = qarn::localization::vi;
    for (const std::size_t entry :
         {vi::kNoticeWelcome, vi::kNoticeUnderConstruction, vi::kNoticeContact, vi::kNoticeEnjoy})
        EXPECT_TRUE(showsText(first->noticeRoot(), qarn::localization::localVi[entry])) << entry;

    // Its dim layer swallows taps without closing it: the form beneath stays out of reach.
    tap(first->usernameField());
    EXPECT_FALSE(first->usernameField()->getAttachWithIME());
    EXPECT_NE(first->noticeRoot(), nullptr);
    tap(find(first->noticeRoot(), "home-notice-close"));
    EXPECT_EQ(first->noticeRoot(), nullptr);

    // After logout a new home scene of the same run shows none.
    HomeScene* again = show(HomeScene::createSceneForAccount("ten_ban", "matkhau!9"));
    // Leaves time for a notice that appears shortly after entering, so the check does not pass
    // merely by coming too early.
    harness->advance(0.1f);
    EXPECT_EQ(again->noticeRoot(), nullptr);
}

TEST_F(HomeSceneTest, ALostOrEndedRealtimeSessionOpensTheHomeSceneOnItsError)
{
    show(HomeScene::create());
    AppDelegate::installRealtimeHooks();
    qarn::network::SceneRealtimePresenter presenter;
    presenter.openLoginScene("Không thể kết nối", "Mất kết nối quá 15 giây.");
    // While the fade runs, the running scene is the transition and the cast below would give null.
    // The extra 0.1 seconds takes the clock past its end.
    harness->advance(qarn::network::SceneRealtimePresenter::kLoginFadeSeconds + 0.1f);
    auto* home = dynamic_cast<HomeScene*>(harness->director()->getRunningScene());
    // The hooks are shared by the whole process. They are emptied before the assertions, because a
    // failing ASSERT leaves the test at once and would hand them on to the tests that follow.
    qarn::network::SceneRealtimePresenter::hooks() = {};
    ASSERT_NE(home, nullptr);
    // The first scene is a HomeScene too, so the cast alone would not prove that a new one was
    // opened.
    ASSERT_NE(home, scene);
    ASSERT_NE(home->loginErrorDialog(), nullptr);
    EXPECT_TRUE(showsText(home->loginErrorDialog(), "Mất kết nối quá 15 giây."));
}
