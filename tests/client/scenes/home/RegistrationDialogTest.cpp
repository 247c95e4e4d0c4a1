// The registration dialog against the stand-in: the checks shown in its message line, the
// success that fills the login form, refusals, a reply that comes after the dialog closed, and a
// long password that registers, fills the form and logs in.
#include "HomeFixture.h"

#include "2d/CCMenuItem.h"
#include "base/CCEventKeyboard.h"
#include "core/AccountStorage.h"
#include "ui/GameNotification.h"

using namespace cocos2d;
using qarn::localization::localVi;
namespace vi = qarn::localization::vi;

namespace {

// Adds helpers that work the dialog through its buttons, so the tests cover the wiring from tap to
// request as well as the scene's methods.
class RegistrationDialog : public hometest::HomeTest {
protected:
    // The login form starts with "dang_nhap" already in it, which lets later checks tell an
    // untouched form from one that a registration filled. The check is EXPECT because gtest's
    // ASSERT macros cannot be used in a function that returns a value.
    HomeScene* openDialog()
    {
        HomeScene* home = show(HomeScene::createSceneForAccount("dang_nhap", "mk"));
        tap(find(home, "home-register"));
        EXPECT_NE(home->registerDialog(), nullptr);
        return home;
    }
    // Values go in field order: account, password, repeated password, e-mail, phone. The index is
    // unchecked, so a list shorter than kRegisterFieldCount would be read past its end.
    static void fill(HomeScene* home, const std::vector<std::string>& values)
    {
        for (int i = 0; i < HomeScene::kRegisterFieldCount; ++i)
            home->registerField(i)->setString(values[static_cast<size_t>(i)]);
    }
    // The button is looked up under the dialog, so a dialog must be open when this is called.
    void submit(HomeScene* home) { tap(find(home->registerDialog(), "register-submit")); }
    // Looks only among the scene's direct children and gives null when no toast is there.
    static cocos2d::Node* toast(HomeScene* home) { return home->getChildByName(qarn::ui::GameNotification::kNodeName); }
};

} // namespace

