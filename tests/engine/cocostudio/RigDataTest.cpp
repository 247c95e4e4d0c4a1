/*
 * Checks how a rig written by the rig tool is read into armature, animation and texture records,
 * and the maths that poses it. Rigs reach the ArmatureDataManager singleton as XML text through
 * addXml(), or in one test as a file; records are then looked up by name and tracked under the key
 * they were read with. Tests that use the manager share that singleton, so the RigData fixture
 * destroys it after each one. The FrameSampler and TransformHelp tests build their values by hand
 * and need no manager.
 */
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>

#include "cocostudio/CocoStudio.h"
#include "rig/RigWriter.h"
#include "testing/LogCapture.h"

using namespace cocostudio;
namespace rig = qarn::tools::rig;

namespace {

const char* const kKey = "memory-rig://pets/sample";

float radiansOf(float degrees) { return degrees * cocos2d::detail::kPiF / 180.0f; }

// EXPECT is used because ASSERT cannot leave a function that returns a value. The writer has to
// accept the spec even when it is inconsistent: the refusal rows further down rely on it writing
// rigs that the reader then rejects.
std::string xmlOf(const rig::RigSpec& spec)
{
    rig::RigFiles files;
    std::string error;
    EXPECT_TRUE(rig::buildRig(spec, files, &error)) << error;
    return files.xml;
}

void addXml(const std::string& xml, const std::string& key)
{
    DataInfo info;
    info.filename = key;
    DataReaderHelper::addDataFromCache(xml, &info);
}

class RigData : public ::testing::Test {
protected:
    void TearDown() override { ArmatureDataManager::destroyInstance(); }
    ArmatureDataManager* manager() { return ArmatureDataManager::getInstance(); }
};

} // namespace

TEST_F(RigData, LoadsArmatureAnimationAndTexturesUnderTheFileKey)
{
    addXml(xmlOf(rig::sampleRig()), kKey);

    ArmatureData* armature = manager()->getArmatureData("sample");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->name, "sample");
    EXPECT_FLOAT_EQ(armature->dataVersion, 2.0f);
    ASSERT_EQ(armature->boneDataDic.keys(), (std::vector<std::string>{"body", "head", "arm"}));
    EXPECT_EQ(armature->getBoneData("head")->parentName, "body");
    EXPECT_EQ(armature->getBoneData("arm")->zOrder, 2);
    ASSERT_EQ(armature->getBoneData("arm")->displayDataList.size(), 1u);
    // The display name keeps its .png ending, while textures are looked up without it, as "arm".
    EXPECT_EQ(armature->getBoneData("arm")->getDisplayData(0)->displayName, "arm.png");
    EXPECT_EQ(armature->getBoneData("arm")->getDisplayData(0)->displayType, CS_DISPLAY_SPRITE);

    AnimationData* animation = manager()->getAnimationData("sample");
    ASSERT_NE(animation, nullptr);
    // The order matters for playing by index: stand is 0 and attack is 1.
    EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"stand", "attack"}));
    MovementData* stand = animation->getMovement("stand");
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->duration, 20);
    EXPECT_EQ(stand->durationTween, 20);
    EXPECT_TRUE(stand->loop);
    EXPECT_FALSE(animation->getMovement("attack")->loop);
    EXPECT_EQ(animation->getMovement("missing"), nullptr);

    // Bottom-centre and top-centre pivots, y up.
    TextureData* body = manager()->getTextureData("body");
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->pivotX, 0.5f);
    EXPECT_FLOAT_EQ(body->pivotY, 0.0f);
    EXPECT_FLOAT_EQ(manager()->getTextureData("arm")->pivotY, 1.0f);

    // The manager alone holds the records.
    EXPECT_EQ(armature->getReferenceCount(), 1u);
    EXPECT_EQ(animation->getReferenceCount(), 1u);
    const RelativeData* rel = manager()->getRelativeData(kKey);
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(rel->armatures, (std::vector<std::string>{"sample"}));
    EXPECT_EQ(rel->textures.size(), 3u);
}

