// The boot scene's frame update: the download after the player's confirmation, the bar's chase of
// its target, the home preload and the hand-over to the home scene.
#include "scenes/BootLoadingScene.h"

#include <algorithm>
#include <chrono>

#include "2d/CCTransition.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "scenes/HomeScene.h"
#include "scenes/LoadingView.h"
#include "scenes/SceneHandOver.h"

namespace vi = qarn::localization::vi;

using qarn::localization::localVi;

namespace {

// A frame's batch ends at six assets or five milliseconds, whichever comes first. The clock is
// read after each asset, so one slow asset can overrun the budget.
constexpr int kTasksPerFrame = 6;
constexpr auto kFrameBudget = std::chrono::milliseconds(5);
constexpr float kMinimumPhaseSeconds = 1.2f;
constexpr float kHoldSeconds = 0.45f;
constexpr float kHomeFadeSeconds = 0.35f;

} // namespace

// Building the picture and polling the release check each take the frame for themselves: they
// return before the timers move, so neither time counts towards the minimum phase length.
void BootLoadingScene::update(float dt)
{
    if (!entered)
        return;
    if (!uiBuilt) {
        prepareNextBootUi();
        return;
    }
    if (state == Entering)
        return;
    if (pollingRelease) {
        pollNativeUpdate();
        return;
    }

    // A negative dt counts as zero, so timers and bar cannot run backwards.
    const float d = std::max(0.0f, dt);
    phaseElapsed += d;
    textTimer += d;

    const bool preloading = state == DownloadedPreload || state == HomePreload;
    // The index walks the queued assets first, then one slot for audio and one for the home scene.
    // With 20 queued assets the count is 22: index 20 waits for audio, 21 builds the scene.
    if (preloading && homeTaskIndex < homeTaskCount()) {
        if (homeTaskIndex < homeQueue.size()) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kTasksPerFrame && homeTaskIndex < homeQueue.size(); ++i) {
                // False leaves the index on the failed required asset, so a later preload frame
                // tries that asset again.
                if (!runNextHomeTask())
                    break;
                if (std::chrono::steady_clock::now() - start >= kFrameBudget)
                    break;
            }
        } else if (!homeAudioStarted) {
            beginHomeAudioPreload();
        } else if (homeTaskIndex >= homeQueue.size() + 1 && !homeScenePrepared) {
            prepareHomeScene();
        }
    }

    smoothProgress(d);
    renderProgress();

    // The state is read again because a task above may have ended in showRetryDialog.
    const bool stillPreloading = state == DownloadedPreload || state == HomePreload;
    const bool ready = stillPreloading && homeTaskIndex >= homeTaskCount() && homeScene &&
        phaseElapsed >= kMinimumPhaseSeconds && displayPercent >= 99.9f;
    // The hold must be unbroken: a frame that is not ready starts the 0.45 seconds over.
    if (!ready) {
        holdTime = 0;
        return;
    }
    if (displayPercent < 100) {
        displayPercent = 100;
        renderProgress();
    }
    holdTime += d;
    if (holdTime >= kHoldSeconds)
        enterGame();
}

void BootLoadingScene::smoothProgress(float d)
{
    // A reference, so each assignment to p below moves displayPercent itself.
    float& p = displayPercent;
    const float t = targetPercent;
    switch (state) {
    case Downloading:
        // Before the first byte the bar creeps at 1.5 percent a second and stops at 2.5, to show
        // life without claiming progress.
        if (receivedBytes == 0 && t < DownloadPreByteVisualCeiling) {
            p = std::min(DownloadPreByteVisualCeiling, p + 1.5f * d);
        } else {
            // The step grows with the gap and has a floor of 60 percent a second up to 4 MiB in
            // total, 35 above. For a large download 20 percent behind, 4 * 20 = 80 beats 35, so a
            // 0.016 second frame moves the bar 1.28.
            const float rate = totalBytes <= 4194304 ? 60.0f : 35.0f;
            const float step = d * std::max(rate, 4.0f * std::max(0.0f, t - p));
            // Bytes can arrive below where the pre-byte creep already got to: hold, never step back.
            p = std::max(p, std::min(clampedPercent(t), p + step));
        }
        break;
    case Checking: p = std::min(CheckingProgress, p + 20.0f * d); break;
    case DownloadedPreload:
    case HomePreload: {
        // 100 / 2.4 is about 41.7, so the 55 percent a second constant decides. A target below the
        // shown value holds the bar still until the target overtakes it.
        const float k = std::max(HomeProgressMaxPercentPerSecond, 100.0f / 2.4f);
        p = std::min(std::max(p, clampedPercent(t)), p + k * d);
        break;
    }
    default: break;
    }
}

// Both callbacks share the AsyncState instead of holding the scene, and do nothing once its scene
// pointer is null.
void BootLoadingScene::beginDownload()
{
    state = Downloading;
    completedAssets = totalAssets = receivedBytes = totalBytes = 0;
    displayPercent = targetPercent = 0;
    textTimer = 0.1f;
    holdTime = 0;
    statusText = localVi[vi::kDownloadingData];
    renderProgress();
    std::shared_ptr<AsyncState> async = asyncState;
    activeAssetManager().downloadPending(
        [async](const qarn::assets::AssetSyncProgress& progress) {
            if (async->scene)
                async->scene->updateDownloadProgress(progress);
        },
        [async](bool ok, const std::string& error) {
            BootLoadingScene* scene = async->scene;
            if (!scene)
                return;
            if (ok) {
                scene->targetPercent = 100;
                scene->finishDownloadAndEnterHome();
                return;
            }
            cocos2d::log("Asset download failed: %s", error.c_str());
            scene->showRetryDialog(localVi[vi::kDownloadIncomplete], "");
        });
}

