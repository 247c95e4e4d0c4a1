#include "scenes/BootLoadingScene.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <rapidjson/document.h>

#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/BootstrapResources.h"
#include "assets/JsonMembers.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "core/updates/NativeUpdateRules.h"
#include "core/updates/NativeUpdateService.h"
#include "localization/TextFormat.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/ViewportLayout.h"

namespace vi = qarn::localization::vi;

using qarn::localization::localVi;
using qarn::updates::NativeUpdateService;

namespace {

constexpr float kBarWidth = 550.0f;
constexpr float kBarLift = 78.0f;

std::string format1(const char* pattern, const std::string& value)
{
    return qarn::localization::formatText(pattern, value);
}

} // namespace

const std::vector<std::string>& BootLoadingScene::homeAssets()
{
    static const std::vector<std::string> paths = {
        "/assets/imgs/12.bin",      "/assets/imgs/img7005.bin",  "/assets/imgs/img6202.bin", "/assets/imgs/img6203.bin",
        "/assets/imgs/img6204.bin", "/assets/imgs/img10501.bin", "/assets/imgs/img1356.bin", "/assets/imgs/img5432.bin",
        "/assets/imgs/img153.bin",  "/assets/imgs/img50.bin",    "/assets/imgs/img7003.bin", "/assets/imgs/img7023.bin",
        "/assets/imgs/img7705.bin", "/assets/imgs/img8025.bin",
    };
    return paths;
}

BootLoadingScene::Services& BootLoadingScene::services()
{
    static Services s_services;
    return s_services;
}

qarn::assets::RemoteAssetManager& BootLoadingScene::activeAssetManager()
{
    auto& services = BootLoadingScene::services();
    return services.assetManager ? services.assetManager() : qarn::assets::RemoteAssetManager::instance();
}

namespace {

bool readBootstrapText(const std::string& name, std::string* out, std::string* error)
{
    auto& services = BootLoadingScene::services();
    if (services.readBootstrapText)
        return services.readBootstrapText(name, out, error);
    return qarn::assets::BootstrapResources::instance().readString(name, out, error);
}

} // namespace

cocos2d::Scene* BootLoadingScene::createScene() { return create(); }

BootLoadingScene::~BootLoadingScene()
{
    if (asyncState)
        asyncState->scene = nullptr;
    activeAssetManager().abort();
    if (homeScene)
        homeScene->release();
}

bool BootLoadingScene::init()
{
    if (!Scene::init())
        return false;
    asyncState = std::make_shared<AsyncState>();
    asyncState->scene = this;
    homeQueue = homeAssets();
    cocos2d::log("Boot Home preload queue: %u assets", static_cast<unsigned>(homeQueue.size()));
    statusText = localVi[vi::kCheckingUpdates];
    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    if (auto* base = cocos2d::LayerColor::create(cocos2d::Color4B(86, 178, 226, 255), viewport.visible.size.width,
                                                 viewport.visible.size.height)) {
        base->setPosition(viewport.visible.origin);
        addChild(base, -10);
    }
    scheduleUpdate();
    return true;
}

void BootLoadingScene::onEnterTransitionDidFinish()
{
    Scene::onEnterTransitionDidFinish();
    entered = true;
}

void BootLoadingScene::onExit()
{
    NativeUpdateService::instance().cancel();
    if (asyncState)
        asyncState->scene = nullptr;
    activeAssetManager().abort();
    Scene::onExit();
}

// ---- the picture

void BootLoadingScene::prepareNextBootUi()
{
    ++uiBuildStep;
    switch (uiBuildStep) {
    case 1: buildBackground(); break;
    case 2: buildVersionLabels(); break;
    case 3: buildProgressPanel(); break;
    default: {
        uiBuilt = true;
        renderProgress();
        std::shared_ptr<AsyncState> async = asyncState;
        scheduleOnce(
            [async](float) {
                if (async->scene)
                    async->scene->beginUpdateCheck();
            },
            0.01f, InitialCheckKey);
        break;
    }
    }
}

