/*
 * Checks how ArmatureGroundAligner finds the point a figure stands on and the height of its top,
 * and how it moves the figure onto a given point. The arithmetic tests pass in numbers, boxes and
 * alpha pictures and need no scene. The fixture tests build rigs in memory, pose them under a
 * holder node and then call measure, which uses the part boxes, calibrate, which reads rendered
 * pixels or falls back to the boxes, and align, which applies a calibration. The two methods give
 * slightly different numbers, which lets a test tell which one ran.
 */
#include "AnimationTestSupport.h"

#include <cmath>
#include <limits>

#include "animation/ArmatureGroundAligner.h"
#include "animation/LegacyRigLoader.h"
#include "cocostudio/CocoStudio.h"
#include "testing/OffscreenGL.h"

namespace animtest {
namespace {

using cocos2d::Rect;
using cocos2d::Vec2;
using qarn::animation::ArmatureGroundAligner;
using qarn::animation::ArmatureGroundCalibration;
using qarn::animation::ArmatureGroundMetrics;
using qarn::animation::RenderedPart;

TEST(GroundArithmetic, Percentiles)
{
    struct Case {
        std::vector<float> values;
        float p, expected;
    };
    // The value sits at rank p * (n - 1) of the sorted list, with linear steps between neighbours:
    // for four values and p = 0.1 the rank is 0.3, so 0 + 0.3 * 10 = 3. A p outside 0..1 is
    // clamped, and an empty list gives 0.
    const Case cases[] = {
        {{1, 3}, 0.5f, 2},    {{1, 3}, 1.5f, 3},          {{1, 3}, -1, 1}, {{}, 0.5f, 0}, {{7}, 0.9f, 7},
        {{4, 1, 3}, 0.5f, 3}, {{0, 10, 20, 30}, 0.1f, 3},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ArmatureGroundAligner::percentile(c.values, c.p), c.expected) << c.p;
}

TEST(GroundArithmetic, TheBoneMethodFindsTheFeetAndTheBodyLine)
{
    auto part = [](float x, float y, float w, float h) { return RenderedPart{Rect(x, y, w, h)}; };
    struct Case {
        const char* what;
        std::vector<RenderedPart> parts;
        float groundX, groundY, topY;
    };
    // `topY` is percentile 0.9 over the tops of all parts, including those rejected as feet. In
    // the torso case the sorted tops are 10, 10, 15, 40, 50 and the rank is 3.6, giving 46. In the
    // first case the rank 1.8 lies between 30 and 31, giving 30.8. In the last case `groundX` is
    // midway between the centres -995 and 1005.
    const Case cases[] = {
        {"one stray low part is skipped",
         {part(-5, 0, 10, 10), part(-5, 20, 10, 10), part(-5, 21, 10, 10)},
         0,
         20,
         30.8f},
        {"with two candidates the lowest is the foot", {part(-5, 0, 10, 10), part(-5, 20, 10, 10)}, 0, 0, 28},
        {"a part far to the side is no foot",
         {part(-5, 10, 10, 10), part(-5, 20, 10, 10), part(400, -50, 10, 10)},
         0,
         10,
         28},
        {"the torso band decides the ground line, not the tail",
         {part(-10, 0, 8, 10), part(2, 0, 8, 10), part(20, 10, 10, 30), part(22, 40, 10, 10), part(-40, 5, 10, 10)},
         25,
         0,
         46},
        {"without a near part every part is a candidate", {part(-1000, 5, 10, 10), part(1000, 7, 10, 10)}, 5, 5, 16.8f},
    };
    for (const Case& c : cases) {
        ArmatureGroundMetrics m;
        ASSERT_TRUE(ArmatureGroundAligner::groundFromParts(c.parts, &m)) << c.what;
        EXPECT_NEAR(m.groundX, c.groundX, 1e-4) << c.what;
        EXPECT_NEAR(m.groundY, c.groundY, 1e-4) << c.what;
        EXPECT_NEAR(m.topY, c.topY, 1e-4) << c.what;
        // Parts skipped as stray or too far to the side are still counted.
        EXPECT_EQ(m.partCount, c.parts.size()) << c.what;
    }
    // With no parts the call fails and must leave the caller's metrics as they were; 42 is there
    // to show a write.
    ArmatureGroundMetrics untouched;
    untouched.groundY = 42;
    EXPECT_FALSE(ArmatureGroundAligner::groundFromParts({}, &untouched));
    EXPECT_EQ(untouched.groundY, 42);
}

// A picture of `rows` rows whose row 0 is the bottom one, drawn from spans [from, to) per row.
struct Picture {
    int width, height;
    std::vector<unsigned char> rgba;
    // All bytes start at zero, so a new picture is fully transparent.
    Picture(int w, int h)
        : width(w)
        , height(h)
        , rgba(static_cast<size_t>(w * h * 4), 0)
    {
    }
    void fill(int x0, int x1, int y0, int y1, unsigned char alpha = 255)
    {
        // Writes just the alpha byte, the fourth of each pixel; colour stays 0. In a picture 60
        // wide, x = 10, y = 5 is byte (5 * 60 + 10) * 4 + 3 = 1243.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] = alpha;
    }
};

TEST(GroundArithmetic, ThePixelMethodFindsTheSolidFootAndTopRows)
{
    struct Case {
        const char* what;
        std::function<void(Picture&)> draw;
        float centre;
        int foot, top;
    };
    // Spans exclude their end, so a body filled to 45 has its top in row 44. Where thin or stray
    // rows lie beyond the body, the expected row is one outside it: foot 9 for a body from row 10,
    // foot 3 for one from row 4, top 40 for one ending in row 39. Otherwise it is the body's own
    // edge row.
    const Case cases[] = {
        {"a plain body", [](Picture& p) { p.fill(10, 30, 5, 45); }, 20, 5, 44},
        {"a body on a thin pole: the foot is found at the body, not the pole",
         [](Picture& p) {
             p.fill(19, 21, 0, 10);
             p.fill(10, 30, 10, 50);
         },
         20, 9, 49},
        {"a stray row below the feet is skipped",
         [](Picture& p) {
             p.fill(10, 30, 0, 1);
             p.fill(10, 30, 4, 44);
         },
         20, 3, 43},
        {"faint pixels do not count",
         [](Picture& p) {
             p.fill(0, 60, 0, 60, 10);
             p.fill(10, 30, 20, 40);
         },
         20, 20, 39},
        {"an antenna above the head is not the top",
         [](Picture& p) {
             p.fill(10, 30, 0, 40);
             p.fill(20, 21, 40, 55);
         },
         20, 0, 40},
    };
    for (const Case& c : cases) {
        Picture picture(60, 60);
        c.draw(picture);
        float centre = 0;
        int foot = -1, top = -1;
        ASSERT_TRUE(ArmatureGroundAligner::scanOpaquePixels(picture.rgba.data(), picture.width, picture.height, &centre,
                                                            &foot, &top))
            << c.what;
        EXPECT_FLOAT_EQ(centre, c.centre) << c.what;
        EXPECT_EQ(foot, c.foot) << c.what;
        EXPECT_EQ(top, c.top) << c.what;
    }
    // A picture without any opaque pixel has no foot, so the scan reports failure.
    Picture clear(8, 8);
    float centre = 0;
    int foot = 0, top = 0;
    EXPECT_FALSE(ArmatureGroundAligner::scanOpaquePixels(clear.rgba.data(), 8, 8, &centre, &foot, &top));
}

// Armatures hang below `holder`, not directly below the scene, so a test can move and scale the
// parent apart from the figure.
class GroundAlignment : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        holder = cocos2d::Node::create();
        scene->addChild(holder);
    }
    // Loads the rig from memory and puts it in its "stand" pose. Returns null after a recorded
    // failure, so callers check the result before using it.
    cocostudio::Armature* standing(const rig::RigSpec& spec)
    {
        std::string error;
        cocostudio::Armature* armature = LegacyRigLoader::loadFromMemory(rigBundle(spec), spec.name, &error);
        EXPECT_NE(armature, nullptr) << error;
        if (!armature)
            return nullptr;
        holder->addChild(armature);
        armature->getAnimation()->play("stand", 0, 1);
        // Applies the pose at once, without moving the clock; the bones must stand in place before
        // they are measured.
        armature->update(0);
        return armature;
    }
    // For the tests whose expected numbers come from rendered pixels; measuring by part boxes does
    // not need it.
    void requireGL()
    {
        std::string error;
        ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << "no GL context: " << error;
    }
    cocos2d::Node* holder = nullptr;
};

