#include "TestPaths.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

// Runs the build's table generator over one error-text file (with one-line interface and payment
// tables); true when it made its source, which `out` then holds.
bool generate(const std::string& errorTexts, std::string* out)
{
    std::string pattern = (fs::temp_directory_path() / "qarn-text-tables-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    const fs::path dir = pattern;
    std::ofstream(dir / "vi.tsv") << "0\tXin chào\n";
    std::ofstream(dir / "payment.tsv") << "0\tNạp\n";
    std::ofstream(dir / "errors.tsv") << errorTexts;
    const std::string command = std::string("\"") + QARN_CMAKE_COMMAND + "\" -DLOCAL_VI=" + (dir / "vi.tsv").string() +
        " -DERROR_TEXTS=" + (dir / "errors.tsv").string() + " -DPAYMENT_TEXTS=" + (dir / "payment.tsv").string() +
        " -DOUTPUT=" + (dir / "out.cpp").string() + " -DOUTPUT_NAMES=" + (dir / "names.h").string() + " -P " +
        qarn::test::sourceDir() + "/client/localization/GenerateTextTables.cmake > " + (dir / "log.txt").string() +
        " 2>&1";
    const bool ok = std::system(command.c_str()) == 0;
    std::ifstream in(dir / "out.cpp");
    std::stringstream text;
    text << in.rdbuf();
    *out = text.str();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return ok;
}

// The error-text file's third column: "own" marks a text written for this client and never reaches
// the text; anything else there, and a code without a text, stop the build.
TEST(GenerateTextTables, ErrorTextsTakeTheOwnMarkAndNeedATextEach)
{
    const struct {
        const char* what;
        const char* file;
        bool made;
        const char* pair;
    } cases[] = {
        {"a text that came with its code", "A_CODE\tMột câu.\n", true, R"({"A_CODE", "Một câu."})"},
        {"a text written here", "A_CODE\tMột câu.\town\n", true, R"({"A_CODE", "Một câu."})"},
        {"a line break in a marked text", "A_CODE\tDòng một\\nDòng hai\town\n", true,
         R"({"A_CODE", "Dòng một\nDòng hai"})"},
        {"a code without a text", "A_CODE\t\n", false, ""},
        {"a code without a text but a mark", "A_CODE\t\town\n", false, ""},
        {"another mark", "A_CODE\tMột câu.\tmine\n", false, ""},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(generate(c.file, &out), c.made) << c.what;
        if (c.made) {
            EXPECT_NE(out.find(c.pair), std::string::npos) << c.what << "\n" << out;
            EXPECT_EQ(out.find("own"), std::string::npos) << c.what;
            EXPECT_NE(out.find("errorTextTableSize = 1;"), std::string::npos) << c.what;
        }
    }
}

} // namespace