// A rig's easing number names a curve; one that names none eases linearly.
TEST_F(RigData, EasingNumbersNameTheirCurveOrEaseLinearly)
{
    const std::string xml = xmlOf(rig::sampleRig());
    // The rows probe both edges of the valid numbers: 30 and -1 name a curve, while 31 and -2, one
    // step outside, fall back to Linear. 10000 is a value of its own, so its neighbour 9999 falls
    // back as well.
    const struct {
        const char* text;
        TweenType easing;
    } rows[] = {
        {"NaN", Linear},
        {"2", Sine_EaseInOut},
        {"5", Quad_EaseOut},
        {"30", Bounce_EaseInOut},
        {"-1", CUSTOM_EASING},
        {"10000", TWEEN_EASING_MAX},
        {"31", Linear},
        {"9999", Linear},
        {"-2", Linear},
        {"-812156815", Linear},
    };
    for (const auto& row : rows) {
        // regex_replace changes each twE attribute in the document, which is how the movement's
        // easing and the frame's easing both take the row's number.
        addXml(std::regex_replace(xml, std::regex("twE=\"[^\"]*\""), std::string("twE=\"") + row.text + "\""), kKey);
        MovementData* stand = manager()->getAnimationData("sample")->getMovement("stand");
        ASSERT_NE(stand, nullptr) << row.text;
        EXPECT_EQ(stand->tweenEasing, row.easing) << row.text;
        EXPECT_EQ(stand->getMovementBoneData("body")->getFrameData(0)->tweenEasing, row.easing) << row.text;
        // Clears the records so that the next row is judged by its own read and cannot find this
        // row's values.
        ArmatureDataManager::destroyInstance();
    }
}

TEST_F(RigData, ChildFramesAreRelativeToTheParentFrameActiveAtTheSameTime)
{
    addXml(xmlOf(rig::sampleRig()), kKey);
    MovementData* stand = manager()->getAnimationData("sample")->getMovement("stand");

    // The closing copy at frame 20 repeats the last key frame, so the time between frame 19 and
    // the end still has a frame to tween towards.
    const MovementBoneData* body = stand->getMovementBoneData("body");
    ASSERT_EQ(body->frameList.size(), 4u); // three key frames and the closing copy
    EXPECT_FLOAT_EQ(body->duration, 20.0f);
    EXPECT_EQ(body->getFrameData(1)->frameID, 10);
    EXPECT_FLOAT_EQ(body->getFrameData(1)->y, 4.0f); // authored y-down, read y-up
    EXPECT_EQ(body->getFrameData(2)->frameID, 19);
    EXPECT_EQ(body->getFrameData(3)->frameID, 20);

    // Head rides 60 above the body in every key frame, although authored at 60 and 64.
    const MovementBoneData* head = stand->getMovementBoneData("head");
    // In the second key frame the body is at 4 and the head was authored at 64, so 64 - 4 leaves
    // the same 60.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(head->getFrameData(i)->x, 0.0f, 1e-4f);
        EXPECT_NEAR(head->getFrameData(i)->y, 60.0f, 1e-4f);
    }
    const MovementBoneData* arm = stand->getMovementBoneData("arm");
    EXPECT_NEAR(arm->getFrameData(1)->x, 15.0f, 1e-4f);
    EXPECT_NEAR(arm->getFrameData(1)->y, 50.0f, 1e-4f);

    const FrameData* swing =
        manager()->getAnimationData("sample")->getMovement("attack")->getMovementBoneData("arm")->getFrameData(1);
    // A clockwise turn of 90 degrees is read as skewX and skewY of equal size and opposite sign,
    // in radians; such a pair means rotation without shear.
    EXPECT_NEAR(swing->skewX, cocos2d::detail::kPiF / 2, 1e-5f);
    EXPECT_NEAR(swing->skewY, -cocos2d::detail::kPiF / 2, 1e-5f);
    EXPECT_EQ(swing->strEvent, "hit");
}

