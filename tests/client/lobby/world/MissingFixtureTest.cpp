// A build without the stand-in's asset store: the program's cases fail and name what is missing,
// they do not crash. The case runs one scene case of this program in a child whose build tree
// lacks the store.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestPaths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(WorldFixture, AMissingStandInStoreFailsWithItsNameNotACrash)
{
    TempDir tree;
    // The content and the certificates of the real build, no stand-in store.
    for (const char* part : {"content", "dev-certs"})
        fs::create_directory_symlink(qarn::test::binaryDir() + "/" + part, tree.path + part);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("QARN_BINARY_DIR=", 0) != 0)
            env.push_back(*e);
    const std::string build = tree.path.substr(0, tree.path.size() - 1); // without the final "/"
    env.push_back("QARN_BINARY_DIR=" + build);
    std::vector<char*> envp;
    for (auto& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=WorldView.*";
    std::vector<char*> argv = {program.data(), filter.data(), nullptr};
    const std::string log = tree.path + "child.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::stringstream output;
    output << std::ifstream(log).rdbuf();
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status) << ":\n" << output.str();
    EXPECT_EQ(WEXITSTATUS(status), 1) << output.str();
    EXPECT_NE(output.str().find("missing fixture content: " + build + "/stand-in/store/manifest.signed.json"),
              std::string::npos)
        << output.str();
}

} // namespace