cocos2d::Texture2D* BootLoadingScene::loadImageTexture(const std::string& path)
{
    std::string error;
    if (auto* texture = qarn::assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", &error))
        return texture;
    if (auto* texture = activeAssetManager().loadTextureByLogicalPath(path, "main", &error))
        return texture;
    cocos2d::log("Boot asset unavailable (%s): %s", path.c_str(), error.c_str());
    return nullptr;
}

cocos2d::Sprite* BootLoadingScene::createFullBackgroundSprite(cocos2d::Texture2D* texture) const
{
    cocos2d::Sprite* sprite = texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    if (sprite)
        qarn::ui::fitSpriteFull(sprite, qarn::ui::currentViewport().visible);
    return sprite;
}

void BootLoadingScene::buildBackground()
{
    const cocos2d::Rect visible = qarn::ui::currentViewport().visible;
    if (auto* base =
            cocos2d::LayerColor::create(cocos2d::Color4B(86, 178, 226, 255), visible.size.width, visible.size.height)) {
        base->setPosition(visible.origin);
        addChild(base, 0);
    }
    if (auto* background = createFullBackgroundSprite(loadImageTexture(BootBackground)))
        addChild(background, 0);
    if (auto* tint =
            cocos2d::LayerColor::create(cocos2d::Color4B(20, 54, 85, 20), visible.size.width, visible.size.height)) {
        tint->setPosition(visible.origin);
        addChild(tint, 0);
    }
}

void BootLoadingScene::buildVersionLabels()
{
    const cocos2d::Rect safe = qarn::ui::currentViewport().safe;
    auto style = [](cocos2d::Label* label) {
        label->setTextColor(cocos2d::Color4B::WHITE);
        label->enableOutline(cocos2d::Color4B(28, 51, 79, 230), 1);
        label->enableShadow(cocos2d::Color4B(20, 29, 44, 210), cocos2d::Size(1.5f, -1.5f), 2);
    };
    if (auto* trial = qarn::ui::createGameLabel(localVi[vi::kTrialVersion], 21)) {
        style(trial);
        trial->setAnchorPoint(cocos2d::Vec2(0, 1));
        trial->setPosition(qarn::ui::topLeft(safe, 18, 10));
        addChild(trial, 10);
    }
    if (auto* version =
            qarn::ui::createGameLabel(format1(localVi[vi::kVersionLine], qarn::updates::kClientVersion), 21)) {
        style(version);
        version->setAnchorPoint(cocos2d::Vec2(1, 1));
        version->setPosition(qarn::ui::topRight(safe, 18, 10));
        addChild(version, 10);
    }
}

void BootLoadingScene::buildProgressPanel()
{
    const cocos2d::Rect safe = qarn::ui::currentViewport().safe;
    const cocos2d::Vec2 bar(safe.getMidX(), safe.getMinY() + kBarLift);
    panel = cocos2d::Node::create();
    if (!panel)
        return;
    addChild(panel, 2);

    cocos2d::Texture2D* trackTexture = loadImageTexture(BootProgressTrack);
    cocos2d::Texture2D* fillTexture = loadImageTexture(BootProgressFill);
    if (auto* track = trackTexture ? cocos2d::Sprite::createWithTexture(trackTexture) : nullptr) {
        track->setPosition(bar);
        qarn::ui::stretch(track, kBarWidth, 20);
        panel->addChild(track, 2);
    }
    if (auto* fill = fillTexture ? cocos2d::Sprite::createWithTexture(fillTexture) : nullptr) {
        progressFill = cocos2d::ProgressTimer::create(fill);
        if (progressFill) {
            progressFill->setType(cocos2d::ProgressTimer::Type::BAR);
            progressFill->setMidpoint(cocos2d::Vec2(0, 0.5f));
            progressFill->setBarChangeRate(cocos2d::Vec2(1, 0));
            progressFill->setPosition(bar);
            qarn::ui::stretch(progressFill, kBarWidth, 19);
            progressFill->setPercentage(0);
            panel->addChild(progressFill, 3);
        }
    }
    if (!trackTexture || !fillTexture) {
        fallbackBar = cocos2d::DrawNode::create(2);
        if (fallbackBar)
            panel->addChild(fallbackBar, 4);
    }
    if (auto* glowTexture = loadImageTexture(BootProgressGlow)) {
        progressGlow = cocos2d::Sprite::createWithTexture(glowTexture);
        if (progressGlow) {
            const float height = progressGlow->getContentSize().height;
            const float g = height > 0 ? 64.0f / height : 1.0f;
            progressGlow->setScale(g);
            progressGlow->setOpacity(205);
            progressGlow->setVisible(false);
            panel->addChild(progressGlow, 5);
            using namespace cocos2d;
            progressGlow->runAction(RepeatForever::create(Sequence::create(
                Spawn::create(ScaleTo::create(0.24f, 1.1f * g), FadeTo::create(0.24f, 255), nullptr),
                Spawn::create(ScaleTo::create(0.24f, 0.88f * g), FadeTo::create(0.24f, 175), nullptr), nullptr)));
        }
    }
    statusLabel = qarn::ui::createGameLabel("", 24);
    if (statusLabel) {
        statusLabel->setTextColor(cocos2d::Color4B(255, 252, 226, 255));
        statusLabel->enableOutline(cocos2d::Color4B(62, 39, 18, 235), 2);
        statusLabel->enableShadow(cocos2d::Color4B(31, 22, 15, 235), cocos2d::Size(1.5f, -2), 2);
        statusLabel->setPosition(bar.x, bar.y + 46);
        panel->addChild(statusLabel, 5);
    }
}

void BootLoadingScene::renderProgress()
{
    const float p = clampedPercent(displayPercent);
    if (progressFill)
        progressFill->setPercentage(p);
    const cocos2d::Rect safe = qarn::ui::currentViewport().safe;
    const float x0 = safe.getMidX() - kBarWidth / 2;
    const float y = safe.getMinY() + kBarLift;
    if (progressGlow) {
        progressGlow->setPosition(x0 + kBarWidth * p / 100, y);
        progressGlow->setVisible(p > 0.1f);
    }
    if (fallbackBar) {
        fallbackBar->clear();
        fallbackBar->drawSolidRect(cocos2d::Vec2(x0, y - 10), cocos2d::Vec2(x0 + kBarWidth, y + 10),
                                   cocos2d::Color4F(0.04f, 0.05f, 0.08f, 0.94f));
        fallbackBar->drawSolidRect(cocos2d::Vec2(x0, y - 9.5f), cocos2d::Vec2(x0 + kBarWidth * p / 100, y + 9.5f),
                                   cocos2d::Color4F(0.45f, 0.9f, 0.08f, 1));
    }
    if (!statusLabel)
        return;
    if (state != Downloading || totalBytes == 0) {
        if (!statusText.empty()) {
            statusLabel->setString(statusText);
        } else {
            const size_t count = homeTaskCount();
            statusLabel->setString(qarn::localization::formatText(localVi[vi::kHomePreloadLine],
                                                                  std::min<uint64_t>(homeTaskIndex, count), count));
        }
        return;
    }
    if (receivedBytes >= totalBytes || receivedBytes == 0 || textTimer >= 0.1f) {
        textTimer = 0;
        const uint64_t shown = std::min(totalBytes, receivedBytes);
        statusLabel->setString(qarn::localization::formatText(
            localVi[vi::kDownloadProgressLine], formatDataSize(shown), formatDataSize(totalBytes),
            100.0 * static_cast<double>(shown) / static_cast<double>(totalBytes)));
    }
}

// ---- the checks

std::string BootLoadingScene::buildManifestUrl(const std::string& serverBaseUrl, const std::string& clientVersion)
{
    std::string base = serverBaseUrl;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/api/assets/manifest?clientVersion=" + clientVersion;
}

std::string BootLoadingScene::formatDataSize(uint64_t bytes)
{
    if (bytes > 1048575)
        return qarn::localization::formatText(localVi[vi::kMegabytesFormat], static_cast<double>(bytes) / 1048576.0);
    if (bytes > 1023)
        return qarn::localization::formatText(localVi[vi::kKilobytesFormat], static_cast<double>(bytes) / 1024.0);
    return qarn::localization::formatText(localVi[vi::kBytesFormat], static_cast<double>(bytes));
}

float BootLoadingScene::clampedPercent(float value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0f, 100.0f);
}

