// The one entry to every battle. A caller that received a battle room from the server pushes this
// scene; it polls the room until the server has simulated it, fills the loading bar for at least
// 2.4 s, builds the battle payload, preloads what the replay needs within one frame and fades to
// the battle scene. On any failure it shows the reason and pops back to the caller. Game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "2d/CCScene.h"
#include "battle/BattleRecords.h"
#include "records/AdventureRecords.h"
#include "records/ApiError.h"
#include "records/BattleRoom.h"
#include "records/CharacterProfile.h"
#include "scenes/LoadingView.h"

namespace qarn::assets {
struct MaterializedAsset;
}

namespace qarn::battle {

class BattleScene;

// Where the loading scene takes its assets from. Empty members use the real services: the
// animation cache, the downloaded store then the shipped one, the texture loader and the audio
// service. Tests install their own to see what is preloaded and in which order.
struct BattleLoadingAssets {
    std::function<bool(const std::string& path)> touchAnimation;
    std::function<bool(const std::string& path, assets::MaterializedAsset* out, std::string* error)> materialize;
    std::function<bool(const assets::MaterializedAsset& asset, std::string* error)> decodeAnimation;
    std::function<void(const std::string& path)> preloadTexture;
    std::function<void(const std::string& path)> preloadSound;
};
void setBattleLoadingAssets(BattleLoadingAssets assets);

class BattleLoadingScene : public cocos2d::Scene {
public:
    static constexpr float MaximumVisualProgressDeltaSeconds = 1.0f / 30.0f;
    static constexpr float kMinimumLoadingSeconds = 2.4f;
    static constexpr float kPollIntervalSeconds = 0.3f;
    // A room that never reaches a final status is given up after this total wait.
    static constexpr float kRoomWaitLimitSeconds = 60.0f;
    static constexpr float kErrorPopSeconds = 1.8f;
    static constexpr float kFadeSeconds = 0.24f;
    static constexpr const char* kPollKey = "battle-room-poll";
    static constexpr const char* kErrorPopKey = "battle-load-error-pop";

    // Adventure stages and trial-tower battles (trial tower: the flag set, its own stage numbers).
    static BattleLoadingScene* create(const network::BattleRoom& room, const network::CharacterProfile& profile,
                                      int32_t mapId, int32_t stageId, int32_t difficulty,
                                      const std::vector<network::AdventureStageReward>& stageRewards,
                                      std::function<void()> onFinished, bool trialTower);
    // Arena battles and replays; a replay watched by the defender plays the viewer's side as attacker.
    static BattleLoadingScene* createArena(const network::BattleRoom& room, const network::CharacterProfile& profile,
                                           bool isReplay, bool viewerIsDefender, std::function<void()> onFinished);
    static BattleLoadingScene* createFriendDuel(const network::BattleRoom& room,
                                                const network::CharacterProfile& profile,
                                                std::function<void()> onFinished);
    // Null off the game thread, or unless the result is one completed robbery attempt of a run.
    static BattleLoadingScene* createTreasure(const network::TreasureRobResult& result,
                                              const network::CharacterProfile& profile);

    void setArenaOpponentGender(const std::string& gender) { _opponentGender = gender; }
    void setArenaOpponentAvatar(const std::string& path) { _opponentAvatarPath = path; }

    bool initWithData(const network::BattleRoom& room, const network::CharacterProfile& profile, int32_t mapId,
                      int32_t stageId, int32_t difficulty,
                      const std::vector<network::AdventureStageReward>& stageRewards, std::function<void()> onFinished,
                      bool trialTower);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    // The mode-independent part of the payload.
    static BattlePayload makePayload(const network::BattleRoom& room, const network::CharacterProfile& profile,
                                     int32_t mapId, int32_t stageId, int32_t difficulty,
                                     const std::vector<network::AdventureStageReward>& stageRewards,
                                     const std::function<void()>& onFinished, bool trialTower);
    // The payload of the room held now, with the arena and robbery overrides.
    BattlePayload battlePayload() const;

    const network::BattleRoom& room() const { return _room; }
    float progress() const { return _progress; }
    bool roomReady() const { return _roomReady; }
    bool finished() const { return _finished; }
    const qarn::loading::LoadingView& loadingView() const { return _loadingView; }

protected:
    BattleLoadingScene() = default;
    ~BattleLoadingScene() override;
    // The shared create() tail deletes an instance whose init failed.
    friend BattleLoadingScene* cocos2d::detail::finishCreate<>(BattleLoadingScene*, bool);

private:
    void pollRoom(float);
    void handleRoom(bool ok, const network::BattleRoom& room, const network::ApiError& error);
    void showError(const std::string& message);
    void prepareBattle(const network::BattleRoom& room);
    void enterPreparedBattle();

    network::BattleRoom _room;
    network::TreasureRobResult _treasureResult;
    network::CharacterProfile _profile;
    std::vector<network::AdventureStageReward> _stageRewards;
    int32_t _mapId = 0;
    int32_t _stageId = 0;
    int32_t _difficulty = 0;
    bool _polling = false;
    bool _roomReady = false;
    bool _preparing = false;
    bool _finished = false;
    bool _trialTower = false;
    bool _arena = false;
    bool _arenaReplay = false;
    bool _friendDuel = false;
    std::string _opponentGender = "male";
    std::string _opponentAvatarPath;
    float _progress = 0.0f;
    BattleScene* _preparedScene = nullptr;
    std::function<void()> _onFinished;
    qarn::loading::LoadingView _loadingView;
    // Seconds spent waiting for the room since the first poll.
    bool _waitingForRoom = false;
    float _roomWaitSeconds = 0.0f;
};

} // namespace qarn::battle
