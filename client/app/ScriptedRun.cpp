#include "app/ScriptedRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCScheduler.h"
#include "names/CharacterNameValidation.h"
#include "scenes/SceneHandOver.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::app {

namespace {

walk::Run& script()
{
    static walk::Run s_script;
    return s_script;
}

// The walk's names for this run. The account is the one asked for on the folder's first run and
// gets the run's number after it on later runs (the counter lives in the folder), so a walk run
// again against the same stand-in registers an account nobody holds. The character is named after
// the account, which the stand-in already holds unique, cut to the creation rule's length.
void pickWalkNames(walk::Run& s)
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
    walk::Run& s = script();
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
        script().handOverReached();
        if (previous)
            previous();
    };
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->getScheduler()->schedule([](float) { script().frame(); }, &script(), 0.0f, false, "qarn.scripted-run");
    director->getEventDispatcher()->addCustomEventListener(cocos2d::Director::EVENT_AFTER_DRAW,
                                                           [](cocos2d::EventCustom*) { script().afterDraw(); });
    return true;
}

bool ScriptedRun::active() { return script().active; }

int ScriptedRun::exitCode(int runResult)
{
    if (runResult != 0)
        return runResult;
    const walk::Run& s = script();
    return s.result == s.expectedResult() ? 0 : 3;
}

} // namespace qarn::app
