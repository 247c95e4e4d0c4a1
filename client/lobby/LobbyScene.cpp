/*
 * Runs the lobby as one scene: it builds the map, the own figure, the HUD and the input, then
 * drives them frame by frame and keeps them in step with the player's profile. Creation builds the
 * parts in a fixed order, since later ones use layers and objects made by earlier ones; entering
 * starts the realtime zone, the timers and the store listeners, and leaving undoes them. Profile
 * changes arrive from the store while the lobby is shown and from the session on a later entry. In
 * each frame the walk moves first, then camera and figure, then pets and other players, and the
 * movement report goes last.
 */
#include "lobby/LobbyScene.h"
#include "lobby/FeatureDialogRegistry.h"

#include <algorithm>
#include <cmath>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerCustom.h"
#include "core/ConfigStorage.h"
#include "core/PlayerDataStore.h"
#include "core/ServerCatalogStorage.h"
#include "core/audio/AudioService.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "localization/LocalizedText.h"
#include "network/ChatHistory.h"
#include "lobby/ArenaMonumentGroup.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/MapPortal.h"
#include "lobby/dialogs/ProfileDialog.h"
#include "lobby/hud/LobbyHud.h"
#include "lobby/world/FollowerPet.h"
#include "lobby/world/LobbyFigures.h"
#include "lobby/world/LobbyMovement.h"
#include "lobby/world/WalkPath.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "network/realtime/GameRealtimeService.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogTextures.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/PowerChangeNotification.h"
#include "ui/ResourcePurchasePrompt.h"
#include "ui/UiActionScope.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;
using qarn::lobby::MapLayout;
using qarn::store::PlayerDataStore;

namespace {


// Falls back to the localised default name, so the nameplate and the chat preview have text for a
// profile with an empty name.
std::string displayNameOf(const qarn::network::CharacterProfile& profile)
{
    return profile.name.empty() ? std::string(qarn::localization::localVi[qarn::localization::vi::kDefaultPlayerName])
                                : profile.name;
}

// What a committed profile changes in the lobby's views.
struct ProfileDifference {
    // Asks for a full buildHud instead of a refresh of the values on the existing HUD.
    bool hud = false;
    // Asks for a new figure node, since the armature or the asset behind it is another one.
    bool character = false;
};

// Must run before the shown profile is overwritten, or both sides are equal and nothing is
// rebuilt. A new armatureId sets both flags, a new armatureAssetUrl only the figure's. Level and
// currencies are left out because refreshing the HUD's values covers them without a rebuild.
ProfileDifference compare(const qarn::network::CharacterProfile& shown, const qarn::network::CharacterProfile& next)
{
    ProfileDifference d;
    d.hud = shown.iconUrl != next.iconUrl || shown.armatureId != next.armatureId || shown.gender != next.gender ||
        shown.vipLevel != next.vipLevel;
    d.character = shown.armatureId != next.armatureId || shown.armatureAssetUrl != next.armatureAssetUrl;
    return d;
}

// What a map portal opens when the server catalogue does not say otherwise.
struct PortalFeature {
    // Compared with the action name the tapped portal reports, case included.
    const char* target;
    // The key under which the server catalogue is asked for access.
    const char* key;
    // The level handed to the catalogue as this portal's own value; the notice to the player
    // prints the level the catalogue answers with.
    int unlockLevel;
    // False ends the tap with the pending notice before the catalogue is asked, so the server
    // cannot open such a portal.
    bool available;
};

constexpr PortalFeature kPortalFeatures[] = {
    {"BallMachine", "ball_machine", 1, true},
    {"Alchemy", "alchemy", 14, true},
    {"TrialTower", "trial_tower", 18, true},
    {"Garden", "garden", 21, false},
};

struct CloudLane {
    const char* frame;
    float startX; // from the visible rectangle: 0 min x, 1 mid x, 2 max x
    // Picks the point of the visible rectangle that startX is added to: 0 is the left edge, 1 the
    // middle, any other value the right edge.
    int edge;
    // Distance below the visible top edge.
    float topOffset;
    // Multiplies the travel distance: 1 drifts to the right, -1 to the left.
    float direction;
};

// With a visible rectangle from x 0 to 1280, the four lanes start at -80, 450, 870 and 1320.
constexpr CloudLane kCloudLanes[4] = {
    {"3405.png", -80.f, 0, 220.f, 1.f},
    {"3406.png", -190.f, 1, 165.f, -1.f},
    {"3407.png", 230.f, 1, 245.f, 1.f},
    {"3408.png", 40.f, 2, 190.f, -1.f},
};

// The other players walk the lobby's own path and their pets follow the own pet's law.
class ScenePlayersHost : public qarn::lobby::zone::RemotePlayersHost {
public:
    explicit ScenePlayersHost(LobbyScene& scene)
        : _scene(scene)
    {
    }

    float ownPathPosition() const override { return _scene.walkPosition(); }
    Vec2 pathToScreen(float t) const override { return _scene.pathScreenPoint(t); }
    // Uses the current map bounds and scale, so the trail distance of the other players' pets
    // follows the map's size as it does for the own pet.
    float followerTarget(float position, int32_t direction) const override
    {
        return qarn::lobby::followerTargetPosition(
            position, direction, qarn::lobby::followerTrailDistance(_scene.mapBounds(), _scene.mapScale()));
    }
    float followerStepThreshold() const override
    {
        // Path positions run from 0 to 1, so the threshold is 2.5 units of screen width expressed
        // as a share of the map: at a map width of 5000 it is 0.0005. Before the map has a width
        // it is 0, which also avoids the division.
        const float width = _scene.worldView().world().mapScreenWidth();
        return width > 0.f ? 2.5f / width : 0.f;
    }
    void advanceFollower(float& position, float& speed, float target, float dt) const override
    {
        // Changes position and speed in place; the caller keeps both between frames, one pair per
        // pet.
        qarn::lobby::movement::advance(position, speed, target, dt, qarn::lobby::FollowerPet::kMaxSpeed,
                                       qarn::lobby::FollowerPet::kAccelerationTime);
    }
    cocostudio::Armature* createPetArmature(const std::string& assetUrl, std::string* error) override
    {
        return qarn::lobby::createPetArmature(assetUrl, error);
    }
    bool presentFollowerPetRig(cocostudio::Armature* rig, const std::string& assetUrl, int32_t templateId,
                               qarn::animation::ArmatureGroundCalibration& calibration, float& scale,
                               float animationSpeed) override
    {
        return qarn::lobby::presentPetRig(rig, assetUrl, templateId, &calibration, &scale, animationSpeed,
                                          _scene.worldView().rigLayouts());
    }
    void buildFollowerPetNameplate(Node* holder, const std::string& name, int32_t classId, int32_t ascensionLevel,
                                   int32_t starLevel, float x, float y) override
    {
        qarn::lobby::buildPetNameplate(holder, name, classId, ascensionLevel, starLevel, x, y);
    }
    float configuredPetVisualHeight(int32_t templateId) const override
    {
        return qarn::lobby::configuredPetVisualHeight(templateId);
    }
    float followerPetNameplateOffsetY(int32_t templateId) const override
    {
        return qarn::lobby::followerPetNameplateOffsetY(templateId);
    }

private:
    // A plain reference: wireZone creates this host and the scene holds it, so nothing may use the
    // host after the scene is gone.
    LobbyScene& _scene;
};

// The social popup under the HUD's social icon. Friends is the friends feature's dialog when the
// application registered one; without it a chosen entry that passes its gate says it is pending.
class SceneSocialHost : public qarn::lobby::zone::SocialPopupHost {
public:
    explicit SceneSocialHost(LobbyScene& scene)
        : _scene(scene)
    {
    }

