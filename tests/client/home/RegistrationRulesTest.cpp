// The registration checks: the account, password, e-mail and phone tables, their order, and the
// frozen list of top-level domains the e-mail check ends with.
#include <gtest/gtest.h>

#include <string>

#include "scenes/RegistrationValidation.h"

using namespace qarn::auth;

// The rows sit on both sides of the limits of 4 and 32 characters. "Ab_19" with 27 more letters
// makes exactly 32 and passes, one more letter fails. "tài1" is five bytes of UTF-8, so it is the
// accented letter that refuses it, not the length. "____" passes because no letter or digit is
// required.
TEST(RegistrationRules, AccountNames)
{
    const struct {
        std::string account;
        bool valid;
    } cases[] = {
        {"abc", false},
        {"abcd", true},
        {std::string(32, 'a'), true},
        {"Ab_19" + std::string(27, 'z'), true},
        {std::string(33, 'a'), false},
        {"", false},
        {"tài1", false},
        {"tran_van_ả", false},
        {"ten ban", false},
        {"user.name", false},
        {"user-name", false},
        {"a@bcd", false},
        {"____", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidRegistrationAccount(c.account), c.valid) << c.account;
}

// Lengths 8 and 64 pass, 7 and 65 fail. The rows with a space, a tab or accented letters are long
// enough on their own, so only their characters can refuse them. '~' is the last printable ASCII
// character and marks the upper end of the accepted range.
TEST(RegistrationRules, Passwords)
{
    const struct {
        std::string password;
        bool valid;
    } cases[] = {
        {"abcdefg", false}, // seven
        {"abcd efgh", false}, // nine with a space
        {"abcdefgh", true},
        {"!\"#$%&'~", true}, // printable ASCII
        {std::string(64, '~'), true},
        {std::string(65, 'x'), false},
        {"mậtkhẩu12", false},
        {"tab\tinside", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidRegistrationPassword(c.password), c.valid) << c.password;
}

namespace {

// "a@", labels of 50 letters joined by dots, ".com": `bytes` long in all.
std::string emailOfLength(size_t bytes)
{
    // The 6 bytes taken off are "a@" and ".com", so `bytes` must be above 6 or the unsigned
    // subtraction wraps. For 191 the domain is 185 bytes with dots at 50, 101 and 152, which
    // leaves a last label of 32. The `i + 1` bound keeps a dot off the final position, where it
    // would make an empty label before ".com".
    std::string domain(bytes - 6, 'd');
    for (size_t i = 50; i + 1 < domain.size(); i += 51)
        domain[i] = '.';
    return "a@" + domain + ".com";
}

} // namespace

TEST(RegistrationRules, EmailAddresses)
{
    const std::string longLocal(64, 'l');
    // Both lengths are checked first, because the last two rows mean something only if they differ
    // by a single byte. Their labels stay below the limit of 63, so the total length is the one
    // thing that can refuse the longer address.
    ASSERT_EQ(emailOfLength(191).size(), 191u);
    ASSERT_EQ(emailOfLength(192).size(), 192u);
    const struct {
        std::string address;
        bool valid;
    } cases[] = {
        {"ten.ban@gmail.com", true},
        {"TEN.BAN@GMAIL.COM", true}, // capitals pass; the last label is lower-cased for the look-up
        {"a+b_c!#$%&'*/=?^`{|}~-@mail.vn", true},
        {"someone@mail.xn--p1ai", true}, // an internationalised domain in its "xn--" form
        {"someone@sub.domain-x.co.uk", true},
        {longLocal + "@mail.vn", true},
        {longLocal + "l@mail.vn", false}, // 65 characters before the at sign
        {"someone@mail.x", false}, // a one-letter top-level domain is not registered
        {"someone@mail.notatld", false},
        {"someone@localhost", false}, // one label only
        {"", false},
        {".someone@mail.vn", false},
        {"some..one@mail.vn", false},
        {"someone.@mail.vn", false},
        {"someone@-mail.vn", false},
        {"someone@mail-.vn", false},
        {"someone@mail..vn", false},
        {"some one@mail.vn", false},
        {"người@mail.vn", false},
        {"someone@" + std::string(63, 'd') + ".vn", true},
        {"someone@" + std::string(64, 'd') + ".vn", false},
        {emailOfLength(191), true},
        {emailOfLength(192), false}, // longer than 191 bytes
    };
    // The address is printed on failure, since all rows share this one expectation.
    for (const auto& c : cases)
        EXPECT_EQ(isValidRegistrationEmail(c.address), c.valid) << c.address;
}

// Ten digits starting with 03, 05, 07, 08 or 09 pass. The country-code form is refused rather than
// converted. "09 1234567" is ten characters long, so it fails for its space and not for its
// length.
TEST(RegistrationRules, PhoneNumbers)
{
    const struct {
        const char* phone;
        bool valid;
    } cases[] = {
        {"0912345678", true},  {"0312345678", true},  {"0512345678", true},   {"0712345678", true},
        {"0812345678", true},  {"0212345678", false}, {"0412345678", false},  {"0612345678", false},
        {"912345678", false},  {"091234567", false},  {"09123456789", false}, {"+84912345678", false},
        {"09 1234567", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidRegistrationPhone(c.phone), c.valid) << c.phone;
}

// The first three bad rows also break later fields, which shows that the earlier check wins: "abc"
// is reported although the password, confirmation, e-mail and phone are wrong too. In the second
// row "short" is confirmed correctly, so the password rule itself must fail.
TEST(RegistrationRules, TheFirstFailedCheckDecidesTheMessage)
{
    const RegistrationValues good{"tenban_1", "matkhau!9", "matkhau!9", "ten@mail.vn", "0912345678"};
    EXPECT_EQ(firstFailedRegistrationCheck(good), RegistrationCheck::None);
    EXPECT_EQ(registrationCheckMessage(RegistrationCheck::None), "");

    const struct {
        RegistrationValues values;
        RegistrationCheck failed;
        const char* message;
    } cases[] = {
        {{"abc", "x", "y", "", ""},
         RegistrationCheck::Account,
         "Tên đăng nhập gồm 4–32 chữ cái không dấu, chữ số hoặc dấu gạch dưới."},
        {{"tenban_1", "short", "short", "", ""},
         RegistrationCheck::Password,
         "Mật khẩu gồm 8–64 ký tự không dấu, không có khoảng trắng."},
        {{"tenban_1", "matkhau!9", "matkhau!8", "", ""},
         RegistrationCheck::Confirmation,
         "Mật khẩu nhập lại chưa khớp."},
        {{"tenban_1", "matkhau!9", "matkhau!9", "", "0912345678"},
         RegistrationCheck::Email,
         "Email không đúng định dạng."},
        {{"tenban_1", "matkhau!9", "matkhau!9", "ten@mail.vn", ""},
         RegistrationCheck::Phone,
         "Số điện thoại phải đủ 10 số, đầu 03, 05, 07, 08 hoặc 09."},
    };
    for (const auto& c : cases) {
        // The check and its text are tested separately, so a wrong message is not mistaken for a
        // wrong order of checks.
        EXPECT_EQ(firstFailedRegistrationCheck(c.values), c.failed) << c.message;
        EXPECT_EQ(registrationCheckMessage(c.failed), c.message);
    }
}

TEST(RegistrationRules, TheFrozenListOfTopLevelDomains)
{
    const auto& domains = registeredTopLevelDomains();
    size_t internationalised = 0;
    for (const std::string& label : domains) {
        // `rfind` with position 0 can match only at the start, so this is a prefix test; the bool
        // adds 0 or 1 to the count.
        internationalised += label.rfind("xn--", 0) == 0;
        // Labels must be stored in lower case, because the look-up lower-cases the address's last
        // label before searching; a stored capital could never match.
        for (char c : label)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << label;
    }
    // The copy of October 2025: one label more than the later list of 1,437, the same 151
    // internationalised labels.
    EXPECT_EQ(domains.size(), 1438u);
    EXPECT_EQ(internationalised, 151u);
    // Spot checks across the list, on top of the totals. Replacing the list means updating both
    // totals above.
    for (const char* label : {"com", "vn", "org", "xn--p1ai", "xn--vermgensberater-ctb", "arpa", "zw"})
        EXPECT_EQ(domains.count(label), 1u) << label;

    const struct {
        const char* address;
        bool registered;
    } cases[] = {
        {"a@b.VN", true},     {"a@b.Com", true},    {"nodot", false},         {"a@b.", false},
        {"a@b.onion", false}, {"a@b.local", false}, {"trailing.com.", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasRegisteredEmailSuffix(c.address), c.registered) << c.address;
}
