// The saved accounts list: opening, selecting, deleting, the wheel, a damaged file, and the form
// filled from the saved logins.
#include "HomeFixture.h"

#include <fstream>

#include "2d/CCSprite.h"
#include "core/AccountStorage.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

using namespace cocos2d;
using qarn::account::AccountStorage;
using qarn::localization::localVi;
namespace vi = qarn::localization::vi;

namespace {

// The helpers find nodes by name under the open list's root, so they are meant to be called while
// the list is showing. Row numbers run from the top, which makes row 0 the login saved last.
// Deleting or reopening builds new nodes, so the tests look rows up again instead of keeping
// pointers.
class SavedAccounts : public hometest::HomeTest {
protected:
    // Saved oldest first, so that the list shows them in reverse.
    static void saveAll(const std::vector<std::string>& names)
    {
        // A failed ASSERT returns from this helper only; the calling test carries on and is still
        // reported as failed. It also requires the helper to return void.
        for (const std::string& name : names)
            ASSERT_TRUE(AccountStorage::instance().save({name, "pw-" + name}));
    }
    static cocos2d::ui::ScrollView* scrollOf(HomeScene* home)
    {
        return static_cast<cocos2d::ui::ScrollView*>(find(home->savedAccountsRoot(), "home-saved-accounts-scroll"));
    }
    static Node* row(HomeScene* home, int i)
    {
        return find(home->savedAccountsRoot(), "home-saved-account-" + std::to_string(i));
    }
    std::vector<std::string> rowNames(HomeScene* home)
    {
        std::vector<std::string> names;
        // The rows are numbered without gaps, so the first name that is not found ends the loop.
        // An empty list gives an empty vector.
        for (int i = 0; Node* r = row(home, i); ++i)
            names.push_back(static_cast<Label*>(r->getChildByName("name"))->getString());
        return names;
    }
};

} // namespace

// A scene made for an account shows the values passed in, even though "vua_thoat" was never saved.
// An empty account name falls back to the newest saved login, just as a plain `create()` does.
TEST_F(SavedAccounts, TheFormStartsWithTheNewestLoginOrTheAccountItWasMadeFor)
{
    saveAll({"cu_nhat", "moi_nhat"});
    const struct {
        // Lambdas without captures convert to plain function pointers, so each scene is made
        // inside the loop, after the logins have been saved.
        HomeScene* (*make)();
        const char* account;
        const char* password;
    } cases[] = {
        {[] { return HomeScene::create(); }, "moi_nhat", "pw-moi_nhat"},
        {[] { return HomeScene::createSceneForAccount("vua_thoat", "mk-vua-thoat"); }, "vua_thoat", "mk-vua-thoat"},
        {[] { return HomeScene::createSceneForAccount("", ""); }, "moi_nhat", "pw-moi_nhat"},
    };
    for (const auto& c : cases) {
        HomeScene* home = show(c.make());
        EXPECT_EQ(home->usernameField()->getString(), c.account);
        EXPECT_EQ(home->passwordField()->getString(), c.password);
    }
}

TEST_F(SavedAccounts, OpensNewestFirstAndASelectedRowFillsTheForm)
{
    saveAll({"an", "binh", "cuong"});
    // The form starts with an account that is not in the list, so the values checked after the
    // selection can only have come from the row.
    HomeScene* home = show(HomeScene::createSceneForAccount("khac", "x"));
    tap(find(home, "home-saved-accounts"));
    ASSERT_NE(home->savedAccountsRoot(), nullptr);
    EXPECT_EQ(home->savedAccountsRoot()->getLocalZOrder(), HomeScene::kSavedAccountsZ);
    EXPECT_EQ(rowNames(home), (std::vector<std::string>{"cuong", "binh", "an"}));
    EXPECT_TRUE(showsText(home->savedAccountsRoot(), localVi[vi::kAccountLabel]));

    // A tap on the dim layer neither closes the list nor reaches the form.
    harness->tap(Vec2(20, 20));
    EXPECT_NE(home->savedAccountsRoot(), nullptr);

    // The count is taken just before the tap, so the taps made earlier do not matter: one
    // selection must add exactly one click.
    const size_t before = clicks();
    tap(row(home, 1)->getChildByName("select"));
    EXPECT_EQ(home->savedAccountsRoot(), nullptr);
    EXPECT_EQ(home->usernameField()->getString(), "binh");
    EXPECT_EQ(home->passwordField()->getString(), "pw-binh");
    EXPECT_EQ(clicks(), before + 1);

    // The list must open again after a selection closed it, and its close button must remove it as
    // well.
    tap(find(home, "home-saved-accounts"));
    tap(find(home->savedAccountsRoot(), "home-saved-accounts-close"));
    EXPECT_EQ(home->savedAccountsRoot(), nullptr);
}

