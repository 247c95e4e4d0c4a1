// The launch sequence on the desktop shell, and the order of the background, foreground and exit
// handlers.
#include "../scenes/StartupFixture.h"

#include "2d/CCLabel.h"
#include "app/AppDelegate.h"
#include "network/LevelUpNoticeHooks.h"
#include "network/realtime/SceneRealtimePresenter.h"
#include "platform/CCGLView.h"
#include "scenes/SplashScene.h"
#include "testing/LogCapture.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/CharacterLevelUpNotifier.h"

using startuptest::startupContent;
using startuptest::StartupTest;

namespace {

// Every service entry records its name; the exit message counts as sent when `exitSent` is set.
AppDelegate::Services recorder(std::vector<std::string>* calls, bool exitSent = false)
{
    AppDelegate::Services s;
    // Builds an entry that appends its name to the caller's vector. Both captures are plain
    // pointers: the names are string literals, which last as long as the program, but the vector
    // has to outlive the delegate that holds these entries.
    auto note = [calls](const char* name) { return [calls, name] { calls->push_back(name); }; };
    s.lifecycleLog = [calls](const std::string& line) { calls->push_back("log " + line); };
    s.suspendRealtime = note("suspend realtime");
    s.audioToBackground = note("audio background");
    s.clearAnimationCache = note("clear animations");
    s.stopAnimation = note("stop animation");
    s.applyFrameRate = note("apply fps");
    s.startAnimation = note("start animation");
    s.resumeRealtime = note("resume realtime");
    s.refreshProfileIfLoggedIn = note("refresh profile");
    s.audioToForeground = note("audio foreground");
    s.shutdownReleaseCheck = note("join release check");
    // The result steers the teardown: `pauseAfterExitMessage` follows only when this returns true,
    // so `exitSent` selects between the two expected sequences.
    s.notifyRealtimeExit = [calls, exitSent] {
        calls->push_back("exit message");
        return exitSent;
    };
    s.pauseAfterExitMessage = note("pause 100 ms");
    s.clearLevelUpNotices = note("clear level-up notices");
    s.stopRealtimeSession = note("stop realtime");
    s.abortAssetWork = note("abort assets");
    s.shutdownAudio = note("audio shutdown");
    s.destroyHttpClient = note("destroy http client");
    return s;
}

} // namespace

TEST(AppLifecycle, BackgroundAndForegroundCallTheServicesInOrder)
{
    // Declared before the delegate, so it is destroyed after it and the pointer held by the
    // entries stays valid for the delegate's whole life.
    std::vector<std::string> calls;
    AppDelegate app(recorder(&calls));
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    // One vector spans both handlers, so the comparison catches a missing, repeated or misplaced
    // call in either. The background handler gives the first five entries and the foreground
    // handler the other six, in which the frame rate is applied before the animation starts again.
    const std::vector<std::string> expected = {
        "log app background", "suspend realtime",   "audio background", "clear animations",
        "stop animation",     "log app foreground", "apply fps",        "start animation",
        "resume realtime",    "refresh profile",    "audio foreground",
    };
    EXPECT_EQ(calls, expected);
}

TEST(AppLifecycle, TheExitTeardownRunsOnceInOrderAndPausesOnlyAfterASentExitMessage)
{
    for (bool sent : {false, true}) {
        SCOPED_TRACE(sent);
        std::vector<std::string> calls;
        AppDelegate app(recorder(&calls, sent));
        app.runExitTeardown();
        // The second call has to add nothing; a repeated teardown would append its entries again
        // and fail the comparison below.
        app.runExitTeardown();
        // Seven entries are expected when the message was not sent and eight when it was, with the
        // pause third, directly after the message.
        std::vector<std::string> expected = {"join release check", "exit message"};
        if (sent)
            expected.push_back("pause 100 ms");
        for (const char* step :
             {"clear level-up notices", "stop realtime", "abort assets", "audio shutdown", "destroy http client"})
            expected.push_back(step);
        EXPECT_EQ(calls, expected);
        EXPECT_TRUE(app.exitTeardownDone());
    }
}

// The delegate is a static of the program: its services may be gone when it is destroyed at exit,
// so its destruction calls none, whether the teardown ran or not.
TEST(AppLifecycle, DestroyingTheDelegateCallsNoService)
{
    for (bool tornDown : {false, true}) {
        SCOPED_TRACE(tornDown);
        std::vector<std::string> calls;
        size_t before = 0;
        {
            AppDelegate app(recorder(&calls, false));
            if (tornDown)
                app.runExitTeardown();
            // Counted while the delegate is still alive; the inner scope then ends and destroys
            // it. After a teardown with an unsent message the count is seven, and it must still be
            // seven outside the scope.
            before = calls.size();
        }
        EXPECT_EQ(calls.size(), before);
    }
}

TEST(AppLifecycle, OnlyABooleanLifecycleSwitchIsTaken)
{
    // `taken` is the expected return value and `value` what the output holds afterwards. A switch
    // set to false is taken yet leaves the output false, so only the return value tells it apart
    // from a refusal.
    struct Case {
        const char* text;
        bool taken;
        bool value;
    };
    for (const Case& c :
         {Case{R"({"debugLifecycleLog": true})", true, true}, Case{R"({"debugLifecycleLog": false})", true, false},
          Case{R"({"debugLifecycleLog": "true"})", false, false}, Case{R"({"debugLifecycleLog": 1})", false, false},
          Case{R"({"serverBaseUrl": "x"})", false, false}, Case{R"([true])", false, false},
          Case{"not json", false, false}, Case{"", false, false}}) {
        SCOPED_TRACE(c.text);
        bool value = false;
        EXPECT_EQ(AppDelegate::readLifecycleSwitch(c.text, &value), c.taken);
        EXPECT_EQ(value, c.value);
    }
}

