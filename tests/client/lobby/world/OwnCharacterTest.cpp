/*
 * Builds the player's own lobby figure in a headless scene and reads the resulting node tree back.
 * A CharacterProfile goes into build or fill, which produce a root node holding shadow and rig,
 * and an overhead node holding titles and nameplate. The measured rig layout goes into a cache
 * passed in by the caller. Later calls (alignTitles, updateTransform, followWalk) work on those
 * nodes, so the figure has to be built first. The two entry points differ in ownership: nodes made
 * by build are detached on a rebuild, while nodes handed to fill stay with their host.
 */
#include "WorldFixture.h"

#include <cmath>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "animation/PetRigScale.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "lobby/world/LobbyFigures.h"
#include "lobby/world/LobbyWorld.h"
#include "lobby/world/OwnCharacter.h"
#include "records/CharacterProfile.h"
#include "testing/LogCapture.h"
#include "ui/Nameplate.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using qarn::lobby::LobbyWorld;
using qarn::lobby::MapPlacement;
using qarn::lobby::OwnCharacter;
using qarn::network::CharacterProfile;
namespace lobby = qarn::lobby;

namespace {

constexpr const char* kCharacterRig = "/assets/characters/nanzhujue.character.bin";

class Character : public worldtest::SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // GTEST_FAIL in the base SetUp returns from that function alone, so without this check the
        // lines below would run with a null scene.
        if (HasFatalFailure())
            return; // the scene was not made: the reason is reported
        character = std::make_unique<OwnCharacter>(scene, nameplates);
        profile.armatureAssetUrl = kCharacterRig;
        profile.armatureName = "nanzhujue";
        profile.gender = "male";
    }
    void TearDown() override
    {
        // The character goes before the base TearDown, which ends the director and with it the
        // scene its nodes hang in.
        character.reset();
        SceneTest::TearDown();
    }

    CharacterProfile profile;
    // Filled by build under the key remoteRigKey(asset URL, armature name); a rig that fails to
    // load adds no entry.
    lobby::RigLayoutCache layouts;
    std::unique_ptr<OwnCharacter> character;
};

TEST_F(Character, TheRigStandsOnItsShadowUnderTheTitlesAndPlate)
{
    character->build(profile, "Người chơi", false, layouts);
    ASSERT_NE(character->node(), nullptr);
    EXPECT_EQ(character->node()->getParent(), scene);
    // With 6 the figure draws over a map layer at 2 and below a foreground at 7 and the nameplates
    // layer at 9.
    EXPECT_EQ(character->node()->getLocalZOrder(), 6);
    EXPECT_FLOAT_EQ(character->node()->getScale(), 1.06f);
    ASSERT_NE(character->armature(), nullptr);
    EXPECT_EQ(character->armature()->getAnimation()->getCurrentMovementID(), "stand");
    EXPECT_TRUE(character->calibration().valid);
    // scale() is a magnitude. The sign of the armature's horizontal scale is kept apart from it,
    // because it carries the facing.
    EXPECT_FLOAT_EQ(character->scale(), std::fabs(character->armature()->getScaleY()));
    ASSERT_EQ(layouts.count(lobby::remoteRigKey(kCharacterRig, "nanzhujue")), 1u) << "remote players reuse the layout";
    EXPECT_FLOAT_EQ(layouts[lobby::remoteRigKey(kCharacterRig, "nanzhujue")].scale, character->scale());

    // The shadow: 108.5108 by 34.5262 at (0, 8), under the rig.
    cocos2d::Sprite* shadow = nullptr;
    // The shadow is found by its type: the rig is an Armature, which is a Node but not a Sprite,
    // so the cast passes over it.
    for (auto* child : character->node()->getChildren()) {
        if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child))
            shadow = sprite;
    }
    ASSERT_NE(shadow, nullptr);
    // The bounding box is in the parent's space, so it includes the sprite's own scale but not the
    // 1.06 of the root node.
    EXPECT_NEAR(shadow->getBoundingBox().size.width, 108.5108f, 1e-3);
    EXPECT_NEAR(shadow->getBoundingBox().size.height, 34.5262f, 1e-3);
    EXPECT_EQ(shadow->getPosition(), Vec2(0, 8));
    EXPECT_EQ(shadow->getOpacity(), 180);

    ASSERT_NE(character->nameplate(), nullptr);
    EXPECT_EQ(character->nameplate()->label()->getString(), "Người chơi");
    EXPECT_EQ(character->nameplate()->getParent(), character->titlesNode());
    EXPECT_EQ(character->overheadNode()->getParent(), nameplates);
    // The new name reaches the existing label without another build.
    character->updateNamePresentation("Tên mới");
    EXPECT_EQ(character->nameplate()->label()->getString(), "Tên mới");

    // Titles sit above the measured head.
    character->alignTitles();
    // The calibration is in the rig's own units, so it is scaled and then shifted by the
    // armature's position to give the head's height in the root node's space.
    const float top = character->calibration().topOffsetY * character->armature()->getScaleY() +
        character->armature()->getPositionY();
    EXPECT_NEAR(character->titlesNode()->getPositionY(), top + 18 + 17.51f, 1e-3);
}