TEST_F(RigData, ChildReExpressionUndoesARotatedParent)
{
    rig::RigSpec spec = rig::sampleRig();
    // Body turned 90 degrees clockwise, head authored where that turn puts it.
    spec.movements[1].bones[0].frames[0].skewX = 90;
    spec.movements[1].bones[0].frames[0].skewY = 90;
    spec.movements[1].bones[1].frames[0].x = 60;
    spec.movements[1].bones[1].frames[0].y = 0;
    spec.movements[1].bones[1].frames[0].skewX = 90;
    spec.movements[1].bones[1].frames[0].skewY = 90;
    addXml(xmlOf(spec), kKey);
    const FrameData* head =
        manager()->getAnimationData("sample")->getMovement("attack")->getMovementBoneData("head")->getFrameData(0);
    // Undoing the clockwise quarter turn takes (60, 0) back to (0, 60), and the head's own 90
    // degrees cancel against the body's. Subtracting the positions alone would leave x at 60.
    EXPECT_NEAR(head->x, 0.0f, 1e-3f);
    EXPECT_NEAR(head->y, 60.0f, 1e-3f);
    EXPECT_NEAR(head->skewX, 0.0f, 1e-5f);
    EXPECT_NEAR(head->skewY, 0.0f, 1e-5f);
}

TEST(FrameSampler, TweensBetweenKeyFramesWithTheFrameEasing)
{
    MovementBoneData* timeline = MovementBoneData::create();
    const float ys[] = {0.0f, 10.0f, 10.0f};
    const int ids[] = {0, 10, 20};
    for (int i = 0; i < 3; ++i) {
        FrameData* f = FrameData::create();
        f->frameID = ids[i];
        f->y = ys[i];
        f->skewX = i == 1 ? cocos2d::detail::kPiF / 2 : 0.0f;
        f->displayIndex = i;
        timeline->addFrameData(f);
    }
    timeline->duration = 20;

    struct Row {
        float time;
        TweenType easing;
        float y;
        int index;
    };
    // Time 2.5 is a quarter of the first segment: Sine_EaseInOut gives (1 - cos 45°) / 2 = 0.1464
    // of the rise of 10. Quad_EaseIn at the half gives 0.5 squared, 0.25. TWEEN_EASING_MAX still
    // shows the start value halfway through. Times before the first or after the last frame are
    // held at the ends, and 25 reports index 1, the start of the last segment, not the closing
    // frame's 2.
    const Row rows[] = {
        {0.0f, Linear, 0.0f, 0},      {2.5f, Linear, 2.5f, 0},
        {5.0f, Linear, 5.0f, 0},      {2.5f, Sine_EaseInOut, 1.4645f, 0},
        {5.0f, Quad_EaseIn, 2.5f, 0}, {5.0f, TWEEN_EASING_MAX, 0.0f, 0},
        {12.0f, Linear, 10.0f, 1},    {25.0f, Linear, 10.0f, 1},
        {-3.0f, Linear, 0.0f, 0},
    };
    for (const Row& row : rows) {
        // Easing belongs to the frame a segment starts from, so the row's easing acts on times
        // before 10. The rows at 12 and 25 lie between or beyond equal values of 10 and do not
        // depend on it.
        timeline->getFrameData(0)->tweenEasing = row.easing;
        FrameData out;
        EXPECT_EQ(FrameSampler::sample(*timeline, row.time, out), row.index) << row.time;
        EXPECT_NEAR(out.y, row.y, 1e-3f) << "t=" << row.time << " easing " << row.easing;
        // The display index is not interpolated: it is taken from the key frame that starts the
        // segment.
        EXPECT_EQ(out.displayIndex, row.index);
    }
    timeline->getFrameData(0)->tweenEasing = Linear;
    // Without tweening, a key frame holds until the next one: at time 9 the value is still 0, not
    // 9.
    timeline->getFrameData(0)->isTween = false;
    FrameData held;
    FrameSampler::sample(*timeline, 9.0f, held);
    EXPECT_FLOAT_EQ(held.y, 0.0f);

    // Progress times the frame count less one: 0.5 · (21 - 1) = 10. Progress beyond 1 is clamped,
    // so 2.0 gives the last frame, 20.
    EXPECT_FLOAT_EQ(FrameSampler::playedTime(0.5f, 21.0f), 10.0f);
    EXPECT_FLOAT_EQ(FrameSampler::playedTime(2.0f, 21.0f), 20.0f);
}

