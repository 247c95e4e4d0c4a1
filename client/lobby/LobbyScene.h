#pragma once
// The lobby hub: the map with the own character and follower pet, the other players of the
// realtime zone, the HUD, and the feature dialogs over it. Built whole by `initWithProfile`; each
// entry registers the player data store's listeners, joins the realtime zone and starts the keyed
// refresh timers, and each exit undoes exactly that, so a scene pushed over the lobby and popped
// again leaves one of each. The walk, zone and HUD components plug into the layers and the
// ordered frame, enter and exit steps below. Game thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCScene.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyBusyGuards.h"
#include "lobby/MapLayout.h"
#include "lobby/hud/HudBadges.h"
#include "lobby/world/LobbyInput.h"
#include "lobby/world/LobbyWorldView.h"
#include "lobby/zone/ChatPreview.h"
#include "lobby/zone/LobbyZoneMessages.h"
#include "lobby/zone/RemotePlayers.h"
#include "lobby/zone/SocialPopup.h"
#include "lobby/zone/WorldAnnouncements.h"
#include "math/CCGeometry.h"
#include "records/CharacterProfile.h"

namespace cocos2d {
class EventListenerCustom;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::ui {
class UiActionScope;
enum class RecoverableResource : int32_t;
}

namespace qarn::store {
class PlayerDataStore;
}

namespace qarn::lobby {
class LobbyHud;
class ProfileDialog;
} // namespace qarn::lobby

namespace qarn::quest {
class QuestDialog;
}

namespace qarn::gameplay::setting {
class SettingDialog;
}

namespace qarn::ui {
class ArenaMonumentGroup;
}

class LobbyScene : public cocos2d::Scene, public qarn::lobby::LobbyHudHost, public qarn::lobby::zone::LobbyZoneHost {
public:
    // Scene children by z order.
    static constexpr int kBackgroundGradientZ = 0;
    static constexpr int kBackgroundPictureZ = 1;
    static constexpr int kMapLayerZ = 2;
    static constexpr int kRemotePlayersZ = 5;
    static constexpr int kFollowerPetZ = 5;
    static constexpr int kCharacterZ = 6;
    static constexpr int kMapForegroundZ = 7;
    static constexpr int kCloudsZ = 8;
    static constexpr int kPetNameplatesZ = 9;
    static constexpr int kPlayerNameplatesZ = 10;
    static constexpr int kHudZ = 20;
    static constexpr int kHighlightedPieceZ = 6; // "3203.png" over the other pieces of its layer

    static constexpr const char* kBackgroundPath = "/assets/imgs/img1359.bin";
    static constexpr const char* kMapDocumentPath = "/assets/config/lobby-map.bin";
    static constexpr const char* kGroundAtlas = "3200";
    static constexpr const char* kDecorAtlas = "3300";
    static constexpr const char* kHighlightedPieceFrame = "3203.png";
    static constexpr const char* kPlayerNameplatesName = "lobby-player-nameplates";
    static constexpr const char* kToggleRightRailAction = "lobby.toggle-right-action-rail";
    static constexpr const char* kOpenDuckIncubatorAction = "lobby.open-duck-incubator-from-item-source";
    static constexpr const char* kQuestBadgeAfterMutationKey = qarn::lobby::HudBadges::kQuestAfterMutationKey;
    static constexpr const char* kArenaChangedEvent = "arena-changed";

    // The repeating refresh timers of an entry, in the order they are scheduled.
    struct KeyedTimer {
        const char* key;
        float interval;
    };
    static constexpr const char* kFreeBadgeCountdown = "lobby-free-badge-countdown";
    static constexpr const char* kFreeBadgeRefresh = "lobby-free-badge-refresh";
    static constexpr const char* kActivityBadgeRefresh = "lobby-activity-badge-refresh";
    static constexpr const char* kPaymentPendingBadge = "lobby-payment-pending-badge";
    static constexpr const char* kMailBadgeRefresh = "lobby-mail-badge-refresh";
    static constexpr const char* kChallengeBadgeRefresh = "lobby-challenge-badge-refresh";
    static constexpr const char* kMonumentsRefresh = "lobby-monuments-refresh";
    static constexpr std::array<KeyedTimer, 7> kEntryTimers = {{{kFreeBadgeCountdown, 1.f},
                                                                {kFreeBadgeRefresh, 300.f},
                                                                {kActivityBadgeRefresh, 60.f},
                                                                {kPaymentPendingBadge, 1.f},
                                                                {kMailBadgeRefresh, 60.f},
                                                                {kChallengeBadgeRefresh, 60.f},
                                                                {kMonumentsRefresh, 60.f}}};

