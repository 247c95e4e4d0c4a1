// The login form against the stand-in server: the next scene for accounts with and without a
// character, the account saved before it, the trimmed account, the waiting overlay, and the
// dialog for every way a login is turned away.
#include "HomeFixture.h"

#include "2d/CCMenuItem.h"
#include "AccountStore.h"
#include "base/CCDirector.h"
#include "core/AccountStorage.h"
#include "ui/TimeFormat.h"

using namespace cocos2d;
using qarn::localization::localVi;
namespace vi = qarn::localization::vi;

namespace {

class LoginFlow : public hometest::HomeTest {
protected:
    // Fills the form, presses start and waits for the answer to be handled.
    void loginWith(HomeScene* home, const std::string& account, const std::string& password)
    {
        home->usernameField()->setString(account);
        home->passwordField()->setString(password);
        tap(home->startButton());
        // Busy must be set by the tap itself, before any answer has been handled.
        EXPECT_TRUE(home->loginBusy());
        // There are two ways to be finished. A refused login frees the form, while an accepted one
        // leaves it busy and adds an entry to calls, so waiting for loginBusy alone would run out
        // of time on success.
        EXPECT_TRUE(pump([&] { return !home->loginBusy() || !calls.empty(); }));
    }

    std::string dialogTitleOf(HomeScene* home)
    {
        const auto texts = labelTexts(home->loginErrorDialog());
        return texts.empty() ? std::string() : texts.front();
    }
};

} // namespace

TEST_F(LoginFlow, WithoutACharacterTheAccountIsSavedThenCharacterCreationFollows)
{
    const std::string user = uniqueName("tan");
    const int64_t id = registerAccount(user, "matkhau!9");
    HomeScene* home = show(HomeScene::create());
    loginWith(home, user, "matkhau!9");
    // Stops the test here if no scene was asked for, since calls[0] below would read past the end.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "creation");
    EXPECT_EQ(calls[0].accountId, id);
    EXPECT_EQ(calls[0].name, user) << "the server's display name";
    EXPECT_EQ(calls[0].savedAtThatMoment, std::vector<std::string>{user}) << "saved before the next scene is made";
    EXPECT_EQ(client().session().accountId, id);

    // The form stays busy while the fade takes the scene away.
    EXPECT_TRUE(home->loginBusy());
    EXPECT_NE(home->loginBusyOverlay(), nullptr);
    // Takes the clock past the end of the fade, so the running scene is the next one and not the
    // transition.
    harness->advance(HomeScene::kNextSceneFadeSeconds + 0.1f);
    // home is only compared as a pointer from here on; the director may have released the scene
    // after replacing it.
    EXPECT_NE(harness->director()->getRunningScene(), home);
    EXPECT_EQ(dynamic_cast<HomeScene*>(harness->director()->getRunningScene()), nullptr);
}

TEST_F(LoginFlow, WithACharacterTheLoadingSceneGetsTheProfile)
{
    const std::string user = uniqueName("nhan");
    const int64_t id = registerWithCharacter(user, "matkhau!9");
    // An older login is stored first, so that the list checked below shows the new account going
    // in front of it and not merely being added.
    ASSERT_TRUE(qarn::account::AccountStorage::instance().save({"older_login", "x"}));
    HomeScene* home = show(HomeScene::create());
    loginWith(home, user, "matkhau!9");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "loading");
    EXPECT_EQ(calls[0].profileAccountId, id);
    EXPECT_EQ(calls[0].savedAtThatMoment, (std::vector<std::string>{user, "older_login"}));
    EXPECT_TRUE(client().session().hasCharacter);
}

TEST_F(LoginFlow, AnEmptyDisplayNameNamesTheCharacterAfterTheTypedAccount)
{
    qarn::server::GatewayFault reply;
    reply.status = 200;
    reply.body = R"({"accessToken":"t0k3n","displayName":"","accountId":4242})";
    // The prepared reply takes the place of the server's own answer, so the account typed below
    // needs no registration.
    admin().setGatewayFault("auth.login", reply);
    HomeScene* home = show(HomeScene::create());
    loginWith(home, "ten_go_vao", "matkhau!9");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "creation");
    EXPECT_EQ(calls[0].accountId, 4242);
    // With the display name empty, the typed account is the only name left to pass on.
    EXPECT_EQ(calls[0].name, "ten_go_vao");
}