TEST(FrameSampler, RotationTakesTheShortWayUnlessTheFrameAsksForTurns)
{
    FrameData from;
    FrameData to;
    from.skewX = radiansOf(170);
    to.skewX = radiansOf(-170);
    FrameData out;
    // From 170 to -170 is -340 degrees, taken as +20, so the midpoint is 180.
    FrameSampler::interpolate(from, to, 0.5f, out);
    EXPECT_NEAR(std::remainder(out.skewX, 2 * cocos2d::detail::kPiF), cocos2d::detail::kPiF, 1e-4f); // through 180, not through 0
    to.tweenRotate = 1;
    FrameSampler::interpolate(from, to, 0.5f, out);
    // One extra turn makes the whole path 20 + 360 degrees. Half of it is 190, written here as 10
    // + 180 on top of the starting 170.
    EXPECT_NEAR(out.skewX, radiansOf(170) + radiansOf(10) + cocos2d::detail::kPiF, 1e-4f);
}

TEST(TransformHelp, MatrixRoundTripAndParentComposition)
{
    BaseData parent;
    parent.x = 10;
    parent.y = 5;
    parent.skewX = 0.3f;
    parent.skewY = -0.3f;
    parent.scaleX = 2;
    parent.scaleY = 1.5f;
    BaseData child;
    child.x = 3;
    child.y = -7;
    // These skews are not equal and opposite, so the round trip covers shear and not just
    // rotation.
    child.skewX = 1.1f;
    child.skewY = -0.9f;
    child.scaleX = 0.5f;

    BaseData roundTrip;
    TransformHelp::matrixToNode(TransformHelp::nodeToMatrix(child), roundTrip);
    EXPECT_NEAR(roundTrip.skewX, child.skewX, 1e-5f);
    EXPECT_NEAR(roundTrip.skewY, child.skewY, 1e-5f);
    EXPECT_NEAR(roundTrip.scaleX, child.scaleX, 1e-5f);

    // transformFromParent() expresses the node relative to the parent and transformToParent()
    // undoes that. The parent is moved, turned and unevenly scaled, so undoing those parts in the
    // wrong order would show in the result.
    BaseData relative = child;
    TransformHelp::transformFromParent(relative, parent);
    TransformHelp::transformToParent(relative, parent);
    EXPECT_NEAR(relative.x, child.x, 1e-4f);
    EXPECT_NEAR(relative.y, child.y, 1e-4f);
    EXPECT_NEAR(relative.skewX, child.skewX, 1e-4f);
    EXPECT_NEAR(relative.skewY, child.skewY, 1e-4f);
    EXPECT_NEAR(relative.scaleX, child.scaleX, 1e-4f);
    EXPECT_NEAR(relative.scaleY, child.scaleY, 1e-4f);

    // A 90 degree clockwise turn maps +x onto -y (y up).
    BaseData turn;
    turn.skewX = cocos2d::detail::kPiF / 2;
    turn.skewY = -cocos2d::detail::kPiF / 2;
    float px = 1;
    float py = 0;
    TransformHelp::applyToPoint(TransformHelp::nodeToMatrix(turn), px, py);
    EXPECT_NEAR(px, 0.0f, 1e-6f);
    EXPECT_NEAR(py, -1.0f, 1e-6f);
}