    // The frame update's slots, run in this order after the scene's own bookkeeping; the camera and
    // character placement run between the walk and the follower pet.
    enum class FrameSlot { Walk, FollowerPet, RemotePlayers, RemoteBudget, MovementReport };
    // step: the frame time clamped at 0; dt: the engine's frame time as given.
    using FrameStep = std::function<void(float step, float dt)>;
    // What a badge refresh, timer tick or profile refresh calls in the HUD.
    using Handler = std::function<void()>;

    static LobbyScene* createScene(const qarn::network::CharacterProfile& profile);

    ~LobbyScene() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;

    // Build steps, each once from initWithProfile; the character and HUD are rebuilt on change.
    void buildBackground();
    void buildMap();
    // The map layers of a read document whose frames are in the sprite-frame cache.
    void placeMap(const qarn::lobby::MapLayout& layout, const cocos2d::Rect& bounds, cocos2d::Texture2D* decorAtlas);
    void buildWalkPath();
    void buildClouds(cocos2d::Texture2D* decorAtlas);
    // The arena monuments and the portals of the "lobby" scene on the map layer, from their layout
    // texts; nothing for a text that is missing or invalid.
    void placeMapObjects(const std::string& monumentsLayout, const std::string& portalsLayout);
    void buildCharacter();
    void refreshFollowerPet();
    void buildHud();
    void updateCharacterTransform(float dt);

    // Assets: the shipped store first, then the downloaded one; null or false after logging.
    static cocos2d::Texture2D* loadTexture(const std::string& logicalPath);
    static cocos2d::Sprite* createSprite(const std::string& logicalPath);
    static bool loadAtlas(const std::string& atlasId, cocos2d::Texture2D** out);

    // Map placement: the map's unscaled bounds and the one scale of both map layers for a visible
    // rectangle, and the screen point of a normalised map point (0..1 each, y downwards).
    static float mapScaleFor(const cocos2d::Rect& mapBounds, const cocos2d::Rect& visible);
    cocos2d::Vec2 mapPointToScreen(const cocos2d::Vec2& normalised) const;

    // --- Feature dialog hosting ---
    // Dialogs kept on the scene between openings: built once, hidden and paused while closed.
    enum class Kept : size_t {
        Inventory,
        Pet,
        PetFormation,
        BallMachine,
        DuckIncubator,
        Activity,
        EquipmentForge,
        PetHandbook,
        Mail,
        PetExchange,
        Challenge,
        Shop,
        Chat,
        Count
    };
    static constexpr int kProfileDialogZ = 100;
    static constexpr int kQuestDialogZ = 117;
    static constexpr int kSettingDialogZ = 300; // above the profile hub it is opened from
    static constexpr int kPerOpeningDialogZ = 118;
    static constexpr int kTreasureHuntZ = 150;
    static constexpr int kWalletZ = 100;
    static constexpr int kLevelUpPreviewZ = 1000;
    static constexpr const char* kShopLoadingName = "lobby-shop-loading";
    static constexpr const char* kDuckIncubatorFromItemSourceKey = "open-duck-incubator-from-item-source";
    static constexpr float kDuckIncubatorFromItemSourceDelay = 0.24f;
    static constexpr const char* kHandbookBallMachineKey = "handbook-open-ball-machine";
    static constexpr float kHandbookBallMachineDelay = 0.16f;
    static constexpr const char* kSevenDayCloseRefreshKey = "lobby-seven-day-event-close-refresh";
    static constexpr const char* kAlchemyDialogName = "alchemy-dialog";
    static constexpr const char* kGuardianDialogName = "guardian-dialog";
    static constexpr const char* kWalletDialogName = "account-wallet-dialog";
    static constexpr float kAdventureFadeSeconds = 0.18f;
    static int keptZOrder(Kept kept);
    static const char* keptFeature(Kept kept);