    // Two dialogs count here, the ball machine and the seven-day event; the others do not block
    // the popup through this method.
    bool blockingDialogOpen() const override
    {
        return _scene.dialogOpen(qarn::lobby::HudDialog::BallMachine) || _scene.sevenDayEventDialogPresent();
    }
    Node* socialIcon() const override
    {
        // Null while there is no HUD, so the popup has to cope with a missing icon.
        return _scene.hud() ? _scene.hud()->icon(qarn::lobby::HudRegion::Top, "social") : nullptr;
    }
    int32_t characterLevel() const override { return _scene.profile().level; }
    void attachEntryBadges(MenuItem* friendsItem, MenuItem* mailItem) override
    {
        if (_scene.hud())
            _scene.hud()->badges().setSocialPopupItems(friendsItem, mailItem);
    }
    void detachEntryBadges() override
    {
        // Two null items take back the popup's menu items, so the badges do not go on pointing at
        // nodes of a closed popup.
        if (_scene.hud())
            _scene.hud()->badges().setSocialPopupItems(nullptr, nullptr);
    }
    void openFriends() override
    {
        // The context refers to the scene's profile instead of copying it, which is enough because
        // the factory runs within this call.
        qarn::lobby::FeatureDialogContext context{_scene.profile()};
        qarn::lobby::FeatureDialog* dialog =
            qarn::lobby::FeatureDialogRegistry::instance().createDialog(qarn::lobby::feature::kFriends, context);
        // Covers three cases alike: no factory registered, a factory that returned null, and a
        // dialog without a node.
        if (!dialog || !dialog->dialogNode()) {
            showPending();
            return;
        }
        // The node joins the scene before present runs, as FeatureDialog expects to be a child of
        // the lobby already.
        _scene.addChild(dialog->dialogNode(), 300);
        // An opening without callbacks: the scene is not told when this dialog closes and takes no
        // profile back from it.
        dialog->present(qarn::lobby::FeatureDialogOpening());
    }
    void openMail() override { _scene.openMailDialog(); }
    void playClick() override { qarn::audio::AudioService::instance().playUiClick(); }

private:
    void showPending()
    {
        qarn::ui::GameNotification::show(&_scene,
                                         qarn::localization::localVi[qarn::localization::vi::kFeatureInProgress]);
    }

    LobbyScene& _scene;
};

} // namespace

LobbyScene* LobbyScene::createScene(const qarn::network::CharacterProfile& profile)
{
    auto* scene = new (std::nothrow) LobbyScene();
    // The allocation does not throw, so the null test must come before initWithProfile;
    // finishCreate receives the pointer together with the outcome of both.
    return cocos2d::detail::finishCreate(scene, scene && scene->initWithProfile(profile));
}

LobbyScene::~LobbyScene()
{
    *_self = nullptr;
    // Answers still on their way only let the scene go.
    if (_hud)
        _hud->badges().detach();
    // A zone kept over the ball machine's reveal still hands its frames to this scene.
    if (_zoneKeptOnExit)
        qarn::network::GameRealtimeService::instance().leaveZone();
    // Needed here as well as in onExit, because initWithProfile registers the listeners before the
    // first entry. A scene destroyed without ever being entered would otherwise leave the store
    // with callbacks into freed memory.
    PlayerDataStore::instance().removeListener(this);
    PlayerDataStore::instance().removePowerChangeListener(this);
}

// The order of the steps below matters. The map comes before the world view, the layers before
// whatever draws into them, the wire methods before buildHud, and the figure before its first
// transform. False means the scene is not usable and stops before anything is built.
bool LobbyScene::initWithProfile(const qarn::network::CharacterProfile& profile)
{
    if (!Scene::init())
        return false;
    _actionScope = qarn::ui::resetUiActionScope(this);
    if (!_actionScope)
        return false;
    qarn::ui::GameNotification::bindPendingFeatureNotifications(
        _actionScope, this, qarn::localization::localVi[qarn::localization::vi::kFeatureInProgress],
        qarn::ui::GameNotification::Options());
    // The registered action looks its handler up when it fires, not now, because wireHud installs
    // the handlers further down. An id without a handler does nothing. The id is copied into a
    // string so that the callback owns it.
    for (const char* action : {kToggleRightRailAction, kOpenDuckIncubatorAction})
        _actionScope->registerAction(action, [this, id = std::string(action)](const qarn::ui::UiActionContext&) {
            auto it = _actionHandlers.find(id);
            if (it != _actionHandlers.end() && it->second)
                it->second();
        });

    // The portals open features through these two functions rather than by calling the methods
    // directly.
    _openBallMachine = [this](bool returnToDuckIncubator) { openBallMachineDialog(returnToDuckIncubator); };
    _continueQuest = [this](const std::string& action, const std::string& params) { continueQuest(action, params); };
    _profile = profile;
    qarn::audio::AudioService::instance().setAccount(_profile.accountId);
    // The store's resource values overwrite those that came with the passed profile.
    PlayerDataStore::instance().copyResourcesTo(_profile);
    _otherPlayersHidden = qarn::config::ConfigStorage::instance().otherPlayersHidden(_profile.accountId);
    // Name and gender are worked out before the figure and the HUD are built, since
    // buildCharacter, the chat preview and the footstep sound read these copies.
    _playerDisplayName = displayNameOf(_profile);
    _female = _profile.female();
    qarn::ui::PowerChangeNotification::preload();

    buildBackground();
    buildMap();

    // These three layers have to exist before the world view and the zone are made, which are
    // handed the pointers. The remote players' layer starts hidden when the account's setting says
    // so.
    _remotePlayersLayer = Node::create();
    _remotePlayersLayer->setVisible(!_otherPlayersHidden);
    addChild(_remotePlayersLayer, kRemotePlayersZ);
    _petNameplatesLayer = Node::create();
    addChild(_petNameplatesLayer, kPetNameplatesZ);
    _playerNameplatesLayer = Node::create();
    _playerNameplatesLayer->setName(kPlayerNameplatesName);
    addChild(_playerNameplatesLayer, kPlayerNameplatesZ);
    _worldView = std::make_unique<qarn::lobby::LobbyWorldView>(this, _playerNameplatesLayer, _petNameplatesLayer);
    // Called from walkFrame when walking starts or stops; it reads the gender at that moment, so a
    // later profile decides the next sound.
    _worldView->onWalkingChanged = [this](bool walking) {
        auto& audio = qarn::audio::AudioService::instance();
        if (walking)
            audio.playLobbyMovementSound(_female ? qarn::audio::CharacterGender::Female
                                                 : qarn::audio::CharacterGender::Other);
        else
            audio.stopLobbyMovementSound();
    };
    // The call inside buildMap returned early because there was no world view yet; this one hands
    // the map over.
    buildWalkPath();
    // Camera and figure go through these functions instead of calling the world directly;
    // updateCharacterTransform has a fixed point for an empty _pointOnPath and leaves the camera
    // alone without _camera.
    _pointOnPath = [this](float t) { return _worldView->world().pointOnPath(t); };
    _camera = [](float current, float characterX, float viewMinX, float viewWidth, float low, float high, float dt,
                 bool snap) {
        return qarn::lobby::movement::camera(current, characterX, viewMinX, viewWidth, low, high, dt, snap);
    };

    buildCharacter();
    refreshFollowerPet();
    wireZone();
    // Creates the HUD object and its callbacks; buildHud below then fills it with nodes, so the
    // two must stay in this order.
    wireHud();
    wireProfileHub();
    buildHud();
    buildInput();
    preparePetDialog();
    preparePetHandbookDialog();
    preparePetExchangeDialog();
    prepareChatDialog();
    // A zero time step with an uninitialised camera makes the camera snap to the figure instead of
    // gliding in from elsewhere.
    updateCharacterTransform(0.f);
    _worldView->updateFollowerPetTransform();
    scheduleUpdate();
    // Noting the owner now keeps the first entry from treating this account as a switch and
    // resetting the badges.
    _badgeOwnerAccountId = _profile.accountId;
    if (_badgeRefresher)
        _badgeRefresher();
    // Warms the session's copy so the first shop tap opens at once.
    if (!qarn::network::GameApiClient::instance().session().accessToken.empty())
        loadLobbyShop(false);
    // Changes committed before the first entry reach the scene too; each entry registers again.
    registerStoreListeners();
    return true;
}