// Body 40 x 60 on the origin, head 30 x 30 on top of it.
rig::RigSpec figure(const std::string& name) { return templateRig("two-bone", name); }

TEST_F(GroundAlignment, TheBoneMethodMeasuresThePartsInTheParentsSpace)
{
    cocostudio::Armature* armature = standing(figure(uniqueName("g")));
    ASSERT_NE(armature, nullptr);
    // The holder's offset and scale must not show in the result: the expected ground is the
    // armature's own position, (10, 5).
    holder->setPosition(300, 200);
    holder->setScale(3);
    armature->setPosition(10, 5);
    ArmatureGroundMetrics m;
    ASSERT_TRUE(ArmatureGroundAligner::measure(armature, &m));
    EXPECT_NEAR(m.groundX, 10, 1e-3);
    EXPECT_NEAR(m.groundY, 5, 1e-3);
    EXPECT_NEAR(m.topY, 5 + 87, 1e-3); // percentile 0.9 of the tops 60 and 90
    EXPECT_EQ(m.partCount, 2u);

    // Metrics are given in the parent's space, so an armature without a parent cannot be measured.
    armature->removeFromParent();
    EXPECT_FALSE(ArmatureGroundAligner::measure(armature, &m));
    EXPECT_FALSE(ArmatureGroundAligner::measure(nullptr, &m));
}