// Opening must first clear whatever else the scene has up, so the test puts up a focused field,
// the saved accounts list and a login error before it opens the dialog.
TEST_F(RegistrationDialog, OpensOverTheFormAndClosesByCancelOrEscape)
{
    qarn::account::AccountStorage::instance().save({"luu", "x"});
    HomeScene* home = show(HomeScene::create());
    tap(home->usernameField());
    ASSERT_TRUE(home->usernameField()->getAttachWithIME());
    home->openSavedAccounts(nullptr);
    home->showLoginErrorDialog("Lỗi", "Cũ");
    // The generation rises by one on opening and by one again on closing, so it is compared with
    // this starting value: +1 once open, +2 after cancel.
    const int64_t generation = home->registerDialogGeneration();
    home->openRegisterDialog();
    ASSERT_NE(home->registerDialog(), nullptr);
    EXPECT_EQ(home->registerDialog()->getLocalZOrder(), HomeScene::kRegisterDialogZ);
    EXPECT_EQ(home->registerDialogGeneration(), generation + 1);
    EXPECT_EQ(home->savedAccountsRoot(), nullptr);
    EXPECT_EQ(home->loginErrorDialog(), nullptr);
    EXPECT_FALSE(home->usernameField()->getAttachWithIME());

    // Limits in field order. Both password fields take 64 characters, the length that the long
    // password test below relies on.
    const int limits[] = {32, 64, 64, 191, 10};
    for (int i = 0; i < HomeScene::kRegisterFieldCount; ++i) {
        EXPECT_EQ(home->registerField(i)->getMaxLength(), limits[i]) << i;
        EXPECT_EQ(home->registerField(i)->isPasswordEnabled(), i == 1 || i == 2) << i;
        EXPECT_EQ(home->registerField(i)->getName(), "register-field-" + std::to_string(i));
    }
    EXPECT_EQ(home->registerField(3)->getPlaceHolder(),
              std::string(localVi[vi::kExamplePrefix]) + HomeScene::kExampleEmail);

    // Start does nothing while the dialog is open.
    home->submitLogin(nullptr);
    EXPECT_FALSE(home->loginBusy());

    tap(find(home->registerDialog(), "register-cancel"));
    EXPECT_EQ(home->registerDialog(), nullptr);
    EXPECT_EQ(home->registerDialogGeneration(), generation + 2);

    // Text is typed before Escape so that the empty field after reopening proves the old input was
    // dropped.
    home->openRegisterDialog();
    home->registerField(0)->setString("typed");
    harness->keyTap(EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(home->registerDialog(), nullptr);
    home->openRegisterDialog();
    EXPECT_EQ(home->registerField(0)->getString(), "") << "reopening starts with empty fields";
}

// The check must fail on the client: after each submit the dialog is not busy and no request is in
// flight.
TEST_F(RegistrationDialog, EachFailedCheckShowsItsMessageAndSendsNothing)
{
    HomeScene* home = openDialog();
    const std::string user = uniqueName("kt");
    // From the third row on, each case breaks one rule and keeps the other values valid, so the
    // message can come only from that check. For example, "matkhau!8" differs from the first
    // password in its last character alone. The message is an index into localVi.
    const struct {
        std::vector<std::string> values;
        std::size_t message;
    } cases[] = {
        {{"abc", "matkhau!9", "matkhau!9", "a@mail.vn", "0912345678"}, vi::kAccountInvalid},
        {{"tên_" + user, "matkhau!9", "matkhau!9", "a@mail.vn", "0912345678"}, vi::kAccountInvalid},
        {{user, "mat khau9", "mat khau9", "a@mail.vn", "0912345678"}, vi::kPasswordInvalid},
        {{user, "matkhau!9", "matkhau!8", "a@mail.vn", "0912345678"}, vi::kPasswordMismatch},
        {{user, "matkhau!9", "matkhau!9", "", "0912345678"}, vi::kEmailInvalid},
        {{user, "matkhau!9", "matkhau!9", "a@mail.x", "0912345678"}, vi::kEmailInvalid},
        {{user, "matkhau!9", "matkhau!9", "a@mail.vn", ""}, vi::kPhoneInvalid},
        {{user, "matkhau!9", "matkhau!9", "a@mail.vn", "0212345678"}, vi::kPhoneInvalid},
    };
    // The same dialog serves all cases, so each submit must also replace the message left by the
    // one before.
    for (const auto& c : cases) {
        fill(home, c.values);
        submit(home);
        EXPECT_EQ(home->registerErrorLabel()->getString(), localVi[c.message]) << c.values[0];
        EXPECT_FALSE(home->registrationBusy());
        EXPECT_FALSE(client().requestQueue().inFlight());
    }
    // Asks the server's own store as well, in case a request slipped out and had already finished.
    auto& store = hometest::HomeEnvironment::server()->server().accounts();
    EXPECT_FALSE(store.accountIdOf(user).has_value());
}

// Follows one registration from the busy state, through the reply, to the filled login form and
// the server's store.
TEST_F(RegistrationDialog, SuccessFillsTheLoginFormAndToasts)
{
    HomeScene* home = openDialog();
    const std::string user = uniqueName("moi");
    // The account, e-mail and phone are trimmed; the password is taken as typed.
    fill(home, {"  " + user + " ", "matkhau!9", "matkhau!9", " TEN@MAIL.VN\t", "0912345678 "});
    submit(home);
    // The busy state is checked before pump() is called, while the request is still waiting for
    // its reply.
    EXPECT_TRUE(home->registrationBusy());
    EXPECT_EQ(home->registerErrorLabel()->getString(), localVi[vi::kRegistering]);
    EXPECT_FALSE(home->registerSubmitButton()->isEnabled());
    EXPECT_FALSE(home->registerField(0)->isTouchEnabled());
    // The dialog closing by itself is the sign of success, since a refusal leaves it open.
    ASSERT_TRUE(pump([&] { return home->registerDialog() == nullptr; }));
    // The name was typed with spaces around it, so equality with the bare name shows that the
    // trimmed value reached the form.
    EXPECT_EQ(home->usernameField()->getString(), user);
    EXPECT_EQ(home->passwordField()->getString(), "matkhau!9");
    ASSERT_NE(toast(home), nullptr);
    EXPECT_TRUE(showsText(toast(home), localVi[vi::kRegistered]));
    EXPECT_FALSE(client().session().accountId > 0) << "registration does not log in";
    EXPECT_TRUE(hometest::HomeEnvironment::server()->server().accounts().accountIdOf(user).has_value());
}

// The name is registered beforehand, so the dialog's own checks pass and the refusal has to come
// from the server.
TEST_F(RegistrationDialog, ARefusalShowsTheServersTextAndReenablesTheDialog)
{
    const std::string user = uniqueName("trung");
    registerAccount(user, "matkhau!9");
    HomeScene* home = openDialog();
    fill(home, {user, "matkhau!9", "matkhau!9", "a@mail.vn", "0912345678"});
    submit(home);
    // Waits for the busy flag and not for the dialog to close, because after a refusal it stays
    // open for another try.
    ASSERT_TRUE(pump([&] { return !home->registrationBusy(); }));
    ASSERT_NE(home->registerDialog(), nullptr);
    EXPECT_EQ(home->registerErrorLabel()->getString(), "Tên tài khoản đã có người dùng. Vui lòng chọn tên khác.");
    EXPECT_TRUE(home->registerSubmitButton()->isEnabled());
    EXPECT_TRUE(home->registerField(0)->isTouchEnabled());
    EXPECT_EQ(home->usernameField()->getString(), "dang_nhap");
}

// A reply belongs to the dialog that sent the request. The test closes that dialog, opens another
// and only then lets the reply through.
TEST_F(RegistrationDialog, AReplyAfterCloseAndReopenIsIgnored)
{
    // The fault keeps the auth.register call pending until releaseHeld(), which fixes the order of
    // events without relying on timing.
    qarn::server::GatewayFault hold;
    hold.hold = true;
    admin().setGatewayFault("auth.register", hold);
    HomeScene* home = openDialog();
    const std::string user = uniqueName("muon");
    fill(home, {user, "matkhau!9", "matkhau!9", "a@mail.vn", "0912345678"});
    submit(home);
    // Cancelling only after the server holds the call makes sure the request was really sent;
    // otherwise the test could pass with no late reply at all.
    ASSERT_TRUE(admin().waitForHeld("auth.register", 1, std::chrono::seconds(10)));

    tap(find(home->registerDialog(), "register-cancel")); // cancel works while busy
    ASSERT_EQ(home->registerDialog(), nullptr);
    home->openRegisterDialog();
    ASSERT_NE(home->registerDialog(), nullptr);
    admin().releaseHeld("auth.register");
    ASSERT_TRUE(pump([] { return !client().requestQueue().inFlight(); }));
    // One more step after the queue empties gives anything the reply set off a chance to show
    // before the checks.
    harness->step();

    // Handling the late reply as a success would close the new dialog, fill the login form and
    // show a toast; the checks rule out each of these.
    EXPECT_NE(home->registerDialog(), nullptr);
    EXPECT_EQ(home->registerErrorLabel()->getString(), "");
    EXPECT_TRUE(home->registerSubmitButton()->isEnabled());
    EXPECT_EQ(home->usernameField()->getString(), "dang_nhap");
    EXPECT_EQ(toast(home), nullptr);
    EXPECT_TRUE(hometest::HomeEnvironment::server()->server().accounts().accountIdOf(user).has_value())
        << "the server did register it";
}

// Carries one password of the greatest length through registration, login form, login, saved
// account and a second login, so that a shorter limit at any of these steps shows up.
TEST_F(RegistrationDialog, ASixtyFourCharacterPasswordRegistersFillsTheFormAndLogsIn)
{
    std::string password;
    // Steps through the 94 printable ASCII characters from '!' to '~', seven at a time: i = 0
    // gives '!', i = 1 gives '(', and i = 14 wraps round to '%'. As 7 and 94 share no factor, the
    // 64 characters are all different, so a cut or swapped part cannot go unnoticed.
    for (int i = 0; i < 64; ++i)
        password += static_cast<char>('!' + (i * 7) % 94);
    ASSERT_EQ(password.size(), 64u);
    HomeScene* home = openDialog();
    const std::string user = uniqueName("dai");
    fill(home, {user, password, password, "dai@mail.vn", "0912345678"});
    submit(home);
    ASSERT_TRUE(pump([&] { return home->registerDialog() == nullptr; }));
    EXPECT_EQ(home->passwordField()->getString(), password) << "the form holds all 64 characters";

    tap(home->startButton());
    // Also stops when the login ends without a call, so a refused login fails at the next line
    // instead of running into the pump's time limit.
    ASSERT_TRUE(pump([&] { return !calls.empty() || !home->loginBusy(); }));
    ASSERT_EQ(calls.size(), 1u) << "the login went through";
    EXPECT_EQ(client().session().password, password);

    // Saved with the whole password: the next home scene and the list give it back whole.
    EXPECT_EQ(savedUsernames(), std::vector<std::string>{user});
    harness->advance(HomeScene::kNextSceneFadeSeconds + 0.1f); // touches wait for the fade to end
    // Session and recorded calls are cleared so that the second login is counted from zero.
    client().clearSession();
    calls.clear();
    HomeScene* next = show(HomeScene::create());
    EXPECT_EQ(next->passwordField()->getString(), password);
    // Emptied first, so the password found afterwards can only have come from the chosen list
    // entry.
    next->passwordField()->setString("");
    next->openSavedAccounts(nullptr);
    tap(find(next->savedAccountsRoot(), "home-saved-account-0")->getChildByName("select"));
    EXPECT_EQ(next->passwordField()->getString(), password);
    tap(next->startButton());
    ASSERT_TRUE(pump([&] { return !calls.empty() || !next->loginBusy(); }));
    EXPECT_EQ(calls.size(), 1u);
}

// The flag is set by hand, with no request behind it, so the test also has to clear it itself.
TEST_F(RegistrationDialog, TheLinkDoesNothingWhileALoginIsInFlight)
{
    HomeScene* home = show(HomeScene::create());
    home->setLoginBusy(true);
    home->openRegisterDialog();
    EXPECT_EQ(home->registerDialog(), nullptr);
    home->setLoginBusy(false);
}
