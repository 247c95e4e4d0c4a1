#pragma once
// The login screen: background, version lines, music and sound switches, the login form with
// its saved accounts list and registration dialog, the login waiting overlay and error dialog,
// and the notice of the first home scene of a run. After a successful login it fades to the
// loading scene or to character creation (LoginHandOver). Game thread only.
#include <array>
#include <cstdint>
#include <string>

#include "2d/CCScene.h"

namespace cocos2d {
class Label;
class MenuItem;
class Sprite;
class Texture2D;
namespace ui {
class TextField;
}
} // namespace cocos2d

namespace qarn::network {
struct ApiError;
struct LoginResult;
} // namespace qarn::network

namespace qarn::ui {
class UiActionScope;
}

class HomeScene : public cocos2d::Scene {
public:
    // Pictures by logical asset path, file role "main"; the shipped store is asked first.
    static constexpr const char* HomeBackground = "/assets/imgs/img7005.bin";
    static constexpr const char* MusicButton = "/assets/imgs/img6202.bin";
    static constexpr const char* SoundButton = "/assets/imgs/img6203.bin";
    static constexpr const char* MutedIndicator = "/assets/imgs/img6204.bin";
    static constexpr const char* HomeLogo = "/assets/imgs/img153.bin";
    static constexpr const char* SavedAccountButton = "/assets/imgs/12.bin";
    static constexpr const char* PasswordEye = "/assets/imgs/img50.bin";
    static constexpr const char* StartButton = "/assets/imgs/img7003.bin";
    static constexpr const char* SavedAccountsBackground = "/assets/imgs/img8025.bin";
    static constexpr const char* CloseButton = "/assets/imgs/img1356.bin";
    static constexpr const char* SavedAccountRowBackground = "/assets/imgs/img7023.bin";
    static constexpr const char* DeleteAccountButton = "/assets/imgs/img7705.bin";
    static constexpr const char* NoticeFrame = "/assets/imgs/img10501.bin";
    static constexpr const char* RegisterFrame = "/assets/imgs/img007.bin";
    static constexpr const char* RegisterTitle = "/assets/imgs/img7009.bin";
    static constexpr const char* RegisterCancelButton = "/assets/imgs/img7004.bin";
    static constexpr const char* RegisterSubmitButton = "/assets/imgs/img7007.bin";
    static constexpr const char* LoginLoadingAnimation = "/assets/ani/5801.bin";

    // The login fields hold what registration accepts: a password of up to 64 characters.
    static constexpr int kLoginFieldMaxLength = 64;
    static constexpr float kNextSceneFadeSeconds = 0.22f;
    static constexpr int kRegisterFieldCount = 5;
    static constexpr const char* kExampleEmail = "tenban@gmail.com";

    // Z orders in the scene.
    static constexpr int kNoticeZ = 30;
    static constexpr int kRegisterDialogZ = 40;
    static constexpr int kSavedAccountsZ = 45;
    static constexpr int kLoginBusyZ = 50;
    static constexpr int kLoginErrorZ = 60;

    static cocos2d::Scene* createScene();
    CREATE_FUNC(HomeScene);
    // Opens on an error dialog once it has entered (a lost or ended realtime session).
    static HomeScene* createSceneWithLoginError(const std::string& title, const std::string& message);
    // The form starts with this account (logout, and the ways back from the next scenes).
    static HomeScene* createSceneForAccount(const std::string& username, const std::string& password);

    ~HomeScene() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Audio switches.
    void toggleMusic(cocos2d::Ref* trigger);
    void toggleSound(cocos2d::Ref* trigger);

    // Login form.
    void togglePassword(cocos2d::Ref* trigger);
    void submitLogin(cocos2d::Ref* trigger);
    void setLoginBusy(bool busy);

    // Saved accounts list.
    void openSavedAccounts(cocos2d::Ref* trigger);
    void closeSavedAccounts();
    void selectSavedAccount(const std::string& username);
    void deleteSavedAccount(const std::string& username);