TEST_F(Character, AtMostThreeTitlesWithPicturesOrNames)
{
    // Four titles go in, and the last one has to be dropped. The third has an empty picture path
    // and so must appear as text.
    profile.selectedTitles = {{1, "Danh hiệu", "/assets/danhhieus/1001.bin"},
                              {2, "Quản trị", "/assets/danhhieus/imgad1.bin"},
                              {3, "Anh hùng", ""},
                              {4, "Thứ tư", ""}};
    character->build(profile, "A", false, layouts);
    std::vector<cocos2d::Node*> titles;
    for (auto* child : character->titlesNode()->getChildren()) {
        // The nameplate shares this parent; order 3 is what tells the titles apart from it.
        if (child->getLocalZOrder() == 3)
            titles.push_back(child);
    }
    ASSERT_EQ(titles.size(), 3u);
    // Slot i sits at 35 + 20 * i, giving 35, 55 and 75. The step does not depend on picture
    // height: the second title is 52 high, yet the third still sits at 75.
    EXPECT_FLOAT_EQ(titles[0]->getPositionY(), 35.f);
    EXPECT_NEAR(titles[0]->getBoundingBox().size.height, 23.f, 1e-3);
    EXPECT_FLOAT_EQ(titles[1]->getPositionY(), 55.f);
    EXPECT_NEAR(titles[1]->getBoundingBox().size.height, 52.f, 1e-3) << "an administrator title";
    EXPECT_FLOAT_EQ(titles[2]->getPositionY(), 75.f);
    auto* label = dynamic_cast<cocos2d::Label*>(titles[2]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Anh hùng");

    // A title whose picture is missing falls back to its name; one without either keeps its slot.
    profile.selectedTitles = {{1, "", ""}, {2, "Mất ảnh", "/assets/danhhieus/9999.bin"}};
    character->build(profile, "A", false, layouts);
    // The second build replaced the nodes, so the pointers collected from the first one must not
    // be used again.
    titles.clear();
    for (auto* child : character->titlesNode()->getChildren()) {
        if (child->getLocalZOrder() == 3)
            titles.push_back(child);
    }
    ASSERT_EQ(titles.size(), 1u);
    // The slot follows the place in the profile's list, not the number of nodes made: index 1
    // gives 35 + 20 = 55, although index 0 produced nothing.
    EXPECT_FLOAT_EQ(titles[0]->getPositionY(), 55.f);
    EXPECT_NE(dynamic_cast<cocos2d::Label*>(titles[0]), nullptr);
}

TEST_F(Character, AMissingRigLeavesTheShadowAndThePlate)
{
    // The capture has to exist before build, because the failure is logged during that call.
    cocos2d::testing::LogCapture log;
    profile.armatureAssetUrl = "/assets/characters/nobody.character.bin";
    character->build(profile, "A", false, layouts);
    EXPECT_EQ(character->armature(), nullptr);
    EXPECT_TRUE(log.contains("Lobby character unavailable (/assets/characters/nobody.character.bin): "));
    EXPECT_EQ(character->node()->getChildrenCount(), 1u) << "the shadow";
    EXPECT_NE(character->nameplate(), nullptr);
    EXPECT_TRUE(layouts.empty());
    // Both calls have to cope with a null armature. Without a measured head the titles stay at the
    // height of 234 checked below.
    character->playMoveAnimation();
    character->alignTitles();
    EXPECT_EQ(character->titlesNode()->getPosition(), Vec2(0, 234));
}

TEST_F(Character, ARebuildReplacesTheNodesAndAPetRigRaisesTheTitles)
{
    character->build(profile, "A", false, layouts);
    // Both pointers are read after the rebuild, which needs the nodes to be still alive. Nodes
    // made with create() stay in the current autorelease pool until a frame clears it, so do not
    // step the harness in between.
    cocos2d::Node* first = character->node();
    cocos2d::Node* overhead = character->overheadNode();
    profile.armatureAssetUrl = "/assets/pets/fenghuang.pet.bin";
    profile.armatureName = "fenghuang";
    // The bool is the walking state: with true the new rig starts in "move", where the builds with
    // false start in "stand".
    character->build(profile, "A", true, layouts);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(overhead->getParent(), nullptr);
    ASSERT_NE(character->armature(), nullptr);
    EXPECT_EQ(character->armature()->getAnimation()->getCurrentMovementID(), "move") << "it was walking";
    EXPECT_FLOAT_EQ(character->transformationNameplateOffsetY(), -70.f);
}

TEST_F(Character, ItWalksFacingItsWayAndIsPlacedWithTheCamera)
{
    character->build(profile, "A", false, layouts);
    LobbyWorld world;
    auto* mapLayer = cocos2d::Node::create();
    auto* foreground = cocos2d::Node::create();
    scene->addChild(mapLayer, 2);
    scene->addChild(foreground, 7);
    // An arbitrary position that would show it if the refused update moved the node anyway.
    character->node()->setPosition(12, 34);
    const Rect visible(0, 0, 1200, 660);
    EXPECT_FALSE(character->updateTransform(world, 0.f, mapLayer, foreground, visible)) << "no map yet";
    EXPECT_EQ(character->node()->getPosition(), Vec2(12, 34));

    MapPlacement placement;
    // Drawn at 0.6 the map is 2400 wide, twice the screen, and an origin of -600 centres it: (1200
    // - 2400) / 2.
    placement.bounds = Rect(0, 0, 4000, 1400);
    placement.scale = 0.6f;
    placement.originX = -600.f;
    world.setMap(placement, {});
    world.walk().position = 0.5f;
    // No time passes in this call, yet the camera already stands in place, at 0.52 * 1200 = 624:
    // the first placement snaps instead of easing.
    ASSERT_TRUE(character->updateTransform(world, 0.f, mapLayer, foreground, visible));
    EXPECT_EQ(character->node()->getPosition(), world.characterScreenPoint());
    // Root and overhead node hang under different parents, so both have to be given the same point
    // to stay together.
    EXPECT_EQ(character->overheadNode()->getPosition(), world.characterScreenPoint());
    EXPECT_NEAR(character->node()->getPositionX(), 0.52f * 1200, 0.5f) << "snapped to 52 % of the screen";
    EXPECT_FLOAT_EQ(mapLayer->getPositionX(), world.mapLayerX());
    EXPECT_FLOAT_EQ(foreground->getPositionX(), world.mapLayerX());

    world.walk().target = 0.f;
    world.advanceCharacter(0.05f);
    character->followWalk(world.walk());
    EXPECT_FLOAT_EQ(character->armature()->getScaleX(), character->scale()) << "walking left: not mirrored";
    // The step rate follows the walking speed but has a floor: a velocity of 0.115 plays at 0.75,
    // and below 0.046 it stays at 0.75 * 0.4 = 0.3.
    EXPECT_NEAR(character->armature()->getAnimation()->getSpeedScale(),
                0.75f * std::max(0.4f, std::fabs(world.walk().velocity) / 0.115f), 1e-5);
    world.walk().target = 1.f;
    // Half a second in small steps gives the walk time to turn round before followWalk reads its
    // direction.
    for (int i = 0; i < 10; ++i)
        world.advanceCharacter(0.05f);
    character->followWalk(world.walk());
    EXPECT_FLOAT_EQ(character->armature()->getScaleX(), -character->scale());
    EXPECT_FLOAT_EQ(OwnCharacter::moveSpeedScale(true), 1.25f);
}

} // namespace

