// The loading scene between login or creation and the lobby: its queue, the bar against its
// minimum time, the per-frame load budget, the hand-over, and the failure dialog's retry and way
// back to the login form.
#include "CreationFixture.h"

#include <cstdlib>

#include "2d/CCLabel.h"
#include "FaultTable.h"
#include "ui/AssetUpdateDialog.h"

using namespace cocos2d;
using hometest::HomeEnvironment;
using qarn::localization::localVi;

namespace {

class Loading : public creationtest::CreationTest {
protected:
    // A logged-in account with a character; the login's profile.
    qarn::network::CharacterProfile loggedInWithCharacter(const std::string& user)
    {
        const int64_t id = registerAccount(user, "matkhau!9");
        EXPECT_TRUE(
            HomeEnvironment::server()->server().accounts().createCharacter(id, "Nv" + std::to_string(id), "male").ok);
        // The login comes after the character is made, so that the profile it returns can carry
        // the character.
        const qarn::network::CharacterProfile profile = loginProfile(user);
        return profile;
    }

    LoadingScene* showLoading(LoadingScene* loading)
    {
        // ASSERT_NE needs a function that returns void, so a null scene is reported here and
        // passed on as nullptr. Callers have to stop on it themselves before they use the pointer.
        EXPECT_NE(loading, nullptr);
        if (!loading)
            return nullptr;
        harness->runScene(loading);
        harness->step();
        current = loading;
        return loading;
    }

