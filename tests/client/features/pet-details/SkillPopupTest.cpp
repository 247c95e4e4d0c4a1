// The skill popup: its texts, the scene-wide popup, closing by an outside tap, the close button
// and the back key, and its description area.
#include "PetDetailsFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "base/CCEventKeyboard.h"
#include "features/pet-details/PetSkillInfoDialog.h"
#include "ui/UIScrollView.h"

namespace qarn::pet {
namespace {

class SkillPopup : public petdetailstest::PetDetailsTest {
protected:
    static network::CharacterPetSkill skill(const std::string& name, const std::string& detail)
    {
        network::CharacterPetSkill s;
        s.skillId = 1001;
        s.rank = "B";
        s.name = name;
        s.detail = detail;
        return s;
    }

    // Collects label texts depth first, each node before its children, so a test can look for a
    // text without knowing where in the popup it sits. Nodes that are not labels add nothing
    // themselves but are still searched. The node must not be null.
    static std::vector<std::string> texts(cocos2d::Node* node)
    {
        std::vector<std::string> found;
        if (auto* label = dynamic_cast<cocos2d::Label*>(node))
            found.push_back(label->getString());
        for (cocos2d::Node* child : node->getChildren()) {
            const auto inner = texts(child);
            found.insert(found.end(), inner.begin(), inner.end());
        }
        return found;
    }

    // Looks only at the panel's direct children and returns the first scroll view, or null if
    // there is none. Wrapping the description in another node would make the tests that use it
    // stop at their null check.
    static cocos2d::ui::ScrollView* description(PetSkillInfoDialog* popup)
    {
        for (cocos2d::Node* child : popup->panel()->getChildren()) {
            if (auto* scroll = dynamic_cast<cocos2d::ui::ScrollView*>(child))
                return scroll;
        }
        return nullptr;
    }
};

TEST_F(SkillPopup, EmptyNameAndDetailGetTheTableTexts)
{
    PetSkillInfoDialog* popup = PetSkillInfoDialog::create(skill("", ""));
    ASSERT_NE(popup, nullptr);
    scene->addChild(popup);
    const auto shown = texts(popup);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Kỹ năng"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Chưa có mô tả kỹ năng."), shown.end());
    cocos2d::ui::ScrollView* area = description(popup);
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->getInnerContainerSize().height, 108.f) << "one line keeps the area's height";
}

TEST_F(SkillPopup, LongDescriptionScrollsFromTheTop)
{
    // Twelve copies of the sentence make the text taller than the 108 high area; a text that fits
    // would leave nothing to scroll.
    std::string detail;
    for (int i = 0; i < 12; ++i)
        detail += "Gây sát thương lớn lên toàn bộ kẻ địch. ";
    PetSkillInfoDialog* popup = PetSkillInfoDialog::create(skill("Thủy Tiễn", detail));
    ASSERT_NE(popup, nullptr);
    scene->addChild(popup);
    cocos2d::ui::ScrollView* area = description(popup);
    ASSERT_NE(area, nullptr);
    const float inner = area->getInnerContainerSize().height;
    EXPECT_GT(inner, 108.f);
    // Positions in cocos2d-x count upwards from the bottom, so the inner container must hang below
    // the area for its top to show. With an inner height of 300 the position is 108 - 300 = -192,
    // while 0 would show the end of the text.
    EXPECT_FLOAT_EQ(area->getInnerContainerPosition().y, 108.f - inner) << "the top is shown";
}

TEST_F(SkillPopup, PanelScaleFollowsTheSafeArea)
{
    PetSkillInfoDialog* popup = PetSkillInfoDialog::create(skill("a", "b"));
    ASSERT_NE(popup, nullptr);
    const cocos2d::Size safe = cocos2d::Director::getInstance()->getVisibleSize();
    // At 1200 x 660 the width allows 1164 / 1425 = 0.817 and the height 624 / 789 = 0.791. The
    // smaller one times 1.1 gives about 0.870, and the outer min keeps large screens from scaling
    // the panel above 1.
    const float expected = std::min(1.f, 1.1f * std::min((safe.width - 36) / 1425.f, (safe.height - 36) / 789.f));
    EXPECT_FLOAT_EQ(popup->panelScale(), expected);
    EXPECT_NEAR(expected, 0.8699f, 1e-3) << "the 1200 x 660 design size";
}

