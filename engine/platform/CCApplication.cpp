/*
 * Runs the desktop application: the constructor registers the single shared instance, run()
 * launches the game and paces the director's loop, and the remaining calls answer for language and
 * address opening. The launch step must leave a GL view in the director, because run() fetches it
 * from there straight afterwards and returns 1 without it.
 */
#include "platform/CCApplication.h"

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "platform/CCGLView.h"
#include "testing/ApplicationHooks.h"

extern char** environ;

namespace cocos2d {

Application* Application::sm_pSharedApplication = nullptr;

namespace testing {
namespace {
OpenURLHook s_openURLHook;
}
void setOpenURLHook(OpenURLHook hook) { s_openURLHook = std::move(hook); }
} // namespace testing

Application::Application()
{
    CCASSERT(!sm_pSharedApplication, "only one Application");
    sm_pSharedApplication = this;
}

Application::~Application()
{
    if (sm_pSharedApplication == this)
        sm_pSharedApplication = nullptr;
}

Application* Application::getInstance() { return sm_pSharedApplication; }

void ApplicationProtocol::applicationScreenSizeChanged(int, int) { }

void Application::setAnimationInterval(float interval) { _animationInterval = interval; }

int Application::run()
{
    // Context attributes have to be in place before launching, since a view created during launch
    // builds its context from them.
    initGLContextAttrs();
    if (!applicationDidFinishLaunching())
        return 1;
    Director* director = Director::getInstance();
    GLView* glview = director->getOpenGLView();
    if (!glview)
        return 1;
    // Holds the view through the director's teardown, as the loop condition and isOpenGLReady()
    // still need it afterwards.
    glview->retain();
    while (!glview->windowShouldClose()) {
        const auto start = std::chrono::steady_clock::now();
        director->mainLoop();
        glview->pollEvents();
        const auto frame = std::chrono::duration<double>(_animationInterval);
        // Sleeps for what is left of the frame: at 1/60 s (about 16.7 ms) a 5 ms pass waits about
        // 11.7 ms, and a pass that overran continues at once.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame));
    }
    // A window closed by the user still resets the director; one that the director ended itself
    // (Director::end) has already been torn down with it, and the view says so.
    if (glview->isOpenGLReady()) {
        director->end();
        // One more pass is needed because the loop has stopped and the director carries out end()
        // inside mainLoop().
        director->mainLoop();
    }
    glview->release();
    return 0;
}

// LANG=de_DE.UTF-8 yields "de" and so GERMAN; C.UTF-8 yields "C.", which matches nothing and falls
// through to ENGLISH.
LanguageType Application::getCurrentLanguage()
{
    const std::string code = getCurrentLanguageCode();
    if (code == "zh")
        return LanguageType::CHINESE;
    if (code == "fr")
        return LanguageType::FRENCH;
    if (code == "de")
        return LanguageType::GERMAN;
    if (code == "ja")
        return LanguageType::JAPANESE;
    if (code == "ko")
        return LanguageType::KOREAN;
    if (code == "ru")
        return LanguageType::RUSSIAN;
    return LanguageType::ENGLISH;
}

const char* Application::getCurrentLanguageCode()
{
    // Static, so the returned pointer outlives the call; the third byte stays zero and ends the
    // string.
    static char code[3] = {0};
    const char* lang = std::getenv("LANG");
    if (!lang || std::char_traits<char>::length(lang) < 2) {
        code[0] = 'e';
        code[1] = 'n';
    } else {
        code[0] = lang[0];
        code[1] = lang[1];
    }
    return code;
}

bool Application::openURL(const std::string& url)
{
    // An installed hook replaces the whole call, including the checks below.
    if (testing::s_openURLHook)
        return testing::s_openURLHook(url);
    // A leading '-' would reach the opener as an option.
    if (url.empty() || url[0] == '-') {
        log("Application::openURL: refusing address \"%s\"", url.c_str());
        return false;
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        log("Application::openURL: no desktop session to open %s", url.c_str());
        return false;
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A session of its own detaches the opener from the terminal that started the game.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    char arg0[] = "xdg-open";
    std::string target = url;
    char* argv[] = {arg0, target.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not in errno. Success means only that the opener
    // started, not that it opened the address.
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        log("Application::openURL: cannot start xdg-open (%d)", rc);
        return false;
    }
    // Reap the opener in the background so it never lingers as a zombie.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

void MessageBox(const char* msg, const char* title) { log("%s: %s", title ? title : "", msg ? msg : ""); }

} // namespace cocos2d
