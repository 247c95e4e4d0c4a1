/*
 * Runs the step from login to lobby as a set of flags that update() checks on every frame. Shortly
 * after the scene has entered, the character request goes out and the queued pictures begin to
 * load; the rigs, the music and the lobby scene follow, each waiting for the one before. The bar
 * is driven by time, not by work done, and the change of scene waits for both. A failed asset is
 * only counted, while a failed request or lobby opens a dialog whose retry resets the flags and
 * starts over.
 */
#include "scenes/LoadingScene.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "2d/CCLabel.h"
#include "2d/CCTransition.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "animation/FeaturedPetRigs.h"
#include "network/GameApiClient.h"
#include "records/ApiError.h"
#include "scenes/HomeScene.h"
#include "ui/AssetUpdateDialog.h"

using namespace cocos2d;
using qarn::localization::localVi;
namespace vi = qarn::localization::vi;

namespace {

// Passed to both the rig count and the rig load, so that an index below the count is valid for
// both calls.
constexpr uint64_t kFeaturedRigLimit = 1;
constexpr float kLobbyFadeSeconds = 0.3f;
constexpr float kLoginFadeSeconds = 0.22f;

} // namespace

namespace qarn::loading {

LobbyHandOver& LobbyHandOver::instance()
{
    static LobbyHandOver s_handOver;
    return s_handOver;
}

} // namespace qarn::loading

LoadingScene* LoadingScene::createScene(const qarn::network::CharacterProfile& profile)
{
    auto* scene = new (std::nothrow) LoadingScene();
    return cocos2d::detail::finishCreate(scene, scene && scene->initWithProfile(profile));
}

LoadingScene* LoadingScene::createForCharacterCreation(int64_t accountId, const std::string& name,
                                                       const std::string& gender)
{
    auto* scene = new (std::nothrow) LoadingScene();
    return cocos2d::detail::finishCreate(scene, scene && scene->initForCharacterCreation(accountId, name, gender));
}

LoadingScene::~LoadingScene()
{
    // Still set only if the lobby was prepared but never shown; this gives back the reference
    // taken in prepareLobbyScene.
    if (_lobbyScene)
        _lobbyScene->release();
}

bool LoadingScene::initWithProfile(const qarn::network::CharacterProfile& profile)
{
    if (!Scene::init())
        return false;
    _profile = profile;
    _accountId =
        profile.accountId > 0 ? profile.accountId : qarn::network::GameApiClient::instance().session().accountId;
    return finishInit();
}

bool LoadingScene::initForCharacterCreation(int64_t accountId, const std::string& name, const std::string& gender)
{
    if (!Scene::init() || accountId <= 0 || name.empty() || gender.empty())
        return false;
    _creatingCharacter = true;
    _accountId = accountId;
    _characterName = name;
    _characterGender = gender;
    return finishInit();
}

bool LoadingScene::finishInit()
{
    _minDuration = static_cast<float>(qarn::network::GameApiClient::instance().loadingMinDurationMs()) / 1000.f;
    buildLobbyPreloadQueue();
    buildView();
    scheduleUpdate();
    return true;
}

void LoadingScene::onEnterTransitionDidFinish()
{
    Scene::onEnterTransitionDidFinish();
    // A scene can enter more than once, for example when one pushed over it is popped, but the
    // preparation must be scheduled only once.
    if (_entered)
        return;
    _entered = true;
    scheduleOnce([this](float dt) { beginPlayerPreparation(dt); }, kStartDelaySeconds, "loading-begin-preparation");
}

void LoadingScene::buildView()
{
    _view = qarn::loading::buildStandardView(this);
    renderProgress();
}

void LoadingScene::renderProgress() { qarn::loading::renderStandardView(_view, _displayPercent); }

void LoadingScene::buildLobbyPreloadQueue()
{
    _lobbyQueue = qarn::loading::staticLobbyAssetPaths();
    _assetIndex = 0;
    _rigIndex = 0;
    _rigCount = qarn::animation::featuredRigCount(_profile, kFeaturedRigLimit);
    appendProfilePreloadAssets(_profile);
}

void LoadingScene::appendProfilePreloadAssets(const qarn::network::CharacterProfile& profile)
{
    addLobbyPreloadAsset(profile.iconUrl);
    for (const auto& title : profile.selectedTitles)
        addLobbyPreloadAsset(title.assetUrl);
}

