// The robbery's widgets drawn from the development content: fitting, image buttons, chance badges
// and pet cards.
#include <string>
#include <thread>

#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "ChallengeFixture.h"
#include "core/TextureRegistry.h"
#include "features/challenges/RobberyVisual.h"
#include "ui/CollectionSlotVisual.h"

namespace challengetest {
namespace {

namespace robberyVisual = qarn::ui::robbery_visual;
using qarn::ui::TreasureRobberyChance;
using qarn::ui::TreasureRobberyPetData;

// Helpers in robbery_visual take a loader function for their sprites. This fixture supplies one
// that reads the development content and notes what was asked for, so a test can check the
// requests as well as the nodes.
class RobberyVisualTest : public ChallengeTest {
protected:
    void TearDown() override
    {
        // Cached textures are released before the base fixture is taken down.
        textures.clear();
        ChallengeTest::TearDown();
    }

    robberyVisual::SpriteLoader loader()
    {
        return [this](const std::string& path) -> cocos2d::Sprite* {
            // The count goes up before the lookup, so a path that fails to load is counted as
            // well. The returned function captures this and must not be used after the fixture is
            // gone.
            ++loads[path];
            std::string error;
            cocos2d::Texture2D* texture = textures.loadOrGet(path, "main", &error);
            return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
        };
    }

    qarn::memory::TextureRegistry textures;
    std::map<std::string, int> loads;
};

struct FitCase {
    float contentWidth, contentHeight, width, height;
    bool keepAspect;
    float scaleX, scaleY;
};

TEST_F(RobberyVisualTest, FitStretchesOrKeepsTheAspectAndLeavesEmptyNodesAlone)
{
    // For 100x50 content in a 200x200 box the ratios are 2 and 4: stretching uses both, keeping
    // the aspect uses the smaller for both axes. In a 50x10 box they are 0.5 and 0.2, so 0.2 wins.
    // Content with a zero side has no ratio, and its scale stays at 1.
    const FitCase cases[] = {
        {100, 50, 200, 200, false, 2, 4},
        {100, 50, 200, 200, true, 2, 2},
        {100, 50, 50, 10, true, 0.2f, 0.2f},
        {0, 50, 200, 200, true, 1, 1},
        {100, 0, 200, 200, false, 1, 1},
    };
    for (const FitCase& c : cases) {
        auto* node = cocos2d::Node::create();
        node->setContentSize(cocos2d::Size(c.contentWidth, c.contentHeight));
        robberyVisual::fit(node, c.width, c.height, c.keepAspect);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.scaleX) << c.contentWidth << "x" << c.contentHeight;
        EXPECT_FLOAT_EQ(node->getScaleY(), c.scaleY) << c.contentWidth << "x" << c.contentHeight;
    }
    // A null node must be tolerated; getting past this call is the whole check.
    robberyVisual::fit(nullptr, 10, 10, true);
}

TEST_F(RobberyVisualTest, AButtonIsMadeOnlyFromItsNormalImageAndCallsItsCallback)
{
    auto* parent = keep(cocos2d::Node::create());
    int calls = 0;
    cocos2d::MenuItemSprite* item = robberyVisual::button(parent, "rob", "/assets/imgs/img5709.bin",
                                                   "/assets/imgs/img9908.bin", 118, cocos2d::Vec2(501, 40),
                                                   loader(), [&] { ++calls; });
    ASSERT_NE(item, nullptr);
    // The normal image is requested twice, once for each state of the button: pressed and
    // unpressed share one picture, and the pressed one differs by the tint checked below.
    EXPECT_EQ(loads["/assets/imgs/img5709.bin"], 2);
    EXPECT_EQ(item->getName(), "rob");
    // The requested width of 118 is reached by scaling the item, so its content size keeps the
    // picture's own measure and the product of the two is compared.
    EXPECT_NEAR(item->getContentSize().width * item->getScale(), 118, 0.01);
    EXPECT_EQ(item->getPosition(), cocos2d::Vec2(501, 40));
    EXPECT_EQ(item->getSelectedImage()->getColor(), cocos2d::Color3B(210, 235, 255));
    auto* menu = dynamic_cast<cocos2d::Menu*>(item->getParent());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), parent);
    EXPECT_EQ(menu->getLocalZOrder(), 20);
    cocos2d::Node* text = item->getChildByName("button-text");
    ASSERT_NE(text, nullptr);
    const cocos2d::Size size = item->getContentSize();
    // The caption is an image scaled to fit within 78 % of the button's width and 48 % of its
    // height, measured in the button's unscaled space. The extra 0.01 absorbs float rounding.
    EXPECT_LE(text->getContentSize().width * text->getScale(), size.width * 0.78f + 0.01f);
    EXPECT_LE(text->getContentSize().height * text->getScale(), size.height * 0.48f + 0.01f);
    EXPECT_EQ(text->getPosition(), cocos2d::Vec2(size.width / 2, size.height / 2));
    item->activate();
    EXPECT_EQ(calls, 1);

    // A missing caption image does not prevent the button: it is made without the button-text
    // child.
    cocos2d::MenuItemSprite* bare = robberyVisual::button(parent, "bare", "/assets/imgs/img5709.bin", "/assets/imgs/missing.bin",
                                                   118, cocos2d::Vec2::ZERO, loader(), nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getChildByName("button-text"), nullptr);
    bare->activate(); // no callback: nothing happens

    // With no normal image there is no button, and the unchanged child count shows that no empty
    // menu was left on the parent.
    const size_t children = parent->getChildrenCount();
    EXPECT_EQ(robberyVisual::button(parent, "gone", "/assets/imgs/missing.bin", "/assets/imgs/img9908.bin", 118,
                             cocos2d::Vec2::ZERO, loader(), [&] { ++calls; }),
              nullptr);
    EXPECT_EQ(parent->getChildrenCount(), children);
}