void BootLoadingScene::beginUpdateCheck()
{
    state = Checking;
    dismissDialog();
    statusText = localVi[vi::kCheckingUpdates];
    targetPercent = CheckingProgress;
    displayPercent = 0;
    phaseElapsed = 0;
    holdTime = 0;
    renderProgress();

    std::string text, error;
    if (!readBootstrapText("network_config.json", &text, &error)) {
        cocos2d::log("Bootstrap network config unavailable: %s", error.c_str());
        std::string message = localVi[vi::kBootstrapUnreadable];
        if (!error.empty())
            message += "\n" + error;
        showRetryDialog(message, "");
        return;
    }
    rapidjson::Document config;
    config.Parse(text.c_str(), text.size());
    std::string serverBaseUrl;
    if (!text.empty() && !config.HasParseError() && config.IsObject())
        serverBaseUrl = qarn::json::getString(config, "serverBaseUrl");
    if (serverBaseUrl.empty()) {
        if (!error.empty())
            cocos2d::log("Bootstrap config error: %s", error.c_str());
        showRetryDialog(localVi[vi::kServerAddressMissing], "");
        return;
    }
    manifestUrl = buildManifestUrl(serverBaseUrl, qarn::updates::kClientVersion);

    if (releaseCheckDone) {
        std::shared_ptr<AsyncState> async = asyncState;
        activeAssetManager().checkForUpdates(
            manifestUrl, "", [async](bool ok, const qarn::assets::AssetUpdateInfo& info, const std::string& e) {
                if (async->scene)
                    async->scene->handleUpdateCheck(ok, info, e);
            });
        return;
    }
    releaseServerUrl = serverBaseUrl;
    pollingRelease = true;
    releaseDownloadStartPending = false;
    lastReleaseState = -1;
    releaseCheckStartPending = !NativeUpdateService::instance().check(releaseServerUrl);
}

