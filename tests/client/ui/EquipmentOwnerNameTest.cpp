/*
 * Checks how the owner of a piece of equipment is named, coloured and placed in a line or a
 * transfer message. A lookup turns a pet id into an `EquipmentOwnerName`, a name with a rank, and
 * the label, line and message helpers style themselves from that pair. Rank 0 stands for an owner
 * without rank colours, which is drawn plain. Most tests measure nodes without drawing them; the
 * last one compares a drawn frame with a reference image.
 */
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "testing/OffscreenGL.h"
#include "ui/EquipmentOwnerName.h"
#include "ui/GameLabel.h"
#include "ui/UIRichText.h"

using namespace cocos2d;
using qarn::network::CharacterPet;
using qarn::ui::EquipmentOwnerName;

namespace {

CharacterPet pet(int64_t id, const std::string& name, const std::string& english, int32_t rank)
{
    CharacterPet p;
    p.id = id;
    p.name = name;
    p.nameEnglish = english;
    p.rankId = rank;
    return p;
}

TEST(EquipmentOwner, TheNameRule)
{
    // Id 12 appears twice to show that the first match wins. Pet 13 has no English name and pet 14
    // has no name at all, which covers each step of the fallback.
    const std::vector<CharacterPet> pets{pet(12, "Rồng", "Dragon", 6), pet(13, "Mèo lửa", "", 3), pet(14, "", "", 5),
                                         pet(12, "Khác", "Other", 2)};
    const struct {
        int64_t id;
        const char* name;
        int32_t rank;
    } cases[] = {{0, "Không", 0},      {-4, "Không", 0},  {57, "Pet #57", 0},
                 {12, "Dragon", 6},    {13, "Mèo lửa", 3}, {14, "Pet #14", 5}};
    for (const auto& c : cases) {
        const EquipmentOwnerName owner = qarn::ui::equipmentOwnerName(pets, c.id, "Không", "Pet #");
        EXPECT_EQ(owner.name, c.name) << c.id;
        EXPECT_EQ(owner.rankId, c.rank) << c.id;
    }
}

class EquipmentOwnerLabels : public uitest::UiTest { };

TEST_F(EquipmentOwnerLabels, RankedOwnersTakeTheirRankColoursAndTheCallersOutline)
{
    Label* label = qarn::ui::createGameLabel("Dragon", 20);
    ASSERT_NE(label, nullptr);
    qarn::ui::applyEquipmentOwnerNameStyle(label, EquipmentOwnerName("Dragon", 4), 4);
    EXPECT_EQ(label->getOverflow(), Label::Overflow::SHRINK);
    EXPECT_EQ(label->getTextColor(), Color4B(255, 111, 207, 255));
    EXPECT_EQ(label->getEffectColor(), Color4B(70, 18, 52, 255));
    EXPECT_EQ(label->getOutlineSize(), 4);
    // Styling the same label again must replace the old outline width, not keep the larger one.
    qarn::ui::applyEquipmentOwnerNameStyle(label, EquipmentOwnerName("Dragon", 4), 2);
    EXPECT_EQ(label->getOutlineSize(), 2);

    // The label still carries the ranked style at this point, so this shows that an owner without
    // a rank clears the outline as well as the colour.
    qarn::ui::applyEquipmentOwnerNameStyle(label, EquipmentOwnerName("Không", 0), 2);
    EXPECT_EQ(label->getTextColor(), Color4B(109, 81, 71, 255));
    EXPECT_LE(label->getOutlineSize(), 0) << "no outline";
    // A null label must be accepted; the check is simply that the call returns.
    qarn::ui::applyEquipmentOwnerNameStyle(nullptr, EquipmentOwnerName("x", 1), 2);
}

TEST_F(EquipmentOwnerLabels, TheOwnerLineKeepsItsPrefixToSixtyPercent)
{
    Node* line = qarn::ui::createEquipmentOwnerLine("Trang bị cho pet đang mặc:", EquipmentOwnerName("Dragon", 7), 22,
                                                   Size(200, 30));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getContentSize(), Size(200, 30));
    EXPECT_EQ(line->getAnchorPoint(), Vec2(0, 0.5f));
    auto* prefix = dynamic_cast<Label*>(line->getChildByName("owner-prefix"));
    auto* name = dynamic_cast<Label*>(line->getChildByName("owner-name"));
    ASSERT_TRUE(prefix && name);
    // The prefix may take 60% of the line: 200 * 0.6 = 120. It is squeezed to that width, the name
    // starts after a gap of 4 at 124, and 200 - 124 = 76 remains for it. A prefix that already
    // fitted would leave the squeeze untested.
    ASSERT_GT(prefix->getContentSize().width, 120) << "the test needs a wide prefix";
    EXPECT_NEAR(prefix->getContentSize().width * prefix->getScaleX(), 120, 1e-3);
    EXPECT_NEAR(name->getPositionX(), 124, 1e-3);
    EXPECT_NEAR(name->getDimensions().width, 76, 1e-3);
    EXPECT_EQ(name->getDimensions().height, 30);
    EXPECT_EQ(name->getTextColor(), Color4B(255, 214, 90, 255));
    EXPECT_EQ(prefix->getTextColor(), Color4B(109, 81, 71, 255));

