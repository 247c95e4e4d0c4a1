// The scene that replays a battle the server has already simulated. This holds its state, its set-up
// (the copy of the payload, the replay list rewritten from the server's events, the audio preload,
// the speed, the root node tree and the back key) and the way back to the caller. Game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "2d/CCScene.h"
#include "base/CCVector.h"
#include "battle/BattleFeedback.h"
#include "battle/BattleRecords.h"
#include "battle/minigame/SliceMinigame.h"
#include "battle/replay/ReplayAnalysis.h"
#include "network/GameApiClient.h"
#include "renderer/CCGroupCommand.h"

namespace cocos2d {
class EventListenerKeyboard;
class Label;
class LayerColor;
class MenuItemSprite;
class Node;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace cocostudio {
class Armature;
}

namespace qarn::network {
struct ApiError;
}

namespace qarn::ui {
class KernalNumber;
}

namespace qarn::battle {

inline const cocos2d::Size BattleActionButtonSize(110, 100);

// A node drawn as one block at its own global z order, whatever the z orders of its children: the
// scene's full-screen layers (guardians, result, waits) stay above every battle node.
class BattleOverlayLayer : public cocos2d::Node {
public:
    CREATE_FUNC(BattleOverlayLayer);
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    BattleOverlayLayer() = default;

private:
    cocos2d::GroupCommand _groupCommand;
};

class BattleScene : public cocos2d::Scene {
public:
    // HUD: the intro, the heads-up display, the pet card and the skill notices.
    // What the content start and the controls hand over to the rest of the battle; an empty step is
    // passed over and its continuation runs at once.
    struct HudHooks {
        std::function<void(bool opponent, std::function<void()> done)> playPetAppear;
        std::function<void()> playNextBattleEvent;
        std::function<void()> toggleSpeed;
        std::function<void()> skipBattle;
    };
    void setHudHooks(HudHooks hooks) { _hudHooks = std::move(hooks); }
    void showBattleIntro();
    void finishBattleIntro();
    void buildBattleContent();
    void buildTopHeader();
    void buildBottomAction();
    void buildActivePetHud(bool opponent, bool fadeIn);
    void refreshActivePetHud(bool opponent);
    void refreshActivePetIdentity(bool opponent);
    void refreshElementAdvantage();
    void addRosterDeadMark(bool opponent, int index);
    void showPetInfo(bool opponent, int index);
    void showSkillNoticeAt(bool opponent, int slot, int iconId, const std::string& text);
    void showPassiveSkillNotice(bool opponent, int iconId, const std::string& text);
    cocos2d::Node* introLayer() const { return _introLayer; }
    bool introShown() const { return _introShown; }
    bool contentBuilt() const { return _contentBuilt; }
    ui::KernalNumber* roundCounter() const { return _roundCounter; }
    cocos2d::Node* hudPanel(bool opponent) const { return _hudPanels[opponent ? 1 : 0]; }
    cocos2d::Sprite* elementIcon(bool opponent) const { return _elementIcons[opponent ? 1 : 0]; }
    cocos2d::Label* nameLabel(bool opponent) const { return _nameLabels[opponent ? 1 : 0]; }
    cocos2d::Label* levelLabel(bool opponent) const { return _levelLabels[opponent ? 1 : 0]; }
    cocos2d::Node* advantageNode() const { return _advantageNode; }
    cocos2d::Node* controlsRoot() const { return _controlsRoot; }
    cocos2d::Node* speedButton() const { return _speedButton; }
    cocos2d::Node* skipButton() const { return _skipButton; }
    uint64_t nextPassiveNoticeSlot(bool opponent) const { return _nextPassiveNoticeSlot[opponent ? 1 : 0]; }
    // HUD end.

    template <typename T>
    using PerSide = std::array<T, 2>;

    static constexpr int kSideAttacker = 0;
    static constexpr int kSideDefender = 1;
    static constexpr const char* kPetInfoLayerName = "battle-pet-info-layer";
    static constexpr const char* kPetInfoDialogName = "pet-info-dialog";
    // Scheduled on the scene by the arena replay's verdict, unscheduled when it leaves.
    static constexpr const char* kArenaReplayReturnKey = "arena-replay-return";