TEST_F(LoginFlow, TheAccountIsSentTrimmedAndThePasswordAsTyped)
{
    const std::string user = uniqueName("cat");
    // Registered with the spaces included, so a login that trimmed the password would be refused
    // and calls would stay empty.
    registerAccount(user, "  hai dau cach  ");
    HomeScene* home = show(HomeScene::create());
    loginWith(home, " \t" + user + " \r\n", "  hai dau cach  ");
    // The trimmed account is also written back into the field, not only sent.
    EXPECT_EQ(home->usernameField()->getString(), user);
    ASSERT_EQ(calls.size(), 1u) << "the password's own spaces are part of it";
    EXPECT_EQ(client().session().username, user);
    EXPECT_EQ(client().session().password, "  hai dau cach  ");
}

TEST_F(LoginFlow, MissingValuesAskForBothWithoutSending)
{
    HomeScene* home = show(HomeScene::create());
    const struct {
        const char* account;
        // The second row holds only a space and a tab, which trimming turns into an empty account,
        // so it is handled like the first.
        const char* password;
    } cases[] = {{"", "matkhau!9"}, {" \t ", "matkhau!9"}, {"ten_ban", ""}};
    for (const auto& c : cases) {
        home->usernameField()->setString(c.account);
        home->passwordField()->setString(c.password);
        tap(home->startButton());
        EXPECT_FALSE(home->loginBusy());
        ASSERT_NE(home->loginErrorDialog(), nullptr);
        EXPECT_TRUE(showsText(home->loginErrorDialog(), localVi[vi::kMissingDetailsTitle]));
        EXPECT_TRUE(showsText(home->loginErrorDialog(), localVi[vi::kFillAccountAndPassword]));
        // The check happens on the client: no request has been started for any of the rows.
        EXPECT_FALSE(client().requestQueue().inFlight());
        // Closes this row's dialog, so the next row cannot pass on one left open.
        home->dismissLoginErrorDialog();
    }
}

TEST_F(LoginFlow, WhenTheNextSceneCannotBeMadeTheFormComesBackWithADialog)
{
    // The login itself still succeeds. What fails is making the scene after it, so the form has to
    // be freed by a path other than a refusal.
    nextSceneAvailable = false;
    const std::string user = uniqueName("khong");
    registerAccount(user, "matkhau!9");
    HomeScene* home = show(HomeScene::create());
    loginWith(home, user, "matkhau!9");
    EXPECT_FALSE(home->loginBusy());
    EXPECT_EQ(home->loginBusyOverlay(), nullptr);
    EXPECT_TRUE(showsText(home->loginErrorDialog(), localVi[vi::kCannotContinueTitle]));
    EXPECT_TRUE(showsText(home->loginErrorDialog(), localVi[vi::kCannotPrepareNextScreen]));
    EXPECT_EQ(harness->director()->getRunningScene(), home);
}

