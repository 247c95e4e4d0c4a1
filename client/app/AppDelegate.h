#pragma once
// The engine application: the launch sequence that carries the process to the splash scene, and
// the three lifecycle handlers (background, foreground, the exit teardown on the director's reset).
// One instance exists per process; everything here runs on the game thread.
#include <functional>
#include <string>

#include "platform/CCApplication.h"

class AppDelegate : public cocos2d::Application {
public:
    // The services the handlers call, in the order they call them. The defaults are the client's
    // process-wide services; tests replace entries to watch the order.
    struct Services {
        std::function<void(const std::string& line)> lifecycleLog;
        std::function<void()> suspendRealtime;
        std::function<void()> audioToBackground;
        std::function<void()> clearAnimationCache;
        std::function<void()> stopAnimation;
        std::function<void()> applyFrameRate;
        std::function<void()> startAnimation;
        std::function<void()> resumeRealtime;
        std::function<void()> refreshProfileIfLoggedIn;
        std::function<void()> audioToForeground;
        std::function<void()> shutdownReleaseCheck;
        std::function<bool()> notifyRealtimeExit;
        std::function<void()> pauseAfterExitMessage;
        std::function<void()> clearLevelUpNotices;
        std::function<void()> stopRealtimeSession;
        std::function<void()> abortAssetWork;
        std::function<void()> shutdownAudio;
        std::function<void()> destroyHttpClient;

        static Services defaults();
    };

    static constexpr int DesignWidth = 1200;
    static constexpr int DesignHeight = 660;
    static constexpr const char* MissingTrustLine = "Missing TLS trust bundle. Reinstall the client.";

    AppDelegate();
    explicit AppDelegate(Services services);
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The exit teardown. It runs once per process, whether the director's reset or the end of
    // main reaches it first; later calls do nothing.
    void runExitTeardown();
    bool exitTeardownDone() const { return _exitTeardownDone; }

    // The "debugLifecycleLog" switch of a network configuration text: true with the value when the
    // text is a JSON object whose key holds a boolean.
    static bool readLifecycleSwitch(const std::string& configText, bool* value);

    // What the realtime link shows through the interface: the home scene with its error, toasts,
    // the maintenance dialog and the game-font label. The overlay animation joins when it exists.
    static void installRealtimeHooks();

private:
    Services _services;
    bool _exitTeardownDone = false;
};
