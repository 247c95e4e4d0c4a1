#pragma once
// A case run in a child process whose build tree holds a copy of the development content without
// one asset: the shipped store is read once per process, so a missing picture needs its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChildCase.h"
#include "TempDir.h"
#include "TestPaths.h"

namespace qarn::test {

// Runs `testCase` in a child without `asset` (a path under the content folder), with `marker`=1 in
// its environment so the case knows it is the child; expects it to pass, not skip.
inline void expectCasePassesWithout(const std::string& asset, const std::string& testCase, const std::string& marker)
{
    namespace fs = std::filesystem;
    TempDir tree;
    const fs::path build = binaryDir();
    for (const auto& entry : fs::directory_iterator(build))
        if (entry.path().filename() != "content")
            fs::create_symlink(entry.path(), tree.path + entry.path().filename().string());
    const fs::path content = tree.path + "content";
    fs::copy(build / "content", content, fs::copy_options::recursive);
    ASSERT_TRUE(fs::remove_all(content / asset) > 0) << asset;
    const ChildRun child =
        runCasesInChild(testCase, {"QARN_BINARY_DIR=" + tree.path.substr(0, tree.path.size() - 1), marker + "=1"});
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    EXPECT_FALSE(child.skipped) << child.output;
}

} // namespace qarn::test
