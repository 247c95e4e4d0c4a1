/*
 * Puts armatures into a standing pose and compares scale, position, mirroring and playback with
 * values worked out by hand. Generated rigs are loaded under a holder node in the scene and handed
 * to presentStanding with a set of options. It measures the figure, scales it to a target height
 * or, for pets, by the pet table, and places the figure's ground anchor on the ground point.
 * Measuring goes by the bones or, with calibrate on, by drawing the figure, which needs a GL
 * context. Measured values are kept per rig and measuring mode, so rig names matter.
 */
#include "AnimationTestSupport.h"

#include <cmath>
#include <limits>

#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "cocostudio/CocoStudio.h"
#include "testing/OffscreenGL.h"
#include "testing/RenderRecorder.h"

namespace animtest {
namespace {

using cocos2d::Size;
using cocos2d::Vec2;
using qarn::animation::ArmatureGroundCalibration;
using qarn::animation::CharacterRigPresentation;
using qarn::animation::CharacterRigPresentationOptions;
using qarn::pet::PetRigScreen;

class StandingPresentation : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // presentStanding refuses an armature without a parent, so the loaded ones are hung under
        // this node.
        holder = cocos2d::Node::create();
        scene->addChild(holder);
    }
    cocostudio::Armature* load(const rig::RigSpec& spec)
    {
        std::string error;
        cocostudio::Armature* armature = LegacyRigLoader::loadFromMemory(rigBundle(spec), spec.name, &error);
        EXPECT_NE(armature, nullptr) << error;
        // EXPECT_NE does not end the function, so a failed load still gets here with null.
        if (armature)
            holder->addChild(armature);
        return armature;
    }
    // Needed by the tests that leave calibrate on, because drawing the figure takes a context.
    void requireGL()
    {
        std::string error;
        ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << "no GL context: " << error;
    }
    // Options that measure by the bones, which needs no drawing. calibrate has to be switched off
    // for that, since it is on by default.
    static CharacterRigPresentationOptions byBones(float targetHeight, Vec2 ground)
    {
        CharacterRigPresentationOptions options;
        options.targetHeight = targetHeight;
        options.groundPoint = ground;
        options.calibrate = false;
        return options;
    }
    cocos2d::Node* holder = nullptr;
};

TEST_F(StandingPresentation, StandingSpeedComesFromTheRigsAnimationSpeed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The speed is proportional, with 1.25 giving 0.58: 2.5 is twice that and gives 1.16, 0.625 is
    // half and gives 0.29. Zero, negative and non-finite speeds fall back to 0.58.
    const std::pair<float, float> cases[] = {{1.25f, 0.58f}, {2.5f, 1.16f}, {0.625f, 0.29f}, {0, 0.58f},
                                             {-1, 0.58f},    {nan, 0.58f},  {inf, 0.58f}};
    for (const auto& [speed, scale] : cases)
        EXPECT_FLOAT_EQ(CharacterRigPresentation::standingPlaybackSpeed(speed), scale) << speed;
}

TEST_F(StandingPresentation, ACharacterIsScaledToItsHeightMirroredAndStoodOnTheGround)
{
    // Body and head 10 points right of the origin: the ground anchor is at x 10 at scale 1.
    cocostudio::Armature* armature = load(blockRig(uniqueName("c"), {{40, 60, 10, 0}, {30, 30, 10, 60}}));
    ASSERT_NE(armature, nullptr);
    struct Case {
        bool mirror;
        float scaleX;
        Vec2 position;
    };
    // 174 / 87 gives scale 2, which puts the anchor 10 * 2 = 20 points right of the origin. To
    // bring it to x 100 the armature goes to 80. Mirrored, the anchor lies 20 points to the left,
    // so the armature goes to 120.
    const Case cases[] = {{false, 2, {80, 40}}, {true, -2, {120, 40}}};
    // The same armature is presented twice. The second round starts from the scale and position of
    // the first, so the result only holds if neither leaks into the measuring.
    for (const Case& c : cases) {
        CharacterRigPresentationOptions options = byBones(174, Vec2(100, 40)); // measured 87 tall
        options.mirror = c.mirror;
        options.playbackSpeed = 2.5f;
        ArmatureGroundCalibration calibration;
        ASSERT_TRUE(CharacterRigPresentation::presentStanding(armature, options, &calibration));
        EXPECT_FLOAT_EQ(armature->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(armature->getScaleY(), 2);
        EXPECT_NEAR(armature->getPositionX(), c.position.x, 1e-3);
        EXPECT_NEAR(armature->getPositionY(), c.position.y, 1e-3);
        EXPECT_TRUE(calibration.valid);
        // The calibration is given at scale 1 and unmirrored, so the same numbers are expected in
        // both rounds.
        EXPECT_NEAR(calibration.anchorOffset.x, 10, 1e-3);
        EXPECT_NEAR(calibration.topOffsetY, 87, 1e-3);
        EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "stand");
        EXPECT_FLOAT_EQ(armature->getAnimation()->getSpeedScale(), 1.16f);
        EXPECT_FALSE(armature->getAnimation()->isPause());
    }
}

