// A build without the stand-in's asset store: the program's cases fail and name what is missing,
// they do not crash. The case runs one scene case of this program in a child whose build tree
// lacks the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChildCase.h"
#include "TestPaths.h"

namespace {

namespace fs = std::filesystem;

TEST(WorldFixture, AMissingStandInStoreFailsWithItsNameNotACrash)
{
    TempDir tree;
    // The content and the certificates of the real build, no stand-in store.
    for (const char* part : {"content", "dev-certs"})
        fs::create_directory_symlink(qarn::test::binaryDir() + "/" + part, tree.path + part);
    const std::string build = tree.path.substr(0, tree.path.size() - 1); // without the final "/"
    const qarn::test::ChildRun child = qarn::test::runCasesInChild("WorldView.*", {"QARN_BINARY_DIR=" + build});
    ASSERT_GE(child.status, 0) << "the child did not run";
    ASSERT_LT(child.status, 128) << "the child ended by signal " << child.status - 128 << ":\n" << child.output;
    EXPECT_EQ(child.status, 1) << child.output;
    EXPECT_NE(child.output.find("missing fixture content: " + build + "/stand-in/store/manifest.signed.json"),
              std::string::npos)
        << child.output;
}

} // namespace
