// The folding of the login fields: every Vietnamese letter with each tone, in both cases and in
// precomposed and decomposed form, becomes its base letter; nothing else changes.
#include <gtest/gtest.h>

#include <string>

#include "base/ccUTF8.h"
#include "scenes/VietnameseInputFolding.h"

using qarn::home::normalizeVietnameseInput;
using qarn::home::vietnameseBaseLetter;

namespace {

std::u32string utf32(const std::string& text)
{
    std::u32string out;
    EXPECT_TRUE(cocos2d::StringUtils::UTF8ToUTF32(text, out)) << text;
    return out;
}

std::string utf8(const std::u32string& text)
{
    std::string out;
    EXPECT_TRUE(cocos2d::StringUtils::UTF32ToUTF8(text, out));
    return out;
}

// Each row: the letter without a tone mark, then with grave, hook, tilde, acute and dot below.
struct ToneRow {
    const char* lower;
    const char* upper;
    char base;
    // The letter's own mark as a combining character (breve, circumflex, horn), or 0.
    char32_t mark;
};

const ToneRow kRows[] = {
    {"aàảãáạ", "AÀẢÃÁẠ", 'a', 0}, {"ăằẳẵắặ", "ĂẰẲẴẮẶ", 'a', 0x0306}, {"âầẩẫấậ", "ÂẦẨẪẤẬ", 'a', 0x0302},
    {"eèẻẽéẹ", "EÈẺẼÉẸ", 'e', 0}, {"êềểễếệ", "ÊỀỂỄẾỆ", 'e', 0x0302}, {"iìỉĩíị", "IÌỈĨÍỊ", 'i', 0},
    {"oòỏõóọ", "OÒỎÕÓỌ", 'o', 0}, {"ôồổỗốộ", "ÔỒỔỖỐỘ", 'o', 0x0302}, {"ơờởỡớợ", "ƠỜỞỠỚỢ", 'o', 0x031B},
    {"uùủũúụ", "UÙỦŨÚỤ", 'u', 0}, {"ưừửữứự", "ƯỪỬỮỨỰ", 'u', 0x031B}, {"yỳỷỹýỵ", "YỲỶỸÝỴ", 'y', 0},
};
// None, grave, hook above, tilde, acute, dot below.
const char32_t kToneMarks[] = {0, 0x0300, 0x0309, 0x0303, 0x0301, 0x0323};

} // namespace

TEST(VietnameseFolding, EveryLetterWithEveryToneInBothCasesAndForms)
{
    for (const ToneRow& row : kRows) {
        for (const bool upper : {false, true}) {
            const std::u32string letters = utf32(upper ? row.upper : row.lower);
            ASSERT_EQ(letters.size(), 6u) << row.lower;
            const char base = upper ? static_cast<char>(row.base - 'a' + 'A') : row.base;
            for (size_t tone = 0; tone < 6; ++tone) {
                const std::string precomposed = utf8(std::u32string(1, letters[tone]));
                EXPECT_EQ(normalizeVietnameseInput(precomposed), std::string(1, base)) << precomposed;

                std::u32string decomposed(1, static_cast<char32_t>(base));
                if (row.mark)
                    decomposed.push_back(row.mark);
                if (kToneMarks[tone])
                    decomposed.push_back(kToneMarks[tone]);
                EXPECT_EQ(normalizeVietnameseInput(utf8(decomposed)), std::string(1, base)) << precomposed;
            }
        }
    }
    EXPECT_EQ(normalizeVietnameseInput("đĐ"), "dD");
}

TEST(VietnameseFolding, ExactlyTheVietnameseLettersAreMapped)
{
    int mapped = 0;
    for (char32_t c = 0; c < 0x3000; ++c)
        mapped += vietnameseBaseLetter(c) != c;
    EXPECT_EQ(mapped, 134);
    // Letters of other languages stay.
    for (char32_t other : {U'Ä', U'Ë', U'Ñ', U'Ç', U'Ø', U'ö', U'ü', U'ÿ', U'Î', U'ñ'})
        EXPECT_EQ(vietnameseBaseLetter(other), other);
}

TEST(VietnameseFolding, Examples)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Đăng", "Dang"},
        {"Ư", "U"},
        {"a\xCC\x81", "a"}, // a and a combining acute
        {"Ñandú", "Ñandu"}, // ú is Vietnamese, Ñ is not
        {"Trần Thị Ngọc Ánh 123_!", "Tran Thi Ngoc Anh 123_!"},
        {"plain_ascii-42", "plain_ascii-42"},
        {"", ""},
        {"bad \xC3 utf8 ả", "bad \xC3 utf8 ả"}, // not valid UTF-8: left exactly as it was
        {"\xED\xA0\x80", "\xED\xA0\x80"}, // a surrogate written as UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeVietnameseInput(c.in), c.out) << c.in;
}
