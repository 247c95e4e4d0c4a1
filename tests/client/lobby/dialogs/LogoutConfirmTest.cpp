// The logout confirmation: whatever the server answers, the session ends and the login scene
// comes with the account filled in; and closing the hub never strands an open confirmation.
#include "ProfileFixture.h"

#include "2d/CCMenuItem.h"
#include "scenes/HomeScene.h"
#include "ui/UILayout.h"
#include "ui/UITextField.h"

namespace qarn::lobby {
namespace {

using profiletest::ProfileTest;

class LogoutConfirmTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // Set before any home scene is made, because a logout in these tests ends in one.
        HomeScene::setInitialNoticeClaimedForTesting(true);
    }
    // Searches from the scene and not from the hub, because the confirmation is a child of the
    // scene. Null if the name is missing or is not a menu item.
    cocos2d::MenuItem* button(const char* name) { return dynamic_cast<cocos2d::MenuItem*>(find(scene, name)); }
    HomeScene* runningHome() { return dynamic_cast<HomeScene*>(cocos2d::Director::getInstance()->getRunningScene()); }
};

TEST_F(LogoutConfirmTest, EveryAnswerReachesTheFilledLoginScene)
{
    // `requests` is the number of logout calls the transport should count. A call the server fails
    // counts as one; account 0 must not reach the transport at all.
    const struct {
        const char* what;
        bool withAccount;
        int faultStatus; // 0: none
        size_t requests;
    } cases[] = {
        {"a logged-in account", true, 0, 1},
        {"a server failure", true, 500, 1},
        {"account 0 sends nothing", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        connect();
        if (c.withAccount) {
            profile = enterWithCharacter();
        } else {
            profile = network::CharacterProfile();
            profile.accountId = 0;
        }
        // Copied before the logout, which clears the session; afterwards they are compared with
        // the fields of the login scene.
        const std::string username = client->session().username;
        const std::string password = client->session().password;
        if (c.faultStatus) {
            server::GatewayFault fault;
            fault.status = c.faultStatus;
            fault.code = "SERVER_ERROR";
            fault.times = 1;
            server().admin().setGatewayFault("auth.logout", fault);
        }
        makeDialog();
        dialog->openLogoutConfirm();
        harness.advance(0.2f);
        ASSERT_NE(button("profile-logout-confirm-button"), nullptr);
        button("profile-logout-confirm-button")->activate();
        // True right after the tap, also for account 0, where no request follows.
        EXPECT_TRUE(dialog->logoutInProgress());
        // Without a request this holds at once. The 0.3 that follows gives the scene change time
        // in each of the cases.
        ASSERT_TRUE(pump([&] { return !client->requestQueue().inFlight(); }));
        harness.advance(0.3f);

        EXPECT_EQ(transport->count("auth.logout"), c.requests);
        EXPECT_EQ(client->session().accountId, 0) << "the session is cleared";
        EXPECT_TRUE(client->session().accessToken.empty());
        HomeScene* home = runningHome();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->usernameField()->getString(), username);
        EXPECT_EQ(home->passwordField()->getString(), password);
        server().admin().clearFaults();

        // The next case starts from a lobby scene of its own again.
        dialog.reset();
        client.reset();
        // The transport beneath the counting one is put back, so the next connect does not start
        // on top of the old counter.
        qarn::network::GatewayTransport::install(transport->inner);
        // The logout replaced the lobby scene, so `scene` must be pointed at a new one. The step
        // makes the Director carry out the replacement, which it does not do inside replaceScene.
        scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->replaceScene(scene);
        harness.step();
    }
}