TEST_F(LoginFlow, TheBusyOverlaySwallowsTouchesUntilTheAnswer)
{
    const std::string user = uniqueName("cho");
    registerAccount(user, "matkhau!9");
    // The server keeps its answer back until releaseHeld, so the waiting state can be looked at
    // without racing the reply.
    qarn::server::GatewayFault hold;
    hold.hold = true;
    admin().setGatewayFault("auth.login", hold);
    HomeScene* home = show(HomeScene::create());
    home->usernameField()->setString(user);
    // Wrong on purpose: the answer must be a refusal, so that the form comes back and its state
    // can be checked instead of the scene being left.
    home->passwordField()->setString("sai-mat-khau");
    tap(home->startButton());
    // Waits until the request has reached the server, for 10 seconds at most, before looking at
    // the overlay.
    ASSERT_TRUE(admin().waitForHeld("auth.login", 1, std::chrono::seconds(10)));

    ASSERT_NE(home->loginBusyOverlay(), nullptr);
    EXPECT_EQ(home->loginBusyOverlay()->getLocalZOrder(), HomeScene::kLoginBusyZ);
    EXPECT_TRUE(showsText(home->loginBusyOverlay(), localVi[vi::kLoadingData]));
    EXPECT_FALSE(home->startButton()->isEnabled());
    // Nothing beneath can be pressed: not the saved accounts, the link, the fields or start.
    tap(find(home, "home-saved-accounts"));
    tap(find(home, "home-register"));
    tap(home->usernameField());
    tap(home->startButton());
    // Gives anything the taps might have opened a frame to appear before its absence is checked.
    harness->step();
    EXPECT_EQ(home->savedAccountsRoot(), nullptr);
    EXPECT_EQ(home->registerDialog(), nullptr);
    EXPECT_FALSE(home->usernameField()->getAttachWithIME());
    // The text cycles while it waits.
    harness->advance(0.3f);
    // Compares the whole text, so after 0.3 seconds there must be exactly one dot more than at the
    // start.
    EXPECT_EQ(static_cast<Label*>(find(home->loginBusyOverlay(), "home-login-busy-label"))->getString(),
              std::string(localVi[vi::kLoadingData]) + ".");

    admin().releaseHeld("auth.login");
    ASSERT_TRUE(pump([&] { return !home->loginBusy(); }));
    EXPECT_EQ(home->loginBusyOverlay(), nullptr);
    EXPECT_TRUE(home->startButton()->isEnabled());
    EXPECT_TRUE(home->usernameField()->isTouchEnabled());
    // Both fields keep what was typed, so the player can correct the password without entering
    // everything again.
    EXPECT_EQ(home->usernameField()->getString(), user);
    EXPECT_EQ(home->passwordField()->getString(), "sai-mat-khau");
    EXPECT_TRUE(showsText(home->loginErrorDialog(), localVi[vi::kWrongCredentials]));
    EXPECT_TRUE(calls.empty());
}

