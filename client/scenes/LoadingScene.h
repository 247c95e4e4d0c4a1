#pragma once
// Between login (or character creation) and the lobby: gets the character from the server, preloads
// the lobby's pictures, the featured pet rigs and the lobby music a little per frame, keeps its bar
// up for a minimum time, and hands over to the lobby. Any failure offers a retry or the way back to
// the login screen. Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "2d/CCScene.h"
#include "records/CharacterProfile.h"
#include "scenes/LoadingView.h"

namespace qarn::network {
struct ApiError;
}

namespace qarn::loading {

// Where the loading scene goes on to. The lobby scene fills it (`LobbyScene::createScene`); empty
// or making no scene, the loading scene shows that the lobby cannot be prepared.
struct LobbyHandOver {
    std::function<cocos2d::Scene*(const network::CharacterProfile& profile)> lobbyScene;

    // Game thread only.
    static LobbyHandOver& instance();
};

} // namespace qarn::loading

class LoadingScene : public cocos2d::Scene {
public:
    static constexpr float SmoothProgressDurationSeconds = 2.4f;
    static constexpr float MaximumVisualProgressDeltaSeconds = 1.0f / 30.0f;
    static constexpr int kMaxLoadsPerFrame = 6;
    static constexpr double kFrameBudgetMs = 5.0;
    static constexpr float kHoldSeconds = 0.4f;
    static constexpr float kStartDelaySeconds = 0.05f;
    static constexpr int kFailureDialogZ = 1000;
    static constexpr const char* kFailureDialogName = "loading-failure-dialog";

    static LoadingScene* createScene(const qarn::network::CharacterProfile& profile);
    static LoadingScene* createForCharacterCreation(int64_t accountId, const std::string& name,
                                                    const std::string& gender);

    ~LoadingScene() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    void retryPreparation();
    void returnToLogin();

    // What tests read.
    const qarn::network::CharacterProfile& profile() const { return _profile; }
    const std::vector<std::string>& lobbyQueue() const { return _lobbyQueue; }
    uint64_t assetIndex() const { return _assetIndex; }
    uint64_t rigIndex() const { return _rigIndex; }
    uint64_t rigCount() const { return _rigCount; }
    float displayPercent() const { return _displayPercent; }
    float elapsed() const { return _elapsed; }
    float minDuration() const { return _minDuration; }
    bool started() const { return _started; }
    bool failed() const { return _failed; }
    bool playerDataReady() const { return _playerDataReady; }
    bool audioDone() const { return _audioDone; }
    bool lobbyPrepared() const { return _lobbyPrepared; }
    bool creatingCharacter() const { return _creatingCharacter; }
    uint64_t optionalErrors() const { return _optionalErrors; }
    cocos2d::Node* failureDialog() const { return _failureDialog; }
    cocos2d::Scene* lobbyScene() const { return _lobbyScene; }
    const qarn::loading::LoadingView& view() const { return _view; }
    // Loads done by the last frame.
    int loadsLastFrame() const { return _loadsLastFrame; }

protected:
    LoadingScene() = default;

    bool initWithProfile(const qarn::network::CharacterProfile& profile);
    bool initForCharacterCreation(int64_t accountId, const std::string& name, const std::string& gender);
    bool finishInit();
    void beginPlayerPreparation(float);
    void handlePlayerData(bool ok, const qarn::network::CharacterProfile& profile,
                          const qarn::network::ApiError& error);
    void buildLobbyPreloadQueue();
    void appendProfilePreloadAssets(const qarn::network::CharacterProfile& profile);
    void addLobbyPreloadAsset(const std::string& path);
    void preloadNextLobbyAsset();
    void prepareLobbyScene();
    void buildView();
    void renderProgress();
    void showFailure(const std::string& message);

private:
    qarn::network::CharacterProfile _profile;
    cocos2d::Scene* _lobbyScene = nullptr;
    qarn::loading::LoadingView _view;
    cocos2d::Node* _failureDialog = nullptr;
    std::vector<std::string> _lobbyQueue;
    uint64_t _assetIndex = 0;
    uint64_t _rigIndex = 0;
    uint64_t _rigCount = 0;
    float _elapsed = 0.f;
    float _displayPercent = 0.f;
    float _holdTime = 0.f;
    float _minDuration = 0.65f;
    bool _started = false;
    bool _playerDataReady = false;
    bool _audioStarted = false;
    bool _audioDone = false;
    bool _lobbyPrepared = false;
    bool _failed = false;
    bool _creatingCharacter = false;
    uint64_t _optionalErrors = 0;
    int64_t _accountId = 0;
    std::string _characterName;
    std::string _characterGender;
    int _loadsLastFrame = 0;
    bool _entered = false;
};
