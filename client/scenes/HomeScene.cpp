/*
 * Builds the login screen and ties its controls to handlers through named actions. init() creates
 * the action scope, registers the handlers and then runs the builders, which bind controls to
 * those names. Data given to the factories waits in members: an account is stored before init()
 * for the form, a login error is kept until the entry transition has finished. The music and sound
 * switches keep no state of their own; AudioService holds it and the muted marks mirror it. A
 * process-wide flag gives the notice to one scene only.
 */
#include "scenes/HomeScene.h"

#include <algorithm>
#include <new>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCConsole.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "scenes/HomeSceneSupport.h"
#include "scenes/LoginHandOver.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UiActionScope.h"
#include "ui/UiLayoutDocument.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;
using qarn::localization::localVi;
namespace vi = qarn::localization::vi;
using qarn::ui::UiActionContext;

namespace {

// Taken by the first home scene of a process run, which then shows the notice.
bool s_initialNoticeClaimed = false;

// Tests and sets in one call: the first caller gets true, later ones false, until
// setInitialNoticeClaimedForTesting(false) rearms it. There is no lock, so it belongs on the game
// thread.
bool claimInitialHomeNotice()
{
    if (s_initialNoticeClaimed)
        return false;
    s_initialNoticeClaimed = true;
    return true;
}

} // namespace

namespace qarn::home {

// The one shared instance is created on the first call and lives until the process ends.
LoginHandOver& LoginHandOver::instance()
{
    static LoginHandOver s_handOver;
    return s_handOver;
}

} // namespace qarn::home

Scene* HomeScene::createScene() { return HomeScene::create(); }

// The texts can be stored after create() because they are not read before
// onEnterTransitionDidFinish.
HomeScene* HomeScene::createSceneWithLoginError(const std::string& title, const std::string& message)
{
    HomeScene* scene = create();
    if (!scene)
        return nullptr;
    scene->_pendingErrorTitle = title;
    scene->_pendingErrorMessage = message;
    return scene;
}

// create() would run init() before the account could be stored, so the steps are done by hand
// here. finishCreate gets the result of init(), which has run by then.
HomeScene* HomeScene::createSceneForAccount(const std::string& username, const std::string& password)
{
    auto* scene = new (std::nothrow) HomeScene();
    if (!scene)
        return nullptr;
    // The form reads these while init builds it.
    scene->_prefillUsername = username;
    scene->_prefillPassword = password;
    return cocos2d::detail::finishCreate(scene, scene->init());
}

void HomeScene::setInitialNoticeClaimedForTesting(bool claimed) { s_initialNoticeClaimed = claimed; }

HomeScene::~HomeScene() = default;

bool HomeScene::init()
{
    if (!Scene::init())
        return false;
    // The scope must exist before the builders run, because they bind their controls through it;
    // without one the scene cannot be created.
    _actionScope = qarn::ui::resetUiActionScope(this);
    if (!_actionScope)
        return false;

    // The handlers capture a plain this, so they may run only while the scene lives. The names
    // must match those given to bind() exactly, as in buildAudioControls.
    _actionScope->registerAction("audio.toggle-music", [this](const UiActionContext& c) { toggleMusic(c.trigger); });
    _actionScope->registerAction("audio.toggle-sound", [this](const UiActionContext& c) { toggleSound(c.trigger); });
    _actionScope->registerAction("home.saved-accounts",
                                 [this](const UiActionContext& c) { openSavedAccounts(c.trigger); });
    _actionScope->registerAction("home.saved-accounts.close", [this](const UiActionContext&) { closeSavedAccounts(); });
    _actionScope->registerAction("home.saved-account.select",
                                 [this](const UiActionContext& c) { selectSavedAccount(c.argument); });
    _actionScope->registerAction("home.saved-account.delete",
                                 [this](const UiActionContext& c) { deleteSavedAccount(c.argument); });
    _actionScope->registerAction("home.toggle-password",
                                 [this](const UiActionContext& c) { togglePassword(c.trigger); });
    _actionScope->registerAction("home.login", [this](const UiActionContext& c) { submitLogin(c.trigger); });
    _actionScope->registerAction("home.register", [this](const UiActionContext&) { openRegisterDialog(); });
    _actionScope->registerAction("home.close-notice", [this](const UiActionContext& c) { closeNotice(c.trigger); });

    buildBackground();
    buildTopBar();
    buildAudioControls();
    buildLoginForm();
    // Claimed last, so a scene whose init() fails early does not use up the notice.
    if (claimInitialHomeNotice())
        buildNoticeDialog();
    return true;
}