    // Null both when no dialog is open and when the open one is of another type, so a test checks
    // the result before it presses anything.
    static AssetUpdateDialog* dialogOf(LoadingScene* loading)
    {
        return dynamic_cast<AssetUpdateDialog*>(loading->failureDialog());
    }
};

TEST_F(Loading, CreationNeedsAnAccountANameAndAGender)
{
    struct Case {
        int64_t account;
        std::string name;
        std::string gender;
        bool made;
    };
    // The first row is the accepted baseline. The others each spoil one argument of it: account
    // zero, a negative account, an empty name, an empty gender.
    const std::vector<Case> cases = {
        {5, "Lan", "female", true}, {0, "Lan", "female", false}, {-3, "Lan", "male", false},
        {5, "", "male", false},     {5, "Lan", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadingScene::createForCharacterCreation(c.account, c.name, c.gender) != nullptr, c.made)
            << c.account << " '" << c.name << "' '" << c.gender << "'";
}

TEST_F(Loading, TheQueueHoldsTheStaticPicturesAndEachNewProfilePictureOnce)
{
    qarn::network::CharacterProfile profile;
    profile.accountId = 9;
    // The icon is a picture the static list already holds, the title picture comes twice and a
    // third title has no picture at all. Of these, one entry, title-a.bin, may be added behind the
    // static ones.
    profile.iconUrl = qarn::loading::staticLobbyAssetPaths()[4];
    qarn::network::CharacterTitle title;
    title.assetUrl = "/assets/imgs/title-a.bin";
    profile.selectedTitles = {title, title};
    title.assetUrl = "";
    profile.selectedTitles.push_back(title);
    LoadingScene* loading = LoadingScene::createScene(profile);
    ASSERT_NE(loading, nullptr);
    std::vector<std::string> expected = qarn::loading::staticLobbyAssetPaths();
    expected.push_back("/assets/imgs/title-a.bin");
    EXPECT_EQ(loading->lobbyQueue(), expected);
    EXPECT_FLOAT_EQ(loading->minDuration(), 0.65f);
}

TEST_F(Loading, ASlowFrameMovesTheBarNoFurtherThanAThirtiethOfASecond)
{
    qarn::network::CharacterProfile profile;
    profile.accountId = 9;
    LoadingScene* loading = LoadingScene::createScene(profile);
    ASSERT_NE(loading, nullptr);
    // The scene is not run, so these direct calls are what moves the bar. Half a second counts as
    // 1/30 s, which is 100 / 2.4 / 30, about 1.39 percent. Without the cap the bar would jump to
    // about 20.8.
    loading->update(0.5f);
    const float slow = loading->displayPercent();
    EXPECT_NEAR(slow, (1.f / 30.f) * 100.f / 2.4f, 1e-4);
    // A frame exactly at the cap counts in full, so the bar doubles to about 2.78 percent.
    loading->update(1.f / 30.f);
    EXPECT_NEAR(loading->displayPercent(), 2 * slow, 1e-4);
    // A negative step must leave the bar where it is; a bar that moved backwards would fail here.
    loading->update(-1.f);
    EXPECT_NEAR(loading->displayPercent(), 2 * slow, 1e-4);
}

TEST_F(Loading, RefreshesPreloadsWithinTheBudgetAndHandsOverNoEarlierThanTheBarAllows)
{
    const auto profile = loggedInWithCharacter(uniqueName("lod"));
    LoadingScene* loading = showLoading(LoadingScene::createScene(profile));
    ASSERT_NE(loading, nullptr);
    // A negative time means "not seen yet". The loop stores the first moment of each event and the
    // checks after it refuse a value still below zero.
    float fullAt = -1.f;
    bool lobbyAskedBeforeFull = false;
    float lobbyShownAt = -1.f;
    int maxLoads = 0;
    int framesWithLoads = 0;
    uint64_t rigsBefore = 0;
    // At most 600 frames of 1/60 s, ten seconds of scene time, so a scene that hangs ends the loop
    // and fails the checks below.
    for (int frame = 0; frame < 60 * 10 && lobbyShownAt < 0; ++frame) {
        harness->step(1.f / 60.f);
        // The wait for a reply happens between frames, so a slow server does not use up the
        // scene's ten seconds.
        if (client().requestQueue().inFlight())
            awaitDelivery();
        // Once another scene is shown the per-frame checks no longer apply, so the loop notes the
        // time and leaves before them.
        if (shownScene() != loading) {
            lobbyShownAt = loading->elapsed();
            break;
        }
        // A rig never shares a frame with picture loads.
        if (loading->rigIndex() != rigsBefore) {
            EXPECT_EQ(loading->loadsLastFrame(), 0) << "frame " << frame;
        }
        // Taken after the comparison, so that the next frame is measured against this one.
        rigsBefore = loading->rigIndex();
        maxLoads = std::max(maxLoads, loading->loadsLastFrame());
        framesWithLoads += loading->loadsLastFrame() > 0 ? 1 : 0;
        if (fullAt < 0 && loading->displayPercent() >= 100.f)
            fullAt = loading->elapsed();
        // The bar is looked at first: a lobby asked for in the very frame that fills the bar does
        // not count as early.
        if (fullAt < 0 && !lobbyCalls.empty())
            lobbyAskedBeforeFull = true;
    }
    EXPECT_FALSE(loading->failed());
    EXPECT_TRUE(loading->playerDataReady());
    EXPECT_EQ(loading->assetIndex(), loading->lobbyQueue().size());
    EXPECT_EQ(loading->rigIndex(), loading->rigCount());
    EXPECT_EQ(loading->rigCount(), 1u); // a new character's formation has a pet
    EXPECT_TRUE(loading->audioDone());
    EXPECT_LE(maxLoads, LoadingScene::kMaxLoadsPerFrame);
    EXPECT_GE(framesWithLoads, 2); // more than six pictures: never all in one frame
    ASSERT_GE(fullAt, 0.f);
    // A full bar takes at least 2.4 s, or 144 frames of 1/60 s. The small allowance covers the
    // rounding of the summed steps.
    EXPECT_GE(fullAt, 2.4f - 1e-3f);
    EXPECT_FALSE(lobbyAskedBeforeFull);
    ASSERT_GE(lobbyShownAt, 0.f);
    // The hand-over comes at least 0.4 s after the full bar. The allowance of 0.02 s is a little
    // more than one frame of 1/60 s.
    EXPECT_GE(lobbyShownAt, 2.4f + 0.4f - 2e-2f);
    ASSERT_EQ(lobbyCalls.size(), 1u);
    EXPECT_EQ(lobbyCalls[0].name, profile.name);
    // The loop ended on any scene other than the loading one, so this waits for the lobby by its
    // name.
    ASSERT_TRUE(stepUntil([&] { return shownScene() && shownScene()->getName() == "lobby-stand-in"; }));
}

TEST_F(Loading, ARefusedRefreshOffersARetryThatSendsANewRequest)
{
    const auto profile = loggedInWithCharacter(uniqueName("rty"));
    // The fault holds for one request. The first refresh gets the 503, and the retry finds the
    // server answering again; with a larger count the retry would fail too.
    qarn::server::GatewayFault fault;
    fault.status = 503;
    fault.code = "SERVER_BUSY";
    fault.times = 1;
    admin().setGatewayFault("character.profile", fault);
    LoadingScene* loading = showLoading(LoadingScene::createScene(profile));
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(stepUntil([&] { return loading->failed(); }));
    AssetUpdateDialog* dialog = dialogOf(loading);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), LoadingScene::kFailureDialogName);
    // The text on the status line is compared with the dialog's, not with a fixed wording, so the
    // test holds that both give the same reason.
    const std::string shown = loading->view().statusLabel->getString();
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(dialog->messageLabel()->getString(), shown);
    EXPECT_TRUE(showsText(dialog, localVi[qarn::localization::vi::kLoginFailedTitle]));