TEST_F(LogoutConfirmTest, ASecondTapIsIgnored)
{
    connect();
    profile = enterWithCharacter();
    server::GatewayFault hold;
    hold.hold = true;
    hold.times = 1;
    server().admin().setGatewayFault("auth.logout", hold);
    makeDialog();
    dialog->openLogoutConfirm();
    cocos2d::MenuItem* confirm = button("profile-logout-confirm-button");
    cocos2d::MenuItem* cancel = button("profile-logout-cancel");
    confirm->activate();
    // Waits until the server really holds the request, so the checks below run while the logout is
    // under way and not before it.
    ASSERT_TRUE(server().admin().waitForHeld("auth.logout", 1, std::chrono::seconds(10)));
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    // Called directly because the disabled buttons would no longer pass a tap on. The two methods
    // must refuse by themselves, and the count of one at the end shows that no second request went
    // out.
    dialog->confirmLogout();
    dialog->closeLogoutConfirm();
    EXPECT_NE(dialog->logoutConfirm(), nullptr) << "no cancel while the logout runs";
    server().admin().releaseHeld("auth.logout");
    ASSERT_TRUE(pump([&] { return !client->requestQueue().inFlight(); }));
    harness.advance(0.3f);
    EXPECT_EQ(transport->count("auth.logout"), 1u);
    EXPECT_NE(runningHome(), nullptr);
    server().admin().clearFaults();
}

TEST_F(LogoutConfirmTest, CancelClosesAndTheHubNeedNotBeOpen)
{
    // The hub is never opened in this test: the confirmation hangs on the scene and works without
    // it.
    makeDialog();
    dialog->openLogoutConfirm();
    cocos2d::ui::Layout* overlay = dialog->logoutConfirm();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), scene);
    EXPECT_EQ(overlay->getLocalZOrder(), ProfileDialog::kLogoutConfirmZOrder);
    // A second call must keep the same overlay. Another one stacked on top would stay behind when
    // the first is closed.
    dialog->openLogoutConfirm();
    EXPECT_EQ(dialog->logoutConfirm(), overlay) << "one confirmation at a time";
    const size_t before = clicks();
    button("profile-logout-cancel")->activate();
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(dialog->logoutConfirm(), nullptr);
    // The button pointer has to be cleared together with the overlay, or it would point to a node
    // that is gone.
    EXPECT_EQ(dialog->logoutCancelButton(), nullptr);
    EXPECT_EQ(scene->getChildByName(ProfileDialog::kLogoutConfirmName), nullptr);
    EXPECT_FALSE(dialog->logoutInProgress());
}

TEST_F(LogoutConfirmTest, ClosingTheHubClosesAnOpenConfirmation)
{
    // A committed profile that changes the rig closes the hub while the confirmation shows.
    makeDialog();
    dialog->openProfileDialog();
    harness.advance(0.3f);
    button("profile-logout-button")->activate();
    ASSERT_NE(dialog->logoutConfirm(), nullptr);
    // The rename panel does not open over the confirmation.
    dialog->openRenameDialog();
    EXPECT_EQ(dialog->renameDialog(), nullptr);

    // The hub, the confirmation and its button pointer must be gone as soon as this call returns;
    // the checks run before the next frame.
    dialog->closeProfileDialog(nullptr);
    EXPECT_EQ(dialog->profileDialog(), nullptr);
    EXPECT_EQ(dialog->logoutConfirm(), nullptr);
    EXPECT_EQ(dialog->logoutConfirmButton(), nullptr);
    EXPECT_EQ(scene->getChildByName(ProfileDialog::kLogoutConfirmName), nullptr) << "no overlay is left behind";
    harness.advance(0.2f);

    // Nothing is left that swallows the lobby's touches, and a new confirmation opens.
    for (cocos2d::Node* child : scene->getChildren()) {
        // A widget directly under the scene that is both visible and touch-enabled would take
        // touches meant for the lobby, so none may remain.
        if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(child)) {
            EXPECT_FALSE(widget->isTouchEnabled() && widget->isVisible()) << widget->getName();
        }
    }
    // Opening works again only if closing the hub also reset the confirmation's state, since an
    // open one blocks a second.
    dialog->openLogoutConfirm();
    EXPECT_NE(dialog->logoutConfirm(), nullptr);
    button("profile-logout-cancel")->activate();
    EXPECT_EQ(scene->getChildByName(ProfileDialog::kLogoutConfirmName), nullptr);
}

} // namespace
} // namespace qarn::lobby