TEST_F(RobberyVisualTest, EachChanceHasItsBadgeExceptNone)
{
    // The value 7 lies outside the named chances and must fall through to no badge, as None does.
    const std::pair<TreasureRobberyChance, const char*> cases[] = {
        {TreasureRobberyChance::None, nullptr},
        {TreasureRobberyChance::Normal, "/assets/imgs/img5712.bin"},
        {TreasureRobberyChance::High, "/assets/imgs/img5713.bin"},
        {TreasureRobberyChance::VeryHigh, "/assets/imgs/img5714.bin"},
        {static_cast<TreasureRobberyChance>(7), nullptr},
    };
    for (const auto& [chance, path] : cases) {
        const char* asset = robberyVisual::chanceAsset(chance);
        EXPECT_EQ(asset ? std::string(asset) : std::string("<none>"), path ? std::string(path) : std::string("<none>"));
        if (asset) {
            std::string error;
            EXPECT_NE(textures.loadOrGet(asset, "main", &error), nullptr) << asset << ": " << error;
        }
    }
}

TEST_F(RobberyVisualTest, APetCardCarriesThePetIntoItsSlotAndAnEmptyCardOnlyKeepsThePlace)
{
    // The numeric fields all hold different values, so two of them swapped on the way to the slot
    // would be noticed. Names change on the way: starLevel arrives as star, ascensionLevel as
    // ascension and classId as element.
    TreasureRobberyPetData pet;
    pet.templateId = 11401;
    pet.iconPath = "/assets/icons/11401.bin";
    pet.rankId = 5;
    pet.level = 12;
    pet.ascensionLevel = 3;
    pet.starLevel = 2;
    pet.titleLevel = 1;
    pet.classId = 4;
    cocos2d::Node* card = keep(robberyVisual::petCard(&pet, loader()));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getName(), "robbery-pet-card");
    EXPECT_EQ(card->getContentSize(), cocos2d::Size(72, 72));
    qarn::ui::CollectionSlotVisual* slot = nullptr;
    // Keeps the first child that is a slot and passes over the others, so the test does not depend
    // on which further children the card has or where the slot stands among them.
    for (cocos2d::Node* child : card->getChildren())
        slot = slot ? slot : dynamic_cast<qarn::ui::CollectionSlotVisual*>(child);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->getLocalZOrder(), 1);
    const qarn::ui::CollectionSlotData& data = slot->data();
    EXPECT_TRUE(data.isPet);
    EXPECT_EQ(data.templateId, 11401);
    EXPECT_EQ(data.iconPath, "/assets/icons/11401.bin");
    EXPECT_EQ(data.rankId, 5);
    EXPECT_EQ(data.level, 12);
    EXPECT_EQ(data.star, 2);
    EXPECT_EQ(data.ascension, 3);
    EXPECT_EQ(data.titleLevel, 1);
    EXPECT_EQ(data.element, 4);
    EXPECT_EQ(data.itemType, 0);
    EXPECT_TRUE(data.quantityText.empty());

    cocos2d::Node* empty = keep(robberyVisual::petCard(nullptr, loader()));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getName(), "robbery-empty-pet-card");
    EXPECT_EQ(empty->getContentSize(), cocos2d::Size(72, 72));
    EXPECT_EQ(empty->getChildrenCount(), 0u);

    // A non-null marker that is never dereferenced: if the call did not run or its result were not
    // stored, the value would stay 1 and the null check would fail.
    cocos2d::Node* offThread = reinterpret_cast<cocos2d::Node*>(1);
    // The same valid pet gives no card when asked for on another thread. The join makes the write
    // to offThread visible before it is read.
    std::thread other([&] { offThread = robberyVisual::petCard(&pet, nullptr); });
    other.join();
    EXPECT_EQ(offThread, nullptr);
}

} // namespace
} // namespace challengetest
