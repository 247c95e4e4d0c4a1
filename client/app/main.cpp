// The desktop entry point: the SDL2 window stands in for the platform's window, root view
// controller and GL view; the engine application runs the launch sequence and the frame loop.
//
//   qarn [--resources DIR]
//
//   --resources DIR   the application package: fonts/, security/ and assets/core.dat
//                     (default: Resources/ beside the program)
//
// QARN_SCRIPTED_RUN=DIR makes a run without a person (see app/ScriptedRun.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "app/AppDelegate.h"
#include "app/ScriptedRun.h"
#include "platform/CCFileUtils.h"

namespace {
// Built before main, as the engine expects of its application object.
AppDelegate s_application;
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--resources") == 0 && i + 1 < argc) {
            cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(argv[++i]);
        } else {
            std::fprintf(stderr, "qarn: unknown argument %s\nusage: qarn [--resources DIR]\n", argv[i]);
            return 2;
        }
    }
    const bool scripted = qarn::app::ScriptedRun::installFromEnvironment();
    const int result = cocos2d::Application::getInstance()->run();
    // A launch that stopped before the director ran never reset it: stop what did start.
    s_application.runExitTeardown();
    return scripted ? qarn::app::ScriptedRun::exitCode(result) : result;
}