// --- Entry and exit ---

void LobbyScene::onEnter()
{
    Scene::onEnter();
    pauseHiddenDialogs();
}

void LobbyScene::onEnterTransitionDidFinish()
{
    Scene::onEnterTransitionDidFinish();
    qarn::diagnostics::DebugLifecycleLog::write("scene Lobby enter");
    registerStoreListeners();
    // The first entry still shows the profile that initWithProfile was given, so only later
    // entries catch up with the session.
    const bool reentry = _enteredOnce;
    if (reentry)
        syncProfileFromSession();
    _enteredOnce = true;
    qarn::audio::AudioService::instance().playLobbyMusic();
    // Read and cleared in one go, so the permission to keep the zone holds for a single return.
    // The zone is joined again unless it was kept and its id is still set.
    const bool keep = _zoneKeptOnExit;
    _zoneKeptOnExit = false;
    if (!(keep && _lobbyZoneId > 0))
        startLobbyRealtime();
    // Badge state belongs to an account. When the profile now carries another one, the old state
    // is dropped before the refresh below, or the former account's badges would still count.
    if (_badgeOwnerAccountId != _profile.accountId) {
        _badgeOwnerAccountId = _profile.accountId;
        if (_badgeReset)
            _badgeReset();
    }
    if (_badgeRefresher)
        _badgeRefresher();
    scheduleEntryTimers();
    // Attached steps run last, in the order they were added, when profile, zone and timers are
    // ready.
    for (const Handler& step : _enterSteps)
        step();
}

void LobbyScene::onExit()
{
    // Attached steps run first, while the zone id and the dialogs are still as they were on
    // screen; the step added by wireZone tests both.
    for (const Handler& step : _exitSteps)
        step();
    // Decided before anything is torn down: the zone survives only when the ball machine dialog is
    // open and a zone has been joined. The destructor relies on this flag to leave a zone that was
    // kept.
    _zoneKeptOnExit = keptDialogOpen(Kept::BallMachine) && _lobbyZoneId > 0;
    qarn::ui::PowerChangeNotification::clearPending(this);
    unscheduleEntryTimers();
    if (!_zoneKeptOnExit) {
        qarn::network::GameRealtimeService::instance().leaveZone();
        _lobbyZoneId = 0;
    }
    qarn::audio::AudioService::instance().stopLobbyMovementSound();
    // From here on store changes no longer reach the scene; the next entry makes up for them
    // through syncProfileFromSession.
    removeStoreListeners();
    Scene::onExit();
}

// Called at creation and again on each entry, because onExit removes both listeners.
void LobbyScene::registerStoreListeners()
{
    auto& store = PlayerDataStore::instance();
    // A second registration under the same owner replaces the first.
    store.addListener(this, [this](const PlayerDataStore& changed) { handleProfileChange(changed); });
    store.addPowerChangeListener(this, [this](const PlayerDataStore::PowerChange& change) {
        // Changes of another account, and those arriving while the scene is not running, are
        // dropped rather than queued for later.
        if (change.accountId != _profile.accountId || !isRunning())
            return;
        ++_powerNotifications;
        qarn::ui::PowerChangeNotification::enqueue(this, change.previousPower, change.currentPower);
    });
}

void LobbyScene::removeStoreListeners()
{
    PlayerDataStore::instance().removeListener(this);
    PlayerDataStore::instance().removePowerChangeListener(this);
}

void LobbyScene::scheduleEntryTimers()
{
    for (const KeyedTimer& timer : kEntryTimers) {
        // Copied into a string for two reasons: the comparison below must compare text and not
        // pointers, and the scheduled callback needs a key of its own.
        const std::string key = timer.key;
        if (key == kPaymentPendingBadge || key == kMonumentsRefresh)
            runTimer(key); // once at once, then on the interval
        schedule([this, key](float) { runTimer(key); }, timer.interval, key);
    }
}

// Keys are listed by hand here, while scheduling walks kEntryTimers. A timer added to that table
// needs its key here too, or it stays scheduled after the exit.
void LobbyScene::unscheduleEntryTimers()
{
    unschedule(kActivityBadgeRefresh);
    unschedule(kQuestBadgeAfterMutationKey);
    // A quest answer still in flight is dropped.
    if (_hud)
        _hud->badges().dropPendingQuestAnswer();
    for (const char* key : {kMailBadgeRefresh, kChallengeBadgeRefresh, kPaymentPendingBadge, kMonumentsRefresh,
                            kFreeBadgeCountdown, kFreeBadgeRefresh})
        unschedule(key);
}

// The handler is looked up at each tick, so one that is set or replaced after scheduling takes
// effect at the next tick, and a key without a handler is harmless.
void LobbyScene::runTimer(const std::string& key)
{
    auto it = _timerHandlers.find(key);
    if (it != _timerHandlers.end() && it->second)
        it->second();
}

void LobbyScene::queueQuestBadgeRefresh()
{
    // The HUD's debounce on the scene's scheduler: its generation is the one the answer checks.
    if (_hud)
        _hud->badges().queueQuestBadgeRefresh(this);
}

void LobbyScene::startLobbyRealtime()
{
    // Without a valid account id no zone is joined, and _lobbyZoneId keeps its value.
    if (_profile.accountId <= 0)
        return;
    // The realtime link hands zone frames over on the game thread; the scene outlives its entry.
    qarn::network::GameRealtimeService::instance().joinZone(
        [this](const std::string& frame) { handleLobbyRealtimeMessage(frame); });
}

void LobbyScene::handleLobbyRealtimeMessage(const std::string& frame)
{
    // Frames that arrive while no handler is set are dropped, not stored.
    if (_zoneFrameHandler)
        _zoneFrameHandler(frame);
}

// --- Zone ---

