#pragma once
// The adventure scene pushed over the fixture's running scene (so leaving it pops back there), with
// hand-made map templates and details for the views and the stand-in's for the requests.
#include "AdventureFixture.h"

#include <string>
#include <vector>

#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "features/adventure/AdventureMapLayout.h"
#include "features/adventure/AdventureScene.h"

namespace adventuretest {

inline qarn::network::CharacterMapTemplate mapTemplate(int32_t mapId, int32_t unlock, int chapter = 1,
                                                       int32_t stars = 0, bool enabled = true)
{
    qarn::network::CharacterMapTemplate t;
    t.id = mapId;
    t.mapId = mapId;
    t.mapName = "Bản đồ " + std::to_string(mapId);
    t.mapLevelUnlock = unlock;
    t.chapter = chapter;
    t.currentStars = stars;
    t.isEnabled = enabled;
    t.mapStarMax = 45;
    return t;
}

inline qarn::network::AdventureMapStage mapStage(int32_t stageId, bool unlocked, bool cleared, int32_t stars = 0,
                                                 bool enabled = true)
{
    qarn::network::AdventureMapStage s;
    s.stageId = stageId;
    s.isUnlocked = unlocked;
    s.isCleared = cleared;
    s.bestStars = stars;
    s.isEnabled = enabled;
    return s;
}

class AdventureSceneTest : public AdventureTest {
protected:
    void TearDown() override
    {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        if (adventure && director->getRunningScene() == adventure) {
            director->popScene();
            harness.step(0.0f);
        }
        adventure = nullptr;
        AdventureTest::TearDown();
    }

    static qarn::network::CharacterProfile handMade(int32_t level,
                                                    std::vector<qarn::network::CharacterMapTemplate> maps)
    {
        qarn::network::CharacterProfile p;
        p.accountId = 0;
        p.level = level;
        p.staminaCurrent = 40;
        p.staminaMax = 120;
        p.mapTemplates = std::move(maps);
        return p;
    }
    // Pushes the scene over the fixture's and lets it enter.
    AdventureScene* push(const qarn::network::CharacterProfile& profile)
    {
        adventure = AdventureScene::createScene(profile);
        if (!adventure)
            return nullptr;
        cocos2d::Director::getInstance()->pushScene(adventure);
        harness.step(0.0f);
        harness.step(0.0f);
        return adventure;
    }
    cocos2d::Node* area(int32_t mapId) const
    {
        return adventure->chapterView()->getChildByName("area-" + std::to_string(mapId));
    }
    // Taps the centre of a node through the touch dispatcher.
    void tapNode(cocos2d::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const cocos2d::Size size = node->getContentSize();
        harness.tap(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        harness.step(0.0f);
    }
    // Where a picture point lands in the map view.
    cocos2d::Vec2 pointOnPicture(const qarn::adventure::StageLayoutPoint& p) const
    {
        const cocos2d::Size shown = find(adventure->mapDetailView(), "map-picture")->getBoundingBox().size;
        return cocos2d::Vec2(-shown.width / 2 + shown.width * p.x / 100.f,
                             shown.height / 2 - 4 - shown.height * p.y / 100.f);
    }
    std::string sceneToast() const { return qarn::test::toastText(adventure); }
    // Every toast of the scene and its map view: kind 0, 2.6 s, no offset.
    qarn::test::ShownToast sceneNotice(const std::string& text) const { return {text, 0, 2.6f, 0.f}; }

    AdventureScene* adventure = nullptr;
};

} // namespace adventuretest