    static BattleScene* createScene(const BattlePayload& payload);
    bool initWithData(const BattlePayload& payload);

    // The server's event list rewritten into the list that is replayed: merged attacks, damage and
    // dodges split into animation hits with their timings, following HP from the payload's pets.
    std::vector<network::BattleEvent> prepareReplayEvents(const std::vector<network::BattleEvent>& input) const;
    void preloadBattleAudio();
    int maximumUnlockedSpeedIndex() const;

    // Leaves the battle: reports the outcome to the server when the battle asks for it, then runs the
    // caller's hook and pops the scene. Nothing while a return or a settlement is under way.
    void returnToAdventure();

    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // The scene's texture of a logical image path, loaded once and kept while the scene lives.
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    // An image button in a menu of its own on the parent (the stage when null) at z 10: the UI click,
    // then the action. Null when the picture is missing.
    cocos2d::MenuItemSprite* createButton(const std::string& imagePath, const cocos2d::Size& size,
                                          const cocos2d::Vec2& position, std::function<void()> action,
                                          cocos2d::Node* parent);

    // Replay driver: plays the prepared events one after another. Each presentation ends by asking
    // for the next event on the next frame; two counters with holds make the next event wait until
    // every animation, hit reaction and number started for the current one has finished.
    void playNextBattleEvent();
    void applyBattleEvent(const network::BattleEvent& event, unsigned eventIndex);
    void synchronizeActionParticipants(const network::BattleEvent& event);
    void finishBattleReplay();
    unsigned beginActionPresentation();
    void retainActionImpactPresentation(unsigned token);
    void releaseActionImpactPresentation(unsigned token);
    void completeActionMovement(unsigned token, std::function<void()> continuation);
    unsigned beginHpFeedbackWave();
    void retainHpFeedbackWave(unsigned token);
    void releaseHpFeedbackWave(unsigned token);
    void completeHpFeedbackWave(unsigned token, std::function<void()> continuation);

    // Impact waves: the events an action caused, applied in groups at the skill's hit times.
    using ImpactWaveList = std::shared_ptr<const std::vector<replay::ImpactWave>>;
    void applyFollowingActionImpactEvents(const network::BattleEvent& action, unsigned token);
    void playActionImpactWave(const ImpactWaveList& waves, unsigned index, bool actingSide, unsigned token);
    void applyFollowingSuddenDeathImpactEvents(int round);

    // The acting pet's movement: travel, timed cue, impact and return home, a short nudge for a rig
    // without an attack movement. Every path runs onImpact and onComplete once, even without a rig.
    void playPetActionAnimation(bool defenderSide, const std::string& movement, std::function<void()> onComplete,
                                std::function<void()> onImpact, bool followPet, cocostudio::Armature* rig, float speed,
                                const std::string& actionType, std::function<void()> onSound, int32_t templateId);
    // "hit" on the pet's rig, holding the presentation until the movement completes.
    void playPetHitReaction(bool defenderSide, int64_t petId, unsigned token, bool multiHit, bool lastHit,
                            float seconds);
    void playActionImpactEffects(const network::BattleEvent& event, unsigned token);

    // Speed and skip controls.
    void toggleSpeed();
    void refreshSpeedButtonVisual();
    void skipBattle();
    void updateBattleSkip(float dt);
    void cancelBattleSkip(const std::string& message);
    void pauseSkipNodes();
    void showBattleWaitOverlay();
    // Takes the wait overlay away with the skip's wait that runs on it.
    void removeBattleWaitOverlay();
    void showBattleEndWaitIfDefeated(unsigned eventIndex);

    // The end of the replay: records the outcome on the server as the mode asks, then shows the
    // result. The outcome handler runs when the outcome is first reached (tests and the bench watch it).
    void presentBattleOutcome();
    void completeBattleSettlement(bool ok, bool victory, int32_t stars,
                                  const std::vector<network::AdventureBattleReward>& rewards,
                                  const network::ApiError& error);
    void showBattleResult(bool victory);
    void setOutcomeHandler(std::function<void()> handler) { _outcomeHandler = std::move(handler); }
    int outcomePresentations() const { return _outcomePresentations; }
    unsigned presentationGeneration() const { return _presentationGeneration; }
    unsigned hpFeedbackWave() const { return _hpFeedbackWave; }
    unsigned pendingImpactHolds() const { return _pendingImpactHolds; }
    unsigned pendingHpFeedbackHolds() const { return _pendingHpFeedbackHolds; }
    bool skipInProgress() const { return _skipInProgress; }
    cocos2d::Node* waitOverlay() const { return _waitOverlay; }
    const std::set<unsigned>& consumedEventIndices() const { return _consumedEventIndices; }

