#pragma once
// What the tools' tests share: running a qarn-tools command in this process, and reading back a
// text file it wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Commands.h"
#include "ToolFiles.h"

namespace qarn::test {

// The exit code of `qarn-tools <args...>`.
inline int runTools(std::vector<std::string> args)
{
    args.insert(args.begin(), "qarn-tools");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return qarn::tools::runCommand(static_cast<int>(argv.size()), argv.data());
}

// The file's text; a file that cannot be read fails the calling test.
inline std::string readText(const std::string& path)
{
    std::string text, error;
    EXPECT_TRUE(qarn::tools::readTextFile(path, &text, &error)) << error;
    return text;
}

} // namespace qarn::test