// Entries are only appended during a run, so _assetIndex stays valid when the server's profile
// adds pictures to a half-loaded queue. A picture already queued from the first profile isn't
// loaded twice.
void LoadingScene::addLobbyPreloadAsset(const std::string& path)
{
    if (path.empty() || qarn::loading::isStaticLobbyAsset(path) ||
        std::find(_lobbyQueue.begin(), _lobbyQueue.end(), path) != _lobbyQueue.end())
        return;
    _lobbyQueue.push_back(path);
}

void LoadingScene::preloadNextLobbyAsset()
{
    const std::string path = _lobbyQueue[static_cast<size_t>(_assetIndex)];
    // Moved on before the load, so a broken asset is skipped rather than tried again on the next
    // frame. The caller must have checked that the index is within the queue.
    ++_assetIndex;
    std::string error;
    if (qarn::loading::preloadStaticLobbyAsset(path, &error))
        return;
    ++_optionalErrors;
    if (path.rfind("/assets/ani/", 0) == 0)
        log("Loading animation preload failed (%s): %s", path.c_str(), error.c_str());
    else
        log("Loading asset unavailable (%s): %s", path.c_str(), error.c_str());
}

void LoadingScene::beginPlayerPreparation(float)
{
    if (_started || _failed)
        return;
    _started = true;
    if (_accountId <= 0) {
        showFailure(localVi[vi::kSessionInvalidLoginAgain]);
        return;
    }
    // The callback holds a bare pointer, so the scene keeps itself alive until the answer comes.
    // The client has to run the callback exactly once to balance this, and release() stays last
    // there because it may destroy the scene.
    retain();
    auto callback = [this](bool ok, const qarn::network::CharacterProfile& profile,
                           const qarn::network::ApiError& error) {
        handlePlayerData(ok, profile, error);
        release();
    };
    auto& client = qarn::network::GameApiClient::instance();
    if (_creatingCharacter)
        client.createCharacter(_accountId, _characterName, _characterGender, callback);
    else
        client.refreshCharacterProfile(_accountId, callback);
}

void LoadingScene::handlePlayerData(bool ok, const qarn::network::CharacterProfile& profile,
                                    const qarn::network::ApiError& error)
{
    if (!ok) {
        showFailure(error.displayMessage());
        return;
    }
    _profile = profile;
    _playerDataReady = true;
    _rigIndex = 0;
    _rigCount = qarn::animation::featuredRigCount(_profile, kFeaturedRigLimit);
    appendProfilePreloadAssets(_profile);
    log("Loading dynamic profile assets: %u, featured pet rigs: %u", static_cast<unsigned>(_lobbyQueue.size()),
        static_cast<unsigned>(_rigCount));
}

void LoadingScene::update(float dt)
{
    const float d = std::max(0.f, dt);
    _elapsed += d;
    // A long frame counts as at most 1/30 s, so a stall doesn't make the bar jump: over 2.4 s, a
    // frame of 0.5 s adds 1.39 % and one of 1/60 s adds 0.69 %. Below 30 frames per second the bar
    // takes longer than 2.4 s.
    _displayPercent = std::min(100.f,
                               _displayPercent +
                                   std::min(d, MaximumVisualProgressDeltaSeconds) * 100.f /
                                       std::max(SmoothProgressDurationSeconds, _minDuration));
    renderProgress();

    _loadsLastFrame = 0;
    bool assetLoaded = false;
    if (_started && !_failed && _assetIndex < _lobbyQueue.size()) {
        const auto frameStart = std::chrono::steady_clock::now();
        // The clock is read after each load, so at least one gets done however slow it is. With
        // loads of 2 ms the loop ends after the third, at 6 ms.
        for (int n = 0; n < kMaxLoadsPerFrame && _assetIndex < _lobbyQueue.size(); ++n) {
            preloadNextLobbyAsset();
            ++_loadsLastFrame;
            assetLoaded = true;
            const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - frameStart;
            if (spent.count() >= kFrameBudgetMs)
                break;
        }
    }
    const bool assetsDone = _assetIndex >= _lobbyQueue.size();

    bool rigLoaded = false;
    // Waits for a frame without asset loads and takes one rig, which spreads the work over frames.
    if (!assetLoaded && _started && !_failed && _playerDataReady && assetsDone && _rigIndex < _rigCount) {
        qarn::animation::preloadFeaturedRig(_profile, _rigIndex, kFeaturedRigLimit);
        ++_rigIndex;
        rigLoaded = true;
    }
    const bool rigsDone = _rigIndex >= _rigCount;

    bool musicStarted = false;
    if (!assetLoaded && !rigLoaded && _started && !_failed && _playerDataReady && assetsDone && rigsDone &&
        !_audioStarted) {
        _audioStarted = true;
        musicStarted = true;
        retain();
        const auto gender =
            _profile.female() ? qarn::audio::CharacterGender::Female : qarn::audio::CharacterGender::Other;
        // Music that can't be loaded is counted but doesn't hold up the lobby. Even if the
        // callback runs at once, musicStarted puts the lobby off to a later frame.
        qarn::audio::AudioService::instance().preloadLobby(gender, [this](bool ready) {
            if (!ready)
                ++_optionalErrors;
            _audioDone = true;
            release();
        });
    }

    // The lobby is built only once the bar is full, so a long frame here can't stall a moving bar.
    if (!rigLoaded && !musicStarted && !_failed && _playerDataReady && assetsDone && rigsDone && _audioDone &&
        !_lobbyPrepared && _displayPercent >= 100.f)
        prepareLobbyScene();

    if (_lobbyScene && _elapsed >= _minDuration && _displayPercent >= 99.9f) {
        _holdTime += d;
        if (_holdTime >= kHoldSeconds) {
            if (_optionalErrors > 0)
                log("Lobby preload completed with %u optional asset error(s).", static_cast<unsigned>(_optionalErrors));
            unscheduleUpdate();
            // The transition retains the lobby, so this scene's own reference can go afterwards.
            // Clearing the member keeps the destructor from releasing it a second time.
            Scene* lobby = _lobbyScene;
            _lobbyScene = nullptr;
            Director::getInstance()->replaceScene(TransitionFade::create(kLobbyFadeSeconds, lobby, Color3B::BLACK));
            lobby->release();
        }
    } else {
        _holdTime = 0.f;
    }
}

