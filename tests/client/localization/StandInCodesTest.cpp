#include "TestPaths.h"
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "localization/LocalizedText.h"

namespace qarn::localization {
namespace {

namespace fs = std::filesystem;

bool isCodeCharacter(char c)
{
    return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_';
}

// Every quoted text of the sources under `folder` that is shaped like an error code: upper-case
// words joined by underscores (a trailing underscore marks a prefix the code completes), with the
// files that hold it.
std::map<std::string, std::set<std::string>> quotedCodes(const std::string& folder)
{
    std::map<std::string, std::set<std::string>> codes;
    for (const auto& entry : fs::recursive_directory_iterator(qarn::test::sourceDir() + "/" + folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
            size_t end = open + 1;
            while (end < text.size() && isCodeCharacter(text[end]))
                ++end;
            const std::string word = text.substr(open + 1, end - open - 1);
            if (end < text.size() && text[end] == '"' && !word.empty() &&
                std::isupper(static_cast<unsigned char>(word[0])) && word.find('_') != std::string::npos)
                codes[word].insert(fs::relative(entry.path(), qarn::test::sourceDir()).string());
        }
    }
    return codes;
}

// Quoted code-shaped texts of the stand-in that it never answers with.
const std::set<std::string> kNotCodes = {
    "QARN_GAMEDATA", // the environment variable naming the data set
    "COUNT_REACHED", "FRAGMENT_OBTAINED", // why a won run of robberies stopped, in its reply
};

// The codes the stand-in composes at run time, by the quoted prefix it completes, with every code
// it makes of it. The sources show only the prefix, so the codes are named here: a prefix that is
// not listed fails, and so does a listed code without a text.
const std::map<std::string, std::set<std::string>> kComposed = {
    // and a level of the data set: the ascension sweep's VIP 5, the ten robberies' VIP 7
    {"VIP_REQUIRED_", {"VIP_REQUIRED_5", "VIP_REQUIRED_7"}},
};

// Every code the stand-in can answer with has its text in the table, or is one that the client's
// own code names (a screen's own text or a flow of its own: the alchemy's daily limit, a battle
// not won, a preview to refresh, ...). A prefix the stand-in completes at run time ("VIP_REQUIRED_"
// and a level) has codes with texts in the table, and each code it makes is listed in kComposed.
TEST(StandInCodes, EveryCodeTheStandInSendsHasAText)
{
    const auto sent = quotedCodes("server");
    ASSERT_GT(sent.size(), 150u) << "the stand-in's sources were not found";
    const auto named = quotedCodes("client");
    for (const auto& [code, files] : sent) {
        if (kNotCodes.count(code) != 0)
            continue;
        // The admin endpoint answers operators and tests, never a player's screen.
        if (std::all_of(files.begin(), files.end(),
                        [](const std::string& file) { return file.rfind("server/Admin", 0) == 0; }))
            continue;
        const std::string where = *files.begin();
        if (code.back() == '_') {
            size_t completed = 0;
            for (std::size_t i = 0; i < errorTextTableSize; ++i)
                completed += std::string(errorTextTable[i].code).rfind(code, 0) == 0 ? 1 : 0;
            EXPECT_GT(completed, 0u) << code << " (" << where << ") completes to no code of the table";
            const auto made = kComposed.find(code);
            if (made == kComposed.end()) {
                ADD_FAILURE() << code << " (" << where
                              << ") is completed at run time: list the codes it makes in kComposed";
                continue;
            }
            for (const std::string& one : made->second) {
                EXPECT_EQ(one.rfind(code, 0), 0u) << one << " does not start with " << code;
                const char* text = errorTextForCode(one);
                EXPECT_TRUE((text != nullptr && *text != '\0') || named.count(one) == 1)
                    << one << " (" << where << ") has no text in client/localization/errorTexts.tsv";
            }
            continue;
        }
        const char* text = errorTextForCode(code);
        if (text != nullptr) {
            EXPECT_STRNE(text, "") << code;
            continue;
        }
        EXPECT_EQ(named.count(code), 1u) << code << " (" << where
                                         << ") has no text in client/localization/errorTexts.tsv";
    }
    for (const auto& [prefix, made] : kComposed)
        EXPECT_EQ(sent.count(prefix), 1u) << prefix << " is listed but the stand-in no longer completes it";
}

} // namespace
} // namespace qarn::localization