    // Launchers of kept dialogs; each does nothing while its busy guard holds.
    void openActivityDialog();
    void openMailDialog();
    void openInventoryDialog();
    void openEquipmentForgeDialog();
    void openPetDialog();
    void openPetHandbookDialog();
    void openPetExchangeDialog();
    void openPetFormationDialog();
    void openBallMachineDialog(bool returnToDuckIncubator);
    void openDuckIncubatorDialog();
    void openChallengeDialog();
    void openShopDialog();
    // Builders: each makes its dialog once; null when it cannot be made.
    qarn::lobby::FeatureDialog* preparePetDialog();
    qarn::lobby::FeatureDialog* preparePetHandbookDialog();
    qarn::lobby::FeatureDialog* preparePetExchangeDialog();
    qarn::lobby::FeatureDialog* prepareShopDialog();
    qarn::lobby::FeatureDialog* prepareChatDialog();
    void openChatDialog();
    void closeChatDialog() { closeKept(Kept::Chat); }
    // Closers: dismiss the dialog when it is open; its closing callback does the lobby's side.
    void closeActivityDialog() { closeKept(Kept::Activity); }
    void closeMailDialog() { closeKept(Kept::Mail); }
    void closeInventoryDialog() { closeKept(Kept::Inventory); }
    void closeEquipmentForgeDialog() { closeKept(Kept::EquipmentForge); }
    void closePetDialog() { closeKept(Kept::Pet); }
    void closePetHandbookDialog() { closeKept(Kept::PetHandbook); }
    void closePetExchangeDialog() { closeKept(Kept::PetExchange); }
    void closePetFormationDialog() { closeKept(Kept::PetFormation); }
    void closeBallMachineDialog() { closeKept(Kept::BallMachine); }
    void closeDuckIncubatorDialog() { closeKept(Kept::DuckIncubator); }
    void closeShopDialog() { closeKept(Kept::Shop); }
    // The handbook's collect request: the ball machine, after the pet dialog or the profile closes.
    void openBallMachineFromHandbook();
    // An item source elsewhere asks for the duck incubator: after the pet or activity dialog closes.
    void openDuckIncubatorFromItemSource();
    // Makes the lobby shop's state known, opening the shop when it arrives if asked to.
    void loadLobbyShop(bool openWhenLoaded);
    void openProfileDialog();
    void closeProfileDialog();
    // The settings dialog over the profile hub; `onChanged` runs after each slider change.
    void openSettingDialog(std::function<void()> onChanged);
    void closeSettingDialog();
    // Hands the lobby's profile to every open dialog.
    void refreshVisibleDialogsFromProfile();

    // --- Feature launcher ---
    // The gate of every HUD feature icon, then the key's launcher or a notice.
    void launchFeature(const std::string& key, const std::string& title, int32_t fallbackUnlockLevel, bool implemented);
    // The launcher of a feature key, or an empty function.
    std::function<void()> featureLauncher(const std::string& key);
    void openQuestDialog();
    void openAlchemyDialog();
    void openLeaderboardDialog();
    void openClanListDialog();
    void openArenaDialog();
    void openSevenDayEventDialog();
    void openGuardianDialog();
    void openTrialTowerDialog();
    void openWalletDialog();
    void openCharacterLevelUpPreview();
    void openAdventure(bool elite, bool fromQuest);
    // A quest's "continue" (also the portals'): opens the feature the action names.
    void continueQuest(const std::string& action, const std::string& params);

