// Without its panel picture or its stage rig the guardian dialog is not made. The shipped store is
// read once per process, so each case runs the child case below in a child process whose build
// tree holds a copy of the content without that one package.
#include "GuardianFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "TestPaths.h"
#include "assets/BootstrapAssetManager.h"
#include "features/guardian/GuardianDialog.h"

extern char** environ;

namespace guardiantest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOmittedVariable = "QARN_GUARDIAN_OMITTED_ASSET";

struct MissingAsset {
    const char* folder;      // under the content folder
    const char* logicalPath; // what the dialog asks the shipped store for
};

// The child's side: only run by the parent case, with the package gone from the shipped store.
class GuardianWithoutAsset : public GuardianTest {};

TEST_F(GuardianWithoutAsset, CreateReturnsNull)
{
    const char* omitted = std::getenv(kOmittedVariable);
    if (!omitted)
        GTEST_SKIP() << "run by GuardianAssets.CreateIsRefusedWithoutThePanelOrTheRig";
    enterWithCharacter();
    qarn::assets::MaterializedAsset asset;
    std::string error;
    ASSERT_FALSE(qarn::assets::BootstrapAssetManager::instance().materializeByLogicalPath(omitted, &asset, &error))
        << omitted << " is still shipped";
    EXPECT_EQ(qarn::guardian::GuardianDialog::create(nullptr, client.get()), nullptr);
}

// Runs the child case in a build tree whose content lacks `folder`; its exit status and output.
int runWithout(const std::string& folder, const std::string& logicalPath, std::string* output)
{
    TempDir tree;
    const fs::path build = qarn::test::binaryDir();
    for (const auto& entry : fs::directory_iterator(build))
        if (entry.path().filename() != "content")
            fs::create_symlink(entry.path(), tree.path + entry.path().filename().string());
    const fs::path content = tree.path + "content";
    fs::copy(build / "content", content, fs::copy_options::recursive);
    EXPECT_TRUE(fs::remove_all(content / folder) > 0) << folder << " is not in the content";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("QARN_BINARY_DIR=", 0) != 0)
            env.push_back(*e);
    env.push_back("QARN_BINARY_DIR=" + tree.path.substr(0, tree.path.size() - 1));
    env.push_back(std::string(kOmittedVariable) + "=" + logicalPath);
    std::vector<char*> envp;
    for (auto& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=GuardianWithoutAsset.CreateReturnsNull";
    std::vector<char*> argv = {program.data(), filter.data(), nullptr};
    const std::string log = tree.path + "child.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    *output = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(GuardianAssets, CreateIsRefusedWithoutThePanelOrTheRig)
{
    const MissingAsset cases[] = {
        {"imgs/img7401", "/assets/imgs/img7401.bin"},
        {"creatures/tianshidan1.creature", "/assets/creatures/tianshidan1.creature.bin"},
    };
    for (const MissingAsset& missing : cases) {
        SCOPED_TRACE(missing.folder);
        std::string output;
        EXPECT_EQ(runWithout(missing.folder, missing.logicalPath, &output), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
    }
}

} // namespace
} // namespace guardiantest
