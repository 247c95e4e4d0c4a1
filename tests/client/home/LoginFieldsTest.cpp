// What the login fields do while the player types: the panels follow the keyboard, Vietnamese
// letters fold to their base letters at once with the cursor at the end, and both fields hold
// the registration's longest password.
#include "HomeFixture.h"

#include "2d/CCDrawNode.h"

using namespace cocos2d;

using LoginFields = hometest::HomeTest;

TEST_F(LoginFields, TypedVietnameseLettersFoldAtOnceInBothFields)
{
    HomeScene* home = show(HomeScene::createSceneForAccount("", ""));
    const struct {
        cocos2d::ui::TextField* field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {home->usernameField(), "Đăng", "Dang"},
        {home->usernameField(), "Nguyễn_Ư", "DangNguyen_U"},
        {home->passwordField(), "mật khẩu", "mat khau"},
        {home->passwordField(), "a\xCC\x81!", "mat khaua!"},
    };
    for (const auto& c : cases) {
        type(c.field, c.typed);
        EXPECT_EQ(c.field->getString(), c.shown) << c.typed;
        EXPECT_EQ(c.field->getCursorPosition(), std::string(c.shown).size()) << "cursor at the end";
    }
    // ASCII typing leaves the text and the cursor alone.
    home->usernameField()->setCursorPosition(2);
    type(home->usernameField(), "x");
    EXPECT_EQ(home->usernameField()->getString(), "DaxngNguyen_U");
    EXPECT_EQ(home->usernameField()->getCursorPosition(), 3u);
}

TEST_F(LoginFields, FieldsHoldSixtyFourCharactersAndShowTheFocusedPanel)
{
    HomeScene* home = show(HomeScene::create());
    for (cocos2d::ui::TextField* field : {home->usernameField(), home->passwordField()}) {
        EXPECT_EQ(field->getMaxLength(), HomeScene::kLoginFieldMaxLength);
        field->setString(std::string(70, 'p'));
        EXPECT_EQ(field->getString(), std::string(64, 'p'));
    }
    EXPECT_TRUE(home->passwordField()->isPasswordEnabled());
    tap(find(home, "home-toggle-password"));
    EXPECT_FALSE(home->passwordField()->isPasswordEnabled());

    // Two panels per row, the focused one shown while the field holds the keyboard.
    std::vector<DrawNode*> panels;
    for (Node* child : home->getChildren())
        if (auto* panel = dynamic_cast<DrawNode*>(child); panel && panel->getLocalZOrder() == 6)
            panels.push_back(panel);
    ASSERT_EQ(panels.size(), 4u);
    EXPECT_TRUE(panels[0]->isVisible());
    EXPECT_FALSE(panels[1]->isVisible());
    tap(home->usernameField());
    harness->step();
    EXPECT_FALSE(panels[0]->isVisible());
    EXPECT_TRUE(panels[1]->isVisible());
    harness->tap(Vec2(5, 300));
    harness->step();
    EXPECT_TRUE(panels[0]->isVisible());
    EXPECT_FALSE(panels[1]->isVisible());
}