void LobbyScene::wireZone()
{
    // Each object made here takes a reference to the one before: the players use the host, the
    // messages use the players. Recreating one alone would leave the next with a dead reference.
    _remotePlayersHost = std::make_unique<ScenePlayersHost>(*this);
    qarn::lobby::zone::RemotePlayerLayers layers{_remotePlayersLayer, _petNameplatesLayer, _playerNameplatesLayer};
    _remotePlayers = std::make_unique<qarn::lobby::zone::RemotePlayers>(*_remotePlayersHost, layers, _remoteRigLayouts,
                                                                        _profile.accountId);
    _zoneMessages = std::make_unique<qarn::lobby::zone::LobbyZoneMessages>(
        *this, *_remotePlayers, [](float position, int direction, bool moving) {
            qarn::network::GameRealtimeService::instance().sendMovement(position, direction, moving);
        });
    // The zone id is copied after each frame because the message may have changed it; entry and
    // exit decide by this copy whether a zone is joined.
    setZoneFrameHandler([this](const std::string& frame) {
        _zoneMessages->handle(frame);
        setLobbyZoneId(_zoneMessages->zoneId());
    });
    // The store keeps its own cooldowns (one source for both gates); the scene mirrors them.
    setFrameStep(FrameSlot::RemotePlayers, [this](float step, float) {
        _remotePlayers->frame(step);
        setRemoteCooldowns(_remotePlayers->materializeCooldown(), _remotePlayers->budgetCooldown());
    });
    // Runs in the last slot of update, so the report sees the position that this frame's walk
    // produced.
    setFrameStep(FrameSlot::MovementReport, [this](float step, float) {
        _zoneMessages->advance(step);
        _zoneMessages->sendMovement(false);
    });
    // A zone kept over the ball machine's reveal goes on reporting when the lobby shows again.
    addExitStep([this] {
        // The same condition as the one in onExit, which has not run yet at this point. If the two
        // drift apart, the message side forgets a zone the service still keeps, or the other way
        // round.
        if (!(keptDialogOpen(Kept::BallMachine) && _lobbyZoneId > 0))
            _zoneMessages->leftZone();
    });
}

LobbyScene::OwnWalk LobbyScene::ownWalk() const
{
    const qarn::lobby::WalkState& walk = _worldView->world().walk();
    OwnWalk own;
    own.position = walk.position;
    own.moving = walk.moving;
    // Reduces any facing to -1 or 1; a facing of 0 counts as 1.
    own.direction = walk.facing < 0 ? -1 : 1;
    own.steeredByPlayer = walk.steeredByPlayer;
    return own;
}

// Puts the figure at a path position at once, without a walk. A value outside the path is clamped,
// so 1.3 becomes 1.
void LobbyScene::restoreOwnPosition(float t)
{
    qarn::lobby::WalkState& walk = _worldView->world().walk();
    // The target moves along with the position; otherwise the figure would set off for its old
    // target in the next frame.
    walk.position = walk.target = qarn::lobby::movement::clamp(t, 0.f, 1.f);
    walk.velocity = 0.f;
    // Forces the transform below to snap the camera, as the figure may have jumped across the map.
    _cameraInitialized = false;
    updateCharacterTransform(0.f);
    // The pet comes last because it is placed by the world's new walk position.
    _worldView->follower().snapToPlayer(_worldView->world());
}

void LobbyScene::enqueueWorldAnnouncement(const std::string& text, const std::string& playerName)
{
    _announcements.enqueue(text, playerName);
}

void LobbyScene::showChatRejected(const std::string& code, int32_t retryAfterSeconds, int32_t violationCount)
{
    // Without a chat dialog there is nowhere to show the refusal, and it is dropped.
    if (qarn::lobby::FeatureDialog* chat = keptDialog(Kept::Chat))
        chat->showChatRejected(code, retryAfterSeconds, violationCount);
}

bool LobbyScene::latestChatLineOwn() const
{
    const auto messages = qarn::chat::ChatHistory::instance().snapshot(_profile.accountId, _profile.id);
    // System lines never count as own, even if the entry is marked so.
    return !messages.empty() && messages.back().own && !messages.back().system;
}

void LobbyScene::chatHistoryChanged()
{
    // The chat dialog copies the history and redraws the strip through its preview hook.
    if (qarn::lobby::FeatureDialog* chat = prepareChatDialog()) {
        chat->refreshHistory();
        return;
    }
    // Reached when there is no chat dialog to do the work; the scene then formats the newest line
    // for the HUD's strip itself.
    if (!_chatPreview)
        return;
    const auto messages = qarn::chat::ChatHistory::instance().snapshot(_profile.accountId, _profile.id);
    // Stays empty for an empty history, and the update below still runs, so an old line does not
    // remain in the strip.
    std::string latest;
    if (!messages.empty()) {
        const qarn::chat::ChatMessage& last = messages.back();
        // An own line shows the current display name instead of the sender stored with it, so it
        // follows a rename. A player named An who wrote "hi" gives "[An] hi".
        const std::string sender = last.system ? std::string(qarn::lobby::zone::ChatPreview::kSystemPrefix)
                                               : "[" + (last.own ? _playerDisplayName : last.sender) + "]";
        latest = sender + " " + last.text;
    }
    // The history knows the sender's character: its lines are coloured by that, not by the name.
    _chatPreview->update(latest, nullptr, latestChatLineOwn());
}

void LobbyScene::setOtherPlayersHidden(bool hidden, bool notify)
{
    // The flag is kept on the scene as well, because update uses it to skip the remote budget
    // step.
    _otherPlayersHidden = hidden;
    _remotePlayers->setOtherPlayersHidden(hidden, notify, this);
}

// --- Profile ---

void LobbyScene::handleProfileChange(const PlayerDataStore& store)
{
    // Takes one of three paths, cheapest first. A change of resources or of currencies touches a
    // few values and returns; anything else replaces the whole profile and may rebuild figure and
    // HUD.
    ++_profileNotifications;
    if (store.resourcesOnlyChange()) {
        // The refresher runs only if copyResourcesTo returned true.
        if (store.copyResourcesTo(_profile) && _resourceValuesRefresher)
            _resourceValuesRefresher();
        return;
    }
    // Gold and diamonds are copied one by one, so the rest of the profile stays as shown and no
    // dialog is refreshed.
    if (store.currenciesOnlyChange()) {
        _profile.coins = store.gold();
        _profile.diamonds = store.diamond();
        refreshHudProfileValues();
        queueQuestBadgeRefresh();
        return;
    }
    const qarn::network::CharacterProfile next = store.profile();
    // Compared while _profile still holds the shown state; the next line overwrites it.
    const ProfileDifference changed = compare(_profile, next);
    _profile = next;
    if (changed.character) {
        // The new node starts without a position, hence the transform directly after it.
        buildCharacter();
        updateCharacterTransform(0.f);
        // A new look chosen from the profile hub closes the hub, before the dialogs are refreshed.
        closeProfileDialog();
    }
    // The pet and the open dialogs read _profile, so they follow the assignment above.
    refreshFollowerPet();
    refreshVisibleDialogsFromProfile();
    queueQuestBadgeRefresh();
    // A rebuilt HUD reads its values from the new profile anyway, so one of the two is enough.
    if (changed.hud)
        buildHud();
    else
        refreshHudProfileValues();
}