TEST_F(SavedAccounts, DeletingForgetsTheLoginAndRebuildsTheList)
{
    saveAll({"an", "binh"});
    HomeScene* home = show(HomeScene::create());
    home->openSavedAccounts(nullptr);
    // Row 0 is "binh", the newest. Once it is gone the list is rebuilt and "an" moves up to row 0,
    // so the second deletion looks the row up afresh.
    tap(row(home, 0)->getChildByName("delete"));
    ASSERT_NE(home->savedAccountsRoot(), nullptr);
    EXPECT_EQ(rowNames(home), std::vector<std::string>{"an"});
    // The rows and the storage are compared separately: a row could vanish while its login stayed
    // saved.
    EXPECT_EQ(savedUsernames(), std::vector<std::string>{"an"});

    tap(row(home, 0)->getChildByName("delete"));
    ASSERT_NE(home->savedAccountsRoot(), nullptr);
    EXPECT_TRUE(rowNames(home).empty());
    EXPECT_NE(find(home->savedAccountsRoot(), "home-saved-accounts-empty"), nullptr);
    EXPECT_TRUE(savedUsernames().empty());
    EXPECT_EQ(home->usernameField()->getString(), "binh") << "the form keeps what it showed";
}

TEST_F(SavedAccounts, ARowWhoseLoginIsGoneDoesNothing)
{
    saveAll({"an"});
    HomeScene* home = show(HomeScene::createSceneForAccount("khac", "x"));
    home->openSavedAccounts(nullptr);
    // The login is removed behind the open list, so the row on screen is stale. Selecting it must
    // leave the list open and the form untouched instead of filling in an empty login.
    ASSERT_TRUE(AccountStorage::instance().remove("an"));
    tap(row(home, 0)->getChildByName("select"));
    EXPECT_NE(home->savedAccountsRoot(), nullptr);
    EXPECT_EQ(home->usernameField()->getString(), "khac");
}

TEST_F(SavedAccounts, TheWheelMovesOneRowPitchAStepWithinTheFirstAndLastRow)
{
    const float s = 0.74f; // the cap on a 1200 x 660 safe area
    // One wheel step is 92% of a row with its gap: 0.92 * (82 + 8) * 0.74 = 61.272.
    const float P = 0.92f * (82 * s + 8 * s);
    // Height of the visible window, 359 * 0.74 = 265.66. The scroll range is this minus the
    // content height.
    const float LH = 485 * s - 126 * s;

    HomeScene* home = show(HomeScene::create());
    home->openSavedAccounts(nullptr);
    auto* scroll = scrollOf(home);
    // The middle of the list in world coordinates. The point is reused after reopening, which
    // works because the safe area, and with it the layout, stays the same.
    const Vec2 inside = scroll->convertToWorldSpace(Vec2(scroll->getContentSize().width / 2, LH / 2));
    const float emptyY = scroll->getInnerContainer()->getPositionY();
    harness->mouseScroll(inside, 0, -1);
    EXPECT_FLOAT_EQ(scroll->getInnerContainer()->getPositionY(), emptyY) << "nothing to scroll without accounts";
    home->closeSavedAccounts();

    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i)
        names.push_back("ten_" + std::to_string(i));
    saveAll(names);
    home->openSavedAccounts(nullptr);
    // Reopening builds a new list, so the scroll view is fetched again; the earlier pointer
    // belongs to the closed one.
    scroll = scrollOf(home);
    EXPECT_FLOAT_EQ(static_cast<Sprite*>(find(home->savedAccountsRoot(), "home-saved-accounts-panel"))->getScale(), s);
    const float IH = scroll->getInnerContainerSize().height;
    // The content must be taller than the window, or `top` would not be negative and there would
    // be nothing to scroll.
    ASSERT_GT(IH, LH);
    // The inner container's y runs from this negative value, with the first row showing, up to 0,
    // with the last row at the bottom.
    const float top = LH - IH;
    EXPECT_FLOAT_EQ(scroll->getInnerContainer()->getPositionY(), top) << "opens on the first row";

    float expected = top;
    // Each step adds 61.272 until the sum would pass 0 and is held there. The twelve steps cover
    // about 735, more than the whole range, so the later ones test the stop itself.
    for (int step = 0; step < 12; ++step) {
        harness->mouseScroll(inside, 0, -1);
        expected = std::min(0.f, expected + P);
        EXPECT_NEAR(scroll->getInnerContainer()->getPositionY(), expected, 0.001f) << step;
    }
    EXPECT_FLOAT_EQ(scroll->getInnerContainer()->getPositionY(), 0.f) << "stops at the last row";
    // Positive values scroll back towards the first row, and the amount multiplies the step: 2
    // gives y = -122.544.
    harness->mouseScroll(inside, 0, 2);
    EXPECT_NEAR(scroll->getInnerContainer()->getPositionY(), -2 * P, 0.001f);
    // Outside the list the wheel does nothing.
    harness->mouseScroll(Vec2(5, 5), 0, 1);
    EXPECT_NEAR(scroll->getInnerContainer()->getPositionY(), -2 * P, 0.001f);
}

