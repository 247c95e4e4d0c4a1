#pragma once
// The stand-in as a process of its own (build/server/qarn-server, or $QARN_SERVER_PROGRAM) on a
// free port over plain HTTP, so a test can SIGKILL it mid-stream and start it again on its folder.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "StandInServer.h"
#include "TestPaths.h"

extern char** environ;

namespace qarn::test {

inline std::string serverProgram()
{
    if (const char* given = std::getenv("QARN_SERVER_PROGRAM"))
        return given;
    return qarn::test::binaryDir() + "/server/qarn-server";
}

// One qarn-server child on a free port, its base URL read from its first lines.
struct StandInProcess {
    pid_t pid = -1;
    std::string baseUrl;

    bool start(const std::string& dataDir)
    {
        int out[2];
        if (::pipe(out) != 0)
            return false;
        // posix_spawn, not fork: the test process is large, and a copy of it per round is slow.
        const std::string program = serverProgram();
        const std::string gamedata = StandInServer::gameDataDir();
        std::vector<std::string> args = {
            program, "--data",    dataDir, "--gamedata", gamedata, "--plain", "--password-iterations",
            "1000",  "--workers", "4", "--quiet"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid = -1;
            ::close(out[0]);
            ::close(out[1]);
            return false;
        }
        ::close(out[1]);
        FILE* lines = ::fdopen(out[0], "r");
        char line[512];
        while (std::fgets(line, sizeof line, lines)) {
            const std::string text(line);
            const std::string mark = "listening on ";
            const size_t at = text.find(mark);
            if (at != std::string::npos) {
                baseUrl = text.substr(at + mark.size());
                while (!baseUrl.empty() && (baseUrl.back() == '\n' || baseUrl.back() == '\r'))
                    baseUrl.pop_back();
                break;
            }
        }
        std::fclose(lines);
        return !baseUrl.empty();
    }
    void kill()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            pid = -1;
        }
    }
    ~StandInProcess() { kill(); }
};

} // namespace qarn::test