    // An event's side: 1 for the team text "defender", else 0.
    static int sideOf(const std::string& team) { return team == "defender" ? kSideDefender : kSideAttacker; }

    const BattlePayload& payload() const { return _payload; }
    int speedIndex() const { return _speedIndex; }
    const cocos2d::Size& visibleSize() const { return _visibleSize; }
    cocos2d::Node* rootNode() const { return _rootNode; }
    cocos2d::Node* worldNode() const { return _worldNode; }
    cocos2d::Node* stageNode() const { return _stageNode; }
    cocos2d::Node* guardianLayer() const { return _guardianLayer; }
    cocos2d::Node* resultView() const { return _resultView; }
    unsigned nextEventIndex() const { return _nextEventIndex; }
    float actionPlaybackMultiplier() const { return _actionPlaybackMultiplier; }
    bool returning() const { return _returning; }
    bool settling() const { return _settling; }
    bool settled() const { return _settled; }
    bool battleEnding() const { return _battleEnding; }
    uint64_t requestSerial() const { return _requestSerial; }
    std::size_t cachedTextureCount() const { return _textureCache.size(); }

protected:
    BattleScene() = default;
    ~BattleScene() override;
    // The shared create() tail deletes an instance whose init failed.
    friend BattleScene* cocos2d::detail::finishCreate<>(BattleScene*, bool);

    // The settle and finish requests of adventure and trial tower battles share one signature.
    using ResultOperation = void (network::GameApiClient::*)(int64_t, const std::string&,
                                                             network::BattleResultCallback);
    ResultOperation settleOperation() const;
    ResultOperation finishOperation() const;

    void buildBackground(const cocos2d::Rect& rect);
    void resetReplayState();
    void handleBackKey();

    PerSide<int64_t> _gravePetId{};
    PerSide<bool> _graveShown{};
    PerSide<std::function<void()>> _graveContinuation;
    BattlePayload _payload;
    int _speedIndex = 0;
    cocos2d::Size _visibleSize;
    cocos2d::Node* _rootNode = nullptr;
    cocos2d::Node* _worldNode = nullptr;
    cocos2d::Node* _stageNode = nullptr;
    cocos2d::Node* _guardianLayer = nullptr;
    cocos2d::Node* _introLayer = nullptr;
    cocos2d::Node* _resultView = nullptr;
    cocos2d::Sprite* _specialBackdrop = nullptr;
    cocos2d::LayerColor* _specialDimLayer = nullptr;
    int _specialDamagePerStarPercent = 0;
    PerSide<cocos2d::Node*> _sideNodes{};
    PerSide<cocostudio::Armature*> _activeRigs{};
    cocos2d::Node* _speedButton = nullptr;
    cocos2d::Node* _skipButton = nullptr;
    cocos2d::Node* _waitOverlay = nullptr;
    cocos2d::Vector<cocos2d::Node*> _pausedNodes;
    bool _skipInProgress = false;
    bool _skipGranted = false;
    bool _skipGrantedVictory = false;
    bool _specialResolvePending = false;
    bool _skipRequested = false;
    std::function<void()> _minigameFinishHook;
    std::function<void()> _specialRetryHook;
    float _skipElapsed = 0.0f;
    uint64_t _requestSerial = 0;
    int _specialTurn = 0;
    bool _specialInputPending = false;
    std::map<std::string, cocos2d::Texture2D*> _textureCache;
    unsigned _nextEventIndex = 0;
    float _actionPlaybackMultiplier = 1.0f;
    std::set<unsigned> _consumedEventIndices;
    std::set<unsigned> _playedFeedbackEvents;
    PerSide<int> _shieldExpiryTurn{};
    PerSide<replay::SnapshotSequence> _stateSequence;
    PerSide<std::set<int64_t>> _hitReactedPets;
    PerSide<std::set<int64_t>> _criticalPets;
    PerSide<std::set<int64_t>> _defeatHandledPets;
    PerSide<std::set<int64_t>> _deathSoundPets;
    PerSide<uint64_t> _feedbackGeneration{};
    PerSide<int> _criticalBurstCount{};
    bool _deferHudRefresh = false;
    PerSide<bool> _hudDirty{};
    unsigned _presentationGeneration = 0;
    unsigned _pendingImpactHolds = 0;
    bool _actionMovementDone = false;
    PerSide<std::function<void()>> _returnMoves;
    std::function<void()> _actionContinuation;
    unsigned _hpFeedbackWave = 0;
    unsigned _pendingHpFeedbackHolds = 0;
    bool _hpFeedbackWaveActive = false;
    std::function<void()> _hpFeedbackWaveContinuation;
    bool _battleEnding = false;
    bool _returning = false;
    bool _settling = false;
    bool _settled = false;
    bool _resultUnavailable = false; // the result dialog could not be made: the back key leaves
    bool _introShown = false;
    bool _contentBuilt = false;
    PerSide<bool> _sideSwitching{};
    bool _suddenDeathDuelPlaying = false;
    PerSide<std::function<void()>> _graveWaitContinuation;
    bool _specialCinematicPlaying = false;