TEST_F(SavedAccounts, TheScaleFollowsTheSafeArea)
{
    // The insets apply to both sides: 1200 - 2 * 400 = 400 wide and 660 - 2 * 180 = 300 high. That
    // gives 364 / 765, about 0.476. On the full area the same formula gives about 1.52, so the cap
    // of 0.74 applies.
    const struct {
        float horizontalInset, verticalInset;
        float scale;
    } cases[] = {{0, 0, 0.74f}, {400, 180, (400 - 36) / 765.f}}; // safe areas of 1200 x 660 and 400 x 300
    for (const auto& c : cases) {
        harness->setSafeAreaInsets(c.horizontalInset, c.horizontalInset, c.verticalInset, c.verticalInset);
        HomeScene* home = show(HomeScene::create());
        home->openSavedAccounts(nullptr);
        EXPECT_NEAR(static_cast<Sprite*>(find(home->savedAccountsRoot(), "home-saved-accounts-panel"))->getScale(),
                    c.scale, 1e-4f);
    }
}

TEST_F(SavedAccounts, ALongNameShrinksToStayClearOfTheDeleteButton)
{
    // 32 characters is the longest account name registration accepts, and W is a wide letter.
    saveAll({std::string(32, 'W')});
    HomeScene* home = show(HomeScene::create());
    home->openSavedAccounts(nullptr);
    Node* r = row(home, 0);
    auto* name = static_cast<Label*>(r->getChildByName("name"));
    Node* remove = r->getChildByName("delete");
    // The content size does not include the label's own scale, so it is multiplied in. The label
    // is measured from its left edge and the button from its centre, hence the half width below.
    const float right = name->getPositionX() + name->getContentSize().width * name->getScale();
    const float deleteLeft = remove->getPositionX() - remove->getContentSize().width / 2;
    EXPECT_LT(name->getScale(), 1.f);
    EXPECT_NEAR(deleteLeft - right, 14.f, 0.01f);
}

TEST_F(SavedAccounts, ADamagedSavedLoginsFileStartsAnEmptyList)
{
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the scene reads the logins. The space after \x02 ends the hex escape.
    std::ofstream(dataRoot + AccountStorage::kFileName, std::ios::binary) << "QRNC\x02 damaged beyond reading";
    HomeScene* home = show(HomeScene::create());
    EXPECT_EQ(home->usernameField()->getString(), "");
    home->openSavedAccounts(nullptr);
    EXPECT_TRUE(rowNames(home).empty());
    EXPECT_NE(find(home->savedAccountsRoot(), "home-saved-accounts-empty"), nullptr);
    // A fresh list starts: the next login is remembered.
    ASSERT_TRUE(AccountStorage::instance().save({"moi", "matkhau!9"}));
    // Exactly one name: nothing from the damaged file may be carried into the new list.
    EXPECT_EQ(savedUsernames(), std::vector<std::string>{"moi"});
}
