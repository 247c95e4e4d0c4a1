#include "UiFixture.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/KernalNumber.h"

using namespace cocos2d;
using qarn::ui::CollectionSlotData;
using qarn::ui::CollectionSlotVisual;

namespace {

// Every picture is a 40 x 20 texture; the test sees which paths the slot asked for.
class CollectionSlots : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        const std::vector<unsigned char> pixels(40 * 20 * 4, 200);
        texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                          Texture2D::PixelFormat::RGBA8888, 40, 20, Size(40, 20)));
    }
    void TearDown() override
    {
        texture->release();
        UiTest::TearDown();
    }
    CollectionSlotVisual::SpriteLoader loader()
    {
        return [this](const std::string& path) -> Sprite* {
            requested.push_back(path);
            return missing.count(path) ? nullptr : Sprite::createWithTexture(texture);
        };
    }
    static Sprite* layer(Node* slot, const std::string& name)
    {
        return dynamic_cast<Sprite*>(slot->getChildByName(name));
    }

    Texture2D* texture = nullptr;
    std::vector<std::string> requested;
    std::map<std::string, bool> missing;
};

TEST_F(CollectionSlots, ThePetSlotShowsItsIconFrameLevelStarsAndPlusDigits)
{
    struct Case {
        CollectionSlotData data;
        std::string icon, frame;
        int stars;
        std::string starImage;
        bool level;
    };
    CollectionSlotData base;
    base.isPet = true;
    base.templateId = 51230;
    std::vector<Case> cases;
    CollectionSlotData a = base;
    a.rank = "SS";
    a.rankId = 2;
    a.level = 0;
    a.star = 5;
    cases.push_back({a, "/assets/icons/51230.bin", "/assets/imgs/img2072.bin", 5, "/assets/imgs/img7324.bin", true});
    CollectionSlotData b = base;
    b.iconPath = "/assets/icons/own.bin";
    b.rank = "?";
    b.rankId = 3;
    b.star = 6;
    cases.push_back({b, "/assets/icons/own.bin", "/assets/imgs/img2069.bin", 1, "/assets/imgs/img7371.bin", false});
    CollectionSlotData c = base;
    c.star = 23;
    cases.push_back({c, "/assets/icons/51230.bin", "", 3, "/assets/imgs/img19002.bin", false});
    for (const Case& t : cases) {
        SCOPED_TRACE(t.icon + " " + t.frame);
        requested.clear();
        CollectionSlotVisual* slot =
            qarn::ui::addCollectionSlotVisual(scene, t.data, 47.0f, Vec2(100, 80), loader(), 3);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getName(), "collection-slot");
        EXPECT_FLOAT_EQ(slot->getScale(), 0.5f);
        EXPECT_EQ(slot->getPosition(), Vec2(100, 80));
        EXPECT_EQ(slot->getLocalZOrder(), 3);
        ASSERT_NE(slot->icon(), nullptr);
        EXPECT_EQ(requested.front(), t.icon);
        // Fitted inside the pet's icon square, keeping the 2:1 picture's shape.
        EXPECT_NEAR(slot->icon()->getBoundingBox().size.width, 86.29508f, 0.001f);
        EXPECT_EQ(layer(slot, "slot-rank-frame") != nullptr, !t.frame.empty());
        EXPECT_EQ(std::count(requested.begin(), requested.end(), t.frame), t.frame.empty() ? 0 : 1);
        EXPECT_EQ(std::count(requested.begin(), requested.end(), t.starImage), t.stars);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(layer(slot, "slot-star-" + std::to_string(i)) != nullptr, i < t.stars) << i;
        auto* level = dynamic_cast<Label*>(slot->getChildByName("slot-level"));
        EXPECT_EQ(level != nullptr, t.level);
        if (level) {
            EXPECT_EQ(level->getString(), "1");
        }
    }
}

TEST_F(CollectionSlots, PlusDigitsAndTheAnimatedFrameOfHighRanks)
{
    CollectionSlotData data;
    data.isPet = true;
    data.templateId = 7;
    data.ascension = 3;
    data.rankId = 7;
    CollectionSlotVisual* slot = qarn::ui::addCollectionSlotVisual(scene, data, 94.0f, Vec2::ZERO, loader(), 0);
    ASSERT_NE(slot, nullptr);
    auto* plus = dynamic_cast<qarn::ui::KernalNumber*>(slot->getChildByName("slot-ascension"));
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->text(), "+3");
    int made = 0;
    std::string madePath;
    float madeSize = 0;
    const auto animations = [&](const std::string& path, float size) -> Node* {
        ++made;
        madePath = path;
        madeSize = size;
        return Node::create();
    };
    Node* frame = slot->ensurePetRankEffect(0, animations);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(slot->ensurePetRankEffect(0, animations), frame) << "made once";
    EXPECT_EQ(made, 1);
    EXPECT_EQ(madePath, "/assets/ani/71109.bin");
    EXPECT_FLOAT_EQ(madeSize, 99.0f);
    EXPECT_EQ(frame->getName(), "slot-pet-rank-effect");

    const std::tuple<int, int, std::string> paths[] = {
        {7, 0, "/assets/ani/71109.bin"}, {3, 2, "/assets/ani/5800.bin"}, {6, 0, ""}, {0, 0, ""}};
    for (const auto& [rank, title, path] : paths)
        EXPECT_EQ(qarn::ui::petFrameAnimationPath(rank, title), path);
    data.rankId = 5;
    CollectionSlotVisual* plain = qarn::ui::addCollectionSlotVisual(scene, data, 94.0f, Vec2::ZERO, loader(), 0);
    EXPECT_EQ(plain->ensurePetRankEffect(0, animations), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(qarn::ui::addCollectionSlotVisual(nullptr, data, 94.0f, Vec2::ZERO, loader(), 0), nullptr);
}

TEST_F(CollectionSlots, MissingPicturesAreLeftOut)
{
    CollectionSlotData data;
    data.templateId = 12;
    data.rank = "A";
    data.level = 9;
    missing["/assets/icons/12.bin"] = true;
    missing["/assets/imgs/img2070.bin"] = true;
    CollectionSlotVisual* slot = qarn::ui::addCollectionSlotVisual(scene, data, 94.0f, Vec2::ZERO, loader(), 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->icon(), nullptr);
    EXPECT_EQ(layer(slot, "slot-rank-frame"), nullptr);
    ASSERT_NE(dynamic_cast<Label*>(slot->getChildByName("slot-level")), nullptr);
    EXPECT_EQ(dynamic_cast<Label*>(slot->getChildByName("slot-level"))->getString(), "9");
}

} // namespace