    // The open dialogs as the busy guards see them; true when the launcher must do nothing.
    qarn::lobby::OpenDialogs openDialogs() const;
    bool launcherBusy(qarn::lobby::Launcher launcher) const;
    qarn::lobby::FeatureDialog* keptDialog(Kept kept) const { return _kept[static_cast<size_t>(kept)].dialog; }
    bool keptDialogOpen(Kept kept) const { return _kept[static_cast<size_t>(kept)].open; }
    bool alchemyDialogOpen() const { return _alchemyDialogOpen; }
    bool guardianDialogOpen() const { return _guardianDialogOpen; }
    bool questDialogOpen() const { return _questDialogOpen; }
    bool chatDialogOpen() const { return keptDialogOpen(Kept::Chat); }
    bool lobbyShopLoading() const { return _lobbyShopLoading; }
    bool openShopWhenLoaded() const { return _openShopWhenLoaded; }
    bool ballMachineAfterDuckIncubator() const { return _ballMachineAfterDuckIncubator; }
    bool duckIncubatorAfterBallMachine() const { return _duckIncubatorAfterBallMachine; }
    bool ballMachineAfterPetDialog() const { return _ballMachineAfterPetDialog; }
    // The profile hub's root while it is open, else null.
    cocos2d::Node* profileDialog() const;
    qarn::lobby::ProfileDialog* profileHub() const { return _profileHub.get(); }
    qarn::quest::QuestDialog* questDialog() const { return _questDialog; }
    qarn::gameplay::setting::SettingDialog* settingDialog() const { return _settingDialog; }
    // The dialog of another feature counts as open (those this scene does not host itself).
    void setHostedDialogOpen(qarn::lobby::HostedDialog dialog, bool open);
    // The lobby of a dialog: its parent when that is a running lobby, else null.
    static LobbyScene* runningLobbyFor(cocos2d::Node* dialog);
    // The stamina or will prompt over the lobby; a refill goes into the lobby's character and pills.
    bool openResourcePurchase(qarn::ui::RecoverableResource resource);

    // A tapped map portal: opens its feature when the gate allows, else a toast says why.
    void handlePortalTap(const std::string& target);
    void setFeatureOpeners(std::function<void(bool fromHandbook)> openBallMachine,
                           std::function<void(const std::string& action, const std::string& params)> continueQuest)
    {
        _openBallMachine = std::move(openBallMachine);
        _continueQuest = std::move(continueQuest);
    }

    void syncProfileFromSession();
    void startLobbyRealtime();
    void queueQuestBadgeRefresh();

    // Attachment points for the walk, zone and HUD components.
    void setFrameStep(FrameSlot slot, FrameStep step);
    void addEnterStep(Handler step); // after the scene's own entry work
    void addExitStep(Handler step); // before the scene's own exit work
    // Each tick of a keyed entry timer (and the first payment and monuments checks) calls it.
    void setTimerHandler(const std::string& key, Handler handler);
    void setBadgeRefresher(Handler refreshAll) { _badgeRefresher = std::move(refreshAll); }
    void setBadgeReset(Handler reset) { _badgeReset = std::move(reset); }
    void setHudBuilder(std::function<void(cocos2d::Node* hudRoot)> build) { _hudBuilder = std::move(build); }
    void setHudValuesRefresher(Handler refresh) { _hudValuesRefresher = std::move(refresh); }
    void setResourceValuesRefresher(Handler refresh) { _resourceValuesRefresher = std::move(refresh); }
    void setFollowerPetRefresher(Handler refresh) { _followerPetRefresher = std::move(refresh); }
    void setZoneFrameHandler(std::function<void(const std::string& frame)> handler)
    {
        _zoneFrameHandler = std::move(handler);
    }
    void setLobbyZoneId(int32_t zoneId) { _lobbyZoneId = zoneId; }
    // The handler of one of the scene's two UI actions (the rail toggle, the duck incubator link).
    void setActionHandler(const std::string& actionId, Handler handler);
    // The walk path's point of a path parameter, normalised map coordinates.
    void setPathPoint(std::function<cocos2d::Vec2(float t)> pointOnPath) { _pointOnPath = std::move(pointOnPath); }
    void setCameraLaw(std::function<float(float current, float characterX, float viewMinX, float viewWidth,
                                          float minOffset, float maxOffset, float dt, bool snap)>
                          camera)
    {
        _camera = std::move(camera);
    }

