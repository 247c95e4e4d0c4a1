// Labels at fractional sizes measure like their size, and every change of what a label shows or
// where it is reaches the pixels although its quads and commands are kept between frames.
#include "PixelTestSupport.h"

#include <functional>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "RenderTestSupport.h"
#include "base/CCAutoreleasePool.h"

using namespace cocos2d;
using rendertest::Canvas;

namespace {

class LabelRedraw : public rendertest::GLTest {
protected:
    void SetUp() override
    {
        rendertest::GLTest::SetUp();
        FontFreeType::shutdownFreeType();
    }
    rendertest::ResourceRoot root;
    const std::string font = "fonts/ArialRoundedMTBold.TTF";
};

// Red, green and blue weighted by where they are: a signature of what was drawn and where.
long signature(const Canvas& c, int w, int h)
{
    long sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto p = c.at(x, y);
            sum += (p.r * 3 + p.g * 5 + p.b * 7) * (x + 1 + (y + 1) * 97L);
        }
    return sum;
}

} // namespace

TEST_F(LabelRedraw, WidthsFollowFractionalSizes)
{
    const std::string text = "Thông báo bảo trì máy chủ";
    float previous = 0;
    for (float size : {19.0f, 19.55f, 20.0f, 20.5f, 21.0f, 73.0f, 73.6f}) {
        SCOPED_TRACE(size);
        Label* label = Label::createWithTTF(text, font, size);
        ASSERT_NE(label, nullptr);
        const float width = label->getContentSize().width;
        EXPECT_GT(width, previous); // strictly: a half size is not a rounded whole one
        previous = size == 21.0f ? 0 : width;
        Label* reference = Label::createWithTTF(text, font, 20.0f);
        // Linear in the size within a pixel or two of rounding.
        EXPECT_NEAR(width, reference->getContentSize().width * size / 20.0f, 2.0f);
    }
}

TEST_F(LabelRedraw, EveryChangeOfWhatItShowsReachesThePixels)
{
    struct Change {
        const char* name;
        std::function<void(Label*, Node*)> apply;
        std::function<void(Label*)> setUp = [](Label*) {};
    };
    const auto outlined = [](Label* l) { l->enableOutline(Color4B(0, 0, 255, 255), 2); };
    const Change changes[] = {
        {"moved", [](Label* l, Node*) { l->setPosition(3, 2); }},
        {"parent moved", [](Label*, Node* parent) { parent->setPosition(-2, 1); }},
        {"outlined, own opacity", [](Label* l, Node*) { l->setOpacity(90); }, outlined},
        {"text", [](Label* l, Node*) { l->setString("Hy"); }},
        {"text colour", [](Label* l, Node*) { l->setTextColor(Color4B(40, 200, 90, 255)); }},
        {"node colour", [](Label* l, Node*) { l->setColor(Color3B(255, 0, 0)); }},
        {"own opacity", [](Label* l, Node*) { l->setOpacity(90); }},
        {"parent opacity", [](Label*, Node* parent) { parent->setOpacity(90); }},
        {"parent colour", [](Label*, Node* parent) { parent->setColor(Color3B(0, 0, 255)); }},
        {"shadow", [](Label* l, Node*) { l->enableShadow(Color4B(255, 0, 255, 255), Size(3, -3)); }},
        {"outline", [](Label* l, Node*) { l->enableOutline(Color4B(0, 0, 255, 255), 2); }},
        {"layout",
         [](Label* l, Node*) {
             l->setDimensions(60, 40);
             l->setAlignment(TextHAlignment::RIGHT);
         }},
        {"letter", [](Label* l, Node*) { l->getLetter(0)->setColor(Color3B(0, 255, 255)); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Node* parent = Node::create();
        parent->setCascadeOpacityEnabled(true);
        parent->setCascadeColorEnabled(true);
        Label* label = Label::createWithTTF("Hi", font, 30);
        ASSERT_NE(label, nullptr);
        label->setAnchorPoint(Vec2::ZERO);
        change.setUp(label);
        parent->addChild(label);
        Canvas c(64, 40);
        ASSERT_TRUE(c.draw(parent));
        const long before = signature(c, 64, 40);
        ASSERT_TRUE(c.draw(parent)); // nothing changed: the same pixels
        EXPECT_EQ(signature(c, 64, 40), before);
        change.apply(label, parent);
        ASSERT_TRUE(c.draw(parent));
        EXPECT_NE(signature(c, 64, 40), before);
    }
}

TEST_F(LabelRedraw, ALabelAfterAFreeTypeShutdownGetsALiveFont)
{
    Label* held = Label::createWithTTF("ab", font, 18);
    ASSERT_NE(held, nullptr);
    held->retain(); // still alive when FreeType shuts down, as labels of a scene being torn down are
    FontAtlasCache::purgeCachedData();
    FontFreeType::shutdownFreeType();
    Label* fresh = Label::createWithTTF("abcdefgh", font, 18);
    ASSERT_NE(fresh, nullptr);
    // Letters the old atlas never rendered have widths too (a dead face would give them none).
    EXPECT_GT(fresh->getContentSize().width, 3 * held->getContentSize().width);
    held->release();
}