class Launch : public StartupTest { };

TEST_F(Launch, AMissingTrustBundleStopsTheLaunchWithItsLogLine)
{
    // An empty directory becomes the resource root and the extra search paths are dropped, so the
    // launch cannot find a trust bundle in the package content.
    const std::string bare = makeTempDir("qarn-bare-package");
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(bare);
    cocos2d::FileUtils::getInstance()->setSearchPaths({});
    std::vector<std::string> calls;
    AppDelegate app(recorder(&calls));
    // The capture has to exist before the launch, or the line written during it would be missed.
    cocos2d::testing::LogCapture logs;
    EXPECT_FALSE(app.applicationDidFinishLaunching());
    EXPECT_TRUE(logs.contains(AppDelegate::MissingTrustLine));
    // The wording is pinned as a literal as well, because the check above compares the log with
    // the same constant and would pass for any text.
    EXPECT_EQ(std::string(AppDelegate::MissingTrustLine), "Missing TLS trust bundle. Reinstall the client.");
    EXPECT_TRUE(calls.empty()) << "stopped before the lifecycle line";
    EXPECT_EQ(harness.director()->getRunningScene(), nullptr);
    // The checks above are non-fatal, so a failed one still reaches this clean-up.
    std::filesystem::remove_all(bare);
}

TEST_F(Launch, ALifecycleSwitchOfTheWrongTypeIsPassedOverAndTheSplashRuns)
{
    // The packaged configuration holds "debugLifecycleLog": "true", a text.
    ASSERT_NE(startupContent().packagedConfig.find(R"("debugLifecycleLog": "true")"), std::string::npos);
    std::vector<std::string> calls;
    AppDelegate app(recorder(&calls));
    cocos2d::testing::LogCapture logs;
    // Fatal on failure, because the scene, view and hook checks below need a completed launch.
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // The exact comparison also shows that a launch calls none of the other recorded services.
    EXPECT_EQ(calls, std::vector<std::string>{"log app launch"});
    EXPECT_TRUE(logs.contains("Asset data root: "));
    // The director takes up a queued scene when it runs a frame, so the running scene is read
    // after a step.
    harness.step();
    EXPECT_NE(dynamic_cast<SplashScene*>(harness.director()->getRunningScene()), nullptr);
    cocos2d::GLView* view = harness.director()->getOpenGLView();
    EXPECT_EQ(view->getDesignResolutionSize().height, 660);
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::FIXED_HEIGHT);
    // The interval is in seconds, so 1/30 means thirty frames per second.
    EXPECT_FLOAT_EQ(harness.director()->getAnimationInterval(), 1.0f / 30);
    EXPECT_FALSE(harness.director()->isDisplayStats());
    const auto& hooks = qarn::network::SceneRealtimePresenter::hooks();
    EXPECT_TRUE(hooks.toast && hooks.gameLabel && hooks.dialog && hooks.setDialogMessage);
    // Calls the hook the way a presenter would and checks the concrete type it returns, since the
    // message hook is then given this same node.
    cocos2d::Node* notice = hooks.dialog("Bảo trì", "Máy chủ bảo trì sau 00:05:00", "Xác nhận", [] {});
    ASSERT_NE(dynamic_cast<AssetUpdateDialog*>(notice), nullptr);
    // The new text must appear in the existing dialog's label, so a countdown can change its
    // message without opening another dialog.
    hooks.setDialogMessage(notice, "Máy chủ bảo trì sau 00:04:59");
    EXPECT_EQ(dynamic_cast<AssetUpdateDialog*>(notice)->messageLabel()->getString(), "Máy chủ bảo trì sau 00:04:59");
    // Profile commits report level rises to the notifier from the launch on.
    auto& levelUps = qarn::network::LevelUpNoticeHooks::instance();
    ASSERT_TRUE(levelUps.onProfileCommitted && levelUps.clear);
    // One reported commit has to leave exactly one entry in the notifier's shared queue, and
    // `clear` has to empty it again.
    levelUps.onProfileCommitted(42, 7, 4, 5, 2);
    EXPECT_EQ(qarn::ui::CharacterLevelUpNotifier::pending().queue.size(), 1u);
    levelUps.clear();
    EXPECT_TRUE(qarn::ui::CharacterLevelUpNotifier::pending().queue.empty());
    // The hooks belong to a shared instance, so the handlers installed by this launch are dropped
    // here rather than carried into later tests.
    levelUps = qarn::network::LevelUpNoticeHooks();

    // The director's reset runs the exit teardown, once.
    harness.endDirector();
    EXPECT_TRUE(app.exitTeardownDone());
    // This service comes last in the teardown order, so finding it at the end shows that the
    // sequence ran through.
    EXPECT_EQ(calls.back(), "destroy http client");
    // These hooks are shared too. `hooks` above is a reference, so it must not be used to reach a
    // handler after this reset.
    qarn::network::SceneRealtimePresenter::hooks() = {};
}
