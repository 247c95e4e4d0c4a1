/*
 * Brings the client up in a fixed order, from thread binding and TLS trust through storage, audio
 * and the window to the hooks and the splash scene, and handles background, foreground and exit.
 * The lifecycle handlers reach the rest of the client through the Services table, running its
 * entries in sequence and skipping empty ones. Launch itself calls the process-wide services
 * directly, apart from the lifecycle log. The director's reset event, registered during launch,
 * leads to the exit teardown.
 */
#include "app/AppDelegate.h"

#include <chrono>
#include <thread>

#include <rapidjson/document.h>

#include "animation/BinAnimationPlayer.h"
#include "app/FeatureRegistrations.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/BootstrapResources.h"
#include "assets/CocosThread.h"
#include "assets/JsonMembers.h"
#include "assets/RemoteAssetManager.h"
#include "audio/include/AudioEngine.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "core/ConfigStorage.h"
#include "core/audio/AudioService.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "core/updates/NativeUpdateService.h"
#include "network/ChatHistory.h"
#include "lobby/LobbyScene.h"
#include "network/GameApiClient.h"
#include "network/HttpClient.h"
#include "network/LevelUpNoticeHooks.h"
#include "network/NetworkConfig.h"
#include "network/realtime/GameRealtimeService.h"
#include "network/realtime/SceneRealtimePresenter.h"
#include "platform/CCFileUtils.h"
#include "platform/desktop/CCGLViewImpl-desktop.h"
#include "scenes/HomeScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/SplashScene.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/CharacterLevelUpNotifier.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"

namespace vi = qarn::localization::vi;

using qarn::diagnostics::DebugLifecycleLog;

// Each entry looks up its service when it is called, not when the table is built, so constructing
// a delegate does not create the services.
AppDelegate::Services AppDelegate::Services::defaults()
{
    using qarn::network::GameRealtimeService;
    Services s;
    s.lifecycleLog = [](const std::string& line) { DebugLifecycleLog::write(line); };
    s.suspendRealtime = [] { GameRealtimeService::instance().suspendForBackground(); };
    s.audioToBackground = [] { qarn::audio::AudioService::instance().onApplicationDidEnterBackground(); };
    // The shared animation cache joins here once the animation player is part of the client.
    s.clearAnimationCache = [] {};
    s.stopAnimation = [] { cocos2d::Director::getInstance()->stopAnimation(); };
    s.applyFrameRate = [] { qarn::config::ConfigStorage::instance().applyEffectiveFps(); };
    s.startAnimation = [] { cocos2d::Director::getInstance()->startAnimation(); };
    s.resumeRealtime = [] { GameRealtimeService::instance().resumeFromBackground(); };
    s.refreshProfileIfLoggedIn = [] {
        auto& client = qarn::network::GameApiClient::instance();
        const qarn::network::GameSession& session = client.session();
        // All three are required: a character, a positive account id and an access token. Without
        // them, returning to the foreground sends no profile request.
        if (session.hasCharacter && session.accountId > 0 && !session.accessToken.empty())
            client.refreshCharacterProfile(session.accountId, nullptr);
    };
    s.audioToForeground = [] { qarn::audio::AudioService::instance().onApplicationWillEnterForeground(); };
    s.shutdownReleaseCheck = [] { qarn::updates::NativeUpdateService::instance().shutdown(); };
    s.notifyRealtimeExit = [] { return GameRealtimeService::instance().notifyAppExit(); };
    // This blocks the calling thread for 100 ms, which is acceptable only because the exit
    // teardown is its one caller.
    s.pauseAfterExitMessage = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
    s.clearLevelUpNotices = [] {
        // The hook is read at the time of the call, so one installed after this table was built is
        // still honoured, and a missing one is skipped.
        if (const auto& clear = qarn::network::LevelUpNoticeHooks::instance().clear)
            clear();
    };
    s.stopRealtimeSession = [] { GameRealtimeService::instance().stopSession(); };
    s.abortAssetWork = [] { qarn::assets::RemoteAssetManager::instance().abort(); };
    s.shutdownAudio = [] {
        // The audio service shuts down while the engine beneath it still exists; ending the engine
        // comes second.
        qarn::audio::AudioService::instance().shutdown();
        cocos2d::experimental::AudioEngine::end();
    };
    s.destroyHttpClient = [] {
        cocos2d::network::HttpClient::destroyInstance();
        // Queued gateway calls hold their scenes; the API client itself lasts until after main.
        qarn::network::GameApiClient::instance().dropQueuedRequests();
    };
    return s;
}