namespace {

TEST_F(Character, AHostsOwnNodesAreFilledAndLeftToIt)
{
    auto* root = cocos2d::Node::create();
    auto* overhead = cocos2d::Node::create();
    scene->addChild(root, 6);
    nameplates->addChild(overhead);
    // Unlike build, fill takes nodes that the host has already created and added to their parents,
    // and puts its content inside them.
    character->fill(root, overhead, profile, "A", false, layouts);
    EXPECT_EQ(character->node(), root);
    EXPECT_EQ(character->overheadNode(), overhead);
    ASSERT_NE(character->armature(), nullptr);
    EXPECT_EQ(character->armature()->getParent(), root);
    EXPECT_EQ(character->titlesNode()->getParent(), overhead);

    // The host's rebuild: new nodes from the host; the old ones stay where the host put them.
    auto* root2 = cocos2d::Node::create();
    auto* overhead2 = cocos2d::Node::create();
    scene->addChild(root2, 6);
    nameplates->addChild(overhead2);
    character->fill(root2, overhead2, profile, "B", false, layouts);
    EXPECT_EQ(root->getParent(), scene);
    EXPECT_EQ(character->nameplate()->label()->getString(), "B");
    // Destroying the character must leave the host's nodes attached; the host may go on using
    // them.
    character.reset();
    EXPECT_EQ(root2->getParent(), scene) << "not the character's to remove";
    EXPECT_EQ(overhead2->getParent(), nameplates);
}

} // namespace
