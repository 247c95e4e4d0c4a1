/*
 * Draws a posed rig into an offscreen texture and compares single pixels with the colours of its
 * parts. It registers a generated rig, steps it by hand to the end of a movement, renders it
 * through a holder node and reads the picture back. The sample points cover the body, the head,
 * the arm over and beyond the body, and the empty background, so both placement and draw order are
 * tested.
 */
#include <gtest/gtest.h>

#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"
#include "rig/RigWriter.h"
#include "testing/OffscreenGL.h"

using namespace cocos2d;
using namespace cocostudio;
namespace rig = qarn::tools::rig;

TEST(ArmaturePixels, APosedRigDrawsEachPartWhereItsBonePutsIt)
{
    std::string glError;
    // The GL context must exist before the texture and the render target are created.
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError)) << "no GL context: " << glError;
    AutoreleasePool pool;
    rig::RigFiles files;
    ASSERT_TRUE(rig::buildRig(rig::sampleRig("pixel"), files, nullptr));
    auto* image = new (std::nothrow) Image();
    ASSERT_TRUE(image->initWithImageData(files.atlasPng.data(), static_cast<ssize_t>(files.atlasPng.size())));
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image, "memory-rig://pets/pixel/atlas");
    image->release();
    ASSERT_NE(texture, nullptr);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFileContent(files.plist, texture);
    DataInfo info;
    info.filename = "memory-rig://pets/pixel";
    DataReaderHelper::addDataFromCache(files.xml, &info);

    Armature* armature = Armature::create("pixel");
    ASSERT_NE(armature, nullptr);
    Node* holder = Node::create();
    holder->addChild(armature);
    // Shifts the figure into the picture: the body covers x 20 to 60, and the shoulder at (15, 50)
    // lands on (55, 60).
    armature->setPosition(40, 10);
    // End of the attack: the arm points left from its shoulder at (15, 50), over the body.
    armature->getAnimation()->play("attack", 0, 0);
    for (int i = 0; i < 12; ++i)
        armature->update(1.0f / 60.0f);

    RenderTexture* target = RenderTexture::create(80, 110, Texture2D::PixelFormat::RGBA8888);
    ASSERT_NE(target, nullptr);
    target->beginWithClear(0, 0, 0, 0);
    holder->visit(Director::getInstance()->getRenderer(), Mat4::IDENTITY, 0);
    target->end();
    // Visiting just queues draw commands. They must be executed here, before the picture is read
    // back.
    Director::getInstance()->getRenderer()->render();
    // Without flipping, row 0 is the bottom row, so the y of a pixel matches the y of the nodes.
    // The caller owns the returned image and releases it at the end.
    Image* picture = target->newImage(false);
    ASSERT_NE(picture, nullptr);
    ASSERT_GE(picture->getDataLen(), static_cast<ssize_t>(80 * 110 * 4));
    auto pixel = [&](int x, int y) {
        // Four bytes per pixel and 80 pixels per row: (30, 60) starts at byte (60 * 80 + 30) * 4 =
        // 19320.
        const unsigned char* p = picture->getData() + (static_cast<size_t>(y) * 80 + x) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    struct Row {
        int x, y;
        Color4B expected;
        const char* what;
    };
    // The arm spans x 15 to 55, so x 30 tests it over the body and x 18 to the left of it. The
    // head covers y 70 to 100, with 85 in its middle.
    const Row rows[] = {
        {40, 30, Color4B(200, 40, 40, 255), "body"},
        {40, 85, Color4B(40, 200, 40, 255), "head on the body"},
        {30, 60, Color4B(40, 40, 200, 255), "arm drawn over the body"},
        {18, 60, Color4B(40, 40, 200, 255), "arm beyond the body"},
        {5, 5, Color4B(0, 0, 0, 0), "background"},
        {70, 60, Color4B(0, 0, 0, 0), "right of the figure"},
    };
    for (const Row& row : rows) {
        const Color4B got = pixel(row.x, row.y);
        EXPECT_EQ(got.r, row.expected.r) << row.what;
        EXPECT_EQ(got.g, row.expected.g) << row.what;
        EXPECT_EQ(got.b, row.expected.b) << row.what;
        EXPECT_EQ(got.a, row.expected.a) << row.what;
    }
    picture->release();
    ArmatureDataManager::destroyInstance();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
}