void BootLoadingScene::pollNativeUpdate()
{
    NativeUpdateService& service = NativeUpdateService::instance();
    if (releaseCheckStartPending) {
        if (!service.check(releaseServerUrl))
            return;
        releaseCheckStartPending = false;
    }
    if (releaseDownloadStartPending) {
        if (!service.download())
            return;
        releaseDownloadStartPending = false;
    }
    const NativeUpdateService::Snapshot snapshot = service.snapshot();
    if (snapshot.state == NativeUpdateService::Downloading) {
        receivedBytes = static_cast<uint64_t>(std::max<int64_t>(0, snapshot.downloadedBytes));
        totalBytes = static_cast<uint64_t>(std::max<int64_t>(1, snapshot.info.packageSize));
        displayPercent =
            100.0f * static_cast<float>(std::min(receivedBytes, totalBytes)) / static_cast<float>(totalBytes);
        textTimer = 0.1f;
        renderProgress();
        return;
    }
    if (snapshot.state == NativeUpdateService::Installing) {
        displayPercent = 100;
        state = Checking;
        statusText = localVi[vi::kInstallingUpdate];
        renderProgress();
        service.install();
        return;
    }
    if (snapshot.state == lastReleaseState)
        return;
    lastReleaseState = snapshot.state;
    switch (snapshot.state) {
    case NativeUpdateService::UpToDate:
        releaseCheckDone = true;
        pollingRelease = false;
        beginUpdateCheck();
        break;
    case NativeUpdateService::UpdateAvailable:
        showReleaseDialog(snapshot.info.version, snapshot.info.packageLocation, snapshot.info.packageSize);
        break;
    case NativeUpdateService::Failed: showReleaseFailureDialog(snapshot.error); break;
    default: break;
    }
}

void BootLoadingScene::handleUpdateCheck(bool ok, const qarn::assets::AssetUpdateInfo& info, const std::string& error)
{
    if (ok && info.updateRequired()) {
        showUpdateDialog(info);
        return;
    }
    if (ok) {
        beginHomePreload();
        return;
    }
    cocos2d::log("Asset update check failed: %s", error.c_str());
    static const std::string kRequired = "CLIENT_UPDATE_REQUIRED|";
    if (error.rfind(kRequired, 0) == 0) {
        const std::string version = error.substr(kRequired.size());
        state = Dialog;
        if (panel)
            panel->setVisible(false);
        presentDialog(
            localVi[vi::kReleaseUpdateTitle], format1(localVi[vi::kVersionNoLongerSupported], version),
            localVi[vi::kQuit], QuitPicture, [](BootLoadingScene*) { quitApplication(); }, "", "", nullptr);
        return;
    }
    showRetryDialog(localVi[vi::kCannotConnectToServer], localVi[vi::kCannotConnectTitle]);
}

void BootLoadingScene::beginHomePreload()
{
    state = HomePreload;
    homeTaskIndex = 0;
    optionalErrors = 0;
    requiredAttempts = 0;
    homeAudioStarted = false;
    homeScenePrepared = false;
    phaseElapsed = 0;
    holdTime = 0;
    targetPercent = std::max(displayPercent, HomePreloadStartProgress);
    statusText.clear();
    renderProgress();
}

// ---- dialogs