// Brings the scene up to date after an absence in which it had no store listener.
void LobbyScene::syncProfileFromSession()
{
    const auto& session = qarn::network::GameApiClient::instance().session();
    // The session must hold a character of the very account this lobby shows; otherwise the scene
    // keeps what it has.
    if (!session.hasCharacter || session.profile.accountId <= 0 || session.profile.accountId != _profile.accountId)
        return;
    const ProfileDifference changed = compare(_profile, session.profile);
    // The profile is replaced when its content stamp is missing or differs, or when the level
    // differs; an equal stamp and level mean the copy is skipped.
    if (_profile.contentStamp.empty() || _profile.contentStamp != session.profile.contentStamp ||
        _profile.level != session.profile.level)
        _profile = session.profile;
    // Comes after the possible replacement, which would otherwise put the session's resource
    // values over those of the store.
    PlayerDataStore::instance().copyResourcesTo(_profile);
    if (_resourceValuesRefresher)
        _resourceValuesRefresher();
    // Set before the figure and the HUD are rebuilt below, since both take the name from this
    // member.
    _playerDisplayName = displayNameOf(_profile);
    if (_chatPreview)
        _chatPreview->setOwnDisplayName(_playerDisplayName);
    _female = _profile.female();
    if (changed.character) {
        buildCharacter();
        updateCharacterTransform(0.f);
    }
    // Also needed when the figure was not rebuilt, because compare does not look at the name.
    _worldView->character().updateNamePresentation(_playerDisplayName);
    refreshFollowerPet();
    refreshVisibleDialogsFromProfile();
    if (changed.hud)
        buildHud();
    else
        refreshHudProfileValues();
}

void LobbyScene::refreshHudProfileValues()
{
    if (_hudValuesRefresher)
        _hudValuesRefresher();
}

// --- Portals ---

void LobbyScene::handlePortalTap(const std::string& target)
{
    // Decides in stages: an unknown or unavailable target, then the catalogue's verdict, then the
    // level. Each refusal shows one notice and ends there.
    const std::string pending = qarn::localization::localVi[qarn::localization::vi::kFeatureInProgress];
    const PortalFeature* feature = nullptr;
    for (const PortalFeature& f : kPortalFeatures)
        if (target == f.target)
            feature = &f;
    if (!feature || !feature->available) {
        qarn::ui::GameNotification::show(this, pending);
        return;
    }
    // The catalogue gets the player's level and the table's unlock level, and answers with what
    // applies.
    const qarn::server::ServerFeatureAccess access = qarn::server::ServerCatalogStorage::instance().featureAccess(
        feature->key, _profile.level, feature->unlockLevel, true, true);
    if (!access.implemented || !access.enabled) {
        qarn::ui::GameNotification::show(this, pending);
        return;
    }
    if (access.levelReached) {
        // The ball machine has an opener of its own, where false means no return to the duck
        // incubator. Other targets take the route that quests use, with no parameters.
        if (target == "BallMachine") {
            if (_openBallMachine)
                _openBallMachine(false);
        } else if (_continueQuest) {
            _continueQuest(target, "");
        }
        return;
    }
    // A message from the catalogue takes precedence over the built-in text about the level.
    if (!access.message.empty()) {
        qarn::ui::GameNotification::show(this, access.message);
        return;
    }
    qarn::ui::GameNotification::show(this,
                                     qarn::localization::formatText("Cấp %d mở chức năng này.", access.unlockLevel));
}

// --- Attachment points ---

void LobbyScene::setFrameStep(FrameSlot slot, FrameStep step) { _frameSteps[slot] = std::move(step); }

// Steps can be added but not taken out again, so a step must not outlive what it captures; adding
// one on each entry would make it run several times.
void LobbyScene::addEnterStep(Handler step) { _enterSteps.push_back(std::move(step)); }

void LobbyScene::addExitStep(Handler step) { _exitSteps.push_back(std::move(step)); }

// One handler per key: a second call replaces the first.
void LobbyScene::setTimerHandler(const std::string& key, Handler handler) { _timerHandlers[key] = std::move(handler); }

void LobbyScene::setActionHandler(const std::string& actionId, Handler handler)
{
    _actionHandlers[actionId] = std::move(handler);
}

// --- Frame ---

void LobbyScene::update(float dt)
{
    // A negative frame time counts as zero for the scene's own counters and the walk. Attached
    // steps receive both the corrected and the raw value.
    const float step = std::max(dt, 0.f);
    _movementSendElapsed += step;
    // Cooldowns stop at zero. When the remote players' step is installed it overwrites both with
    // its own values later in the same frame.
    _remoteMaterializeCooldown = std::max(0.f, _remoteMaterializeCooldown - step);
    _remoteBudgetCooldown = std::max(0.f, _remoteBudgetCooldown - step);
    const auto run = [&](FrameSlot slot) {
        auto it = _frameSteps.find(slot);
        if (it != _frameSteps.end() && it->second)
            it->second(step, dt);
    };
    // An installed step replaces the built-in walk. The test is whether the slot has an entry, so
    // an empty function in it stops the walk altogether.
    if (_frameSteps.count(FrameSlot::Walk))
        run(FrameSlot::Walk);
    else
        walkFrame(step);
    // After the walk and before pets and other players: it moves the camera, and pathScreenPoint
    // includes the camera offset.
    updateCharacterTransform(step);
    if (_frameSteps.count(FrameSlot::FollowerPet))
        run(FrameSlot::FollowerPet);
    else
        _worldView->follower().update(dt, _worldView->world());
    run(FrameSlot::RemotePlayers);
    // Tested after the remote players' step, so the gate sees the cooldown of this frame.
    if (!_otherPlayersHidden && _remoteMaterializeCooldown <= 0.f)
        run(FrameSlot::RemoteBudget);
    run(FrameSlot::MovementReport);
}

// Turns a map point given as shares from 0 to 1 into scene coordinates; y counts downward on the
// map and is flipped. For a map of 4000 by 1000 at scale 0.5, origin (-600, -40) and camera offset
// 100, the point (0.5, 0.2) lands at (500, 360).
Vec2 LobbyScene::mapPointToScreen(const Vec2& p) const
{
    return {p.x * _mapBounds.size.width * _mapScale + _mapOriginX + _cameraOffsetX,
            (1.f - p.y) * _mapBounds.size.height * _mapScale + _mapOriginY};
}

void LobbyScene::updateCharacterTransform(float dt)
{
    // Without a figure, or without a map of some width, there is nothing to place, and the camera
    // stays uninitialised so that it snaps later.
    if (!_characterNode || !_mapLayer || !(_mapBounds.size.width > 0))
        return;
    const Rect visible = qarn::ui::currentViewport().visible;
    _worldView->character().alignToShadow();
    _worldView->character().alignTitles();
    // Without a path function the figure stands at a fixed point of the map.
    const Vec2 normalised = _pointOnPath ? _pointOnPath(walkPosition()) : Vec2(0.5f, 0.68f);
    if (_camera) {
        // The map never leaves a gap at either screen edge.
        const float mapWidth = _mapBounds.size.width * _mapScale;
        // The offset at which the map's right edge meets the screen's right edge; the next line
        // does the same for the left. With a screen from 0 to 1000, origin -500 and map width 2000
        // they are -500 and 500.
        const float right = visible.getMaxX() - (_mapOriginX + mapWidth);
        const float left = visible.getMinX() - _mapOriginX;
        const float characterX = _mapOriginX + normalised.x * mapWidth;
        // Smaller and larger are sorted because a map narrower than the screen swaps them: width
        // 800 at origin 100 gives 100 and -100. The last argument snaps the camera as long as it
        // has not been initialised.
        _cameraOffsetX = _camera(_cameraOffsetX, characterX, visible.getMinX(), visible.size.width,
                                 std::min(right, left), std::max(right, left), dt, !_cameraInitialized);
    }
    _cameraInitialized = true;
    // Taps and the follower read the camera from the world.
    _worldView->world().setCamera(_cameraOffsetX, _cameraInitialized);
    // Both layers shift by the same offset as mapPointToScreen adds, or figure and ground would
    // slide apart.
    _mapLayer->setPositionX(_mapOriginX + _cameraOffsetX);
    if (_mapForegroundLayer)
        _mapForegroundLayer->setPositionX(_mapOriginX + _cameraOffsetX);
    const Vec2 screen = mapPointToScreen(normalised);
    _characterNode->setPosition(screen);
    // The overhead node lives in the nameplates' layer and is no child of the figure, so it has to
    // be moved separately.
    if (_characterOverheadNode)
        _characterOverheadNode->setPosition(screen);
}

