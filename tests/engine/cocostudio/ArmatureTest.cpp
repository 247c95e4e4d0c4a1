/*
 * Builds small skeletal rigs in memory, registers them with the engine's armature and sprite frame
 * caches, and checks the armatures created from them. The fixture registers a sample rig before a
 * test and clears the caches after it; tests that need a variant edit a copy of the specification
 * and register it under another name. Poses are reached by calling update by hand, by pausing on a
 * frame, or by running a scene in the harness. The checks then cover creation failures, bone
 * placement, bounds, tint, events, data lifetime, hidden bones and nested armatures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"
#include "rig/RigWriter.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"

using namespace cocos2d;
using namespace cocostudio;
namespace rig = qarn::tools::rig;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Registers a tool-made rig the way the rig loader does: atlas texture, sprite frames, XML.
void registerRig(const rig::RigSpec& spec, bool withFrames = true)
{
    rig::RigFiles files;
    ASSERT_TRUE(rig::buildRig(spec, files, nullptr));
    if (withFrames) {
        auto* image = new (std::nothrow) Image();
        ASSERT_TRUE(image->initWithImageData(files.atlasPng.data(), static_cast<ssize_t>(files.atlasPng.size())));
        Texture2D* texture =
            Director::getInstance()->getTextureCache()->addImage(image, "memory-rig://pets/" + spec.name + "/atlas");
        // Gives up the reference from new; the texture stays available through the texture cache.
        image->release();
        ASSERT_NE(texture, nullptr);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFileContent(files.plist, texture);
    }
    DataInfo info;
    // This name groups what the XML added, and removeArmatureFileInfo later takes the same string
    // to remove it.
    info.filename = "memory-rig://pets/" + spec.name;
    DataReaderHelper::addDataFromCache(files.xml, &info);
}

void expectRect(const Rect& actual, float x, float y, float w, float h, const char* what)
{
    EXPECT_NEAR(actual.origin.x, x, 1e-3f) << what;
    EXPECT_NEAR(actual.origin.y, y, 1e-3f) << what;
    EXPECT_NEAR(actual.size.width, w, 1e-3f) << what;
    EXPECT_NEAR(actual.size.height, h, 1e-3f) << what;
}

class ArmatureRig : public ::testing::Test {
protected:
    void SetUp() override { registerRig(rig::sampleRig()); }
    // Runs before the pool member is destroyed, so autoreleased armatures may outlive the data
    // manager. They can, because an armature holds its own references to its data.
    void TearDown() override
    {
        ArmatureDataManager::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    AutoreleasePool pool;
};

} // namespace

TEST_F(ArmatureRig, CreatesOnlyWhenArmatureAnimationAndFramesExist)
{
    cocos2d::testing::LogCapture log;
    EXPECT_EQ(Armature::create("nobody"), nullptr);
    EXPECT_TRUE(log.contains("Armature \"nobody\": no armature data of that name"));

    rig::RigSpec lonely = rig::sampleRig("lonely");
    registerRig(lonely);
    // The armature data stays registered, so creation gets past the first lookup and fails on the
    // animation.
    ArmatureDataManager::getInstance()->removeAnimationData("lonely");
    EXPECT_EQ(Armature::create("lonely"), nullptr);
    EXPECT_TRUE(log.contains("no animation data of that name"));

    // Data without its sprite frames in the cache cannot be drawn.
    rig::RigSpec bare = rig::sampleRig("bare");
    // The sample rig's frames are already cached under the plain names, so without a prefix the
    // lookup would succeed. Displays refer to parts by name, so both must change together.
    for (auto& part : bare.parts)
        part.name = "bare_" + part.name;
    for (auto& bone : bare.bones)
        bone.displays[0] = "bare_" + bone.displays[0];
    registerRig(bare, false);
    EXPECT_EQ(Armature::create("bare"), nullptr);
    EXPECT_TRUE(log.contains("sprite frame \"bare_body.png\" of bone \"body\" is not loaded"));

    Armature* armature = Armature::create("sample");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), "sample");
    EXPECT_EQ(armature->getArmatureData()->name, "sample");
    // Manager plus armature.
    EXPECT_EQ(armature->getArmatureData()->getReferenceCount(), 2u);
    EXPECT_EQ(armature->getAnimation()->getAnimationData()->getReferenceCount(), 2u);
}

TEST_F(ArmatureRig, BoneTreeAndDisplaysAreNodes)
{
    Armature* armature = Armature::create("sample");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getBoneDic().size(), 3u);
    Bone* head = armature->getBone("head");
    ASSERT_NE(head, nullptr);
    // The bone tree and the node tree differ: the head hangs from the body as a bone, but as a
    // node it is a direct child of the armature.
    EXPECT_EQ(head->getParentBone(), armature->getBone("body"));
    EXPECT_EQ(head->getParent(), armature);
    Node* skin = head->getDisplayRenderNode();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getParent(), head);
    EXPECT_TRUE(skin->isVisible());
    EXPECT_EQ(armature->getBone("body")->getParentBone(), nullptr);
}

TEST_F(ArmatureRig, PosedBonesPlaceTheirDisplaysThroughTheTree)
{
    Armature* armature = Armature::create("sample");
    ASSERT_NE(armature, nullptr);
    Node* holder = Node::create();
    holder->addChild(armature);
    armature->setPosition(100, 50);
    armature->getAnimation()->play("stand", 0, 1);
    armature->getAnimation()->gotoAndPause(5); // body 2 up, head 60 above it

    const Vec2 headOrigin = armature->getBone("head")->convertToWorldSpace(Vec2::ZERO);
    // The armature sits at (100, 50) and the head 2 + 60 above its origin, which gives (100, 112).
    EXPECT_NEAR(headOrigin.x, 100.0f, 1e-3f);
    EXPECT_NEAR(headOrigin.y, 50.0f + 62.0f, 1e-3f);

    // Stepping by hand moves the figure on: frame 5 sits at 5/19 of the 20-frame pass, so
    // 10 frames later the pass shows frame 19 · (20 · 5/19 + 10) / 20 = 14.5.
    armature->getAnimation()->resume();
    for (int i = 0; i < 10; ++i)
        armature->update(kFrame);
    // The body rises to 4 at frame 10 and sinks back to 0 at frame 19, so frame 14.5 is halfway
    // down: 4 * (1 - 0.5) = 2.
    const float bodyY = 4.0f * (1.0f - (14.5f - 10.0f) / 9.0f);
    EXPECT_NEAR(armature->getBone("body")->getPositionY(), bodyY, 1e-3f);

    // A display's box in its bone's space converts through world space into the holder.
    Node* skin = armature->getBone("head")->getDisplayRenderNode();
    const Rect box = skin->getBoundingBox();
    // The box is in the space of the skin's parent, the bone, so that node must do the conversion.
    // The holder has no transform of its own, which leaves the low corner at (100 - 15, 50 + 60 +
    // 2) = (85, 112).
    const Vec2 low = holder->convertToNodeSpace(skin->getParent()->convertToWorldSpace(box.origin));
    EXPECT_NEAR(low.x, 100.0f - 15.0f, 1e-3f);
    EXPECT_NEAR(low.y, 50.0f + 60.0f + bodyY, 1e-3f);
}

TEST_F(ArmatureRig, BoundingBoxIsTheUnionOfShownDisplaysInParentSpaceAndMirrors)
{
    Armature* armature = Armature::create("sample");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("stand", 0, 1);
    armature->getAnimation()->gotoAndPause(0);
    // body (-20,0)-(20,60), head (-15,60)-(15,90), arm (10,10)-(20,50)
    expectRect(armature->getBoundingBox(), -20, 0, 40, 90, "rest");

    armature->setPosition(100, 50);
    armature->setScale(2);
    // Scale applies before position: the left edge is -20 * 2 + 100 = 60, the bottom 0 * 2 + 50 =
    // 50, and 40 by 90 becomes 80 by 180.
    expectRect(armature->getBoundingBox(), 60, 50, 80, 180, "moved and scaled");

    // At the end of the attack the arm points left from its shoulder at (15, 50).
    armature->setScale(1);
    armature->setPosition(0, 0);
    armature->getAnimation()->play("attack", 0, 0);
    for (int i = 0; i < 12; ++i)
        armature->update(kFrame);
    ASSERT_TRUE(armature->getAnimation()->isComplete());
    // The arm now reaches from x 15 to -25, while the body still ends at 20, so the union is 45
    // wide.
    expectRect(armature->getBoundingBox(), -25, 0, 45, 90, "attack");
    armature->setScaleX(-1);
    // Mirroring turns the span -25 to 20 into -20 to 25: the width stays 45, but the origin moves.
    expectRect(armature->getBoundingBox(), -20, 0, 45, 90, "mirrored");
}

TEST_F(ArmatureRig, ColourOpacityAndBlendReachTheDisplays)
{
    rig::RigSpec spec = rig::sampleRig("tinted");
    // The prefix keeps this rig's frames apart from those of the sample rig in the shared cache.
    for (auto& part : spec.parts)
        part.name = "tinted_" + part.name;
    for (auto& bone : spec.bones)
        bone.displays[0] = "tinted_" + bone.displays[0];
    // These entries are read back below as the head and the arm in "stand". The test pauses on
    // frame 0, so the values come straight from the first key without blending between keys.
    spec.movements[0].bones[1].frames[0].alphaPercent = 50;
    spec.movements[0].bones[2].frames[0].blend = BLEND_ADD;
    registerRig(spec);
    Armature* armature = Armature::create("tinted");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("stand", 0, 1);
    armature->getAnimation()->gotoAndPause(0);

    Node* head = armature->getBone("head")->getDisplayRenderNode();
    // Half of 255 is 127.5, which arrives as 128. With the armature also at 128, the product 128 *
    // 128 / 255 is about 64.
    EXPECT_EQ(head->getDisplayedOpacity(), 128);
    armature->setOpacity(128);
    EXPECT_EQ(head->getDisplayedOpacity(), 64);
    armature->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(head->getDisplayedColor(), Color3B(255, 0, 0));

    auto* arm = static_cast<Skin*>(armature->getBone("arm")->getDisplayRenderNode());
    EXPECT_EQ(arm->getBlendFunc().src, static_cast<GLenum>(0x0302));
    EXPECT_EQ(arm->getBlendFunc().dst, static_cast<GLenum>(1));
}

TEST_F(ArmatureRig, SchedulerStepsAnArmatureOnTheStageAndEventsSeeTheNewPose)
{
    cocos2d::testing::EngineHarness harness;
    Scene* scene = Scene::create();
    Armature* armature = Armature::create("sample");
    ASSERT_NE(armature, nullptr);
    scene->addChild(armature);
    harness.runScene(scene);
    harness.step(); // the scene starts running

    std::vector<std::string> events;
    float armAtComplete = 0.0f;
    // Both callbacks are set before play, so the start of the movement is seen as well.
    armature->getAnimation()->setMovementEventCallFunc(
        [&](Armature* who, MovementEventType type, const std::string& id) {
            EXPECT_EQ(who, armature);
            events.push_back(std::to_string(type) + id);
            // Reading the rotation inside the callback shows that the final pose is applied before
            // the event goes out: the arm is already at 90 degrees.
            if (type == COMPLETE)
                armAtComplete = armature->getBone("arm")->getRotationSkewX();
        });
    Bone* eventBone = nullptr;
    armature->getAnimation()->setFrameEventCallFunc(
        [&](Bone* bone, const std::string&, int, int) { eventBone = bone; });
    armature->getAnimation()->play("attack", 0, 0);
    for (int i = 0; i < 12; ++i)
        harness.step(kFrame);
    // The digit is the event type, so this means one start followed by one completion, without
    // repeats in the twelve frames.
    EXPECT_EQ(events, (std::vector<std::string>{"0attack", "1attack"}));
    EXPECT_NEAR(armAtComplete, 90.0f, 1e-3f);
    EXPECT_EQ(eventBone, armature->getBone("arm"));

    // Switched off, the armature is stepped only by hand.
    armature->getAnimation()->play("stand", 0, 1);
    armature->unscheduleUpdate();
    harness.advance(0.5f);
    EXPECT_NEAR(armature->getBone("body")->getPositionY(), 0.0f, 1e-5f);
    armature->update(5 * kFrame);
    // Five frames into a looping pass of 20 show frame 19 * 5 / 20 = 4.75, and the body rises 4
    // over 10 frames: 4 * 4.75 / 10 = 1.9. Any step taken during the half second above would have
    // changed this.
    EXPECT_NEAR(armature->getBone("body")->getPositionY(), 1.9f, 1e-3f);
}

namespace {
// Stands in for a child that checks, while being torn down, who else still holds the data.
struct CountProbe : Node {
    ArmatureData* data = nullptr;
    unsigned int* seen = nullptr;
    // Reads the count while the armature is being destroyed, so both pointers must be set by then
    // and the data must still have another owner, here the manager.
    ~CountProbe() override { *seen = data->getReferenceCount(); }
};
} // namespace

TEST_F(ArmatureRig, AnArmatureHoldsItsDataUntilItGoesAndLetsGoBeforeItsChildren)
{
    ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData("sample");
    AnimationData* animation = ArmatureDataManager::getInstance()->getAnimationData("sample");
    unsigned int seenByChild = 0;
    {
        AutoreleasePool local;
        Armature* armature = Armature::create("sample");
        ASSERT_NE(armature, nullptr);
        auto* probe = new CountProbe();
        probe->init();
        probe->data = data;
        probe->seen = &seenByChild;
        armature->addChild(probe);
        // Leaves the armature as the probe's sole owner, so the probe dies during the armature's
        // teardown.
        probe->release();
        EXPECT_EQ(data->getReferenceCount(), 2u);
        EXPECT_EQ(animation->getReferenceCount(), 2u);
    }
    // Just the manager's reference is left at that moment: the armature dropped its own before its
    // children went. A count of 2 would mean the opposite order.
    EXPECT_EQ(seenByChild, 1u);
    EXPECT_EQ(data->getReferenceCount(), 1u);
    EXPECT_EQ(animation->getReferenceCount(), 1u);

    // Data removed from the manager while an armature plays stays valid for that armature.
    Armature* armature = Armature::create("sample");
    // Takes away the manager's reference, so the playing armature now keeps the data alive by
    // itself.
    ArmatureDataManager::getInstance()->removeArmatureFileInfo("memory-rig://pets/sample");
    armature->getAnimation()->play("stand", 0, 1);
    armature->update(kFrame);
    EXPECT_EQ(armature->getArmatureData()->name, "sample");
}

TEST_F(ArmatureRig, BonesLeftOutOfAMovementAreHidden)
{
    rig::RigSpec spec = rig::sampleRig("oneArm");
    for (auto& part : spec.parts)
        part.name = "oneArm_" + part.name;
    for (auto& bone : spec.bones)
        bone.displays[0] = "oneArm_" + bone.displays[0];
    spec.movements[1].bones.pop_back(); // attack without the arm
    registerRig(spec);
    Armature* armature = Armature::create("oneArm");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("attack", 0, 0);
    // A bone that the movement doesn't mention shows no display at all, so it adds nothing to the
    // bounds: the box starts at -20, not at the -25 the arm would reach.
    EXPECT_EQ(armature->getBone("arm")->getDisplayRenderNode(), nullptr);
    expectRect(armature->getBoundingBox(), -20, 0, 40, 90, "without the arm");
    armature->getAnimation()->play("stand", 0, 1);
    // The display was hidden, not discarded, so a movement that includes the arm brings it back.
    ASSERT_NE(armature->getBone("arm")->getDisplayRenderNode(), nullptr);
    EXPECT_TRUE(armature->getBone("arm")->getDisplayRenderNode()->isVisible());
}

TEST_F(ArmatureRig, ANestedArmatureIsADisplaySteppedOnceByItsHolder)
{
    rig::RigSpec spec = rig::sampleRig("holder");
    rig::RigFiles files;
    ASSERT_TRUE(rig::buildRig(spec, files, nullptr));
    std::string xml = files.xml;
    const std::string from = "<d name=\"arm.png\" isArmature=\"0\"/>";
    // The replacement below needs a valid position; string::replace throws when given npos.
    ASSERT_NE(xml.find(from), std::string::npos);
    // The arm's image becomes the sample rig that SetUp registered. The other displays keep the
    // sample's frame names, already cached, so no atlas is loaded for this rig.
    xml.replace(xml.find(from), from.size(), "<d name=\"sample\" isArmature=\"1\"/>");
    DataInfo info;
    info.filename = "memory-rig://pets/holder";
    DataReaderHelper::addDataFromCache(xml, &info);

    cocos2d::testing::EngineHarness harness;
    Scene* scene = Scene::create();
    Armature* holder = Armature::create("holder");
    ASSERT_NE(holder, nullptr);
    scene->addChild(holder);
    harness.runScene(scene);
    harness.step();
    Armature* nested = holder->getBone("arm")->getChildArmature();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->getParentBone(), holder->getBone("arm"));
    nested->getAnimation()->play("stand", 0, 1);
    for (int i = 0; i < 5; ++i)
        harness.step(kFrame);
    // Five frames put the body at 1.9. If both the scheduler and the holder stepped the nested
    // armature, it would stand at frame 9.5 and the body at 3.8.
    EXPECT_NEAR(nested->getBone("body")->getPositionY(), 1.9f, 1e-3f);
}