// Bytes measure progress when their total is known, otherwise finished assets do. With neither
// total the fraction stays 1, which means 100 percent.
void BootLoadingScene::updateDownloadProgress(const qarn::assets::AssetSyncProgress& progress)
{
    completedAssets = progress.completedAssets;
    totalAssets = progress.totalAssets;
    receivedBytes = progress.completedBytes;
    totalBytes = progress.totalBytes;
    float fraction = 1;
    if (totalBytes > 0)
        fraction = static_cast<float>(static_cast<double>(receivedBytes) / static_cast<double>(totalBytes));
    else if (totalAssets > 0)
        fraction = static_cast<float>(static_cast<double>(completedAssets) / static_cast<double>(totalAssets));
    // The target only rises during a download: a report of 35 percent after 40 leaves it at 40.
    targetPercent = std::max(targetPercent, clampedPercent(fraction * 100));
}

// Does not enter the home scene itself: it rewinds the preload to its first task, and update()
// does the rest. The shown percentage is kept, and homeQueue is not filled here.
void BootLoadingScene::finishDownloadAndEnterHome()
{
    state = DownloadedPreload;
    targetPercent = 100;
    phaseElapsed = holdTime = 0;
    homeTaskIndex = optionalErrors = requiredAttempts = 0;
    homeAudioStarted = homeScenePrepared = false;
    statusText.clear();
    renderProgress();
}

size_t BootLoadingScene::homeTaskCount() const { return homeQueue.size() + 2; }

// Needs homeTaskIndex below homeQueue.size(). Among the first 14 paths a failure keeps the index,
// and the third in a row opens the retry dialog; success clears the count. Later paths are
// optional: a failure is counted and skipped.
bool BootLoadingScene::runNextHomeTask()
{
    const std::string& path = homeQueue[homeTaskIndex];
    std::string error;
    const bool ok = qarn::loading::preloadStaticLobbyAsset(path, &error);
    if (ok) {
        if (homeTaskIndex < RequiredHomeAssets)
            requiredAttempts = 0;
    } else if (homeTaskIndex < RequiredHomeAssets) {
        ++requiredAttempts;
        cocos2d::log("Boot required Home asset preload failed (%s), attempt %u/%u: %s", path.c_str(),
                     static_cast<unsigned>(requiredAttempts), MaxRequiredAttempts, error.c_str());
        if (requiredAttempts >= MaxRequiredAttempts)
            showRetryDialog(localVi[vi::kDownloadIncomplete], "");
        return false;
    } else {
        ++optionalErrors;
        cocos2d::log("Boot static preload failed (%s): %s", path.c_str(), error.c_str());
    }
    ++homeTaskIndex;
    updateHomePreloadTarget();
    return true;
}

void BootLoadingScene::updateHomePreloadTarget()
{
    // Once the bar shows 99.5 or more the target stays put, so a bar filled by the download is not
    // given a lower target.
    if ((state != DownloadedPreload && state != HomePreload) || displayPercent >= 99.5f)
        return;
    const size_t n = homeTaskCount();
    const float fraction =
        n == 0 ? 1.0f : static_cast<float>(std::min<uint64_t>(homeTaskIndex, n)) / static_cast<float>(n);
    // The preload maps onto 12 to 100 percent: 11 of 22 tasks give 12 + 88 * 0.5 = 56.
    targetPercent = HomePreloadStartProgress + (100 - HomePreloadStartProgress) * fraction;
}

void BootLoadingScene::beginHomeAudioPreload()
{
    if (homeAudioStarted)
        return;
    // Set before the call so that later frames do not start the audio again while the reply is
    // pending. Only the reply moves the index past the audio slot, and it does so on failure too,
    // since audio is optional.
    homeAudioStarted = true;
    std::shared_ptr<AsyncState> async = asyncState;
    qarn::audio::AudioService::instance().preloadHome([async](bool ok) {
        BootLoadingScene* scene = async->scene;
        if (!scene)
            return;
        if (!ok)
            ++scene->optionalErrors;
        ++scene->homeTaskIndex;
        scene->updateHomePreloadTarget();
    });
}

void BootLoadingScene::prepareHomeScene()
{
    if (homeScenePrepared)
        return;
    // Set even if creation then fails, so update() does not try again every frame;
    // finishDownloadAndEnterHome clears it.
    homeScenePrepared = true;
    if (homeScene) {
        homeScene->release();
        homeScene = nullptr;
    }
    const auto& factory = qarn::scenes::SceneHandOver::instance().loginScene;
    homeScene = factory ? factory() : HomeScene::createScene();
    if (!homeScene) {
        // Without the home scene the boot could never finish: it is required, and retried.
        cocos2d::log("Boot required Home scene could not be created.");
        showRetryDialog(localVi[vi::kDownloadIncomplete], "");
        return;
    }
    // This reference keeps the scene alive beyond the autorelease pool until enterGame gives it
    // up.
    homeScene->retain();
    ++homeTaskIndex;
    updateHomePreloadTarget();
}

void BootLoadingScene::enterGame()
{
    if (!homeScene)
        return;
    // Stops update() at its state check, so the hand-over cannot run twice.
    state = Entering;
    unscheduleUpdate();
    if (optionalErrors > 0)
        cocos2d::log("Boot preload completed with %u optional asset error(s).", static_cast<unsigned>(optionalErrors));
    if (const auto& reached = qarn::scenes::SceneHandOver::instance().reached)
        reached();
    cocos2d::log("Boot hand-over reached: fading to the home scene.");
    cocos2d::Scene* next = homeScene;
    homeScene = nullptr;
    cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFade::create(kHomeFadeSeconds, next));
    // The transition holds its own reference to the scene by now, so ours can go; releasing
    // earlier could destroy the scene.
    next->release();
}
