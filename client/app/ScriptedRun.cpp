#include "app/ScriptedRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCTransition.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCScheduler.h"
#include "base/ccUtils.h"
#include "names/CharacterNameValidation.h"
#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "lobby/LobbyScene.h"
#include "network/GameApiClient.h"
#include "platform/CCGLView.h"
#include "scenes/BootLoadingScene.h"
#include "scenes/HomeScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/SceneHandOver.h"
#include "scenes/SelectCharacterScene.h"
#include "scenes/SplashScene.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/CharacterLevelUpNotifier.h"
#include "ui/ResourcePurchasePrompt.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace vi = qarn::localization::vi;

namespace qarn::app {

using walk::currentScene;
using walk::kSettle;
using walk::settled;
using walk::tapCentreThroughWindow;
using walk::tapThroughWindow;
using walk::textHolding;

namespace {

struct Script : walk::Run {
    std::chrono::steady_clock::time_point splashSeen;
    bool splashTimed = false;
    bool splashShot = false;
    bool downloadShot = false;
    bool handOver = false;
    // The walk past the home scene: the account (the run's walkAccount) to register, log in with and
    // create a character for.
    std::string walkCharacter; // the walk's own, not one of the creation screen's random names
    enum class Walk { Home, Registering, LoggingIn, Creating, Loading, Lobby } walk = Walk::Home;
    bool loadingShot = false;
    bool lobbyReached = false;
    bool handOverShot = false;
    // In the lobby (QARN_SCRIPTED_RUN_LOBBY_WALK): a tap on the walk path, then the walk to it.
    bool lobbyWalk = false;
    bool lobbyShot = false;
    bool lobbyTapped = false;
    float lobbyTarget = -1.f;
    // After the walk: the stamina pill tapped, stamina bought with diamonds in its prompt.
    enum class Refill { None, Tap, Open, Bought, Done } refill = Refill::None;
    int64_t diamondsBefore = 0;
    int32_t staminaBefore = 0;
    bool registerSent = false;
    bool registerShot = false;
    bool createPending = false;
    void shotWritten(const std::string& name) override;
    void legWalked(const std::string& result) override;
};

Script& script()
{
    static Script s_script;
    return s_script;
}

void finish(const std::string& result) { script().finish(result); }

void stopAtDialog(const std::string& text) { script().stopAtDialog(text); }

// The stamina pill's plus tapped through the window, then the prompt's diamond purchase; done once
// the prompt shows the new day count.
void refillStamina(Script& s, LobbyScene* lobby)
{
    using Refill = Script::Refill;
    const network::CharacterProfile& committed = network::GameApiClient::instance().session().profile;
    if (s.refill == Refill::Tap) {
        cocos2d::Node* pill = cocos2d::utils::findChild(lobby, "/assets/imgs/img9405.bin");
        cocos2d::Node* touch = cocos2d::utils::findChild(pill, "resource-touch");
        if (!touch) {
            stopAtDialog("the stamina pill is missing");
            return;
        }
        s.diamondsBefore = committed.diamonds;
        s.staminaBefore = committed.staminaCurrent;
        tapCentreThroughWindow(touch);
        cocos2d::log("Scripted run tapped the stamina pill: diamonds %lld, stamina %d",
                     static_cast<long long>(s.diamondsBefore), s.staminaBefore);
        s.refill = Refill::Open;
        s.waitUntil = std::chrono::steady_clock::now() + kSettle;
        return;
    }
    cocos2d::Node* prompt = lobby->getChildByName(ui::kResourcePurchasePromptName);
    if (!prompt) {
        stopAtDialog("the stamina prompt is not open");
        return;
    }
    if (s.refill == Refill::Open) {
        cocos2d::Node* submit = cocos2d::utils::findChild(prompt, "resource-recovery-submit");
        if (!submit) {
            stopAtDialog("the stamina prompt has no submit button");
            return;
        }
        tapCentreThroughWindow(submit);
        s.refill = Refill::Bought;
        return;
    }
    const std::string summary = textHolding(prompt, "Đã mua hôm nay: 1/5");
    if (s.refill != Refill::Bought || summary.empty() || committed.diamonds == s.diamondsBefore)
        return;
    cocos2d::log("Scripted run bought stamina with diamonds: diamonds %lld -> %lld, stamina %d -> %d; %s",
                 static_cast<long long>(s.diamondsBefore), static_cast<long long>(committed.diamonds),
                 s.staminaBefore, committed.staminaCurrent, summary.substr(summary.find("Đã mua")).c_str());
    s.refill = Refill::Done;
    s.pendingShot = "stamina.png";
}

// One step of the walk per frame, each once its scene has settled, each picture before its action.
void walkOn(Script& s, cocos2d::Scene* scene)
{
    using Walk = Script::Walk;
    if (!s.pendingShot.empty())
        return;
    if (std::chrono::steady_clock::now() < s.waitUntil)
        return;
    if (auto* lobby = dynamic_cast<LobbyScene*>(scene)) {
        s.lobbyReached = true;
        if (!settled() || !lobby->enteredOnce())
            return;
        if (!s.lobbyShot) {
            s.lobbyShot = true;
            s.pendingShot = "lobby-hand-over.png";
            s.waitUntil = std::chrono::steady_clock::now() + kSettle;
            return;
        }
        // A raised level shows its preview whenever the profile next comes in; it goes first.
        if (s.everyFeature && s.closeLevelUpPreview(lobby))
            return;
        if (s.everyFeature && s.leg == Script::LegPhase::Idle) {
            s.startNextLeg();
            return;
        }
        if (s.walkingRegisteredLeg()) {
            s.walkRegisteredLeg(lobby);
            return;
        }
        if (s.refill != Script::Refill::None) {
            refillStamina(s, lobby);
            return;
        }
        const auto& walk = lobby->worldView().world().walk();
        if (!s.lobbyTapped) {
            // A tap through the window on the path, well to the right of where the character stands.
            s.lobbyTapped = true;
            const cocos2d::Vec2 point = lobby->pathScreenPoint(std::min(1.f, walk.position + 0.12f));
            tapThroughWindow(point);
            s.lobbyTarget = walk.target;
            cocos2d::log("Scripted run tapped the lobby at (%.0f, %.0f): walking from %.3f to %.3f", point.x, point.y,
                         walk.position, walk.target);
            return;
        }
        if (!walk.moving && std::abs(walk.position - walk.target) < 1e-4f && walk.target > 0.f) {
            cocos2d::log("Scripted run walked in the lobby to %.3f", walk.position);
            s.pendingShot = "lobby.png";
        }
        return;
    }
    if (s.walkingRegisteredLeg() && s.registeredLegOwns(scene)) {
        s.walkRegisteredLeg(scene);
        return;
    }
    if (s.lobbyReached) {
        stopAtDialog("the lobby was left");
        return;
    }
    if (auto* home = dynamic_cast<HomeScene*>(scene)) {
        if (!settled())
            return;
        if (home->loginErrorDialog()) {
            stopAtDialog(s.walkAccount + ": the login was turned away");
            return;
        }
        if (home->noticeRoot()) {
            home->closeNotice(nullptr);
            s.waitUntil = std::chrono::steady_clock::now() + kSettle;
            return;
        }
        const std::string password = "matkhau!9";
        if (s.walk == Walk::Home) {
            if (!s.handOverShot) {
                s.handOverShot = true;
                s.pendingShot = "home.png";
                return;
            }
            home->openRegisterDialog();
            const std::string values[] = {s.walkAccount, password, password, s.walkAccount + "@mail.vn", "0912345678"};
            for (int i = 0; i < HomeScene::kRegisterFieldCount; ++i)
                if (auto* field = home->registerField(i))
                    field->setString(values[i]);
            s.walk = Walk::Registering;
            s.waitUntil = std::chrono::steady_clock::now() + kSettle;
            return;
        }
        if (s.walk == Walk::Registering && !s.registerShot) {
            s.registerShot = true;
            s.pendingShot = "register.png";
            return;
        }
        if (s.walk == Walk::Registering && !s.registerSent) {
            s.registerSent = true;
            home->submitRegistration();
            return;
        }
        if (s.walk == Walk::Registering && !home->registrationBusy()) {
            if (home->registerDialog()) {
                stopAtDialog(home->registerErrorLabel() ? home->registerErrorLabel()->getString() : "registration");
                return;
            }
            s.walk = Walk::LoggingIn;
            home->submitLogin(nullptr);
        }
        return;
    }
    if (auto* creation = dynamic_cast<SelectCharacterScene*>(scene)) {
        if (!settled() || s.walk == Walk::Creating)
            return;
        s.walk = Walk::Creating;
        creation->updateSelection(SelectCharacterScene::Gender::Female);
        if (auto* field = creation->nameField())
            field->setString(s.walkCharacter);
        s.pendingShot = "create-character.png";
        s.createPending = true;
        return;
    }
    if (auto* loading = dynamic_cast<LoadingScene*>(scene)) {
        s.walk = Walk::Loading;
        if (loading->failed()) {
            stopAtDialog(loading->view().statusLabel ? loading->view().statusLabel->getString() : "loading");
            return;
        }
        if (!s.loadingShot && loading->displayPercent() >= 50.f) {
            s.loadingShot = true;
            s.pendingShot = "loading.png";
        }
    }
}

void watch(float)
{
    Script& s = script();
    if (s.ending)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (std::chrono::duration<double>(now - s.start).count() > s.limitSeconds) {
        // A need asked for in the last few frames is what the run was left waiting for.
        if (!s.waitingFor.empty() && now - s.waitingSince < std::chrono::seconds(2))
            cocos2d::log("Scripted run gave up waiting for %s", s.waitingFor.c_str());
        finish("timeout");
        return;
    }
    if (s.handOver && s.walkAccount.empty()) {
        if (s.pendingShot.empty())
            s.pendingShot = "hand-over.png";
        return;
    }
    cocos2d::Scene* scene = currentScene();
    if (!s.walkAccount.empty() && s.handOver) {
        if (s.everyFeature && s.leg == Script::LegPhase::Closing)
            s.closeLeg(scene);
        else
            walkOn(s, scene);
        return;
    }
    if (dynamic_cast<SplashScene*>(scene) && !s.splashShot) {
        if (!s.splashTimed) {
            s.splashTimed = true;
            s.splashSeen = now;
        } else if (std::chrono::duration<double>(now - s.splashSeen).count() >= 1.0 && s.pendingShot.empty()) {
            s.splashShot = true;
            s.pendingShot = "splash.png";
        }
        return;
    }
    auto* boot = dynamic_cast<BootLoadingScene*>(scene);
    if (!boot)
        return;
    if (boot->bootState() == BootLoadingScene::Downloading && !s.downloadShot && s.pendingShot.empty()) {
        s.downloadShot = true;
        s.pendingShot = "boot-download.png";
    }
    auto* dialog = dynamic_cast<AssetUpdateDialog*>(boot->currentDialog());
    if (!dialog)
        return;
    if (boot->currentStatusText() == localization::localVi[vi::kNewDataAvailable]) {
        dialog->onAction(nullptr);
        return;
    }
    cocos2d::log("Scripted run stopped at a dialog: %s",
                 dialog->messageLabel() ? dialog->messageLabel()->getString().c_str() : "");
    finish("dialog");
}

// The result a walk's script ends with: its feature's, or the lobby's own hand-over.
const char* walkResult(const Script& s)
{
    return s.everyFeature           ? "every-feature"
           : s.switchedLegResult() ? s.switchedLegResult()
           : s.lobbyWalk        ? "lobby-walk"
                                : "lobby-hand-over";
}

void Script::shotWritten(const std::string& name)
{
    Script& s = *this;
    if (name == "hand-over.png")
        finish("hand-over");
    if (name == "create-character.png" && s.createPending) {
        s.createPending = false;
        if (auto* creation = dynamic_cast<SelectCharacterScene*>(currentScene()))
            creation->submitSelection();
    }
    if (name == "lobby-hand-over.png" && std::string(walkResult(s)) == "lobby-hand-over")
        finish("lobby-hand-over");
    if (name == "lobby.png")
        s.refill = Script::Refill::Tap;
    if (name == "stamina.png")
        s.startRegisteredLeg("bag-use");
}

// Outside the every-feature run the potion and the enchant are the lobby walk's last steps.
void Script::legWalked(const std::string& result)
{
    if (!everyFeature && result == "bag-use")
        startRegisteredLeg("enchant");
    else
        finish(!everyFeature && result == "enchant" ? "lobby-walk" : result);
}

} // namespace

namespace {

// The walk's names for this run. The account is the one asked for on the folder's first run and
// gets the run's number after it on later runs (the counter lives in the folder), so a walk run
// again against the same stand-in registers an account nobody holds. The character is named after
// the account, which the stand-in already holds unique, cut to the creation rule's length.
void pickWalkNames(Script& s)
{
    const std::string counter = s.dir + "/walk-runs.txt";
    long runs = 0;
    if (std::ifstream in(counter); in)
        in >> runs;
    runs = std::max(runs, 0L) + 1;
    std::ofstream(counter, std::ios::trunc) << runs << "\n";
    if (runs > 1) {
        const std::string suffix = "_" + std::to_string(runs);
        s.walkAccount = s.walkAccount.substr(0, validation::kMaxAccountNameBytes - suffix.size()) + suffix;
    }
    s.walkCharacter = s.walkAccount;
    if (s.walkCharacter.size() > validation::kMaxCharacterNameCodePoints) {
        // A cut name keeps a hash of the whole one, so two long accounts seldom share it.
        uint32_t hash = 2166136261u;
        for (unsigned char c : s.walkAccount)
            hash = (hash ^ c) * 16777619u;
        char tail[8];
        std::snprintf(tail, sizeof tail, "_%06x", hash & 0xffffffu);
        s.walkCharacter = s.walkAccount.substr(0, validation::kMaxCharacterNameCodePoints - 7) + tail;
    }
    cocos2d::log("Scripted run walks as account %s, character %s (run %ld in this folder)", s.walkAccount.c_str(),
                 s.walkCharacter.c_str(), runs);
}

} // namespace

bool ScriptedRun::installFromEnvironment()
{
    const char* dir = std::getenv("QARN_SCRIPTED_RUN");
    if (!dir || !*dir)
        return false;
    Script& s = script();
    s.active = true;
    s.dir = dir;
    s.start = std::chrono::steady_clock::now();
    if (const char* limit = std::getenv("QARN_SCRIPTED_RUN_SECONDS")) {
        const double seconds = std::atof(limit);
        if (seconds > 0)
            s.limitSeconds = seconds;
    }
    if (const char* path = std::getenv("QARN_SCRIPTED_RUN_ADMIN_TOKEN_FILE"); path && *path) {
        std::ifstream in(path);
        in >> s.adminToken;
        if (s.adminToken.empty())
            cocos2d::log("Scripted run has no admin token in QARN_SCRIPTED_RUN_ADMIN_TOKEN_FILE");
    }
    if (const char* url = std::getenv("QARN_SCRIPTED_RUN_ADMIN_URL"))
        s.adminUrl = url;
    if (const char* account = std::getenv("QARN_SCRIPTED_RUN_ACCOUNT"); account && *account) {
        s.walkAccount = account;
        pickWalkNames(s);
    }
    if (const char* walk = std::getenv("QARN_SCRIPTED_RUN_LOBBY_WALK"))
        s.lobbyWalk = std::string(walk) == "1";
    walk::registerLegs();
    if (const char* every = std::getenv("QARN_SCRIPTED_RUN_EVERY_FEATURE"); every && std::string(every) == "1") {
        s.everyFeature = true;
        const char* names = std::getenv("QARN_SCRIPTED_RUN_FEATURES");
        std::string list = names ? names : "";
        for (size_t at = 0; at <= list.size() && !list.empty();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            const std::string name = list.substr(at, comma - at);
            s.legs.push_back(name);
            at = comma + 1;
        }
        if (s.legs.empty())
            s.legs = s.defaultLegs();
    } else {
        s.startSwitchedLegs(); // a leg's own switch walks it alone
    }
    auto& handOver = scenes::SceneHandOver::instance();
    std::function<void()> previous = handOver.reached;
    handOver.reached = [previous] {
        script().handOver = true;
        if (previous)
            previous();
    };
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->getScheduler()->schedule(watch, &script(), 0.0f, false, "qarn.scripted-run");
    director->getEventDispatcher()->addCustomEventListener(cocos2d::Director::EVENT_AFTER_DRAW,
                                                           [](cocos2d::EventCustom*) { script().afterDraw(); });
    return true;
}

bool ScriptedRun::active() { return script().active; }

int ScriptedRun::exitCode(int runResult)
{
    if (runResult != 0)
        return runResult;
    const Script& s = script();
    const char* expected = s.walkAccount.empty() ? "hand-over" : walkResult(s);
    return s.result == expected ? 0 : 3;
}

} // namespace qarn::app