void HomeScene::onEnterTransitionDidFinish()
{
    Scene::onEnterTransitionDidFinish();
    qarn::audio::AudioService::instance().playHomeMusic();
    // The message decides: a title alone shows nothing. Taken once, so a second entry shows nothing.
    if (!_pendingErrorMessage.empty()) {
        // Copies are needed because the dialog takes its texts by reference and the members are
        // emptied before it opens.
        const std::string title = _pendingErrorTitle;
        const std::string message = _pendingErrorMessage;
        _pendingErrorTitle.clear();
        _pendingErrorMessage.clear();
        showLoginErrorDialog(title, message);
    }
}

// Accepts 0 to 4 and gives null for any other index. A valid index also gives null while its slot
// has no field.
cocos2d::ui::TextField* HomeScene::registerField(int index) const
{
    return index >= 0 && index < kRegisterFieldCount ? _registerFields[static_cast<size_t>(index)] : nullptr;
}

Texture2D* HomeScene::loadImageTexture(const std::string& path) const
{
    return qarn::ui::loadDialogTexture(path, "Home");
}

// Null when the picture did not load; buildBackground then leaves the picture out.
Sprite* HomeScene::createImageSprite(const std::string& path) const
{
    Texture2D* texture = loadImageTexture(path);
    return texture ? Sprite::createWithTexture(texture) : nullptr;
}

// Three layers over the whole visible area, not just the safe one: a gradient that remains if the
// picture is missing, the picture, and a shade whose alpha rises from 5 at the top to 155 at the
// bottom.
void HomeScene::buildBackground()
{
    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    const Rect& visible = viewport.visible;
    if (auto* gradient = LayerGradient::create(Color4B(255, 169, 45, 255), Color4B(42, 126, 176, 255), Vec2(0, -1))) {
        gradient->setContentSize(visible.size);
        gradient->setPosition(visible.origin);
        addChild(gradient, 0);
    }
    if (Sprite* picture = createImageSprite(HomeBackground)) {
        qarn::ui::fitSpriteFull(picture, visible);
        addChild(picture, 1);
    }
    if (auto* shade = LayerGradient::create(Color4B(17, 32, 48, 5), Color4B(28, 20, 15, 155), Vec2(0, -1))) {
        shade->setContentSize(visible.size);
        shade->setPosition(visible.origin);
        addChild(shade, 2);
    }
}

void HomeScene::buildTopBar()
{
    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    // Gives both corner lines one look, and passes on null if the label could not be made.
    const auto styled = [](const std::string& text) {
        Label* label = qarn::ui::createGameLabel(text, 21);
        if (label) {
            label->setTextColor(Color4B::WHITE);
            label->enableOutline(Color4B(28, 51, 79, 230), 1);
            label->enableShadow(Color4B(20, 29, 44, 210), Size(1.5f, -1.5f), 2);
        }
        return label;
    };
    if (Label* trial = styled(localVi[vi::kTrialVersion])) {
        trial->setAnchorPoint(Vec2(0, 1));
        trial->setPosition(qarn::ui::topLeft(viewport.safe, 18, 10));
        addChild(trial, 10);
    }
    if (Label* version = styled(
            qarn::localization::formatText(localVi[vi::kVersionLine], qarn::network::GameApiClient::kClientVersion))) {

        // Anchored at its top right corner, so a longer version text grows to the left and keeps
        // its margin.
        version->setAnchorPoint(Vec2(1, 1));
        version->setPosition(qarn::ui::topRight(viewport.safe, 18, 10));
        addChild(version, 10);
    }
}

