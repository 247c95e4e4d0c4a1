#include "app/ScriptedRun.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "2d/CCLabel.h"
#include "2d/CCTransition.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCScheduler.h"
#include "core/localization/LocalizedText.h"
#include "core/localization/TextNames.h"
#include "scenes/BootLoadingScene.h"
#include "scenes/SceneHandOver.h"
#include "scenes/SplashScene.h"
#include "testing/Screenshot.h"
#include "ui/AssetUpdateDialog.h"

namespace vi = qarn::localization::vi;

namespace qarn::app {

namespace {

struct Script {
    bool active = false;
    std::string dir;
    std::string result;
    double limitSeconds = 120;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point splashSeen;
    bool splashTimed = false;
    bool splashShot = false;
    bool downloadShot = false;
    bool handOver = false;
    bool ending = false;
    std::string pendingShot; // written after the next frame is drawn
};

Script& script()
{
    static Script s_script;
    return s_script;
}

cocos2d::Scene* currentScene()
{
    cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<cocos2d::TransitionScene*>(scene))
        return transition->getInScene();
    return scene;
}

void finish(const std::string& result)
{
    Script& s = script();
    if (s.ending)
        return;
    s.ending = true;
    s.result = result;
    std::ofstream(s.dir + "/result.txt") << result << "\n";
    cocos2d::log("Scripted run finished: %s", result.c_str());
    cocos2d::Director::getInstance()->end();
}

void watch(float)
{
    Script& s = script();
    if (s.ending)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (std::chrono::duration<double>(now - s.start).count() > s.limitSeconds) {
        finish("timeout");
        return;
    }
    if (s.handOver) {
        if (s.pendingShot.empty())
            s.pendingShot = "hand-over.png";
        return;
    }
    cocos2d::Scene* scene = currentScene();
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

void afterDraw()
{
    Script& s = script();
    if (s.pendingShot.empty() || s.ending)
        return;
    const std::string name = s.pendingShot;
    s.pendingShot.clear();
    if (!cocos2d::testing::captureFrameToPNG(s.dir + "/" + name))
        cocos2d::log("Scripted run could not write %s", name.c_str());
    if (name == "hand-over.png")
        finish("hand-over");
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
                                                           [](cocos2d::EventCustom*) { afterDraw(); });
    return true;
}

bool ScriptedRun::active() { return script().active; }

int ScriptedRun::exitCode(int runResult)
{
    if (runResult != 0)
        return runResult;
    return script().result == "hand-over" ? 0 : 3;
}

} // namespace qarn::app
