// The home scene, its saved accounts list and its registration dialog showing an error, drawn
// offscreen from the development content and compared at half size with references that were
// checked by eye. QARN_WRITE_REFERENCE=1 rewrites them; on a mismatch the frame drawn is left in
// the build folder as home-<name>-actual.png.
#include "HomeFixture.h"

#include "2d/CCLabel.h"
#include "ReferenceImage.h"
#include "core/AccountStorage.h"
#include "testing/OffscreenGL.h"

using namespace cocos2d;

namespace {

class HomeScreenshot : public hometest::HomeTest {
protected:
    void SetUp() override
    {
        hometest::HomeTest::SetUp();
        std::string error;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
    }

    void expectMatchesReference(const std::string& name)
    {
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/scenes/home/" + name + "-reference.png",
            qarn::test::binaryDir() + "/home-" + name + "-actual.png");
    }

    // The saved logins the pictures show, newest first.
    static void saveAccounts()
    {
        for (const char* name : {"lan_anh", "minh_quan", "thu_trang_2024"})
            ASSERT_TRUE(qarn::account::AccountStorage::instance().save({name, "matkhau!9"}));
    }
};

} // namespace

TEST_F(HomeScreenshot, HomeScene)
{
    saveAccounts();
    show(HomeScene::create());
    harness->advance(0.3f);
    expectMatchesReference("home");
}

TEST_F(HomeScreenshot, SavedAccountsList)
{
    saveAccounts();
    HomeScene* home = show(HomeScene::create());
    home->openSavedAccounts(nullptr);
    harness->advance(0.3f);
    expectMatchesReference("saved-accounts");
}

TEST_F(HomeScreenshot, RegistrationDialogWithAnError)
{
    HomeScene* home = show(HomeScene::create());
    home->openRegisterDialog();
    home->registerField(0)->setString("abc");
    home->registerField(1)->setString("matkhau!9");
    home->submitRegistration();
    harness->advance(0.3f);
    ASSERT_FALSE(home->registerErrorLabel()->getString().empty());
    expectMatchesReference("register-error");
}