void HomeScene::buildAudioControls()
{
    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    MenuItemSprite* music =
        qarn::home::createImageMenuItem(loadImageTexture(qarn::ui::resolveUiAssetPath("home.music", MusicButton)));
    MenuItemSprite* sound =
        qarn::home::createImageMenuItem(loadImageTexture(qarn::ui::resolveUiAssetPath("home.sound", SoundButton)));
    // Both switches or neither: if one picture is missing, no menu is built and the muted marks
    // stay null, which the toggles allow for.
    if (!music || !sound)
        return;
    _actionScope->bind(music, "audio.toggle-music", "", true);
    _actionScope->bind(sound, "audio.toggle-sound", "", true);
    // Scales each button to 68 points wide: a picture 136 wide gets 0.5. The width check avoids a
    // division by zero.
    for (MenuItemSprite* item : {music, sound})
        if (item->getContentSize().width > 0)
            item->setScale(68.f / item->getContentSize().width);
    music->setPosition(Vec2(viewport.safe.getMinX() + 48, viewport.safe.getMaxY() - 88));
    sound->setPosition(Vec2(viewport.safe.getMinX() + 48, viewport.safe.getMaxY() - 166));
    // Applied after the default place and scale, so that an override has the last word, and before
    // the marks, which are sized from the button's final scale.
    qarn::ui::applyUiLayoutOverride(music, "home.music");
    qarn::ui::applyUiLayoutOverride(sound, "home.sound");

    if (Texture2D* markTexture = loadImageTexture(MutedIndicator)) {
        // The mark is a child and shrinks with its button, so its width is divided by that scale:
        // at 0.5 it is fitted to 48 and appears 24 wide. The 0.001 floor keeps a zero scale from
        // dividing by zero.
        const auto addMark = [markTexture](MenuItemSprite* button) {
            Sprite* mark = Sprite::createWithTexture(markTexture);
            if (!mark)
                return mark;
            // Shown 24 points wide whatever the button's scale.
            qarn::ui::fitWidth(mark, 24.f / std::max(0.001f, button->getScale()));
            const Size size = button->getContentSize();
            // In the button's own unscaled coordinates, near its lower right corner.
            mark->setPosition(Vec2(0.8f * size.width, 0.18f * size.height));
            mark->setVisible(false);
            button->addChild(mark, 2);
            return mark;
        };
        _musicMutedMark = addMark(music);
        _soundMutedMark = addMark(sound);
        // The marks start hidden and take the current setting here, so music already switched off
        // shows as muted at once.
        const auto& audio = qarn::audio::AudioService::instance();
        if (_musicMutedMark)
            _musicMutedMark->setVisible(!audio.isMusicEnabled());
        if (_soundMutedMark)
            _soundMutedMark->setVisible(!audio.isSoundEnabled());
    }

    Menu* menu = Menu::create(music, sound, nullptr);
    // A new Menu sits at the middle of the window by default; at zero, the item positions above
    // are scene coordinates.
    menu->setPosition(Vec2::ZERO);
    addChild(menu, 11);
}

void HomeScene::toggleMusic(Ref*)
{
    // toggleMusic() returns the new setting, and the mark shows its opposite.
    const bool on = qarn::audio::AudioService::instance().toggleMusic();
    if (_musicMutedMark)
        _musicMutedMark->setVisible(!on);
}

void HomeScene::toggleSound(Ref*)
{
    auto& audio = qarn::audio::AudioService::instance();
    const bool on = audio.toggleSound();
    if (_soundMutedMark)
        _soundMutedMark->setVisible(!on);
    // Played after the switch, so turning sound on is confirmed by a click and turning it off
    // stays silent.
    if (on)
        audio.playUiClick();
}