TEST_F(StandingPresentation, TheSizeBoxBoundsEachAxisThatHasASide)
{
    cocostudio::Armature* armature = load(blockRig(uniqueName("c"), {{200, 60, 0, 0}}));
    ASSERT_NE(armature, nullptr);
    struct Case {
        Size box;
        float scale;
    };
    // 200 x 60, measured 60 tall.
    const Case cases[] = {{{100, 0}, 0.5f}, {{0, 0}, 1000.0f / 60}, {{0, 30}, 0.5f}, {{400, -1}, 2}};
    // Without a bound the scale is 1000 / 60. A width of 100 limits it to 100 / 200 = 0.5, a
    // height of 30 to 30 / 60 = 0.5, and a width of 400 to 400 / 200 = 2. A side of 0 or less sets
    // no bound.
    for (const Case& c : cases) {
        CharacterRigPresentationOptions options = byBones(1000, Vec2::ZERO);
        options.maxSize = c.box;
        ASSERT_TRUE(CharacterRigPresentation::presentStanding(armature, options));
        EXPECT_FLOAT_EQ(armature->getScaleY(), c.scale) << c.box.width << " x " << c.box.height;
    }
}

TEST_F(StandingPresentation, RefusalsLeaveOrResetTheArmatureAsTheyShould)
{
    cocostudio::Armature* armature = load(blockRig(uniqueName("c"), {{40, 60, 0, 0}}));
    ASSERT_NE(armature, nullptr);
    // Values unlike the defaults, so that a refusal which resets or moves the armature would show.
    armature->setScale(3);
    armature->setPosition(7, 7);
    // An unusable target height is turned down before the armature is touched.
    for (float height : {0.0f, -5.0f, std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(CharacterRigPresentation::presentStanding(armature, byBones(height, Vec2(1, 1)))) << height;
        EXPECT_EQ(armature->getScaleX(), 3) << height;
        EXPECT_EQ(armature->getPosition(), Vec2(7, 7)) << height;
    }
    EXPECT_FALSE(CharacterRigPresentation::presentStanding(nullptr, byBones(10, Vec2::ZERO)));
    // Taken out of the holder, the armature has no parent and is refused although its options are
    // good.
    armature->removeFromParent();
    EXPECT_FALSE(CharacterRigPresentation::presentStanding(armature, byBones(10, Vec2::ZERO)));
}

TEST_F(StandingPresentation, AFigureNoTallerThanHalfAPointIsRefused)
{
    requireGL();
    // One row of pixels: drawn, it is 0 tall; by its bones, 1.2 points.
    cocostudio::Armature* armature = load(blockRig(uniqueName("c"), {{40, 1, 0, 0, 1.2f}}));
    ASSERT_NE(armature, nullptr);
    CharacterRigPresentationOptions options = byBones(100, Vec2::ZERO);
    options.calibrate = true;
    // Unlike a bad height, this refusal comes after the measuring has begun, so the armature is
    // left at scale 1 and at the origin.
    EXPECT_FALSE(CharacterRigPresentation::presentStanding(armature, options));
    EXPECT_EQ(armature->getScaleX(), 1) << "reset before measuring";
    EXPECT_EQ(armature->getPosition(), Vec2::ZERO);
    // Measured by its bones, the same figure is 1.2 tall and passes the limit, giving 100 / 1.2,
    // about 83.3.
    options.calibrate = false;
    ASSERT_TRUE(CharacterRigPresentation::presentStanding(armature, options));
    EXPECT_NEAR(armature->getScaleY(), 100 / 1.2f, 1e-2);
}

TEST_F(StandingPresentation, PetsTakeTheirScaleFromThePetTable)
{
    struct Case {
        const char* what;
        std::string rigName;
        int templateId;
        PetRigScreen screen;
        float factor;
        float scale;
    };
    // The scale is the table's base times the screen's multiplier, or times petScaleFactor if that
    // is not 0. For baibai on the roster this is 0.72 * 1.35 = 0.972, and with factor 2 it is
    // 1.44. Template 51230 on the profile hub gets a third factor, 0.72 * 0.85 * 0.8 = 0.4896. An
    // unknown template counts with base 1.
    const Case cases[] = {
        {"found by its rig name on the pet roster", "baibai", 0, PetRigScreen::PetRoster, 0, 0.72f * 1.35f},
        {"found by its rig name, lobby follower", "baibai", 0, PetRigScreen::LobbyFollower, 0, 0.72f * 0.8f},
        {"base scale times an explicit factor", "baibai", 0, PetRigScreen::PetRoster, 2, 1.44f},
        {"by template id, with the screen's override", uniqueName("p"), 51230, PetRigScreen::ProfileHub, 0,
         0.72f * 0.85f * 0.8f},
        {"an unknown template is still a pet", uniqueName("p"), 99999, PetRigScreen::PetRoster, 0, 1.35f},
    };
    for (const Case& c : cases) {
        cocostudio::Armature* armature = load(blockRig(c.rigName, {{40, 60, 0, 0}}));
        ASSERT_NE(armature, nullptr) << c.what;
        // For a figure 60 points tall this height would mean a scale above 80, so the small
        // results show that pets ignore it. The ground point still applies to them.
        CharacterRigPresentationOptions options = byBones(5000, Vec2(20, 10));
        options.petTemplateId = c.templateId;
        options.rigScreen = c.screen;
        options.petScaleFactor = c.factor;
        options.maxSize = Size(1, 1); // never bounds a pet
        ASSERT_TRUE(CharacterRigPresentation::presentStanding(armature, options)) << c.what;
        EXPECT_NEAR(armature->getScaleY(), c.scale, 1e-5) << c.what;
        EXPECT_NEAR(armature->getPositionY(), 10, 1e-3) << c.what;
        armature->removeFromParent();
    }
}

TEST_F(StandingPresentation, ASecondPresentationOfTheSameRigNeitherMeasuresNorRenders)
{
    requireGL();
    const std::string name = uniqueName("c");
    CharacterRigPresentationOptions options;
    options.targetHeight = 178; // drawn 89 tall
    options.groundPoint = Vec2(100, 40);
    cocostudio::Armature* first = load(templateRig("two-bone", name));
    ASSERT_NE(first, nullptr);
    // Records from here on, so the commands seen after the first presentation come from its
    // measuring.
    cocos2d::testing::RenderRecorder recorder;
    ASSERT_TRUE(CharacterRigPresentation::presentStanding(first, options));
    EXPECT_FALSE(recorder.commands().empty()) << "the first presentation draws the figure";
    EXPECT_FLOAT_EQ(first->getScaleY(), 2);
    // The scale is 178 / 89 = 2 and the drawn anchor lies 0.5 right of the origin, so x is 100 - 2
    // * 0.5 = 99. Mirrored at 300 below, the same offset is added and gives 301.
    EXPECT_NEAR(first->getPositionX(), 99, 1e-3);

    recorder.clear();
    // A new armature under the same rig name: the measured profile has to be found by the rig and
    // not by the node.
    cocostudio::Armature* second = load(templateRig("two-bone", name));
    ASSERT_NE(second, nullptr);
    options.groundPoint = Vec2(300, 0);
    options.mirror = true;
    ArmatureGroundCalibration calibration;
    ASSERT_TRUE(CharacterRigPresentation::presentStanding(second, options, &calibration));
    EXPECT_TRUE(recorder.commands().empty());
    EXPECT_FLOAT_EQ(second->getScaleX(), -2);
    EXPECT_NEAR(second->getPositionX(), 301, 1e-3);
    EXPECT_NEAR(calibration.anchorOffset.y, 0.5f, 1e-3);
    EXPECT_EQ(second->getAnimation()->getCurrentMovementID(), "stand");

    // Another measuring mode is another profile.
    options.calibrate = false;
    // By its bones the figure is 87 tall instead of 89. Had the drawn profile been reused, the
    // scale would have stayed at 2.
    ASSERT_TRUE(CharacterRigPresentation::presentStanding(second, options));
    EXPECT_FLOAT_EQ(second->getScaleY(), 178.0f / 87);
}

TEST_F(StandingPresentation, TheStandCycleCountsItsTallestPose)
{
    // The head rises 10 points halfway through "stand".
    const auto stretching = [](const std::string& name) {
        // The first movement is "stand" and its second key is the middle pose. Negative y points
        // up in these frames, so -70 lifts the head while the other bones stay at 0.
        rig::RigSpec spec = templateRig("two-bone", name);
        for (rig::RigMovementBone& bone : spec.movements[0].bones)
            bone.frames[1].y = bone.bone == "head" ? -70.0f : 0.0f;
        return spec;
    };
    struct Case {
        const char* what;
        bool cycle;
        int petTemplateId;
        float scale;
    };
    // The first pose is 87 tall and gives 192 / 87, about 2.21. Over the whole cycle the scale of
    // 2 stands for a height of 96. The pet ignores both heights and takes 1.35, as the unknown
    // template did on the roster.
    const Case cases[] = {
        {"first pose only", false, 0, 192.0f / 87},
        {"the whole cycle", true, 0, 2},
        {"a pet never samples the cycle", true, 99999, 1.35f},
    };
    for (const Case& c : cases) {
        cocostudio::Armature* armature = load(stretching(uniqueName("s")));
        ASSERT_NE(armature, nullptr) << c.what;
        CharacterRigPresentationOptions options = byBones(192, Vec2::ZERO);
        options.measureStandCycle = c.cycle;
        options.petTemplateId = c.petTemplateId;
        ASSERT_TRUE(CharacterRigPresentation::presentStanding(armature, options)) << c.what;
        EXPECT_NEAR(armature->getScaleY(), c.scale, 1e-4) << c.what;
        // Sampling poses must not leave the armature frozen in the last one.
        EXPECT_FALSE(armature->getAnimation()->isPause()) << c.what << ": playing again after sampling";
    }
}

} // namespace
} // namespace animtest