TEST_F(RigData, RefusesBrokenDocumentsWithAReasonAndRegistersNothing)
{
    using Edit = std::function<std::string()>;
    // The change is captured by value because the returned function runs later, when its row is
    // reached and edited() has long returned.
    auto edited = [](std::function<void(rig::RigSpec&)> change) {
        return [change]() {
            rig::RigSpec spec = rig::sampleRig();
            change(spec);
            return xmlOf(spec);
        };
    };
    // Works on the written text, for faults that a spec's numeric fields cannot express, and
    // changes only the first occurrence.
    auto replaced = [](std::string from, std::string to) {
        return [from, to]() {
            std::string xml = xmlOf(rig::sampleRig());
            const size_t at = xml.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            return xml.replace(at, from.size(), to);
        };
    };
    struct Row {
        const char* what;
        Edit xml;
        const char* reason;
    };
    const Row rows[] = {
        {"truncated", [] { return xmlOf(rig::sampleRig()).substr(0, 300); }, "malformed XML"},
        {"not xml", [] { return std::string("\x89PNG garbage"); }, "malformed XML"},
        {"other root", [] { return std::string("<plist/>"); }, "root element is not <skeleton>"},
        {"armatures renamed",
         [] {
             std::string xml = xmlOf(rig::sampleRig());
             // Both tags are renamed together so that the XML stays well-formed; with one alone
             // the reader would stop at malformed XML and never look for the section.
             for (const char* tag : {"<armatures>", "</armatures>"}) {
                 const std::string t = tag;
                 xml.replace(xml.find(t), t.size(), t[1] == '/' ? "</skins>" : "<skins>");
             }
             return xml;
         },
         "no <armatures> section"},
        {"no atlas",
         [] {
             std::string xml = xmlOf(rig::sampleRig());
             const size_t from = xml.find("<TextureAtlas");
             const size_t to = xml.find("</TextureAtlas>") + std::string("</TextureAtlas>").size();
             return xml.erase(from, to - from);
         },
         "no <TextureAtlas> section"},
        {"no animations",
         [] {
             std::string xml = xmlOf(rig::sampleRig());
             const size_t from = xml.find("<animations>");
             const size_t to = xml.find("</animations>") + std::string("</animations>").size();
             return xml.erase(from, to - from);
         },
         "no <animations> section"},
        {"movement names a missing bone", edited([](rig::RigSpec& s) { s.movements[1].bones[2].bone = "tail"; }),
         "names bone \"tail\" that the armature lacks"},
        {"frame shows a display the bone lacks",
         edited([](rig::RigSpec& s) { s.movements[0].bones[1].frames[1].displayIndex = 3; }),
         "bone \"head\" shows display 3"},
        {"display the atlas lacks", edited([](rig::RigSpec& s) { s.bones[2].displays[0] = "claw.png"; }),
         "display \"claw.png\" that the texture atlas lacks"},
        {"missing parent", edited([](rig::RigSpec& s) { s.bones[1].parent = "neck"; }), "missing parent \"neck\""},
        {"parent cycle", edited([](rig::RigSpec& s) { s.bones[0].parent = "arm"; }), "its own ancestor"},
        {"bad number", replaced("dr=\"20\"", "dr=\"long\""), "attribute dr is not an integer"},
        {"bad float", replaced("kX=\"90\"", "kX=\"wide\""), "attribute kX is not a number"},
        {"bone without frames", edited([](rig::RigSpec& s) { s.movements[0].bones[2].frames.clear(); }),
         "bone \"arm\" has no frames"},
        {"animation without armature", replaced("<animation name=\"sample\"", "<animation name=\"other\""),
         "has no armature of that name"},
    };
    for (const Row& row : rows) {
        const std::string xml = row.xml();
        // readDocument() is called on its own first to get at the reason. The same text then goes
        // through addXml(), which must log the refusal under its key.
        RigDocument doc;
        std::string error;
        EXPECT_FALSE(DataReaderHelper::readDocument(xml, doc, &error)) << row.what;
        EXPECT_NE(error.find(row.reason), std::string::npos) << row.what << ": " << error;

        cocos2d::testing::LogCapture log;
        addXml(xml, kKey);
        EXPECT_TRUE(log.contains("Armature data refused (memory-rig://pets/sample)")) << row.what;
        // Several of these faults sit in the animation data, so finding no armature or texture
        // either shows that nothing is registered before the whole document has passed.
        EXPECT_EQ(manager()->getArmatureData("sample"), nullptr) << row.what;
        EXPECT_EQ(manager()->getAnimationData("sample"), nullptr) << row.what;
        EXPECT_EQ(manager()->getTextureData("body"), nullptr) << row.what;
    }
}

