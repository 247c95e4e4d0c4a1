/*
 * Checks the text tables of the client through their lookups and by index. Error codes give a text
 * or null, interface texts are read straight from localVi, and payment keys give a text or an
 * empty string. Samples pin characters that generating code from a data file could damage, such as
 * line breaks, semicolons, brackets and outer spaces. Whole-table loops cover what samples cannot:
 * null entries, duplicate codes and gaps in the numbering of the data file.
 */
#include "TestPaths.h"
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/localization/LocalizedText.h"

namespace qarn::localization {
namespace {

TEST(LocalizedText, ErrorTextForCodeBoundaries)
{
    EXPECT_STREQ(errorTextForCode("PROFILE_SYNC_PENDING"),
                 "Thao tác trước đã hoàn tất. Đang đồng bộ dữ liệu, vui lòng chờ rồi thử lại.");
    // Three spellings of the code share one text, so none of them may be dropped as a duplicate.
    for (const char* code : {"NOT_ENOUGH_DIAMONDS", "NOT_ENOUGH_DIAMOND", "INSUFFICIENT_DIAMONDS"})
        EXPECT_STREQ(errorTextForCode(code), "Không đủ kim cương.") << code;
    EXPECT_STREQ(errorTextForCode("MAINTENANCE"), "Máy chủ đang bảo trì\nVui lòng quay lại sau!");
    // Placeholders come back unfilled; formatting is left to the caller.
    EXPECT_STREQ(errorTextForCode("GUARDIAN_PERSONALITY_ADD_RANGE"), "Mỗi lượt tăng ngẫu nhiên %d–%d điểm");
    // A semicolon survives the build step that turns the data file into code.
    EXPECT_STREQ(errorTextForCode("MEMBERSHIP_PROFILE_PENDING"),
                 "Thao tác đã thành công. Ví và túi đang chờ đồng bộ; không cần mua hoặc nhận lại.");
    EXPECT_STREQ(errorTextForCode("VIP_REQUIRED_7"), "Cần VIP7 để sử dụng tính năng này.");
    EXPECT_STREQ(errorTextForCode(std::string("INVALID_SESSION")),
                 "Phiên đăng nhập không hợp lệ. Vui lòng đăng nhập lại.");
    // Matching is exact: another case, a trailing space or a mere prefix of a known code finds
    // nothing.
    for (const char* code : {"profile_sync_pending", "", "CONNECTION_ERROR", "PROFILE_SYNC_PENDING ", "PROFILE_SYNC"})
        EXPECT_EQ(errorTextForCode(code), nullptr) << code;
    // The cast selects the pointer overload, for which null is a valid argument.
    EXPECT_EQ(errorTextForCode(static_cast<const char*>(nullptr)), nullptr);
    // The length 17 is 15 letters of the code, a NUL and an X. The string overload must compare
    // the whole length; stopping at the NUL would wrongly find INVALID_SESSION.
    EXPECT_EQ(errorTextForCode(std::string("INVALID_SESSION\0X", 17)), nullptr);
}

TEST(LocalizedText, ErrorTableHasDistinctCodesAndTexts)
{
    std::set<std::string> codes;
    for (std::size_t i = 0; i < errorTextTableSize; ++i) {
        ASSERT_NE(errorTextTable[i].text, nullptr);
        EXPECT_GT(std::strlen(errorTextTable[i].text), 0u) << errorTextTable[i].code;
        // insert reports false in second when the code is already in the set, so a repeated code
        // fails here by name.
        EXPECT_TRUE(codes.insert(errorTextTable[i].code).second) << errorTextTable[i].code;
    }
    // An upper bound and not an exact count, so a smaller table passes.
    EXPECT_LE(errorTextTableSize, 336u);
}

TEST(LocalizedText, InterfaceTexts)
{
    for (std::size_t i = 0; i < kLocalViCount; ++i)
        ASSERT_NE(localVi[i], nullptr) << i;
    // An entry without text is an empty string, not null, which keeps the loop above valid for the
    // whole table.
    EXPECT_STREQ(localVi[654], "");
    EXPECT_STREQ(localVi[1204], "Đã cập nhật: %d FPS");
    // Two indices may hold the same text. Callers use the index, so equal entries must not be
    // merged.
    EXPECT_STREQ(localVi[29], "Xóa");
    EXPECT_STREQ(localVi[93], "Xóa");
    EXPECT_STREQ(localVi[645], "Vui lòng kiểm tra kết nối mạng và thử lại.");
    EXPECT_STREQ(localVi[1158], "Đã có phiên bản %s.\nVui lòng tải và cài bản iOS mới để có thể tham gia trò chơi.");
    // The trailing space here and the leading one below belong to the texts and must survive
    // trimming.
    EXPECT_STREQ(localVi[700], "Hiện có: ");
    EXPECT_STREQ(localVi[720], " Cấp");
    // The five stat names sit in a row at 378 to 382, in this order.
    const char* stats[] = {"HP", "Công", "Vật thủ", "Ma thủ", "Tốc độ"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(localVi[378 + i], stats[i]);
    EXPECT_STREQ(localVi[787], "Character profile is missing accountId, name or gender.");
    // Brackets survive the build step that turns the data file into code.
    EXPECT_STREQ(localVi[583], "Dùng %d[Mảnh]%s,\nđể nhận %s chứ?");
}

TEST(LocalizedText, DataFileListsEveryIndexInOrder)
{
    // Reads the source data file itself, since a skipped or repeated index is easier to locate
    // there than in the generated table.
    std::ifstream in(qarn::test::sourceDir() + "/client/core/localization/localVi.tsv");
    ASSERT_TRUE(in);
    std::string line;
    std::size_t expected = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The index is the text before the first tab. With rows 0, 1, 3 the third row fails, as 2
        // was expected, and the test stops there.
        ASSERT_EQ(line.substr(0, line.find('\t')), std::to_string(expected));
        ++expected;
    }
    EXPECT_EQ(expected, kLocalViCount);
}

TEST(LocalizedText, PaymentTexts)
{
    EXPECT_STREQ(paymentText(PaymentTextKey::TopUpConfirm), "Tạo mã nạp %s đ vào ví tài khoản? Mã có hạn 15 phút.");
    // The doubled percent sign is still in the raw text; it becomes a single one when the text is
    // formatted.
    EXPECT_STREQ(paymentText(PaymentTextKey::BonusPercent), " (+%d%% vào ví)");
    EXPECT_STREQ(paymentText(PaymentTextKey::ReturningToTopUp), "Đang trở về màn hình nạp…");
    // Values without a text give an empty string, unlike errorTextForCode, which gives null.
    for (int key : {24, 25, 1000, -1})
        EXPECT_STREQ(paymentText(static_cast<PaymentTextKey>(key)), "") << key;
}

} // namespace
} // namespace qarn::localization