TEST_F(GroundAlignment, ThePixelMethodReadsTheRenderedFigure)
{
    requireGL();
    cocostudio::Armature* armature = standing(figure(uniqueName("g")));
    ASSERT_NE(armature, nullptr);
    armature->setPosition(50, 20);
    armature->setScale(2);
    ArmatureGroundCalibration calibration;
    ASSERT_TRUE(ArmatureGroundAligner::calibrate(armature, &calibration));
    EXPECT_TRUE(calibration.valid);
    // Pixel centres: half a pixel in from the box, in unscaled points.
    EXPECT_NEAR(calibration.anchorOffset.x, 0.25f, 1e-3);
    EXPECT_NEAR(calibration.anchorOffset.y, 0.25f, 1e-3);
    // At scale 2 the 90-point figure is 180 pixels high; the centre of its top row is 179.5 / 2 =
    // 89.75.
    EXPECT_NEAR(calibration.topOffsetY, 89.75f, 1e-3);
    EXPECT_EQ(armature->getPosition(), Vec2(50, 20)) << "put back after drawing";
}

TEST_F(GroundAlignment, AFigureTooWideToRenderIsMeasuredByItsBones)
{
    requireGL();
    struct Case {
        const char* what;
        float halfGap;
        float anchorX;
        float topY;
    };
    // Two 1000-point blocks: 2041 points wide needs a 2049-pixel texture, 2040 fits in 2048.
    const Case cases[] = {
        {"2041 wide: bones", 20.5f, 0, 50},
        {"2040 wide: pixels", 20, 20.5f, 49.5f},
    };
    for (const Case& c : cases) {
        const std::string name = uniqueName("w");
        cocostudio::Armature* armature =
            standing(blockRig(name, {{1000, 50, -(500 + c.halfGap), 0}, {1000, 50, 500 + c.halfGap, 0}}));
        ASSERT_NE(armature, nullptr);
        ArmatureGroundCalibration calibration;
        ASSERT_TRUE(ArmatureGroundAligner::calibrate(armature, &calibration)) << c.what;
        EXPECT_NEAR(calibration.anchorOffset.x, c.anchorX, 1e-3) << c.what;
        EXPECT_NEAR(calibration.topOffsetY, c.topY, 1e-3) << c.what;
        armature->removeFromParent();
    }
}