    // Replay driver
    uint64_t _skipSerial = 0;
    std::function<void()> _outcomeHandler;
    int _outcomePresentations = 0;
    double _replayClock = 0.0; // seconds of frames the scene has run
    void update(float dt) override;
    void playSpecialSkillAction(const network::BattleEvent& event, unsigned index, unsigned token);
    void playDefeat(const network::BattleEvent& event, unsigned index);
    void playStandaloneDamage(const network::BattleEvent& event, unsigned index);
    void advanceReplay();
    void endReplayAtOnce();
    bool doubleKnockOutPending() const;
    void showRemainingRounds(int rounds);
    // Joins the scene's parts for a real battle: the floating numbers hold the driver's barriers,
    // the HUD's buttons and the end of the content's entrance reach the driver. The scene made by
    // createScene is joined and plays its intro on entering; a scene built part by part is not.
    void joinReplayParts();
    bool _introOnEnter = false;

    // A side's pet entering with its element effect, its death with the final hit, cry and grave and
    // the switch to the next living pet, the sudden-death duel and the support pet's entrance. Each
    // reports its end through its continuation, which runs exactly once, even when a rig, a movement
    // or an effect is missing. The special skill's cinematic still passes through at once.
public:
    void playPetAppear(bool opponent, std::function<void()> done);
    void playPetDeathAndSwitch(bool opponent, std::function<void()> done, bool waitForRunningHit);
    void playSuddenDeathDuel(std::function<void()> done, std::function<void()> impact);
    void showSupportPet(bool opponent, const BattlePetTemplate& petTemplate, const std::string& movement,
                        std::function<void()> done, std::function<void()> impact, std::function<void()> relay,
                        const std::string& actionType);
    void playSpecialSkillCinematic(bool opponent, int32_t skillId, std::function<void()> then);
    // The special skill's star game over the battle; onResult gets 0..5 once.
    void showElementSliceMinigame(int32_t elementClass, std::function<void(int32_t)> onResult);
    // Sends the stars, splices the re-simulated events in and continues; on failure the wait
    // overlay stays with a retry button.
    void resolveSpecialStars(int32_t simulationTurn, int32_t stars, std::function<void()> continuation);
    bool specialCinematicPlaying() const { return _specialCinematicPlaying; }
    bool specialResolvePending() const { return _specialResolvePending; }
    std::shared_ptr<SliceGameState> sliceGame() const { return _sliceGame.lock(); }
    // The star game's generator (tests seed it); empty draws from the device.
    void setSliceRandom(SliceRandom random) { _sliceRandom = std::move(random); }
    void playPetDeathSound(bool opponent);
    void playPetGraveVisual(bool opponent, std::function<void()> done);

protected:
    void startSpecialCinematic(bool opponent, int32_t skillId, std::function<void()> then);
    void sendSpecialStars(int32_t simulationTurn, int32_t stars, std::function<void()> continuation);
    void handleSpecialStars(int32_t simulationTurn, int32_t stars, const std::function<void()>& continuation,
                            bool ok, const network::BattleRoom& room, const network::ApiError& error);
    std::weak_ptr<SliceGameState> _sliceGame;
    SliceRandom _sliceRandom;

