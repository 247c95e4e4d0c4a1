#include "WorldFixture.h"

#include <cmath>

#include "2d/CCLayer.h"
#include "2d/CCScene.h"
#include "ReferenceImage.h"
#include "animation/PetRigScale.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "lobby/world/LobbyWorldView.h"
#include "records/CharacterProfile.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using qarn::lobby::LobbyWorldView;
using qarn::lobby::MapPlacement;
using qarn::network::CharacterProfile;

namespace {

// A map of 2400 by 660 drawn at scale 1 from x -600 (twice the screen's width), one green ground
// band with the walk path along it at screen y 200, the character and its pet on it, driven by a
// frame callback on the scene as the lobby does.
class WorldView : public worldtest::SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        if (HasFatalFailure())
            return; // the scene was not made: the reason is reported
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(90, 150, 210, 255)), -1);
        mapLayer = cocos2d::LayerColor::create(cocos2d::Color4B(70, 140, 70, 255), 2400, 300);
        scene->addChild(mapLayer, 2);
        // A lighter strip marks the walk zone and a darker tile every 300 shows the camera move.
        auto* zone = cocos2d::LayerColor::create(cocos2d::Color4B(150, 200, 110, 255), 2000, 40);
        zone->setPosition(200, 180);
        mapLayer->addChild(zone);
        for (int x = 0; x < 2400; x += 600) {
            auto* tile = cocos2d::LayerColor::create(cocos2d::Color4B(50, 110, 50, 255), 300, 60);
            tile->setPosition(static_cast<float>(x), 0);
            mapLayer->addChild(tile);
        }
        petPlates = cocos2d::Node::create();
        scene->addChild(petPlates, 9);

        view = std::make_unique<LobbyWorldView>(scene, nameplates, petPlates);
        view->onWalkingChanged = [this](bool walking) { walkingChanges.push_back(walking); };
        MapPlacement placement;
        placement.bounds = Rect(0, 0, 2400, 660);
        placement.originX = -600.f;
        // Document y 460 (from the top) is screen y 200.
        view->setMap(placement, {{{200, 450}, {2200, 450}, {2200, 470}, {200, 470}}}, mapLayer, nullptr);

        profile.armatureAssetUrl = "/assets/characters/nvzhujue.character.bin";
        profile.armatureName = "nvzhujue";
        profile.gender = "female";
        qarn::network::CharacterPet pet;
        pet.id = 11;
        pet.assetUrl = "/assets/pets/sikula.pet.bin";
        pet.petTemplateId = qarn::animation::PetRigScale::findRig(pet.assetUrl)->templateId;
        pet.name = "Phượng";
        pet.classId = 3;
        pet.info.ascensionLevel = 2;
        pet.info.starLevel = 7;
        profile.pets = {pet};
        profile.formation.battlePetIds = {11};
        profile.selectedTitles = {{1, "Tân thủ", ""}};
        view->world().walk().position = view->world().walk().target = 0.5f;
        view->buildCharacter(profile, "Hoa Mộc Lan");
        view->refreshFollowerPet(profile);
        view->updateCharacterTransform(0.f, visible);
        view->updateFollowerPetTransform();
        scene->schedule([this](float dt) { view->update(dt, visible); }, "lobby-world-frame");
    }
    void TearDown() override
    {
        if (scene)
            scene->unschedule("lobby-world-frame");
        view.reset();
        SceneTest::TearDown();
    }

    const Rect visible = Rect(0, 0, 1200, 660);
    cocos2d::LayerColor* mapLayer = nullptr;
    cocos2d::Node* petPlates = nullptr;
    CharacterProfile profile;
    std::unique_ptr<LobbyWorldView> view;
    std::vector<bool> walkingChanges;
};

TEST_F(WorldView, ATappedPointIsWalkedToWithThePetBehind)
{
    view->installInput({});
    ASSERT_EQ(view->character().node()->getPosition(), Vec2(624, 200)) << "the camera centred at 52 %";
    // 300 to the right, 60 above the path: the path point below becomes the target.
    harness.tap({924, 260});
    const float target = view->world().walk().target;
    EXPECT_NEAR(target, 0.5f + 300.f / 2000, 1e-4);
    EXPECT_TRUE(view->world().walk().steeredByPlayer);
    harness.advance(0.5f);
    ASSERT_EQ(walkingChanges, std::vector<bool>{true});
    EXPECT_EQ(view->character().armature()->getAnimation()->getCurrentMovementID(), "move");
    harness.advance(4.f);
    EXPECT_EQ(walkingChanges, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(view->world().walk().position, target);
    EXPECT_EQ(view->character().armature()->getAnimation()->getCurrentMovementID(), "stand");
    // The camera followed within its band: the character stands between 40 % and 64 % of the screen.
    const float x = view->character().node()->getPositionX();
    EXPECT_GE(x, 0.4f * 1200 - 0.5f);
    EXPECT_LE(x, 0.64f * 1200 + 0.5f);
    EXPECT_FLOAT_EQ(mapLayer->getPositionX(), view->world().mapLayerX());
    EXPECT_FALSE(view->follower().moving());
    EXPECT_NEAR(view->follower().position(), target - (0.033f + 5.f / 2400), 1e-5);
    EXPECT_LT(view->follower().node()->getPositionX(), x);

    // The right arrow walks to the end of the path and the release stops the character.
    harness.keyPressed(cocos2d::EventKeyboard::KeyCode::KEY_RIGHT_ARROW);
    harness.advance(0.5f);
    harness.keyReleased(cocos2d::EventKeyboard::KeyCode::KEY_RIGHT_ARROW);
    harness.advance(0.5f);
    EXPECT_FALSE(view->world().walk().moving);
    EXPECT_GT(view->world().walk().position, target);
    EXPECT_LT(view->world().walk().position, target + 0.1f);
}

TEST_F(WorldView, TheCharacterAndPetStandOnThePath)
{
    harness.advance(0.5f);
    ASSERT_NE(view->follower().node(), nullptr);
    rendertest::expectFrameMatchesReference(scene,
                                            qarn::test::sourceDir() + "/tests/client/lobby/world/figures-reference.png",
                                            qarn::test::binaryDir() + "/lobby-figures-actual.png", true);
}

} // namespace