    // Registration dialog.
    void openRegisterDialog();
    void closeRegisterDialog();
    void submitRegistration();
    void setRegistrationBusy(bool busy);

    // Login error dialog and the first-start notice.
    void showLoginErrorDialog(const std::string& title, const std::string& message);
    void dismissLoginErrorDialog();
    void closeNotice(cocos2d::Ref* trigger);

    cocos2d::Texture2D* loadImageTexture(const std::string& path) const;
    cocos2d::Sprite* createImageSprite(const std::string& path) const;

    cocos2d::ui::TextField* usernameField() const { return _usernameField; }
    cocos2d::ui::TextField* passwordField() const { return _passwordField; }
    cocos2d::MenuItem* startButton() const { return _startButton; }
    cocos2d::Sprite* musicMutedMark() const { return _musicMutedMark; }
    cocos2d::Sprite* soundMutedMark() const { return _soundMutedMark; }
    cocos2d::Node* noticeRoot() const { return _noticeRoot; }
    cocos2d::Node* savedAccountsRoot() const { return _savedAccountsRoot; }
    cocos2d::Node* loginBusyOverlay() const { return _loginBusyOverlay; }
    cocos2d::Node* loginErrorDialog() const { return _loginErrorDialog; }
    cocos2d::Node* registerDialog() const { return _registerDialog; }
    cocos2d::ui::TextField* registerField(int index) const;
    cocos2d::Label* registerErrorLabel() const { return _registerErrorLabel; }
    cocos2d::MenuItem* registerSubmitButton() const { return _registerSubmitButton; }
    bool loginBusy() const { return _loginBusy; }
    bool registrationBusy() const { return _registrationBusy; }
    int64_t registerDialogGeneration() const { return _registerDialogGeneration; }

    // The notice is shown by the first home scene of a process run. Tests say whether the next
    // scene they build is that first one.
    static void setInitialNoticeClaimedForTesting(bool claimed);

protected:
    HomeScene() = default;

    void buildBackground();
    void buildTopBar();
    void buildAudioControls();
    void buildLoginForm();
    cocos2d::ui::TextField* addInputRow(const std::string& label, const std::string& placeholder, float y,
                                        bool password);
    void buildNoticeDialog();
    void handleLoginReply(bool ok, const qarn::network::LoginResult& result, const qarn::network::ApiError& error,
                          const std::string& account, const std::string& password);
    void handleRegistrationReply(bool ok, const qarn::network::ApiError& error, int64_t generation,
                                 const std::string& account, const std::string& password);

private:
    cocos2d::ui::TextField* _usernameField = nullptr;
    cocos2d::ui::TextField* _passwordField = nullptr;
    cocos2d::Sprite* _musicMutedMark = nullptr;
    cocos2d::Sprite* _soundMutedMark = nullptr;
    cocos2d::Node* _noticeRoot = nullptr;
    cocos2d::Node* _savedAccountsRoot = nullptr;
    cocos2d::Node* _loginBusyOverlay = nullptr;
    cocos2d::Node* _loginErrorDialog = nullptr;
    qarn::ui::UiActionScope* _actionScope = nullptr;
    cocos2d::MenuItem* _startButton = nullptr;
    cocos2d::Node* _registerDialog = nullptr;
    std::array<cocos2d::ui::TextField*, kRegisterFieldCount> _registerFields{};
    cocos2d::Label* _registerErrorLabel = nullptr;
    cocos2d::MenuItem* _registerSubmitButton = nullptr;
    cocos2d::MenuItem* _registerCancelButton = nullptr;
    bool _registrationBusy = false;
    int64_t _registerDialogGeneration = 0;
    bool _loginBusy = false;
    std::string _pendingErrorTitle;
    std::string _pendingErrorMessage;
    std::string _prefillUsername;
    std::string _prefillPassword;
};