    Node* narrow = qarn::ui::createEquipmentOwnerLine("Chủ:", EquipmentOwnerName("Không", 0), 22, Size(200, 30));
    auto* shortPrefix = dynamic_cast<Label*>(narrow->getChildByName("owner-prefix"));
    ASSERT_NE(shortPrefix, nullptr);
    // A prefix that fits keeps its natural width, and the name follows it after the same gap
    // instead of starting at 124.
    EXPECT_FLOAT_EQ(shortPrefix->getScaleX(), 1.0f);
    EXPECT_NEAR(narrow->getChildByName("owner-name")->getPositionX(), shortPrefix->getContentSize().width + 4, 1e-3);
}

TEST_F(EquipmentOwnerLabels, TheTransferMessageColoursEachOwner)
{
    using qarn::ui::createEquipmentTransferMessage;
    const EquipmentOwnerName from("Dragon", 6);
    const EquipmentOwnerName to("Pet #9", 0);
    // The cast is unchecked, so this helper suits only messages made entirely of text elements.
    const auto pieces = [](cocos2d::ui::RichText* text) {
        std::vector<std::string> out;
        for (cocos2d::ui::RichElement* e : text->getElements())
            out.push_back(static_cast<cocos2d::ui::RichElementText*>(e)->getText());
        return out;
    };
    cocos2d::ui::RichText* text =
        createEquipmentTransferMessage("Chuyển từ %s sang %s?", from, to, 22, 400);
    ASSERT_NE(text, nullptr);
    // The placeholders take `from` and then `to`, and each owner becomes an element of its own.
    // Index 1 is therefore the ranked owner and index 3 the plain one.
    EXPECT_EQ(pieces(text), (std::vector<std::string>{"Chuyển từ ", "Dragon", " sang ", "Pet #9", "?"}));
    auto* owner = static_cast<cocos2d::ui::RichElementText*>(text->getElements().at(1));
    // Masks out the one flag of interest, so other flags on the element don't matter.
    EXPECT_EQ(owner->getFlags() & cocos2d::ui::RichElementText::OUTLINE_FLAG,
              static_cast<uint32_t>(cocos2d::ui::RichElementText::OUTLINE_FLAG));
    EXPECT_EQ(owner->getFontName(), "fonts/ArialRoundedMTBold.TTF");
    auto* plain = static_cast<cocos2d::ui::RichElementText*>(text->getElements().at(3));
    EXPECT_EQ(plain->getFlags(), 0u) << "an owner without a rank is plain";
    EXPECT_FLOAT_EQ(text->getScale(), 1.0f);
    EXPECT_EQ(text->getAnchorPoint(), Vec2(0.5f, 0.5f));

    EXPECT_EQ(pieces(createEquipmentTransferMessage("Tháo %s", from, to, 22, 400)),
              (std::vector<std::string>{"Tháo ", "Dragon"}));
    // Adjacent placeholders leave no empty elements between or around them. The calls before and
    // after this one cover a message with one placeholder, which takes `from`, and one with none,
    // which stays a single piece.
    EXPECT_EQ(pieces(createEquipmentTransferMessage("%s%s", from, to, 22, 400)),
              (std::vector<std::string>{"Dragon", "Pet #9"}));
    EXPECT_EQ(pieces(createEquipmentTransferMessage("Không có chủ", from, to, 22, 400)),
              std::vector<std::string>{"Không có chủ"});

    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += "Trang bị đang được %s mặc. ";
    cocos2d::ui::RichText* tall = createEquipmentTransferMessage(longText, from, to, 22, 200);
    ASSERT_NE(tall, nullptr);
    // Makes sure the text really overflows; otherwise the scale check below would prove nothing.
    // The message is shrunk as a whole until it is 170 high, so one 850 high would get scale 0.2.
    ASSERT_GT(tall->getContentSize().height, 170);
    EXPECT_NEAR(tall->getContentSize().height * tall->getScale(), 170, 1e-3) << "scaled down to fit";
}

TEST_F(EquipmentOwnerLabels, TransferMessageScreenshot)
{
    std::string error;
    // Only this test draws, so it makes its own context instead of using a fixture for it. The
    // failure macro also returns, so nothing after it runs without one.
    if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
        GTEST_FAIL() << "no GL context: " << error;
    scene->addChild(LayerColor::create(Color4B(235, 217, 176, 255)), -1);
    cocos2d::ui::RichText* text = qarn::ui::createEquipmentTransferMessage(
        "Trang bị đang được %s mặc. Chuyển sang %s?", EquipmentOwnerName("Dragon", 6),
        EquipmentOwnerName("Mèo lửa", 3), 26, 460);
    ASSERT_NE(text, nullptr);
    text->setPosition(Vec2(480, 400));
    scene->addChild(text);
    // The line shows an owner without a rank and the message two ranked ones, so one picture
    // covers both styles.
    Node* line = qarn::ui::createEquipmentOwnerLine("Đang mặc:", EquipmentOwnerName("Pet #57", 0), 24, Size(300, 36));
    line->setPosition(Vec2(330, 230));
    scene->addChild(line);
    harness.step();
    rendertest::expectFrameMatchesReference(scene,
                                            qarn::test::sourceDir() + "/tests/client/ui/equipment-owner-reference.png",
                                            qarn::test::binaryDir() + "/equipment-owner-actual.png");
}

} // namespace
