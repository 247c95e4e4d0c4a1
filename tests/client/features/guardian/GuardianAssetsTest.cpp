// Without its panel picture or its stage rig the guardian dialog is not made. The shipped store is
// read once per process, so each case runs the child case below in a child process whose build
// tree holds a copy of the content without that one package.
#include "GuardianFixture.h"

#include <cstdlib>
#include <filesystem>

#include "ChildCase.h"
#include "TestPaths.h"
#include "assets/BootstrapAssetManager.h"
#include "features/guardian/GuardianDialog.h"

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

// Runs the child case in a build tree whose content lacks `folder`.
qarn::test::ChildRun runWithout(const std::string& folder, const std::string& logicalPath)
{
    TempDir tree;
    const fs::path build = qarn::test::binaryDir();
    for (const auto& entry : fs::directory_iterator(build))
        if (entry.path().filename() != "content")
            fs::create_symlink(entry.path(), tree.path + entry.path().filename().string());
    const fs::path content = tree.path + "content";
    fs::copy(build / "content", content, fs::copy_options::recursive);
    EXPECT_TRUE(fs::remove_all(content / folder) > 0) << folder << " is not in the content";
    return qarn::test::runCasesInChild("GuardianWithoutAsset.CreateReturnsNull",
                                       {"QARN_BINARY_DIR=" + tree.path.substr(0, tree.path.size() - 1),
                                        std::string(kOmittedVariable) + "=" + logicalPath});
}

TEST(GuardianAssets, CreateIsRefusedWithoutThePanelOrTheRig)
{
    const MissingAsset cases[] = {
        {"imgs/img7401", "/assets/imgs/img7401.bin"},
        {"creatures/tianshidan1.creature", "/assets/creatures/tianshidan1.creature.bin"},
    };
    for (const MissingAsset& missing : cases) {
        SCOPED_TRACE(missing.folder);
        const qarn::test::ChildRun child = runWithout(missing.folder, missing.logicalPath);
        EXPECT_EQ(child.status, 0) << child.output;
        EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
        EXPECT_FALSE(child.skipped) << child.output;
    }
}

} // namespace
} // namespace guardiantest