    harness->advance(0.5f);
    dialog->onAction(nullptr);
    // No frame has run since the press, so these checks hold that the retry resets the scene at
    // once: dialog closed, failure cleared, bar back near zero and the old reason wiped.
    EXPECT_EQ(loading->failureDialog(), nullptr);
    EXPECT_FALSE(loading->failed());
    EXPECT_TRUE(loading->started());
    EXPECT_LT(loading->displayPercent(), 1.f);
    EXPECT_EQ(loading->view().statusLabel->getString(), "");
    ASSERT_TRUE(stepUntil([&] { return shownScene() && shownScene()->getName() == "lobby-stand-in"; }));
    // One call over both attempts, so the refused refresh did not ask for a lobby.
    EXPECT_EQ(lobbyCalls.size(), 1u);
}

TEST_F(Loading, BackToLoginClearsTheSessionAndFillsTheForm)
{
    // No character yet: the refresh is refused.
    const std::string user = uniqueName("out");
    loggedIn(user);
    qarn::network::CharacterProfile profile;
    // A real account id from the session with nothing else in the profile. The scene can send its
    // refresh, and the failure comes from the server.
    profile.accountId = client().session().accountId;
    LoadingScene* loading = showLoading(LoadingScene::createScene(profile));
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(stepUntil([&] { return loading->failed(); }));
    ASSERT_NE(dialogOf(loading), nullptr);
    dialogOf(loading)->onCancel(nullptr);
    harness->step();
    // The session is gone while the form below still holds the user name and password, so the
    // player can log in again with one press.
    EXPECT_TRUE(client().session().accessToken.empty());
    auto* home = dynamic_cast<HomeScene*>(shownScene());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->usernameField()->getString(), user);
    EXPECT_EQ(home->passwordField()->getString(), "matkhau!9");
}

TEST_F(Loading, WithoutAnAccountTheDialogAsksForANewLogin)
{
    // An empty profile has account id 0, so there is nobody to refresh. The scene has to fail by
    // itself, with no request left waiting.
    LoadingScene* loading = showLoading(LoadingScene::createScene(qarn::network::CharacterProfile()));
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(stepUntil([&] { return loading->failed(); }, 30));
    EXPECT_EQ(loading->view().statusLabel->getString(), localVi[qarn::localization::vi::kSessionInvalidLoginAgain]);
    ASSERT_NE(dialogOf(loading), nullptr);
    EXPECT_FALSE(client().requestQueue().inFlight());
}

TEST_F(Loading, ALobbyThatCannotBeBuiltFails)
{
    lobbyAvailable = false;
    const auto profile = loggedInWithCharacter(uniqueName("nol"));
    LoadingScene* loading = showLoading(LoadingScene::createScene(profile));
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(stepUntil([&] { return loading->failed(); }));
    EXPECT_EQ(loading->view().statusLabel->getString(),
              localVi[qarn::localization::vi::kCannotPrepareLobbyFromCharacter]);
    // The lobby was asked for once, which shows that the failure came from that step and that the
    // scene did not try again by itself.
    EXPECT_EQ(lobbyCalls.size(), 1u);
}

TEST_F(Loading, Screenshot)
{
    const auto profile = loggedInWithCharacter(uniqueName("lpc"));
    std::srand(1); // the same tip every run
    LoadingScene* loading = showLoading(LoadingScene::createScene(profile));
    ASSERT_NE(loading, nullptr);
    // Stops at the first step with the bar at half or beyond, which takes at least 1.2 s of the
    // bar's 2.4.
    ASSERT_TRUE(stepUntil([&] { return loading->displayPercent() >= 50.f; }));
    expectMatchesReference(loading, "loading");
}

} // namespace
