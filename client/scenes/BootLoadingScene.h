#pragma once
// The scene between the splash and the home scene: it builds its picture over a few frames, asks
// the release service whether this client may still be used, asks the asset service whether the
// signed manifest names anything to download, downloads it with a progress bar once the player
// confirms, preloads what the home scene needs and fades into it. Every failure ends in a dialog
// that retries the checks or quits. Game thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCScene.h"

namespace cocos2d {
class DrawNode;
class Label;
class Node;
class ProgressTimer;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::assets {
class RemoteAssetManager;
struct AssetSyncProgress;
struct AssetUpdateInfo;
} // namespace qarn::assets

class BootLoadingScene : public cocos2d::Scene {
public:
    enum BootState : int {
        Checking = 0,
        Dialog = 1,
        Downloading = 2,
        DownloadedPreload = 3,
        HomePreload = 4,
        Entering = 5
    };

    static constexpr float CheckingProgress = 8.0f;
    static constexpr float DownloadPreByteVisualCeiling = 2.5f;
    static constexpr float HomePreloadStartProgress = 12.0f;
    static constexpr float HomeProgressMaxPercentPerSecond = 55.0f;
    static constexpr size_t RequiredHomeAssets = 14;
    static constexpr unsigned MaxRequiredAttempts = 3;
    static constexpr const char* BootBackground = "/assets/imgs/img003.bin";
    static constexpr const char* BootProgressTrack = "/assets/update/img7010.bin";
    static constexpr const char* BootProgressFill = "/assets/update/img7011.bin";
    static constexpr const char* BootProgressGlow = "/assets/update/img7012.bin";
    static constexpr const char* ConfirmPicture = "/assets/imgs/img90019.bin";
    static constexpr const char* QuitPicture = "/assets/imgs/img90100.bin";
    static constexpr const char* InitialCheckKey = "initial-asset-check";
    static constexpr int DialogZOrder = 100;

    static const std::vector<std::string>& homeAssets();

    // What the scene reads from outside; the defaults are the bootstrap archive and the
    // process-wide asset service. Tests point them elsewhere.
    struct Services {
        std::function<bool(const std::string& name, std::string* out, std::string* error)> readBootstrapText;
        std::function<qarn::assets::RemoteAssetManager&()> assetManager;
    };
    static Services& services();
    // The services' asset manager when set, else the process-wide one.
    static qarn::assets::RemoteAssetManager& activeAssetManager();

    struct AsyncState {
        BootLoadingScene* scene = nullptr;
    };

    static cocos2d::Scene* createScene();
    CREATE_FUNC(BootLoadingScene);
    ~BootLoadingScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;

    // The picture.
    void prepareNextBootUi();
    void buildBackground();
    void buildVersionLabels();
    void buildProgressPanel();
    void renderProgress();
    cocos2d::Texture2D* loadImageTexture(const std::string& path);
    cocos2d::Sprite* createFullBackgroundSprite(cocos2d::Texture2D* texture) const;

    // The checks and dialogs.
    void beginUpdateCheck();
    void pollNativeUpdate();
    void handleUpdateCheck(bool ok, const qarn::assets::AssetUpdateInfo& info, const std::string& error);
    void showUpdateDialog(const qarn::assets::AssetUpdateInfo& info);
    void showRetryDialog(const std::string& message, const std::string& title);
    void dismissDialog();
    void beginHomePreload();

    // The download and the home preload.
    void beginDownload();
    void updateDownloadProgress(const qarn::assets::AssetSyncProgress& progress);
    void finishDownloadAndEnterHome();
    size_t homeTaskCount() const;
    bool runNextHomeTask();
    void updateHomePreloadTarget();
    void beginHomeAudioPreload();
    void prepareHomeScene();
    void enterGame();

    // For tests and diagnostics.
    int bootState() const { return state; }
    float shownPercent() const { return displayPercent; }
    float targetPercentValue() const { return targetPercent; }
    const std::string& currentStatusText() const { return statusText; }
    const std::string& manifestAddress() const { return manifestUrl; }
    cocos2d::Node* currentDialog() const { return dialog; }
    cocos2d::Label* statusLine() const { return statusLabel; }
    cocos2d::Node* progressPanel() const { return panel; }
    size_t homeTaskIndexValue() const { return homeTaskIndex; }
    uint64_t optionalErrorCount() const { return optionalErrors; }
    bool releaseCheckFinished() const { return releaseCheckDone; }

    // File-local rules, reachable for tests.
    static std::string buildManifestUrl(const std::string& serverBaseUrl, const std::string& clientVersion);
    static std::string formatDataSize(uint64_t bytes);
    static float clampedPercent(float value);

protected:
    BootLoadingScene() = default;

private:
    // Opens a dialog, remembers it and hides the panel; the previous one goes first.
    void presentDialog(const std::string& title, const std::string& message, const std::string& actionText,
                       const std::string& actionPicture, std::function<void(BootLoadingScene*)> onAction,
                       const std::string& cancelText, const std::string& cancelPicture,
                       std::function<void(BootLoadingScene*)> onCancel);
    void showReleaseDialog(const std::string& version, const std::string& packageAddress, int64_t packageSize);
    void showReleaseFailureDialog(int32_t errorKind);
    void smoothProgress(float d);
    static void quitApplication();

    int state = Checking;
    std::vector<std::string> homeQueue;
    uint64_t homeTaskIndex = 0;
    uint64_t optionalErrors = 0;
    uint64_t requiredAttempts = 0;
    bool homeAudioStarted = false;
    bool homeScenePrepared = false;
    uint64_t completedAssets = 0;
    uint64_t totalAssets = 0;
    uint64_t receivedBytes = 0;
    uint64_t totalBytes = 0;
    float displayPercent = 0;
    float targetPercent = 0;
    float textTimer = 0;
    float phaseElapsed = 0;
    float holdTime = 0;
    std::string statusText;
    std::string manifestUrl;
    cocos2d::Node* dialog = nullptr;
    cocos2d::Scene* homeScene = nullptr;
    unsigned uiBuildStep = 0;
    bool entered = false;
    bool uiBuilt = false;
    bool releaseCheckDone = false;
    bool pollingRelease = false;
    bool releaseCheckStartPending = false;
    bool releaseDownloadStartPending = false;
    int lastReleaseState = -1;
    std::string releaseServerUrl;
    cocos2d::Label* statusLabel = nullptr;
    cocos2d::Node* panel = nullptr;
    cocos2d::ProgressTimer* progressFill = nullptr;
    cocos2d::Sprite* progressGlow = nullptr;
    cocos2d::DrawNode* fallbackBar = nullptr;
    std::shared_ptr<AsyncState> asyncState;
};
