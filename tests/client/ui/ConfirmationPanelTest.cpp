// The shared 548 x 326 confirmation on its own: what a missing caption picture leaves, and the
// optional cross and growth.
#include "UiFixture.h"

#include <set>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "renderer/CCTexture2D.h"
#include "ui/ConfirmationPanel.h"
#include "ui/UILayout.h"

namespace {

using qarn::ui::ConfirmationPanel;

// Every picture is one 40 x 20 texture, except the paths the case leaves out.
class SharedConfirmation : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        const std::vector<unsigned char> pixels(40 * 20 * 4, 200);
        texture = new cocos2d::Texture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                          cocos2d::Texture2D::PixelFormat::RGBA8888, 40, 20, cocos2d::Size(40, 20)));
        host = cocos2d::Node::create();
        scene->addChild(host);
    }
    void TearDown() override
    {
        // The panel's callbacks point at this fixture, so the nodes that hold them leave the scene
        // before the fixture goes.
        host->removeFromParent();
        texture->release();
        UiTest::TearDown();
    }
    cocos2d::ui::Layout* open(const ConfirmationPanel& panel, std::function<void()> onConfirm = {})
    {
        const auto load = [this](const std::string& path) -> cocos2d::Texture2D* {
            // Lent, not handed over: the fixture keeps its own reference until TearDown.
            return missing.count(path) ? nullptr : texture;
        };
        const auto button = [this](const std::string& path, float width, const cocos2d::Vec2& at,
                                   std::function<void()> action, cocos2d::Node* parent) -> cocos2d::MenuItemSprite* {
            if (missing.count(path))
                return nullptr;
            // Two separate sprites, because the item adopts both faces as children and a node can
            // have only one parent.
            auto* item = cocos2d::MenuItemSprite::create(cocos2d::Sprite::createWithTexture(texture),
                                                         cocos2d::Sprite::createWithTexture(texture));
            // 40 is the texture's width, so a requested width of 100 gives a scale of 2.5.
            item->setScale(width / 40);
            item->setPosition(at);
            item->setCallback([action](cocos2d::Ref*) { action(); });
            auto* menu = cocos2d::Menu::createWithItem(item);
            // A new Menu sits at the middle of the window. At zero, `at` is read in the parent's
            // own coordinates.
            menu->setPosition(cocos2d::Vec2::ZERO);
            parent->addChild(menu, 8);
            return item;
        };
        return qarn::ui::addConfirmationPanel(host, panel, load, button, std::move(onConfirm),
                                              [this] { closes++; });
    }
    // Gives every part a name, which the search overload below depends on to find it.
    static ConfirmationPanel named()
    {
        ConfirmationPanel panel;
        panel.shadeName = "shade";
        panel.contentName = "content";
        panel.messageName = "message";
        panel.cancelName = "cancel";
        panel.acceptName = "accept";
        panel.closeName = "cross";
        panel.message = "Chắc chưa?";
        return panel;
    }
    // Depth-first search that includes the root and returns the first match. A null root gives
    // nullptr, so a panel that failed to open ends in a failed assertion and not in a crash.
    static cocos2d::Node* named(cocos2d::Node* root, const std::string& name)
    {
        if (root == nullptr)
            return nullptr;
        if (root->getName() == name)
            return root;
        for (cocos2d::Node* child : root->getChildren())
            if (cocos2d::Node* found = named(child, name))
                return found;
        return nullptr;
    }

    cocos2d::Texture2D* texture = nullptr;
    cocos2d::Node* host = nullptr;
    std::set<std::string> missing;
    int closes = 0;
};

TEST_F(SharedConfirmation, AMissingCaptionPictureLeavesItsTextOrNothing)
{
    struct Case {
        const char* what;
        std::string cancelText, confirmText;
        // What each face of Cancel and of Confirm shows: the label's text, "" for nothing.
        std::string cancelShows, confirmShows;
    };
    const Case cases[] = {
        {"texts given", "Hủy", "Xác nhận", "Hủy", "Xác nhận"},
        {"no texts", "", "", "", ""},
    };
    // Only the caption pictures are withheld. The button faces still load, so both buttons exist
    // and can be inspected.
    missing = {"/assets/imgs/img9971.bin", "/assets/imgs/img90019.bin"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfirmationPanel panel = named();
        panel.cancelText = c.cancelText;
        panel.confirmText = c.confirmText;
        cocos2d::ui::Layout* shade = open(panel);
        for (const auto& [name, shows] : {std::pair<const char*, std::string>{"cancel", c.cancelShows},
                                          std::pair<const char*, std::string>{"accept", c.confirmShows}}) {
            auto* button = dynamic_cast<cocos2d::MenuItemSprite*>(named(shade, name));
            ASSERT_NE(button, nullptr) << name;
            // The faces are different sprites, so a caption put on the normal one alone would
            // vanish while the button is pressed.
            for (cocos2d::Node* face : {button->getNormalImage(), button->getSelectedImage()}) {
                // With no text to fall back on the face stays bare; an empty label would count as
                // a child and fail.
                if (shows.empty()) {
                    EXPECT_EQ(face->getChildrenCount(), 0u) << name;
                    continue;
                }
                ASSERT_EQ(face->getChildrenCount(), 1u) << name;
                auto* label = dynamic_cast<cocos2d::Label*>(face->getChildren().at(0));
                ASSERT_NE(label, nullptr) << name;
                EXPECT_EQ(label->getString(), shows) << name;
                // The middle of the 40 x 20 face, in the face's own units.
                EXPECT_EQ(label->getPosition(), cocos2d::Vec2(20, 10)) << name;
            }
        }
        // Taken away so that the next case does not open on top of this panel.
        shade->removeFromParent();
    }
}

TEST_F(SharedConfirmation, TheCrossAndTheGrowthAreTheCallersChoice)
{
    struct Case {
        bool cross, grows;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message() << "cross " << c.cross << ", grows " << c.grows);
        ConfirmationPanel panel = named();
        panel.closeCross = c.cross;
        panel.grows = c.grows;
        panel.scale = 0.8f;
        cocos2d::ui::Layout* shade = open(panel);
        cocos2d::Node* content = named(shade, "content");
        ASSERT_NE(content, nullptr);
        // Growth starts at 0.92 of the final scale, 0.92 * 0.8 = 0.736. Without it the panel
        // stands at 0.8 from the first frame.
        EXPECT_FLOAT_EQ(content->getScale(), c.grows ? 0.92f * 0.8f : 0.8f);
        // Long enough for the growth to finish, and both cases must then rest at the caller's
        // scale, not at 1.
        harness.advance(0.3f);
        EXPECT_FLOAT_EQ(content->getScale(), 0.8f);
        auto* cross = dynamic_cast<cocos2d::MenuItem*>(named(shade, "cross"));
        EXPECT_EQ(cross != nullptr, c.cross);
        if (cross) {
            // Runs the item's callback without a touch, and that must reach the close callback
            // exactly once.
            cross->activate();
            EXPECT_EQ(closes, 1);
        }
        // The counter belongs to the fixture, so it is reset to keep the expected count at one for
        // any further case.
        closes = 0;
        shade->removeFromParent();
    }
}

} // namespace