TEST_F(LoginFlow, EveryWayALoginIsTurnedAwayGetsItsDialog)
{
    const std::string user = uniqueName("tu");
    const int64_t id = registerAccount(user, "matkhau!9");
    auto& store = hometest::HomeEnvironment::server()->server().accounts();
    const std::string other = uniqueName("khac");
    registerAccount(other, "matkhau!9");

    // Builds an answer for auth.login that replaces the server's own. With drop set, the
    // connection is cut, so the client gets no reply to read.
    const auto fault = [](int status, const char* code, bool drop = false) {
        qarn::server::GatewayFault f;
        f.status = status;
        f.code = code;
        f.dropConnection = drop;
        return f;
    };
    // One hour ahead, 3600 x 1000 ms, on the server's clock and not the test's, so the gate stays
    // closed for the whole run.
    const int64_t opensAtMs = admin().clockMs() + 3600 * 1000;
    // Each row arranges one reason for refusal and names the dialog it should bring. An empty
    // message means that only the title is checked in the loop.
    const struct {
        const char* what;
        std::string account;
        std::string password;
        std::function<void()> arrange;
        std::string title;
        std::string message;
    } cases[] = {
        {"unknown user", "khong_co_ai", "matkhau!9", [] {}, localVi[vi::kLoginFailedTitle],
         localVi[vi::kWrongCredentials]},
        {"wrong password", user, "sai-mat-khau", [] {}, localVi[vi::kLoginFailedTitle], localVi[vi::kWrongCredentials]},
        {"account not activated", user, "matkhau!9", [&] { ASSERT_TRUE(admin().setAccountStatus(id, "inactive")); },
         localVi[vi::kAccountInactiveTitle], localVi[vi::kAccountInactiveMessage]},
        {"account locked", user, "matkhau!9", [&] { ASSERT_TRUE(admin().setAccountStatus(id, "locked")); },
         localVi[vi::kAccountLockedTitle], localVi[vi::kAccountLockedMessage]},
        {"maintenance (503)", user, "matkhau!9",
         [&] {
             qarn::server::LoginGate gate;
             // Maintenance and a full server both answer 503 and share a title, so only the
             // message tells the two rows apart.
             gate.maintenance = true;
             admin().setLoginGate(gate);
         },
         localVi[vi::kNoticeTitle], localVi[vi::kMaintenanceMessage]},
        {"not open yet (403)", user, "matkhau!9",
         [&] {
             qarn::server::LoginGate gate;
             gate.opensAtMs = opensAtMs;
             admin().setLoginGate(gate);
         },
         localVi[vi::kNoticeTitle], ""},
        {"client too old (426)", user, "matkhau!9",
         [&] {
             qarn::server::LoginGate gate;
             // The row works only while the client reports a version below this one.
             gate.minClientVersion = "0.3.0";
             admin().setLoginGate(gate);
         },
         localVi[vi::kUpdateRequiredTitle], localVi[vi::kUpdateRequiredMessage]},
        {"server full (503)", user, "matkhau!9",
         [&] {
             // The other account takes the single place before the capacity is set to 1, which
             // leaves none for user.
             ASSERT_TRUE(store.login(other, "matkhau!9").ok);
             qarn::server::LoginGate gate;
             gate.capacity = 1;
             admin().setLoginGate(gate);
         },
         localVi[vi::kNoticeTitle], localVi[vi::kServerFull]},
        {"no answer", user, "matkhau!9", [&] { admin().setGatewayFault("auth.login", fault(0, "", true)); },
         localVi[vi::kCannotConnectTitle], localVi[vi::kCannotConnectMessage]},
        {"server error", user, "matkhau!9", [&] { admin().setGatewayFault("auth.login", fault(500, "SERVER_ERROR")); },
         localVi[vi::kCannotConnectTitle], localVi[vi::kCannotConnectMessage]},
        {"bad gateway", user, "matkhau!9", [&] { admin().setGatewayFault("auth.login", fault(502, "")); },
         localVi[vi::kCannotConnectTitle], localVi[vi::kCannotConnectMessage]},
        {"anything else", user, "matkhau!9",
         [&] { admin().setGatewayFault("auth.login", fault(404, "NO_SUCH_SERVER")); }, localVi[vi::kLoginFailedTitle],
         localVi[vi::kActionFailed]},
    };
    HomeScene* home = show(HomeScene::create());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Faults, gate and account status stay on the server from row to row, so all three are put
        // back first. Otherwise the locked account would still be locked in the maintenance row
        // and hide the gate.
        admin().clearFaults();
        admin().setLoginGate({});
        ASSERT_TRUE(admin().setAccountStatus(id, "active"));
        // An ASSERT inside arrange returns only from that lambda, so the rest of the row still
        // runs after such a failure.
        c.arrange();
        // The previous row's dialog must be gone, or the null check below would accept it as this
        // row's.
        home->dismissLoginErrorDialog();
        loginWith(home, c.account, c.password);
        EXPECT_TRUE(calls.empty());
        ASSERT_NE(home->loginErrorDialog(), nullptr);
        EXPECT_TRUE(showsText(home->loginErrorDialog(), c.title));
        if (!c.message.empty()) {
            EXPECT_TRUE(showsText(home->loginErrorDialog(), c.message));
        }
        // Every refusal has to hand the form back, so the next row can fill it again.
        EXPECT_TRUE(home->usernameField()->isTouchEnabled());
    }
    // The opening time comes with its own text (Vietnam time).
    admin().clearFaults();
    qarn::server::LoginGate gate;
    gate.opensAtMs = opensAtMs;
    admin().setLoginGate(gate);
    home->dismissLoginErrorDialog();
    loginWith(home, user, "matkhau!9");
    bool opening = false;
    // The time is looked for inside each label, because it may be part of a longer sentence. The
    // gate holds milliseconds and the formatter is given seconds, hence the division by 1000.
    for (const std::string& text : labelTexts(home->loginErrorDialog()))
        opening = opening || text.find(qarn::ui::vietnamScheduleTime(opensAtMs / 1000)) != std::string::npos;
    EXPECT_TRUE(opening) << ::testing::PrintToString(labelTexts(home->loginErrorDialog()));
}
