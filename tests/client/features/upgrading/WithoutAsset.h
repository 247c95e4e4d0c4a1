#pragma once
// Runs one case in a child process whose build tree holds a copy of the content without one asset
// (the shipped store is read once per process), and expects it to pass. `variable` is set to 1 in
// the child, so that the case knows it is the child's to run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChildCase.h"
#include "TempDir.h"
#include "TestPaths.h"

namespace inventorytest {

inline void expectPassesWithout(const std::string& asset, const std::string& testCase, const std::string& variable)
{
    namespace fs = std::filesystem;
    TempDir tree;
    const fs::path build = qarn::test::binaryDir();
    for (const auto& entry : fs::directory_iterator(build))
        if (entry.path().filename() != "content")
            fs::create_symlink(entry.path(), tree.path + entry.path().filename().string());
    const fs::path content = tree.path + "content";
    fs::copy(build / "content", content, fs::copy_options::recursive);
    ASSERT_TRUE(fs::remove_all(content / asset) > 0) << asset;
    const qarn::test::ChildRun child = qarn::test::runCasesInChild(
        testCase, {"QARN_BINARY_DIR=" + tree.path.substr(0, tree.path.size() - 1), variable + "=1"});
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    EXPECT_FALSE(child.skipped) << child.output;
}

} // namespace inventorytest