// --- Building ---

void LobbyScene::buildBackground()
{
    const Rect visible = qarn::ui::currentViewport().visible;
    // Drawn from the lighter colour at the top to the darker one at the bottom, and added first so
    // that the lobby has a background even if the picture is missing.
    auto* gradient = LayerGradient::create(Color4B(104, 213, 245, 255), Color4B(39, 123, 177, 255), Vec2(0, -1));
    gradient->setContentSize(visible.size);
    gradient->setPosition(visible.origin);
    addChild(gradient, kBackgroundGradientZ);
    Sprite* picture = createSprite(kBackgroundPath);
    if (!picture)
        return;
    qarn::ui::fitSpriteFull(picture, visible);
    picture->setScaleX(picture->getScaleX() * 1.06f);
    picture->setScaleY(picture->getScaleY() * 1.06f);
    addChild(picture, kBackgroundPictureZ);
}

float LobbyScene::mapScaleFor(const Rect& mapBounds, const Rect& visible)
{
    // The smaller of a width and a height limit, times 1.06. A 4000 by 1000 map on a 1280 by 720
    // screen gives about 1.555 and 0.806, so the scale is about 0.855 and the map about 855 high.
    // Both sides of the bounds must be above zero.
    return std::min(visible.size.width * 4.86f / mapBounds.size.width,
                    visible.size.height * 1.12f / mapBounds.size.height) *
        1.06f;
}

void LobbyScene::buildMap()
{
    _cameraInitialized = false;
    Texture2D* ground = nullptr;
    Texture2D* decor = nullptr;
    // Loading an atlas also puts its frames into the shared cache. If one fails, _mapLayer stays
    // null, and the methods that need a map test for that and do nothing.
    if (!loadAtlas(kGroundAtlas, &ground) || !loadAtlas(kDecorAtlas, &decor) || !ground || !decor) {
        cocos2d::log("Lobby map requires both 3200 and 3300 atlases.");
        return;
    }
    // Switches both textures to nearest-neighbour sampling, which keeps neighbouring atlas
    // pictures from blending in at the edges.
    ground->setAliasTexParameters();
    decor->setAliasTexParameters();
    MapLayout layout;
    Rect bounds;
    if (!layout.parse(MapLayout::readRemote(kMapDocumentPath)) || !layout.bounds(&bounds)) {
        cocos2d::log("Lobby map: lobby-map asset missing or invalid. Update remote assets before entering lobby.");
        return;
    }
    placeMap(layout, bounds, decor);
}

void LobbyScene::placeMap(const MapLayout& layout, const Rect& bounds, Texture2D* decorAtlas)
{
    _cameraInitialized = false;
    _mapBounds = bounds;
    _mapLayer = Node::create();
    _mapForegroundLayer = Node::create();
    for (Node* layer : {_mapLayer, _mapForegroundLayer}) {
        // With the anchor at the lower left corner, scale and position act from there, which is
        // what mapPointToScreen assumes.
        layer->setAnchorPoint(Vec2::ZERO);
        layer->setContentSize(bounds.size);
    }
    for (const MapLayout::Piece& piece : layout.pieces) {
        Sprite* sprite = MapLayout::sprite(piece, bounds);
        // A piece whose sprite cannot be made is left out; the rest of the map is still built.
        if (!sprite)
            continue;
        const int z = piece.frame == kHighlightedPieceFrame ? kHighlightedPieceZ : 0;
        (piece.foreground ? _mapForegroundLayer : _mapLayer)->addChild(sprite, z);
    }
    const Rect visible = qarn::ui::currentViewport().visible;
    _mapScale = mapScaleFor(bounds, visible);
    // Centres the scaled map: 4000 wide at scale 0.5 on a screen with its middle at 640 gives
    // -360.
    _mapOriginX = visible.getMidX() - bounds.size.width * _mapScale * 0.5f;
    // Sets the lower edge 5.5 percent of the screen height below the visible bottom, 39.6 on a
    // height of 720.
    _mapOriginY = visible.getMinY() - 0.055f * visible.size.height;
    for (Node* layer : {_mapLayer, _mapForegroundLayer}) {
        layer->setScale(_mapScale);
        layer->setPosition(_mapOriginX, _mapOriginY);
    }
    addChild(_mapLayer, kMapLayerZ);
    addChild(_mapForegroundLayer, kMapForegroundZ);
    // Needs _mapLayer and _mapBounds, both set above.
    placeMapObjects(qarn::ui::ArenaMonumentGroup::readConfig(), qarn::ui::MapPortal::readConfig());
    // Kept beyond this call because buildWalkPath runs again once the world view exists.
    _walkZones = layout.walkZones;
    buildWalkPath();
    buildClouds(decorAtlas);
}

// Can be called again with other layouts: monuments and portals are replaced, while the listener
// is made once.
void LobbyScene::placeMapObjects(const std::string& monumentsLayout, const std::string& portalsLayout)
{
    if (!_mapLayer)
        return;
    if (_arenaMonuments)
        _arenaMonuments->removeFromParent();
    // May be null, for which reason users of the group test it before use.
    _arenaMonuments = qarn::ui::ArenaMonumentGroup::create(monumentsLayout, _mapBounds, nullptr);
    if (_arenaMonuments)
        _mapLayer->addChild(_arenaMonuments, qarn::ui::ArenaMonumentGroup::kZOrder);
    if (!_arenaChangedListener) {
        // Each change asks once; the refresh itself keeps one request in flight.
        _arenaChangedListener =
            EventListenerCustom::create(kArenaChangedEvent, [this](EventCustom*) { refreshArenaMonuments(); });
        // Tied to the scene by its priority: the dispatcher pauses the listener while the scene is
        // off stage and removes it with the scene.
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(_arenaChangedListener, this);
    }
    // Gathered first and removed afterwards, because removing a child while walking the children
    // would invalidate the loop.
    std::vector<Node*> placed;
    for (Node* child : _mapLayer->getChildren())
        if (dynamic_cast<qarn::ui::MapPortal*>(child))
            placed.push_back(child);
    for (Node* portal : placed)
        portal->removeFromParent();
    qarn::ui::MapPortal::populate(
        _mapLayer, _mapBounds, qarn::ui::MapPortal::kLobbySceneName, portalsLayout,
        [this](const std::string& action) { handlePortalTap(action); }, nullptr);
}

// The input asks this through its hook to learn whether a point belongs to a monument or portal
// rather than to the ground.
bool LobbyScene::mapObjectAt(const Vec2& screenPoint) const
{
    if (!_mapLayer)
        return false;
    if (_arenaMonuments && _arenaMonuments->containsScreenPoint(screenPoint))
        return true;
    for (Node* child : _mapLayer->getChildren())
        if (auto* portal = dynamic_cast<qarn::ui::MapPortal*>(child);
            portal && portal->containsScreenPoint(screenPoint))
            return true;
    return false;
}

