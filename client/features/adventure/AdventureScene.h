#pragma once
// The adventure map: the two chapter pictures with a node per map, the detail view of one map (its
// stages, boss node, stamina and star bar with chests), the star reward dialog, and the stage and boss
// dialogs hosted over them. The lobby pushes it; a battle started here pops back to it. Game thread.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "2d/CCScene.h"
#include "math/CCGeometry.h"
#include "records/AdventureRecords.h"
#include "records/CharacterProfile.h"

namespace cocos2d {
class EventKeyboard;
class MenuItem;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::adventure {
class BossStageDialog;
class StageChallengeDialog;
} // namespace qarn::adventure

class AdventureScene : public cocos2d::Scene {
public:
    static constexpr const char* kStaminaLabelName = "map-stamina-value";
    static constexpr const char* kSwitchChapterKey = "adventure-switch-chapter";
    static constexpr const char* kReleaseAtlasesKey = "adventure-release-battle-atlases";
    static constexpr const char* kChestEffectPath = "/assets/ani/71033.bin";
    static constexpr const char* kMarkerPath = "/assets/imgs/1115.bin";

    static AdventureScene* createScene(const qarn::network::CharacterProfile& profile);
    ~AdventureScene() override;

    bool initWithProfile(const qarn::network::CharacterProfile& profile);
    // Game thread only; elsewhere it does nothing.
    void setQuestDestination(bool opensBossStages);

    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void buildChapter(int chapter);
    const qarn::network::CharacterMapTemplate* findMap(int mapId) const;
    void refreshResourceValues();
    void openMapDetail(int mapId, bool refresh);
    void showQuestBossStages(const qarn::network::AdventureMapDetail& detail);
    void openStageChallengeDialog(const qarn::network::AdventureMapStage& stage, int mapId, const std::string& mapName);
    void closeStageChallengeDialog();
    void openBossStagesDialog(int mapId, const std::string& mapName,
                              const std::vector<qarn::network::AdventureMapStage>& bossStages);
    void closeBossStagesDialog();
    void closeStarRewardDialog();
    void closeMapDialog();
    void returnToLobby();
    // A null detail draws the view loading.
    void buildMapDetail(int mapId, const qarn::network::AdventureMapDetail* detail, bool animate);
    void openStarRewardDialog(int mapId, const qarn::network::AdventureMapStarReward& reward, int totalStars);

    // What a tap on a chapter node, an arrow, the claim button and the back key do.
    void tapArea(int mapId);
    void stepMap(int direction);
    void claimStarReward(int mapId, int rewardId);
    void handleBackKey();

    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    // The image stretched to the size in its own menu at z 5 of the parent; null without a texture
    // or a parent.
    cocos2d::MenuItem* createButton(const std::string& imagePath, const cocos2d::Size& size,
                                    const cocos2d::Vec2& position, std::function<void()> onTap, cocos2d::Node* parent);

    // What the scene shows, for its owner and its tests.
    const qarn::network::CharacterProfile& currentProfile() const { return profile; }
    int shownChapter() const { return chapter; }
    int openMap() const { return openMapId; }
    int32_t questMap() const { return questMapId; }
    bool questWantsBossStages() const { return questOpensBossStages; }
    bool isStageDialogShowing() const { return stageDialogShowing; }
    bool isStarClaimInFlight() const { return starClaimInFlight; }
    cocos2d::Node* chapterView() const { return chapterNode; }
    cocos2d::Node* mapDetailView() const { return mapView; }
    cocos2d::Node* mapDetailOverlay() const { return mapOverlay; }
    cocos2d::Node* starRewardView() const { return starRewardDialog; }
    qarn::adventure::StageChallengeDialog* stageDialog() const { return stageChallengeDialog; }
    qarn::adventure::BossStageDialog* bossDialog() const { return bossStagesDialog; }
    const qarn::network::AdventureMapDetail* cachedDetail(int mapId) const;
    const cocos2d::Size& chapterPanelSize() const { return panelSize; }

private:
    AdventureScene() = default;

    void addAreaNode(int32_t mapId, float x, float y, int32_t currentMap);
    void showToast(const std::string& text);
    // The map's stars from a detail, into the profile copy and the chapter view.
    void takeMapStars(const qarn::network::AdventureMapDetail& detail);
    void takeSessionProfile();
    std::string staminaText() const;
    std::string mapNameFor(const qarn::network::AdventureMapDetail& detail) const;
    void onKeyPressed(int keyCode);

    int32_t questMapId = 0;
    bool questOpensBossStages = false;
    qarn::network::CharacterProfile profile;
    cocos2d::Node* rootNode = nullptr;
    cocos2d::Node* chapterNode = nullptr;
    cocos2d::Node* mapOverlay = nullptr;
    cocos2d::Node* mapView = nullptr;
    qarn::adventure::BossStageDialog* bossStagesDialog = nullptr;
    cocos2d::Node* starRewardDialog = nullptr;
    qarn::adventure::StageChallengeDialog* stageChallengeDialog = nullptr;
    cocos2d::Size panelSize;
    int32_t chapter = 1;
    int32_t openMapId = 0;
    int32_t mapRequestSerial = 0;
    bool stageDialogShowing = false;
    bool hasEntered = false;
    std::unordered_map<int32_t, qarn::network::AdventureMapDetail> mapDetails;
    // One claim at a time: a second tap would only toast the server's refusal after the success.
    bool starClaimInFlight = false;
};