AppDelegate::AppDelegate()
    : AppDelegate(Services::defaults())
{
}

AppDelegate::AppDelegate(Services services)
    : _services(std::move(services))
{
}

// The services are process-wide objects that may already be gone when a static delegate is
// destroyed at exit, so nothing is called here: the exit teardown has stopped them by then.
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs()
{
    // In order: 8 bits each for red, green, blue and alpha, 24 for depth, 8 for stencil, and no
    // multisampling. The engine's clipping nodes depend on the stencil bits. The attributes take
    // effect only if set before the view is created.
    GLContextAttrs attrs = {8, 8, 8, 8, 24, 8, 0};
    cocos2d::GLView::setGLContextAttrs(attrs);
}

// The value is written only on success, so the caller's default survives empty text, a parse
// error, a missing key or a wrong type. For example, {"debugLifecycleLog": 1} returns false,
// because a number is not a boolean.
bool AppDelegate::readLifecycleSwitch(const std::string& configText, bool* value)
{
    if (configText.empty())
        return false;
    rapidjson::Document doc;
    doc.Parse(configText.c_str(), configText.size());
    if (doc.HasParseError() || !doc.IsObject())
        return false;
    const qarn::json::Value* found = qarn::json::findMember(doc, "debugLifecycleLog");
    if (!found || !found->IsBool())
        return false;
    *value = found->GetBool();
    return true;
}

// Fills the presenter's shared hook table with functions that build interface nodes, so the
// realtime code needs no knowledge of the scene and dialog classes. Launch calls it before the
// realtime service is first requested.
void AppDelegate::installRealtimeHooks()
{
    auto& hooks = qarn::network::SceneRealtimePresenter::hooks();
    hooks.loginScene = [](const std::string& title, const std::string& message) -> cocos2d::Scene* {
        return HomeScene::createSceneWithLoginError(title, message);
    };
    hooks.toast = [](cocos2d::Scene* scene, const std::string& text) { qarn::ui::GameNotification::show(scene, text); };
    hooks.gameLabel = [](const std::string& text, float size) { return qarn::ui::createGameLabel(text, size); };
    hooks.overlayAnimation = []() -> cocos2d::Node* {
        static const char* const path = "/assets/ani/5801.bin";
        qarn::assets::MaterializedAsset asset;
        std::string error;
        // The shipped copy is tried first and the download manager only if that fails, the reverse
        // of the order used for pet frames. If neither has the file, or it does not decode, the
        // hook returns null.
        if (!qarn::assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &asset, &error) &&
            !qarn::assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error))
            return nullptr;
        auto* player = qarn::animation::BinAnimationPlayer::create(asset, &error);
        if (!player)
            return nullptr;
        player->setDisplaySize(cocos2d::Size(190, 190));
        player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        player->setLoop(true);
        return player;
    };
    hooks.dialog = [](const std::string& title, const std::string& message, const std::string& actionText,
                      std::function<void()> onAction) -> cocos2d::Node* {
        AssetUpdateDialog::Content content;
        content.title = title;
        content.message = message;
        content.actionText = actionText;
        return AssetUpdateDialog::create(content, std::move(onAction), nullptr);
    };
    // The dialog comes back as a plain node, so its type is checked again; a null or different
    // node is left unchanged.
    hooks.setDialogMessage = [](cocos2d::Node* dialog, const std::string& message) {
        if (auto* general = dynamic_cast<AssetUpdateDialog*>(dialog))
            general->setMessage(message);
    };
}

