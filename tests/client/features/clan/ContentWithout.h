#pragma once
// A child case run in a build tree whose content lacks some files: the stores are read once per
// process, so a test of missing pictures runs its other half in a child over a copy of the content.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildCase.h"
#include "TempDir.h"
#include "TestPaths.h"

namespace clantest {

// `paths` are inside the content folder ("imgs/img6301", "icons/605"); the child finds them, joined
// with a "," after each, in `variable`.
inline qarn::test::ChildRun runCaseWithoutContent(const std::string& filter, const std::string& variable,
                                                  const std::vector<std::string>& paths)
{
    namespace fs = std::filesystem;
    TempDir tree;
    const fs::path build = qarn::test::binaryDir();
    for (const auto& entry : fs::directory_iterator(build))
        if (entry.path().filename() != "content")
            fs::create_symlink(entry.path(), tree.path + entry.path().filename().string());
    const fs::path content = tree.path + "content";
    fs::copy(build / "content", content, fs::copy_options::recursive);
    std::string list;
    for (const std::string& path : paths) {
        EXPECT_TRUE(fs::remove_all(content / path) > 0) << path << " is not in the content";
        list += path + ",";
    }
    return qarn::test::runCasesInChild(filter, {"QARN_BINARY_DIR=" + tree.path.substr(0, tree.path.size() - 1),
                                                variable + "=" + list});
}

} // namespace clantest