void LobbyScene::buildWalkPath()
{
    // Before the world exists (the map is built first) the scene hands the map over once it does.
    if (!_worldView || !_mapLayer)
        return;
    // The document's zones, the built-in ones when it has none.
    qarn::lobby::MapPlacement placement{_mapBounds, _mapScale, _mapOriginX, _mapOriginY};
    _worldView->setMap(placement, qarn::lobby::walkZonesOf(_walkZones), _mapLayer, _mapForegroundLayer);
}

void LobbyScene::buildClouds(Texture2D* decorAtlas)
{
    _clouds.clear();
    if (!decorAtlas)
        return;
    const Rect visible = qarn::ui::currentViewport().visible;
    // Each cloud covers the visible width plus 420 in one cycle.
    const float travel = visible.size.width + 420.f;
    for (int i = 0; i < 4; ++i) {
        const CloudLane& lane = kCloudLanes[i];
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(lane.frame);
        // A missing frame costs this one cloud; the index still counts, so the others keep their
        // size and speed.
        if (!frame)
            continue;
        Sprite* cloud = Sprite::createWithTexture(decorAtlas, frame->getRect(), frame->isRotated());
        if (!cloud)
            continue;
        // Widths grow from lane to lane: 260, 285, 310 and 335.
        qarn::ui::fitWidth(cloud, 260.f + 25.f * i);
        cloud->setOpacity(115);
        const float edgeX = lane.edge == 0 ? visible.getMinX() : lane.edge == 1 ? visible.getMidX() : visible.getMaxX();
        const Vec2 start(edgeX + lane.startX, visible.getMaxY() - lane.topOffset);
        cloud->setPosition(start);
        // Cycles last 24, 27, 30 and 33 seconds, so the clouds do not move in step.
        const float cycle = 24.f + 3.f * i;
        // At the end of a cycle Place puts the cloud back at its start in one jump. On a visible
        // width of 1280 the first lane goes from -80 to 1620 and starts over.
        cloud->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(cycle, Vec2(lane.direction * travel, 0)), Place::create(start), nullptr)));
        addChild(cloud, kCloudsZ);
        _clouds.push_back(cloud);
    }
}

// Replaces the figure and its overhead node as a pair. The new nodes have no position yet, so each
// caller has to run updateCharacterTransform afterwards. Needs the nameplates' layer and the world
// view.
void LobbyScene::buildCharacter()
{
    if (_characterNode)
        _characterNode->removeFromParent();
    if (_characterOverheadNode)
        _characterOverheadNode->removeFromParent();
    _characterNode = Node::create();
    _characterNode->setScale(1.06f);
    addChild(_characterNode, kCharacterZ);
    _characterOverheadNode = Node::create();
    _characterOverheadNode->setScale(1.06f);
    _playerNameplatesLayer->addChild(_characterOverheadNode);
    ++_characterBuilds;
    // The current walking state goes along, so a figure rebuilt in the middle of a walk is set up
    // as walking.
    _worldView->character().fill(_characterNode, _characterOverheadNode, _profile, _playerDisplayName,
                                 _worldView->world().walk().moving, _worldView->rigLayouts());
}

void LobbyScene::refreshFollowerPet()
{
    _worldView->refreshFollowerPet(_profile);
    // An optional hook that runs after the world view has taken over the profile's pet.
    if (_followerPetRefresher)
        _followerPetRefresher();
}

void LobbyScene::buildInput()
{
    qarn::lobby::LobbyInput::Hooks hooks;
    // Collected anew on each call, so the input sees the dialogs as they are at that moment and no
    // copy has to be kept up to date.
    hooks.dialogs = [this] {
        qarn::lobby::LobbyDialogFlags flags;
        flags.guardianDialogOpen = _guardianDialogOpen;
        flags.alchemyDialogOpen = _alchemyDialogOpen;
        flags.questDialogOpen = _questDialogOpen;
        flags.socialPopupOpen = _socialPopup && _socialPopup->isOpen();
        flags.chatDialogOpen = keptDialogOpen(Kept::Chat);
        flags.mailDialogOpen = keptDialogOpen(Kept::Mail);
        flags.activityDialogOpen = keptDialogOpen(Kept::Activity);
        flags.duckIncubatorDialogOpen = keptDialogOpen(Kept::DuckIncubator);
        flags.equipmentForgeDialogOpen = keptDialogOpen(Kept::EquipmentForge);
        flags.petExchangeDialogOpen = keptDialogOpen(Kept::PetExchange);
        flags.petHandbookDialogOpen = keptDialogOpen(Kept::PetHandbook);
        flags.ballMachineDialogOpen = keptDialogOpen(Kept::BallMachine);
        flags.inventoryDialogOpen = keptDialogOpen(Kept::Inventory);
        flags.petDialogOpen = keptDialogOpen(Kept::Pet);
        flags.petFormationDialogOpen = keptDialogOpen(Kept::PetFormation);
        flags.shopDialogOpen = keptDialogOpen(Kept::Shop);
        flags.challengeDialogOpen = keptDialogOpen(Kept::Challenge);
        // The profile dialog counts as long as it exists, whereas the kept dialogs count by their
        // open state.
        flags.profileDialog = profileDialog() != nullptr;
        flags.logoutConfirm = _profileHub && _profileHub->logoutConfirm();
        flags.logoutInProgress = _profileHub && _profileHub->logoutInProgress();
        return flags;
    };
    hooks.mapObjectAt = [this](const Vec2& p) { return mapObjectAt(p); };
    hooks.act = [this](qarn::lobby::LobbyInputAction action) { return actOnInput(action); };
    _worldView->installInput(std::move(hooks));
}

// Includes the camera offset, so the result holds for the current frame and must not be stored.
Vec2 LobbyScene::pathScreenPoint(float t) const { return mapPointToScreen(_worldView->world().pointOnPath(t)); }

void LobbyScene::walkFrame(float step)
{
    auto& world = _worldView->world();
    // Sound and animation are switched only in frames where this returns true, so the animation is
    // not restarted each frame; followWalk below runs in all of them.
    if (world.advanceCharacter(step)) {
        if (_worldView->onWalkingChanged)
            _worldView->onWalkingChanged(world.walk().moving);
        if (world.walk().moving)
            _worldView->character().playMoveAnimation();
        else
            _worldView->character().playStandAnimation();
    }
    _worldView->character().followWalk(world.walk());
}

void LobbyScene::buildHud()
{
    // The marquee goes with the old HUD; its front entry starts again on the new one.
    _announcements.detach();
    // The preview holds labels of the old HUD, and the popup hangs on its social icon; both are
    // given up before the old root goes.
    _chatPreview.reset();
    if (_socialPopup)
        _socialPopup->close();
    if (_hudRoot)
        _hudRoot->removeFromParent();
    // A fresh root takes the whole content, so removing one node is enough to clear a HUD.
    _hudRoot = Node::create();
    addChild(_hudRoot, kHudZ);
    ++_hudBuilds;
    // The HUD object stays the same and fills the new root; its built callback attaches the
    // marquee and the chat preview again.
    if (_hud)
        _hud->buildInto(_hudRoot);
    if (_hudBuilder)
        _hudBuilder(_hudRoot);
}