    // HUD
    HudHooks _hudHooks;
    ui::KernalNumber* _roundCounter = nullptr;
    PerSide<cocos2d::Sprite*> _elementIcons{};
    PerSide<cocos2d::Label*> _nameLabels{};
    PerSide<cocos2d::Label*> _levelLabels{};
    PerSide<cocos2d::Node*> _hudPanels{};
    cocos2d::Node* _advantageNode = nullptr;
    cocos2d::Node* _controlsRoot = nullptr;
    PerSide<uint64_t> _nextPassiveNoticeSlot{};
    // HUD end.
    // Stage: the backdrop, the side nodes with their shadows and rigs, the guardians, the screen shake
    // of strong hits, and the combat feedback drawn over the pets (floating HP numbers, critical
    // bursts, dodges and status effects).
public:
    static constexpr int combatFeedbackTag(bool opponent) { return opponent ? 0x4855502 : 0x4855501; }
    static constexpr int dodgeActionTag(bool opponent) { return opponent ? 0x4855512 : 0x4855511; }
    static constexpr int kRankAttackShakeTag = 75846944;
    static constexpr int kSkillFeedbackFirstTag = 72001;
    static constexpr int kSkillFeedbackLastTag = 72006;

    // The replay driver's barriers that a waiting HP number holds (the action presentation and the
    // open HP feedback wave, by token); an empty hook holds nothing.
    struct StageHooks {
        std::function<void(unsigned)> retainActionImpactPresentation;
        std::function<void(unsigned)> releaseActionImpactPresentation;
        std::function<void(unsigned)> retainHpFeedbackWave;
        std::function<void(unsigned)> releaseHpFeedbackWave;
    };
    void setStageHooks(StageHooks hooks) { _stageHooks = std::move(hooks); }

    void buildGuardianRigs();
    // Both side nodes with their shadows and rigs, hidden until the pets appear.
    void buildStageRigs();
    // The side's rig redrawn for its current active pet; a dead pet leaves the side without one.
    void rebuildActivePetRig(bool opponent);
    cocostudio::Armature* createArmature(const std::string& rigPath, const std::string& rigName, int templateId,
                                         float animationSpeed, bool mirrored, cocos2d::Node* parent,
                                         std::string* error);
    void resumeSkipNodes();
    void playRankAttackShake(bool reversed);
    void stopRankAttackShake();

    cocos2d::Node* createPetHpNumber(int64_t amount);
    // Queues the side's number behind the one being read, holding the replay until it has been read.
    void showPetHpChange(bool opponent, int64_t amount);
    void renderPetHpChange(bool opponent, int64_t amount, float timeScale);
    void showCriticalHit(bool opponent, int64_t amount);
    void showCriticalDamageNumbers(bool opponent, int64_t damage);
    // The continuation runs exactly once, at once when the side's pet is not shown.
    void playDodgeFeedback(bool opponent, std::function<void()> continuation);
    void playSkillFeedbackEffect(const network::BattleEvent& event, unsigned eventIndex);
    void clearFloatingCombatFeedback(bool opponent);

    cocos2d::Node* sideNode(bool opponent) const { return _sideNodes[opponent ? 1 : 0]; }
    cocostudio::Armature* activeRig(bool opponent) const { return _activeRigs[opponent ? 1 : 0]; }
    int shieldExpiryTurn(bool opponent) const { return _shieldExpiryTurn[opponent ? 1 : 0]; }
    const feedback::HpNumberQueue& hpNumberQueue() const { return _hpNumberQueue; }

protected:
    // Hands out the side's pending dodge continuation, once; an interrupted hop is put back where it
    // began. The caller runs it last, so that a continuation may start the next dodge.
    std::function<void()> takeDodgeContinuation(bool opponent, bool interrupted);

    StageHooks _stageHooks;
    feedback::HpNumberQueue _hpNumberQueue;
    PerSide<std::function<void()>> _dodgeContinuation;
    PerSide<cocos2d::Vec2> _dodgeOrigin{};
    // End of the stage block.
};

} // namespace qarn::battle