    // What the HUD asks of the lobby.
    bool lobbyShown() const override;
    bool dialogOpen(qarn::lobby::HudDialog dialog) const override;
    bool sevenDayEventDialogPresent() const override;
    qarn::lobby::LobbyHud* hud() const { return _hud.get(); }

    // What the zone frames reach in the lobby.
    int64_t ownAccountId() const override { return _profile.accountId; }
    OwnWalk ownWalk() const override;
    void restoreOwnPosition(float t) override;
    void enqueueWorldAnnouncement(const std::string& text, const std::string& playerName) override;
    bool hasChatDialog() const override { return keptDialog(Kept::Chat) != nullptr; }
    void showChatRejected(const std::string& code, int32_t retryAfterSeconds, int32_t violationCount) override;
    // The HUD's preview shows the newest line of the chat history.
    void chatHistoryChanged() override;
    // Whether the player sent the newest line of the chat history.
    bool latestChatLineOwn() const;

    // The switch that hides the other players, saved for the account; `notify` shows a toast.
    void setOtherPlayersHidden(bool hidden, bool notify);
    qarn::lobby::zone::RemotePlayers& remotePlayers() { return *_remotePlayers; }
    qarn::lobby::zone::LobbyZoneMessages& zoneMessages() { return *_zoneMessages; }
    qarn::lobby::zone::WorldAnnouncements& worldAnnouncements() { return _announcements; }
    qarn::lobby::zone::ChatPreview* chatPreview() const { return _chatPreview.get(); }
    qarn::lobby::zone::SocialPopup* socialPopup() const { return _socialPopup.get(); }

    // What the components and tests read.
    const qarn::network::CharacterProfile& profile() const { return _profile; }
    const std::string& playerDisplayName() const { return _playerDisplayName; }
    bool female() const { return _female; }
    bool otherPlayersHidden() const { return _otherPlayersHidden; }
    cocos2d::Node* mapLayer() const { return _mapLayer; }
    cocos2d::Node* mapForegroundLayer() const { return _mapForegroundLayer; }
    cocos2d::Node* remotePlayersLayer() const { return _remotePlayersLayer; }
    cocos2d::Node* petNameplatesLayer() const { return _petNameplatesLayer; }
    cocos2d::Node* playerNameplatesLayer() const { return _playerNameplatesLayer; }
    cocos2d::Node* characterNode() const { return _characterNode; }
    cocos2d::Node* characterOverheadNode() const { return _characterOverheadNode; }
    cocos2d::Node* hudRoot() const { return _hudRoot; }
    qarn::ui::ArenaMonumentGroup* arenaMonuments() const { return _arenaMonuments; }
    // Asks for the arena leaders on the monuments (one request at a time; nothing without them).
    void refreshArenaMonuments() { runTimer(kMonumentsRefresh); }
    // A monument or a portal on the map takes the screen point.
    bool mapObjectAt(const cocos2d::Vec2& screenPoint) const;
    const std::vector<cocos2d::Sprite*>& clouds() const { return _clouds; }
    const std::vector<qarn::lobby::MapLayout::Zone>& walkZones() const { return _walkZones; }
    const cocos2d::Rect& mapBounds() const { return _mapBounds; }
    float mapScale() const { return _mapScale; }
    float mapOriginX() const { return _mapOriginX; }
    float mapOriginY() const { return _mapOriginY; }
    float cameraOffsetX() const { return _cameraOffsetX; }
    bool cameraInitialized() const { return _cameraInitialized; }
    // The walking world: the path, the own character's motion, its figure and the follower pet.
    qarn::lobby::LobbyWorldView& worldView() { return *_worldView; }
    float walkPosition() const { return _worldView->world().walk().position; }
    void setWalkPosition(float t) { _worldView->world().walk().position = t; }
    // The screen point of path parameter t, camera included.
    cocos2d::Vec2 pathScreenPoint(float t) const;
    float movementSendElapsed() const { return _movementSendElapsed; }
    float remoteMaterializeCooldown() const { return _remoteMaterializeCooldown; }
    float remoteBudgetCooldown() const { return _remoteBudgetCooldown; }
    void setRemoteCooldowns(float materialize, float budget)
    {
        _remoteMaterializeCooldown = materialize;
        _remoteBudgetCooldown = budget;
    }
    void resetMovementSendElapsed() { _movementSendElapsed = 0.f; }
    int32_t lobbyZoneId() const { return _lobbyZoneId; }
    bool zoneKeptOnExit() const { return _zoneKeptOnExit; }
    bool enteredOnce() const { return _enteredOnce; }
    void setBallMachineDialogOpen(bool open) { _kept[static_cast<size_t>(Kept::BallMachine)].open = open; }
    int64_t badgeOwnerAccountId() const { return _badgeOwnerAccountId; }
    int hudBuilds() const { return _hudBuilds; }
    int characterBuilds() const { return _characterBuilds; }
    int profileNotifications() const { return _profileNotifications; }
    int powerNotifications() const { return _powerNotifications; }

protected:
    LobbyScene() = default;
    bool initWithProfile(const qarn::network::CharacterProfile& profile);

private:
    void registerStoreListeners();
    void removeStoreListeners();
    void handleProfileChange(const qarn::store::PlayerDataStore& store);
    void handleLobbyRealtimeMessage(const std::string& frame);
    void buildInput();
    void wireZone();
    void wireHud();
    void wireProfileHub();
    void walkFrame(float step);
    void scheduleEntryTimers();
    void unscheduleEntryTimers();
    void runTimer(const std::string& key);
    void refreshHudProfileValues();