TEST_F(RigData, RemoveArmatureFileInfoDropsOnlyWhatTheKeyStillOwns)
{
    addXml(xmlOf(rig::sampleRig()), kKey);
    rig::RigSpec other = rig::sampleRig("other");
    // Only "body" is shared with the first rig; the second key now owns that entry.
    other.parts[1].name = "other_head";
    other.parts[2].name = "other_arm";
    other.bones[1].displays = {"other_head.png"};
    other.bones[2].displays = {"other_arm.png"};
    addXml(xmlOf(other), "memory-rig://pets/other");

    ArmatureData* kept = manager()->getArmatureData("sample");
    // Raises the count to 2, the manager's and the test's, so that the removal can be seen to drop
    // just one.
    kept->retain();
    manager()->removeArmatureFileInfo(kKey);
    EXPECT_EQ(manager()->getArmatureData("sample"), nullptr);
    EXPECT_EQ(manager()->getAnimationData("sample"), nullptr);
    EXPECT_EQ(manager()->getTextureData("head"), nullptr);
    EXPECT_NE(manager()->getTextureData("body"), nullptr);
    EXPECT_NE(manager()->getArmatureData("other"), nullptr);
    EXPECT_EQ(manager()->getRelativeData(kKey), nullptr);
    // A holder outside the manager keeps the record alive.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(kept->name, "sample");
    kept->release();

    // Reading the same key twice replaces the records.
    addXml(xmlOf(other), "memory-rig://pets/other");
    // Still 1 after a second read: the new record took the place of the old one under the same
    // name.
    EXPECT_EQ(manager()->getArmatureData("other")->getReferenceCount(), 1u);
}

TEST_F(RigData, ReadsARigFileOnceUntilItsInfoIsRemoved)
{
    const std::string dir = qarn::test::binaryDir() + "/tests";
    std::string error;
    ASSERT_TRUE(rig::writeRig(rig::sampleRig("filerig"), dir, &error)) << error;
    const std::string path = dir + "/filerig.xml";

    manager()->addArmatureFileInfo(path);
    ASSERT_NE(manager()->getArmatureData("filerig"), nullptr);
    EXPECT_EQ(manager()->getRelativeData(path)->armatures, (std::vector<std::string>{"filerig"}));
    // Removes the record but leaves the path marked as read, which is why the next call does not
    // bring it back. It takes removeArmatureFileInfo() to clear the mark.
    manager()->removeArmatureData("filerig");
    manager()->addArmatureFileInfo(path); // already read: skipped
    EXPECT_EQ(manager()->getArmatureData("filerig"), nullptr);
    manager()->removeArmatureFileInfo(path);
    manager()->addArmatureFileInfo(path);
    EXPECT_NE(manager()->getArmatureData("filerig"), nullptr);

    cocos2d::testing::LogCapture log;
    manager()->addArmatureFileInfo(dir + "/absent.xml");
    EXPECT_TRUE(log.contains("the file is missing or empty"));
}