TEST_F(GroundAlignment, AlignPutsTheGroundAnchorOnThePointAtAnyScale)
{
    cocostudio::Armature* armature = standing(blockRig(uniqueName("g"), {{40, 60, 10, 0}, {30, 30, 10, 60}}));
    ASSERT_NE(armature, nullptr);
    ArmatureGroundMetrics m;
    ASSERT_TRUE(ArmatureGroundAligner::measure(armature, &m));
    // Taken at scale 1 with the armature at the origin, so the metrics equal the unscaled offsets
    // and one calibration serves all the scales below.
    ArmatureGroundCalibration calibration{Vec2(m.groundX, m.groundY), m.topY, true};
    struct Case {
        float sx, sy;
        Vec2 ground;
    };
    // The anchor is 10 points right of the armature's origin. Mirrored at -2 it lies 20 points to
    // the left, so the armature has to stand at x = 120 to bring it to 100.
    const Case cases[] = {{1, 1, {0, 0}}, {2, 2, {100, 40}}, {-2, 2, {100, 40}}, {0.5f, 3, {-30, 7}}};
    for (const Case& c : cases) {
        armature->setScaleX(c.sx);
        armature->setScaleY(c.sy);
        ASSERT_TRUE(ArmatureGroundAligner::align(armature, &calibration, c.ground));
        ArmatureGroundMetrics after;
        ASSERT_TRUE(ArmatureGroundAligner::measure(armature, &after));
        EXPECT_NEAR(after.groundX, c.ground.x, 1e-3) << c.sx;
        EXPECT_NEAR(after.groundY, c.ground.y, 1e-3) << c.sx;
    }
    EXPECT_NEAR(armature->getPositionX(), -30 - 10 * 0.5f, 1e-4);
}

TEST_F(GroundAlignment, AlignCalibratesAnInvalidCalibrationInPlace)
{
    cocostudio::Armature* armature = standing(blockRig(uniqueName("g"), {{40, 60, 10, 0}}));
    ASSERT_NE(armature, nullptr);
    ArmatureGroundCalibration calibration;
    ASSERT_TRUE(ArmatureGroundAligner::align(armature, &calibration, Vec2(200, 100)));
    EXPECT_TRUE(calibration.valid);
    // Compares with the offset that align itself wrote, so the check holds whichever method
    // measured it.
    EXPECT_NEAR(armature->getPositionX(), 200 - calibration.anchorOffset.x, 1e-4);
    EXPECT_NEAR(armature->getPositionY(), 100 - calibration.anchorOffset.y, 1e-4);
}

TEST_F(GroundAlignment, ArmaturesThatCannotBeMeasuredLeaveTheCalibrationAlone)
{
    cocostudio::Armature* armature = standing(figure(uniqueName("g")));
    ASSERT_NE(armature, nullptr);
    // Recognisable values in an invalid calibration: align has to calibrate first, fails on the
    // almost zero width, and must leave them unchanged.
    ArmatureGroundCalibration calibration{Vec2(3, 4), 5, false};
    armature->setScaleX(0.00005f);
    EXPECT_FALSE(ArmatureGroundAligner::calibrate(armature, &calibration));
    EXPECT_FALSE(ArmatureGroundAligner::align(armature, &calibration, Vec2(1, 1)));
    EXPECT_EQ(calibration.anchorOffset, Vec2(3, 4));
    EXPECT_FALSE(calibration.valid);
    EXPECT_FALSE(ArmatureGroundAligner::calibrate(nullptr, &calibration));
    EXPECT_FALSE(ArmatureGroundAligner::calibrate(armature, nullptr));
}

} // namespace
} // namespace animtest