    struct KeptSlot {
        qarn::lobby::FeatureDialog* dialog = nullptr;
        bool open = false;
    };
    using ClosedStep = std::function<void(LobbyScene& lobby, const qarn::network::CharacterProfile* handedBack)>;
    qarn::lobby::FeatureDialog* prepareKept(Kept kept);
    qarn::lobby::FeatureDialogHooks keptHooks(Kept kept, const std::shared_ptr<cocos2d::Node*>& node);
    // Opens a prepared (or preparable) kept dialog; false when it cannot be made.
    bool presentKept(Kept kept, ClosedStep closedStep,
                     std::function<void(LobbyScene&, const qarn::network::CharacterProfile&)> onProfile = nullptr);
    void closeKept(Kept kept);
    // The engine's entry resumes every child: the kept dialogs that are hidden are paused again.
    void pauseHiddenDialogs();
    // The listeners of a whole tree; a hidden dialog's would take the taps and keys meant for the
    // lobby. Only a running tree takes them back.
    static void setTreeListenersActive(cocos2d::Node* node, bool active);
    // Timers, actions and listeners of a hidden dialog stop, except those of a dialog closing over
    // it, which leaves rather than freezes.
    static void pauseHiddenTree(cocos2d::Node* node);
    // A kept dialog shown or hidden; one that pauses itself is asked to, its listeners stop here.
    static void setDialogActive(qarn::lobby::FeatureDialog* dialog, bool active);
    // True (after the notice) when no factory is registered for the feature.
    bool featureMissing(const std::string& key);
    void closeSocialPopup();
    bool actOnInput(qarn::lobby::LobbyInputAction action);
    void stopWalking();
    void storeRefresh();
    void powerRefresh();
    void refreshResourceValues();
    void showNotice(const std::string& text);
    // A dialog made for one opening: created through the registry, added at `z` under `name`.
    // `onClosed` runs on the lobby the dialog is on, before the dialog leaves it.
    qarn::lobby::FeatureDialog* openPerOpening(const std::string& key, qarn::lobby::FeatureDialogHooks hooks, int z,
                                               const char* name, bool withProfile,
                                               std::function<void(LobbyScene& owner)> onClosed = nullptr);