bool AppDelegate::applicationDidFinishLaunching()
{
    // Thread binding comes before everything else in the launch, and a failure here ends it at
    // once.
    if (!qarn::threading::CocosThread::bindCurrentThread())
        return false;
    // The second argument puts this folder ahead of the search paths already registered.
    cocos2d::FileUtils::getInstance()->addSearchPath("assets/", true);
    // Without trust data the launch stops here, before any window is opened, and the log line is
    // the only message.
    if (!qarn::network::configureTlsTrust()) {
        cocos2d::log("%s", MissingTrustLine);
        return false;
    }
    // The switch is applied before the first lifecycle line is written, so that line already
    // follows the configuration. If the file is unreadable or has no boolean switch, the log is
    // not configured here at all.
    std::string config, readError;
    bool lifecycle = false;
    if (qarn::assets::BootstrapResources::instance().readString("network_config.json", &config, &readError) &&
        readLifecycleSwitch(config, &lifecycle))
        DebugLifecycleLog::configure(lifecycle);
    if (_services.lifecycleLog)
        _services.lifecycleLog("app launch");

    std::string assetError;
    auto& assets = qarn::assets::RemoteAssetManager::instance();
    // A storage failure is logged but does not end the launch, unlike a failure of TLS trust, the
    // view or the splash scene.
    if (assets.initialize(&assetError))
        cocos2d::log("Asset data root: %s", assets.dataRoot().c_str());
    else
        cocos2d::log("Asset storage initialization failed: %s", assetError.c_str());
    qarn::audio::AudioService::instance().initialize();

    cocos2d::Director* director = cocos2d::Director::getInstance();
    // A view that already exists is reused; a new one is created only when the director has none.
    if (!director->getOpenGLView()) {
        cocos2d::GLView* view = cocos2d::GLViewImpl::create(qarn::localization::localVi[vi::kProductTitle]);
        if (!view)
            return false; // no window can be opened: nothing could ever be shown
        director->setOpenGLView(view);
    }
    qarn::ui::installDesktopPasteShortcut();
    // The listener captures this delegate, so the delegate must still be alive when the director
    // resets.
    director->getEventDispatcher()->addCustomEventListener(cocos2d::Director::EVENT_RESET,
                                                           [this](cocos2d::EventCustom*) { runExitTeardown(); });
    // With a fixed height, 660 units always fill the window vertically and the visible width
    // follows its aspect ratio. A 1920 x 1080 window shows about 1173 units across, so layouts
    // cannot rely on DesignWidth being visible.
    director->getOpenGLView()->setDesignResolutionSize(DesignWidth, DesignHeight, ResolutionPolicy::FIXED_HEIGHT);
    qarn::config::ConfigStorage::instance().applyEffectiveFps();
    director->setDisplayStats(false);
    installRealtimeHooks();
    // The services that follow the session exist before the first login, which starts the
    // realtime link (its session hooks) and begins the chat history (ChatHistoryHooks).
    qarn::network::GameRealtimeService::instance();
    qarn::chat::ChatHistory::instance();
    qarn::ui::CharacterLevelUpNotifier::install();
    qarn::app::registerFeatures();
    auto& lobby = qarn::loading::LobbyHandOver::instance();
    // The factory is set only if none is present, so one installed earlier is kept.
    if (!lobby.lobbyScene)
        lobby.lobbyScene = [](const qarn::network::CharacterProfile& profile) -> cocos2d::Scene* {
            return LobbyScene::createScene(profile);
        };
    // The splash scene comes last, so the hooks, services and features above are in place before
    // any scene runs.
    cocos2d::Scene* splash = SplashScene::createScene();
    if (!splash)
        return false;
    director->runWithScene(splash);
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    if (_services.lifecycleLog)
        _services.lifecycleLog("app background");
    // Realtime and audio are told first and the director's loop stops last. The list holds
    // pointers, which avoids copying the functions, and the check matters because calling an empty
    // std::function throws.
    for (const auto* step : {&_services.suspendRealtime, &_services.audioToBackground, &_services.clearAnimationCache,
                             &_services.stopAnimation})
        if (*step)
            (*step)();
}

void AppDelegate::applicationWillEnterForeground()
{
    if (_services.lifecycleLog)
        _services.lifecycleLog("app foreground");
    // The frame rate is applied before the loop restarts, so the first frames already use it. The
    // profile request follows the resumed realtime link.
    for (const auto* step : {&_services.applyFrameRate, &_services.startAnimation, &_services.resumeRealtime,
                             &_services.refreshProfileIfLoggedIn, &_services.audioToForeground})
        if (*step)
            (*step)();
}

void AppDelegate::runExitTeardown()
{
    if (_exitTeardownDone)
        return;
    // The flag is set before any step runs, so a call made from inside the teardown returns
    // immediately instead of starting it again.
    _exitTeardownDone = true;
    if (_services.shutdownReleaseCheck)
        _services.shutdownReleaseCheck();
    // The exit message needs a moment on the wire before the socket closes.
    if (_services.notifyRealtimeExit && _services.notifyRealtimeExit() && _services.pauseAfterExitMessage)
        _services.pauseAfterExitMessage();
    // The session stops only after the exit notice and its pause, which is skipped when the notice
    // reports false. The HTTP client goes last, once the steps that stop the session and abort
    // asset work have run.
    for (const auto* step : {&_services.clearLevelUpNotices, &_services.stopRealtimeSession, &_services.abortAssetWork,
                             &_services.shutdownAudio, &_services.destroyHttpClient})
        if (*step)
            (*step)();
}