void LoadingScene::prepareLobbyScene()
{
    // Set before the attempt, so a lobby that can't be made isn't tried again on each frame;
    // retryPreparation clears it.
    _lobbyPrepared = true;
    const auto& handOver = qarn::loading::LobbyHandOver::instance();
    Scene* lobby = handOver.lobbyScene ? handOver.lobbyScene(_profile) : nullptr;
    if (!lobby) {
        showFailure(localVi[vi::kCannotPrepareLobbyFromCharacter]);
        return;
    }
    // The new scene has no parent yet, so this reference has to carry it through the frames until
    // the transition takes it.
    lobby->retain();
    _lobbyScene = lobby;
}

// _failed keeps update() from starting further work, though the bar goes on moving. A second
// failure while the dialog is open only changes the status text.
void LoadingScene::showFailure(const std::string& message)
{
    _failed = true;
    _started = false;
    const std::string text = message.empty() ? localVi[vi::kCannotConnectToServer] : message;
    if (_view.statusLabel)
        _view.statusLabel->setString(text);
    if (_failureDialog)
        return;
    AssetUpdateDialog::Content content;
    content.title = localVi[vi::kLoginFailedTitle];
    content.message = text;
    content.actionText = localVi[vi::kRetryCaps];
    content.cancelText = localVi[vi::kBackToLoginCaps];
    auto* dialog = AssetUpdateDialog::create(
        content, [this] { retryPreparation(); }, [this] { returnToLogin(); });
    if (!dialog)
        return;
    dialog->setName(kFailureDialogName);
    addChild(dialog, kFailureDialogZ);
    _failureDialog = dialog;
}

void LoadingScene::retryPreparation()
{
    if (_failureDialog) {
        _failureDialog->removeFromParent();
        _failureDialog = nullptr;
    }
    if (_lobbyScene) {
        _lobbyScene->release();
        _lobbyScene = nullptr;
    }
    // Cleared before beginPlayerPreparation, which returns at once while _started or _failed is
    // set. The status text below is also emptied first, since a bad account id writes a new one
    // right away.
    _failed = _started = _playerDataReady = _audioStarted = _audioDone = _lobbyPrepared = false;
    _optionalErrors = 0;
    _elapsed = _displayPercent = _holdTime = 0.f;
    buildLobbyPreloadQueue();
    if (_view.statusLabel)
        _view.statusLabel->setString("");
    renderProgress();
    beginPlayerPreparation(0.f);
}

void LoadingScene::returnToLogin()
{
    auto& client = qarn::network::GameApiClient::instance();
    // Copied before clearSession, as the login screen is opened with them.
    const std::string username = client.session().username;
    const std::string password = client.session().password;
    client.clearSession();
    if (HomeScene* home = HomeScene::createSceneForAccount(username, password))
        Director::getInstance()->replaceScene(TransitionFade::create(kLoginFadeSeconds, home));
}
