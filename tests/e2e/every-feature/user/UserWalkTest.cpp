// The README's every-feature walk as a user starts it: what the run command runs once it has built
// (scripts/run-built: the stand-in on its data folder, the package, the client), with the README's
// variables and no feature named, so every leg in its default order; on a fresh data folder, then
// again on the used one, whose stand-in keeps the first run's accounts.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptedRunEnvironment.h"
#include "TestPaths.h"

namespace {

namespace fs = std::filesystem;

std::string userWalkText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class UserWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = fs::path(qarn::test::binaryDir()) / ("user-walk-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "shots");
    }

    void TearDown() override { fs::remove_all(base); }

    // The run command's start with the README's variables; its exit status, its output in `log`.
    int runAsUser(int run, std::string* log)
    {
        const fs::path xdg = base / "xdg";
        std::vector<std::string> env = qarn::test::scriptedRunEnvironment((base / "shots").string(), xdg.string());
        for (const std::string& entry :
             {std::string("QARN_SCRIPTED_RUN_ACCOUNT=every"), std::string("QARN_SCRIPTED_RUN_EVERY_FEATURE=1"),
              std::string("QARN_SCRIPTED_RUN_FEATURES="), std::string("QARN_SCRIPTED_RUN_SECONDS=900"),
              "QARN_SCRIPTED_RUN_ADMIN_TOKEN_FILE=" + (xdg / "qarn-stand-in" / "admin-token").string(),
              "QARN_BUILD_DIR=" + qarn::test::binaryDir(), "QARN_RUN_DIR=" + (base / "run").string()})
            env.push_back(entry);
        if (!std::getenv("SDL_VIDEODRIVER"))
            env.push_back("SDL_VIDEODRIVER=offscreen");
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::string script = qarn::test::sourceDir() + "/scripts/run-built";
        const fs::path out = base / ("run-" + std::to_string(run) + ".log");
        const pid_t child = ::fork();
        if (child == 0) {
            std::FILE* file = std::fopen(out.c_str(), "w");
            if (!file)
                ::_exit(126);
            ::dup2(::fileno(file), 1);
            ::dup2(::fileno(file), 2);
            char* const argv[] = {const_cast<char*>("bash"), const_cast<char*>(script.c_str()), nullptr};
            ::execve("/bin/bash", argv, envp.data());
            ::_exit(127);
        }
        int status = -1;
        if (child < 0 || ::waitpid(child, &status, 0) != child)
            return -1;
        *log = userWalkText(out);
        // The run's output beside the walks' kept pictures, for a look after the fact.
        const fs::path kept = fs::path(qarn::test::binaryDir()) / "walk-shots";
        fs::create_directories(kept);
        std::error_code ignored;
        fs::copy_file(out, kept / ("every-feature-user-run-" + std::to_string(run) + ".log"),
                      fs::copy_options::overwrite_existing, ignored);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path base;
};

TEST_F(UserWalk, TheReadmesEveryFeatureWalkRunsOnAFreshDataFolderAndAgainOnTheUsedOne)
{
    // Every leg there is, each a file of its own.
    size_t legs = 0;
    for (const auto& entry : fs::directory_iterator(qarn::test::sourceDir() + "/client/walk/legs")) {
        const std::string name = entry.path().filename().string();
        legs += name.size() > 7 && name.compare(name.size() - 7, 7, "Leg.cpp") == 0;
    }
    ASSERT_GT(legs, 0u);
    const struct {
        const char* account;
        int run;
    } runs[] = {{"every", 1}, {"every_2", 2}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.account);
        std::string log;
        EXPECT_EQ(runAsUser(r.run, &log), 0) << log;
        EXPECT_EQ(userWalkText(base / "shots" / "result.txt"), "every-feature\n") << log;
        EXPECT_NE(log.find("(data in " + (base / "xdg" / "qarn-stand-in").string() + ")"), std::string::npos) << log;
        const std::string walks = std::string("Scripted run walks as account ") + r.account + ", character " +
            r.account + " (run " + std::to_string(r.run) + " in this folder)";
        EXPECT_NE(log.find(walks), std::string::npos) << log;
        size_t walked = 0;
        for (size_t at = log.find(" opened, acted, closed in "); at != std::string::npos;
             at = log.find(" opened, acted, closed in ", at + 1))
            ++walked;
        EXPECT_EQ(walked, legs) << log;
        EXPECT_NE(log.find("Every feature: " + std::to_string(legs) + " features walked in "), std::string::npos)
            << log;
        std::remove((base / "shots" / "result.txt").c_str());
    }
}

} // namespace
