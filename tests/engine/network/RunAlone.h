#pragma once
// This test program run again as a fresh process with only one test, usually a DISABLED_ one
// written to run this way.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Runs `test` alone in a new process with `env` ("NAME=value") added to this one's environment;
// GoogleTest's own variables stay behind, so the child writes no report of ours. Returns its exit
// status with its output in `output`, or -1 when it could not run or did not exit.
//
// `inChild`, when given, runs in the forked copy before the exec; false ends the child with
// `unavailable`. It may make system calls only: another thread may have held a lock (the
// allocator's) at the fork, and the copy has no thread to release it.
inline int runAlone(const std::string& test, std::string* output, const std::vector<std::string>& env = {},
                    const std::function<bool()>& inChild = {}, int unavailable = 125)
{
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=" + test};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> added = env;
    std::vector<char*> envp;
    for (auto& e : added)
        envp.push_back(e.data());
    auto overridden = [&](const char* entry) {
        for (const auto& e : env) {
            const size_t nameEnd = e.find('=') + 1;
            if (std::strncmp(entry, e.c_str(), nameEnd) == 0)
                return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GTEST_", 6) != 0 && !overridden(*e))
            envp.push_back(*e);
    envp.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (inChild && !inChild())
            ::_exit(unavailable);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char chunk[4096];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
        output->append(chunk, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