void LobbyScene::wireHud()
{
    // The popup keeps a reference to this host, so the host is made first.
    _socialPopupHost = std::make_unique<SceneSocialHost>(*this);
    _socialPopup = std::make_unique<qarn::lobby::zone::SocialPopup>(this, *_socialPopupHost);
    qarn::lobby::LobbyHud::Options options;
    options.parent = this;
    // Hands out the address of the member, so the HUD reads the profile of the moment and not the
    // one from creation.
    options.profile = [this] { return &_profile; };
    options.actionScope = _actionScope;
    // Without a logged-in session no badge can be asked for.
    auto& api = qarn::network::GameApiClient::instance();
    options.badges.api = api.session().accessToken.empty() ? nullptr : &api;
    options.badges.host = this;
    options.badges.keeper = this;
    // Taken from the registry at this point, so the wallet's feature has to be registered before a
    // lobby is created.
    if (!options.badges.hasPendingPayment)
        options.badges.hasPendingPayment = qarn::lobby::FeatureDialogRegistry::instance().pendingPaymentSource();
    options.badges.hasMonuments = [this] { return _arenaMonuments != nullptr; };
    options.badges.showMonuments = [this](bool ok, const qarn::network::ArenaState& state) {
        // The answer may arrive when there is no monument group, so it is tested again here.
        if (!_arenaMonuments)
            return;
        if (ok)
            _arenaMonuments->setPlayers(state.leaders);
        else
            _arenaMonuments->setUnavailable();
    };
    // The HUD's welcome is the only one: the zone's queue takes it once per lobby.
    options.queueWorldAnnouncement = [this](const std::string& text) { _announcements.queueWelcome(text); };
    // Runs for each HUD that is built. The queue goes on with its front entry on the new marquee,
    // and the new chat strip is filled from the history at once.
    options.built = [this](qarn::lobby::LobbyHud& hud) {
        _announcements.attach(hud.marqueeRoot(), hud.marqueeLabel(), hud.marqueeClipWidth());
        _announcements.playNext();
        const auto& labels = hud.chatPreviewLabels();
        _chatPreview = std::make_unique<qarn::lobby::zone::ChatPreview>(
            qarn::lobby::zone::ChatPreviewNodes{hud.chatPreviewClip(), labels[0], labels[1], labels[2], labels[3]},
            _playerDisplayName);
        chatHistoryChanged();
    };
    options.openChat = [this] { openChatDialog(); };
    options.resourceTapped = [this](qarn::lobby::HudResource resource) {
        // Anything other than stamina is treated as will.
        openResourcePurchase(resource == qarn::lobby::HudResource::Stamina ? qarn::ui::RecoverableResource::Stamina
                                                                            : qarn::ui::RecoverableResource::Will);
    };
    options.openProfile = [this] { openProfileDialog(); };
    // The HUD's gate has passed: the key's launcher, or the HUD's notice when it has none.
    options.launchFeature = [this](const std::string& key) {
        std::function<void()> launcher = featureLauncher(key);
        if (!launcher)
            return false;
        launcher();
        return true;
    };
    _hud = std::make_unique<qarn::lobby::LobbyHud>(std::move(options));
    // The handlers below keep a reference into the HUD object. That holds because _hud is created
    // here once and buildHud only refills it; giving _hud a new object would leave them pointing
    // at the old one.
    auto& badges = _hud->badges();
    _hudValuesRefresher = [this] { _hud->refreshHudProfileValues(); };
    _resourceValuesRefresher = [this] { _hud->refreshResourceValues(); };
    _badgeRefresher = [&badges] { badges.refreshAll(); };
    _badgeReset = [this, &badges] { badges.enterForAccount(_profile.accountId); };
    setActionHandler(kToggleRightRailAction, [this] { _hud->toggleRightActionRail(); });
    setActionHandler(kOpenDuckIncubatorAction, [this] { openDuckIncubatorFromItemSource(); });
    setTimerHandler(kFreeBadgeCountdown, [&badges] { badges.updateFreeActionBadges(); });
    setTimerHandler(kFreeBadgeRefresh, [&badges] { badges.refreshFreeActionBadges(); });
    setTimerHandler(kActivityBadgeRefresh, [&badges] { badges.refreshActivityBadge(); });
    setTimerHandler(kPaymentPendingBadge, [&badges] { badges.updatePaymentBadge(); });
    setTimerHandler(kMailBadgeRefresh, [&badges] { badges.refreshMailBadge(); });
    setTimerHandler(kChallengeBadgeRefresh, [&badges] { badges.refreshChallengeBadge(); });
    setTimerHandler(kMonumentsRefresh, [&badges] { badges.refreshArenaMonuments(); });
}

// Counts as shown before the first entry too, so work begun during creation is not turned away;
// after that it follows isRunning.
bool LobbyScene::lobbyShown() const { return !_enteredOnce || isRunning(); }

bool LobbyScene::dialogOpen(qarn::lobby::HudDialog dialog) const
{
    switch (dialog) {
    case qarn::lobby::HudDialog::Activities: return keptDialogOpen(Kept::Activity);
    // The quest dialog is tracked by a flag of its own; the other cases ask the kept dialogs.
    case qarn::lobby::HudDialog::Quest: return _questDialogOpen;
    case qarn::lobby::HudDialog::Mail: return keptDialogOpen(Kept::Mail);
    case qarn::lobby::HudDialog::BallMachine: return keptDialogOpen(Kept::BallMachine);
    case qarn::lobby::HudDialog::EquipmentForge: return keptDialogOpen(Kept::EquipmentForge);
    case qarn::lobby::HudDialog::Challenge: return keptDialogOpen(Kept::Challenge);
    }
    return false;
}

// Looks among the scene's direct children by node name, so the dialog must keep exactly this name.
bool LobbyScene::sevenDayEventDialogPresent() const { return getChildByName("seven-day-event-dialog") != nullptr; }

// --- Assets ---

Texture2D* LobbyScene::loadTexture(const std::string& logicalPath)
{
    return qarn::ui::loadDialogTexture(logicalPath, "Lobby");
}

Sprite* LobbyScene::createSprite(const std::string& logicalPath)
{
    // Null when the texture cannot be loaded, so callers test the result.
    Texture2D* texture = loadTexture(logicalPath);
    return texture ? Sprite::createWithTexture(texture) : nullptr;
}

// Loads a texture and its frame list as one unit. On failure the result is false and the output
// stays null; it is set only after the frames are in the shared cache.
bool LobbyScene::loadAtlas(const std::string& atlasId, Texture2D** out)
{
    if (!out)
        return false;
    *out = nullptr;
    // An id "abc" becomes "/assets/ui/abc.ui.bin"; one packed asset holds both the picture and the
    // list.
    const std::string path = "/assets/ui/" + atlasId + ".ui.bin";
    auto& remote = qarn::assets::RemoteAssetManager::instance();
    qarn::assets::MaterializedAsset asset;
    std::string error;
    if (!remote.materializeByLogicalPath(path, &asset, &error)) {
        cocos2d::log("Lobby atlas unavailable (%s): %s", path.c_str(), error.c_str());
        return false;
    }
    const auto* atlas = asset.fileForRole("atlas");
    const auto* plist = asset.fileForRole("plist");
    // Both parts must be there and have content, as a texture without its frame list yields no
    // pieces.
    if (!atlas || !plist || atlas->bytes.empty() || plist->bytes.empty())
        return false;
    Texture2D* texture = remote.loadTextureByLogicalPath(path, "atlas", &error);
    if (!texture)
        return false;
    // Takes the text of the list, not a file path, hence the string made from the bytes. The
    // frames are then found by name, as buildClouds does.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFileContent(
        std::string(plist->bytes.begin(), plist->bytes.end()), texture);
    *out = texture;
    return true;
}
