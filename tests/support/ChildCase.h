#pragma once
// Runs cases of this test program in a child process, for what can only be set up once per process
// (the shipped and downloaded stores are opened once): the child gets this environment with the
// given "NAME=value" entries in place of any of the same name.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"

extern char** environ;

namespace qarn::test {

struct ChildRun {
    int status = -1; // the exit status; 128 + the signal when killed; -1 when it did not start
    bool skipped = false; // a case of the child skipped itself
    // Standard output and error together, with GoogleTest's skip marks in lower case: ctest would
    // take a parent that prints them (on a failure) for a skipped case.
    std::string output;
};

inline ChildRun runCasesInChildOnce(const std::string& filter, const std::vector<std::string>& overrides)
{
    ChildRun run;
    TempDir dir;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& o : overrides)
            replaced = replaced || entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    std::vector<char*> envp;
    for (auto& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filterFlag = "--gtest_filter=" + filter;
    std::vector<char*> argv = {program.data(), filterFlag.data(), nullptr};
    const std::string log = dir.path + "child.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return run;
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    run.output = text.str();
    static const std::string kSkipMark = "[  SKIPPED ]";
    for (size_t at = run.output.find(kSkipMark); at != std::string::npos; at = run.output.find(kSkipMark, at)) {
        run.skipped = true;
        run.output.replace(at, kSkipMark.size(), "[  skipped ]");
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// True when a child failed only because LeakSanitizer's own stop-the-world tracer crashed at its
// exit, after every case had passed and with no report: a fault of the runtime (it crashes scanning
// a thread's dynamic TLS), which the test command meets in whole programs too.
inline bool onlyTheLeakTracerCrashed(const ChildRun& run)
{
    const std::string& out = run.output;
    const auto has = [&](const char* text) { return out.find(text) != std::string::npos; };
    return run.status != 0 && has("Tracer caught signal") && has("LeakSanitizer has encountered a fatal error") &&
           has("[  PASSED  ]") && !has("[  FAILED  ]") && !has("ERROR: AddressSanitizer") &&
           !has("ERROR: LeakSanitizer: detected") && !has("runtime error:");
}

// A child whose cases all passed and whose leak check then crashed the runtime runs once more
// without the leak check (AddressSanitizer and UBSan still watch it): where the crash repeats, as
// it does for a child that played from the downloaded store, a second run the same way would
// fail the same. The parent's own leak check stays.
inline ChildRun runCasesInChild(const std::string& filter, const std::vector<std::string>& overrides)
{
    ChildRun run = runCasesInChildOnce(filter, overrides);
    if (!onlyTheLeakTracerCrashed(run))
        return run;
    std::vector<std::string> again = overrides;
    const char* asan = std::getenv("ASAN_OPTIONS");
    again.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : std::string()) +
                    "detect_leaks=0");
    return runCasesInChildOnce(filter, again);
}

} // namespace qarn::test
