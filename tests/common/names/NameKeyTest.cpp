// The key under which two names are one, and the account name rule, as the client and the stand-in
// share them.
#include "names/CharacterNameValidation.h"

#include <gtest/gtest.h>

namespace qarn::validation {
namespace {

TEST(NameKey, FoldsCaseOverAllOfUnicode)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Đức", "ĐỨC", true},
        {"Việt", "VIỆT", true},
        {"Lan", "lAN", true},
        {"Straße", "STRASSE", true}, // full folding, not lower-casing
        {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
        {"Привет", "ПРИВЕТ", true},
        {"Đức", "Duc", false},
        {"Lan", "Lan1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameKey(c.a) == nameKey(c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(nameKey("ĐỨC"), "đức");
}

TEST(AccountName, FourToThirtyTwoLettersDigitsOrUnderscore)
{
    for (const char* good : {"abcd", "walker_01", "A_B_C_D", "0123456789012345678901234567890_"})
        EXPECT_TRUE(isValidAccountName(good)) << good;
    for (const char* bad :
         {"", "abc", "a b c", "a.bcd", "a-bcd", "a@bcd", "đức1", "012345678901234567890123456789012", "abcd\n"})
        EXPECT_FALSE(isValidAccountName(bad)) << bad;
}

} // namespace
} // namespace qarn::validation