    std::string _playerDisplayName;
    qarn::network::CharacterProfile _profile;
    bool _female = false;
    cocos2d::Node* _mapLayer = nullptr;
    std::vector<qarn::lobby::MapLayout::Zone> _walkZones;
    cocos2d::Node* _mapForegroundLayer = nullptr;
    cocos2d::Node* _characterNode = nullptr;
    cocos2d::Node* _remotePlayersLayer = nullptr;
    cocos2d::Node* _petNameplatesLayer = nullptr;
    cocos2d::Node* _playerNameplatesLayer = nullptr;
    cocos2d::Node* _characterOverheadNode = nullptr;
    cocos2d::Node* _hudRoot = nullptr;
    std::vector<cocos2d::Sprite*> _clouds;
    cocos2d::EventListenerCustom* _arenaChangedListener = nullptr;
    qarn::ui::ArenaMonumentGroup* _arenaMonuments = nullptr; // on the map layer
    qarn::ui::UiActionScope* _actionScope = nullptr;
    int64_t _badgeOwnerAccountId = 0;
    cocos2d::Rect _mapBounds;
    float _mapScale = 1.f;
    float _mapOriginX = 0.f;
    float _mapOriginY = 0.f;
    float _cameraOffsetX = 0.f;
    bool _cameraInitialized = false;
    std::unique_ptr<qarn::lobby::LobbyWorldView> _worldView;
    std::unique_ptr<qarn::lobby::LobbyHud> _hud;
    // The other players: the host and rig layouts outlive the store, the listener comes after it.
    std::unique_ptr<qarn::lobby::zone::RemotePlayersHost> _remotePlayersHost;
    qarn::lobby::zone::RigLayoutCache _remoteRigLayouts;
    std::unique_ptr<qarn::lobby::zone::RemotePlayers> _remotePlayers;
    std::unique_ptr<qarn::lobby::zone::LobbyZoneMessages> _zoneMessages;
    qarn::lobby::zone::WorldAnnouncements _announcements;
    // Made on each HUD build over its nodes, dropped before the HUD goes.
    std::unique_ptr<qarn::lobby::zone::ChatPreview> _chatPreview;
    std::unique_ptr<qarn::lobby::zone::SocialPopupHost> _socialPopupHost;
    std::unique_ptr<qarn::lobby::zone::SocialPopup> _socialPopup;
    float _movementSendElapsed = 0.f;
    float _remoteMaterializeCooldown = 0.f;
    float _remoteBudgetCooldown = 0.f;
    int32_t _lobbyZoneId = 0;
    std::array<KeptSlot, static_cast<size_t>(Kept::Count)> _kept{};
    bool _alchemyDialogOpen = false;
    bool _guardianDialogOpen = false;
    bool _questDialogOpen = false;
    std::unique_ptr<qarn::lobby::ProfileDialog> _profileHub;
    qarn::quest::QuestDialog* _questDialog = nullptr;
    // Only while it is on the scene: its closed callback clears it however it closes.
    qarn::gameplay::setting::SettingDialog* _settingDialog = nullptr;
    // Callbacks that must reach this scene, and only while it lives, hold this weakly.
    std::shared_ptr<LobbyScene*> _self = std::make_shared<LobbyScene*>(this);
    bool _ballMachineAfterDuckIncubator = false;
    bool _duckIncubatorAfterBallMachine = false;
    bool _ballMachineAfterPetDialog = false;
    bool _lobbyShopLoading = false;
    bool _openShopWhenLoaded = false;
    bool _otherPlayersHidden = false;
    bool _enteredOnce = false;
    bool _zoneKeptOnExit = false;

    std::map<FrameSlot, FrameStep> _frameSteps;
    std::vector<Handler> _enterSteps;
    std::vector<Handler> _exitSteps;
    std::map<std::string, Handler> _timerHandlers;
    std::map<std::string, Handler> _actionHandlers;
    Handler _badgeRefresher;
    Handler _badgeReset;
    std::function<void(cocos2d::Node*)> _hudBuilder;
    Handler _hudValuesRefresher;
    Handler _resourceValuesRefresher;
    Handler _followerPetRefresher;
    std::function<void(const std::string&)> _zoneFrameHandler;
    std::function<void(bool)> _openBallMachine;
    std::function<void(const std::string&, const std::string&)> _continueQuest;
    std::function<cocos2d::Vec2(float)> _pointOnPath;
    std::function<float(float, float, float, float, float, float, float, bool)> _camera;

    int _hudBuilds = 0;
    int _characterBuilds = 0;
    int _profileNotifications = 0;
    int _powerNotifications = 0;
};