TEST_F(SkillPopup, ShowReplacesTheScenePopupAtOnce)
{
    EXPECT_FALSE(PetSkillInfoDialog::isOpen(scene));
    PetSkillInfoDialog::close(scene); // nothing to close
    PetSkillInfoDialog* first = PetSkillInfoDialog::show(scene, skill("một", ""), 300);
    ASSERT_NE(first, nullptr);
    // Replacing the popup takes it out of the scene, which may drop its last reference. The extra
    // retain keeps the pointer valid for the two checks below and is balanced by release().
    first->retain();
    // The first popup is passed in place of the scene, so show() has to find the scene from a node
    // inside it. The isOpen(second) check does the same.
    PetSkillInfoDialog* second = PetSkillInfoDialog::show(first, skill("hai", ""), 300);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getParent(), nullptr) << "removed without its closing animation";
    EXPECT_FALSE(first->isClosing());
    first->release();
    EXPECT_EQ(scene->getChildByName(PetSkillInfoDialog::kSceneName), second);
    EXPECT_EQ(second->getLocalZOrder(), 300);
    EXPECT_TRUE(PetSkillInfoDialog::isOpen(second));

    PetSkillInfoDialog::close(scene);
    // Unlike a replacement, close() plays the closing animation: the popup is marked as closing at
    // once and is gone from the scene only after time has passed.
    EXPECT_TRUE(second->isClosing());
    harness.advance(0.3f);
    EXPECT_FALSE(PetSkillInfoDialog::isOpen(scene));
}

TEST_F(SkillPopup, WithoutASceneNothingOpens)
{
    // Ending the director leaves no running scene to fall back on when null is passed, so show()
    // must return null while isOpen() and close() must cope with having no scene.
    harness.endDirector();
    EXPECT_EQ(PetSkillInfoDialog::show(nullptr, skill("a", ""), 1), nullptr);
    EXPECT_FALSE(PetSkillInfoDialog::isOpen(nullptr));
    PetSkillInfoDialog::close(nullptr);
    // Runs a new scene and stores it in the fixture, since the earlier pointer belonged to the
    // director that was ended.
    harness.runScene(scene = cocos2d::Scene::create());
}

TEST_F(SkillPopup, OutsideTapClosesInsideTapDoesNot)
{
    PetSkillInfoDialog* popup = PetSkillInfoDialog::show(scene, skill("a", "b"), 10);
    ASSERT_NE(popup, nullptr);
    harness.advance(0.3f);
    // The point is given in the panel's own coordinates and converted, so it stays inside whatever
    // scale the panel has. Negative values lie inside because the panel's origin is not at its
    // lower left corner.
    const cocos2d::Vec2 inside = popup->panel()->convertToWorldSpace(cocos2d::Vec2(-200, -60));
    harness.tap(inside);
    harness.step();
    EXPECT_FALSE(popup->isClosing());
    // The touch is split into its two halves to show that pressing outside changes nothing and
    // only lifting the finger closes the popup.
    harness.touchBegan(cocos2d::Vec2(20, 20));
    harness.step();
    EXPECT_FALSE(popup->isClosing()) << "closes when the finger lifts";
    harness.touchEnded(cocos2d::Vec2(20, 20));
    EXPECT_TRUE(popup->isClosing());
    harness.advance(0.3f);
    EXPECT_FALSE(PetSkillInfoDialog::isOpen(scene));
}

TEST_F(SkillPopup, CloseButtonAndBackKey)
{
    PetSkillInfoDialog* popup = PetSkillInfoDialog::show(scene, skill("a", "b"), 10);
    ASSERT_NE(popup, nullptr);
    harness.advance(0.3f);
    harness.keyPressed(cocos2d::EventKeyboard::KeyCode::KEY_ENTER);
    harness.keyReleased(cocos2d::EventKeyboard::KeyCode::KEY_ENTER);
    EXPECT_FALSE(popup->isClosing()) << "other keys are ignored";
    // Escape stands in for the back key here.
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(popup->isClosing());
    harness.advance(0.3f);
    EXPECT_FALSE(PetSkillInfoDialog::isOpen(scene));

    popup = PetSkillInfoDialog::show(scene, skill("a", "b"), 10);
    harness.advance(0.3f);
    cocos2d::MenuItem* close = nullptr;
    // The close button is found by structure, as the first item of a menu directly under the
    // panel. If a second menu were added there, the later one would be taken.
    for (cocos2d::Node* child : popup->panel()->getChildren()) {
        if (auto* menu = dynamic_cast<cocos2d::Menu*>(child))
            close = dynamic_cast<cocos2d::MenuItem*>(menu->getChildren().at(0));
    }
    ASSERT_NE(close, nullptr);
    // The count is taken just before the tap, so the check allows exactly one click for the button
    // whatever was counted earlier.
    const size_t before = clicks();
    harness.tap(close->convertToWorldSpace(cocos2d::Vec2(close->getContentSize() / 2)));
    EXPECT_TRUE(popup->isClosing());
    harness.advance(0.3f);
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_FALSE(PetSkillInfoDialog::isOpen(scene));
}

} // namespace
} // namespace qarn::pet
