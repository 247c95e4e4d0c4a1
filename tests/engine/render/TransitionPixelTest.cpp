// A faded scene change draws its colour: over the outgoing scene in the first half, over the
// incoming one in the second.
#include "PixelTestSupport.h"

#include "2d/CCLayer.h"
#include "2d/CCScene.h"
#include "2d/CCTransition.h"
#include "base/CCAutoreleasePool.h"
#include "testing/EngineHarness.h"

using namespace cocos2d;
using rendertest::Canvas;

namespace {

Scene* solidScene(const Color4B& color)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(color));
    return scene;
}

class TransitionPixels : public rendertest::GLTest { };

} // namespace

TEST_F(TransitionPixels, FadeColourCoversTheOutgoingThenTheIncomingScene)
{
    cocos2d::testing::EngineHarness h;
    h.runScene(solidScene(Color4B(255, 0, 0, 255)));
    h.step();
    const float duration = 1.0f;
    h.runScene(TransitionFade::create(duration, solidScene(Color4B(0, 255, 0, 255)), Color3B(0, 0, 255)));
    h.step(); // the transition enters; its fade starts from here
    const double start = h.now();

    struct Probe {
        float at; // share of the fade
        bool incoming;
    };
    for (const Probe probe : {Probe{0.25f, false}, Probe{0.75f, true}}) {
        SCOPED_TRACE(probe.at);
        h.advance(static_cast<float>(start + probe.at * duration - h.now()));
        Scene* running = h.director()->getRunningScene();
        ASSERT_NE(dynamic_cast<TransitionFade*>(running), nullptr);
        Canvas c(16, 16);
        ASSERT_TRUE(c.draw(running));
        const rendertest::Pixel p = c.at(8, 8);
        // Halfway through each half: the scene beneath shows through half of the blue.
        EXPECT_NEAR(p.b, 128, 12);
        EXPECT_NEAR(probe.incoming ? p.g : p.r, 255 - p.b, 4);
        EXPECT_LE(probe.incoming ? p.r : p.g, 2);
    }
    h.advance(0.5f);
    EXPECT_EQ(dynamic_cast<TransitionScene*>(h.director()->getRunningScene()), nullptr);
}