void BootLoadingScene::presentDialog(const std::string& title, const std::string& message,
                                     const std::string& actionText, const std::string& actionPicture,
                                     std::function<void(BootLoadingScene*)> onAction, const std::string& cancelText,
                                     const std::string& cancelPicture, std::function<void(BootLoadingScene*)> onCancel)
{
    if (dialog) {
        dialog->removeFromParent();
        dialog = nullptr;
    }
    AssetUpdateDialog::Content content;
    content.title = title;
    content.message = message;
    content.actionText = actionText;
    content.cancelText = cancelText;
    content.actionCaptionAsset = actionPicture;
    content.cancelCaptionAsset = cancelPicture;
    std::shared_ptr<AsyncState> async = asyncState;
    auto wrap = [async](std::function<void(BootLoadingScene*)> handler) -> AssetUpdateDialog::Callback {
        if (!handler)
            return nullptr;
        return [async, handler]() {
            if (async->scene)
                handler(async->scene);
        };
    };
    AssetUpdateDialog* made = AssetUpdateDialog::create(content, wrap(std::move(onAction)), wrap(std::move(onCancel)));
    if (!made)
        return;
    addChild(made, DialogZOrder);
    dialog = made;
}

void BootLoadingScene::showRetryDialog(const std::string& message, const std::string& title)
{
    state = Dialog;
    cocos2d::log("Asset retry dialog: %s", message.c_str());
    if (panel)
        panel->setVisible(false);
    statusText = localVi[vi::kCannotConnectToServer];
    const std::string advice = localVi[vi::kCheckConnectionAndRetry];
    const std::string shown = message == advice ? message : message + "\n" + advice;
    presentDialog(
        title, shown, localVi[vi::kRetryCaps], "", [](BootLoadingScene* scene) { scene->beginUpdateCheck(); }, "", "",
        nullptr);
}

void BootLoadingScene::showUpdateDialog(const qarn::assets::AssetUpdateInfo& info)
{
    state = Dialog;
    if (panel)
        panel->setVisible(false);
    statusText = localVi[vi::kNewDataAvailable];
    renderProgress();
    presentDialog(
        "", format1(localVi[vi::kDataUpdatePrompt], formatDataSize(info.pendingBytes)), localVi[vi::kConfirmCaps],
        ConfirmPicture,
        [](BootLoadingScene* scene) {
            scene->dismissDialog();
            scene->beginDownload();
        },
        "", "", nullptr);
}

void BootLoadingScene::showReleaseDialog(const std::string& version, const std::string& packageAddress,
                                         int64_t packageSize)
{
    state = Dialog;
    if (panel)
        panel->setVisible(false);
    if (packageAddress.empty()) {
        presentDialog(
            localVi[vi::kReleaseUpdateTitle], format1(localVi[vi::kReleaseWithoutPackage], version),
            localVi[vi::kLater], "",
            [](BootLoadingScene* scene) {
                scene->dismissDialog();
                scene->releaseCheckDone = true;
                scene->pollingRelease = false;
                scene->beginUpdateCheck();
            },
            "", "", nullptr);
        return;
    }
    const std::string text =
        qarn::localization::formatText(localVi[vi::kReleaseWithPackagePrompt], version,
                                       formatDataSize(static_cast<uint64_t>(std::max<int64_t>(0, packageSize))));
    presentDialog(
        localVi[vi::kReleaseUpdateTitle], text, localVi[vi::kUpdateNow], ConfirmPicture,
        [](BootLoadingScene* scene) {
            scene->dismissDialog();
            scene->state = Downloading;
            scene->displayPercent = 0;
            scene->statusText.clear();
            if (!NativeUpdateService::instance().download())
                scene->releaseDownloadStartPending = true;
        },
        localVi[vi::kQuit], QuitPicture, [](BootLoadingScene*) { quitApplication(); });
}

void BootLoadingScene::showReleaseFailureDialog(int32_t errorKind)
{
    state = Dialog;
    if (panel)
        panel->setVisible(false);
    const std::string title = NativeUpdateService::failureTitle(errorKind);
    statusText = title;
    renderProgress();
    presentDialog(
        title, NativeUpdateService::failureMessage(errorKind), localVi[vi::kRetryCaps], "",
        [](BootLoadingScene* scene) {
            scene->dismissDialog();
            scene->beginUpdateCheck();
        },
        localVi[vi::kQuit], QuitPicture, [](BootLoadingScene*) { quitApplication(); });
}

void BootLoadingScene::dismissDialog()
{
    if (!dialog)
        return;
    dialog->removeFromParent();
    dialog = nullptr;
    if (panel)
        panel->setVisible(true);
}

void BootLoadingScene::quitApplication() { cocos2d::Director::getInstance()->end(); }
