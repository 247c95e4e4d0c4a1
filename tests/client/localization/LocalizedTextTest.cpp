/*
 * Holds the text tables compiled into the client to fixed wordings and to the data files in the
 * source tree. Some tests look up literal codes, indices and keys; others reread the .tsv files at
 * run time through dataRows and errorRows and set their rows against the compiled tables. The
 * binary must therefore be built from the same data files the test reads, or the comparisons fail.
 * Rows added to or removed from the data also need the fixed counts here changed.
 */
#include "TestPaths.h"
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "localization/LocalizedText.h"

namespace qarn::localization {
namespace {

TEST(LocalizedText, ErrorTextForCodeBoundaries)
{
    EXPECT_STREQ(errorTextForCode("PROFILE_SYNC_PENDING"),
                 "Thao tác trước đã hoàn tất. Đang đồng bộ dữ liệu, vui lòng chờ rồi thử lại.");
    // Several codes may share one wording; each is a row of its own in the table.
    for (const char* code : {"NOT_ENOUGH_DIAMONDS", "NOT_ENOUGH_DIAMOND", "INSUFFICIENT_DIAMONDS"})
        EXPECT_STREQ(errorTextForCode(code), "Không đủ kim cương.") << code;
    EXPECT_STREQ(errorTextForCode("MAINTENANCE"), "Máy chủ đang bảo trì\nVui lòng quay lại sau!");
    // The lookup returns the format as stored, placeholders unfilled; putting in the numbers is
    // left to the caller.
    EXPECT_STREQ(errorTextForCode("GUARDIAN_PERSONALITY_ADD_RANGE"), "Mỗi lượt tăng ngẫu nhiên %d–%d điểm");
    // A semicolon survives the build step that turns the data file into code.
    EXPECT_STREQ(errorTextForCode("MEMBERSHIP_PROFILE_PENDING"),
                 "Thao tác đã thành công. Ví và túi đang chờ đồng bộ; không cần mua hoặc nhận lại.");
    EXPECT_STREQ(errorTextForCode("VIP_REQUIRED_7"), "Cần VIP7 để sử dụng tính năng này.");
    EXPECT_STREQ(errorTextForCode(std::string("INVALID_SESSION")),
                 "Phiên đăng nhập không hợp lệ. Vui lòng đăng nhập lại.");
    // Only an exact match counts: lower case, an empty code, a trailing blank or a mere beginning
    // of a code gives null, not an empty text.
    for (const char* code : {"profile_sync_pending", "", "CONNECTION_ERROR", "PROFILE_SYNC_PENDING ", "PROFILE_SYNC"})
        EXPECT_EQ(errorTextForCode(code), nullptr) << code;
    EXPECT_EQ(errorTextForCode(static_cast<const char*>(nullptr)), nullptr);
    // The explicit length 17 keeps the zero byte and the X after the 15 letters of the code. A
    // lookup that stopped at the zero byte would take this for INVALID_SESSION and return its
    // text.
    EXPECT_EQ(errorTextForCode(std::string("INVALID_SESSION\0X", 17)), nullptr);
}

TEST(LocalizedText, ErrorTableHasDistinctCodesAndTexts)
{
    std::set<std::string> codes;
    for (std::size_t i = 0; i < errorTextTableSize; ++i) {
        // Stops the test at a null text, since strlen on the next line may not be given one.
        ASSERT_NE(errorTextTable[i].text, nullptr);
        EXPECT_GT(std::strlen(errorTextTable[i].text), 0u) << errorTextTable[i].code;
        EXPECT_TRUE(codes.insert(errorTextTable[i].code).second) << errorTextTable[i].code;
    }
}

// Rows of a text table data file: key, text.
std::vector<std::pair<std::string, std::string>> dataRows(const char* name)
{
    std::ifstream in(qarn::test::sourceDir() + "/client/localization/" + name);
    // Reports a file that can't be opened but goes on, as gtest's ASSERT macros can't be used in a
    // function that returns a value; the caller then gets no rows.
    EXPECT_TRUE(in) << name;
    std::vector<std::pair<std::string, std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Splits at the first tab only, so a later column stays in the second half for errorRows
        // to split again. A line without a tab becomes a key with an empty text; the check for
        // npos matters because npos + 1 wraps to 0 and would copy the whole line.
        const size_t tab = line.find('\t');
        rows.emplace_back(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    return rows;
}

// The error-text file's rows split into text and the "own" mark of a text written for this client.
struct ErrorRow {
    std::string code, text, origin;
};

std::vector<ErrorRow> errorRows()
{
    std::vector<ErrorRow> rows;
    for (const auto& [code, rest] : dataRows("errorTexts.tsv")) {
        const size_t tab = rest.find('\t');
        // A rest of "Không đủ vàng.\town" gives that text and the origin "own"; without a second
        // tab the origin is empty.
        rows.push_back({code, rest.substr(0, tab), tab == std::string::npos ? "" : rest.substr(tab + 1)});
    }
    return rows;
}

// The table sizes are fixed and every code has its text, compiled in without its mark; the
// interface texts keep the shape the table is known to have (at most nineteen texts occur
// twice, 157 formats, 39 with line breaks, 101 with a blank at either end).
TEST(LocalizedText, TableCounts)
{
    const auto codes = errorRows();
    EXPECT_EQ(codes.size(), 337u);
    std::set<std::string> distinct;
    size_t own = 0;
    for (const auto& row : codes) {
        EXPECT_TRUE(distinct.insert(row.code).second) << row.code;
        EXPECT_FALSE(row.text.empty()) << row.code;
        EXPECT_TRUE(row.origin.empty() || row.origin == "own") << row.code << ": " << row.origin;
        own += row.origin == "own" ? 1 : 0;
        const char* compiled = errorTextForCode(row.code);
        ASSERT_NE(compiled, nullptr) << row.code;
        // The file writes a line break as \n; the mark never reaches the text.
        std::string expected = row.text;
        for (size_t at; (at = expected.find("\\n")) != std::string::npos;)
            expected.replace(at, 2, "\n");
        EXPECT_EQ(compiled, expected) << row.code;
    }
    // The loop showed that each row of the file is in the table; equal sizes then leave no room
    // for a compiled entry the file lacks.
    EXPECT_EQ(errorTextTableSize, codes.size());
    // The texts that came with their codes keep no mark; those written here carry it.
    EXPECT_GT(own, 0u);
    EXPECT_LT(own, codes.size());

    std::map<std::string, int> seen;
    size_t filled = 0, formats = 0, lineBreaks = 0, blankEdges = 0;
    for (std::size_t i = 0; i < kLocalViCount; ++i) {
        // Empty entries are skipped before the counts, which also keeps front() and back() below
        // off an empty string.
        const std::string text = localVi[i];
        if (text.empty())
            continue;
        ++filled;
        ++seen[text];
        formats += text.find('%') != std::string::npos ? 1 : 0;
        lineBreaks += text.find('\n') != std::string::npos ? 1 : 0;
        // A text with a blank at both ends counts once, just as one with several placeholders is
        // one format.
        blankEdges += text.front() == ' ' || text.back() == ' ' ? 1 : 0;
    }
    EXPECT_EQ(filled, 997u);
    size_t twice = 0;
    for (const auto& [text, count] : seen) {
        EXPECT_LE(count, 2) << text;
        twice += count == 2 ? 1 : 0;
    }
    // These figures are ceilings, so a rewording may lower them freely, while the number of filled
    // entries above must match exactly.
    EXPECT_LE(twice, 19u);
    EXPECT_LE(formats, 159u);
    EXPECT_LE(lineBreaks, 39u);
    EXPECT_LE(blankEdges, 101u);
}

TEST(LocalizedText, TextsTheScreensAndErrorsUse)
{
    const std::pair<std::size_t, const char*> interfaceTexts[] = {
        {73, "Tên đăng nhập gồm 4–32 chữ cái không dấu, chữ số hoặc dấu gạch dưới."},
        {77, "Số điện thoại phải đủ 10 số, đầu 03, 05, 07, 08 hoặc 09."},
        {106, "Tài khoản chưa được kích hoạt\nVui lòng liên hệ quản trị viên Mirelune để kích hoạt."},
        {113, "Không thể kết nối đến máy chủ\nVui lòng thử lại sau!"},
        {127, "Nạp thẻ"},
        {149, "Thú bảo hộ"},
        {308, "Mạo hiểm"},
        {622, "Khả năng rơi lớn:"},
        {921, "Máy chủ đã đầy. Vui lòng thử lại sau."},
        {984, "Không đủ vàng."},
        {1022, "Máy chủ đang bảo trì\nVui lòng quay lại sau!"},
        {1135, "Thiếu Bùa/Cánh cùng loại để Thăng tầng"},
    };
    for (const auto& [index, text] : interfaceTexts)
        EXPECT_STREQ(localVi[index], text) << index;
    const std::pair<const char*, const char*> errorTexts[] = {
        {"ACTIVITY_STATE_CHANGED", "Dữ liệu đã thay đổi. Vui lòng kiểm tra lại trước khi thao tác."},
        {"MONTHLY_CARD_LIMIT", "Thẻ Tháng đã đạt giới hạn thời gian cộng dồn 5 thẻ."},
        {"MONTHLY_CARD_INACTIVE", "Thẻ Tháng chưa được mua hoặc đã hết hạn."},
        {"GROWTH_PLAN_ALREADY_PURCHASED", "Tài khoản đã mua Kế hoạch trưởng thành."},
        {"GROWTH_PLAN_NOT_ELIGIBLE", "Cần VIP2 trở lên và cấp thấp hơn 50 để mua Kế hoạch trưởng thành."},
        {"CHECK_IN_DAY_NOT_AVAILABLE", "Chưa đến ngày điểm danh này."},
        {"CHECK_IN_MAKEUP_LIMIT_REACHED", "Bạn đã dùng hết 5 lượt điểm danh bù hôm nay."},
        // Refusals a new player meets first: registration and character creation.
        {"USERNAME_TAKEN", "Tên tài khoản đã có người dùng. Vui lòng chọn tên khác."},
        {"CHARACTER_NAME_RESERVED", "Tên nhân vật đã có người dùng. Vui lòng chọn tên khác."},
        {"INSUFFICIENT_COINS", "Không đủ vàng."},
        {"CHAT_MODERATION_UNAVAILABLE", "Chưa thể kiểm tra nội dung chat. Vui lòng thử lại sau."},
    };
    for (const auto& [code, text] : errorTexts)
        EXPECT_STREQ(errorTextForCode(code), text) << code;
}

// The names the code reads texts by come from the data file, each at its own index.
TEST(LocalizedText, NamedIndices)
{
    EXPECT_EQ(vi::kCannotConnectTitle, 112u);
    EXPECT_STREQ(localVi[vi::kCannotConnectTitle], "Không thể kết nối");
    EXPECT_EQ(vi::kActionFailed, 919u);
    EXPECT_EQ(vi::kAssetCheckComplete, 1142u);
    EXPECT_STREQ(localVi[vi::kAssetCheckComplete], "Asset update check complete.");
    std::set<std::string> names;
    for (const auto& [key, text] : dataRows("localVi.tsv")) {
        // The key column is an index, optionally followed by a blank and a name: "112
        // kCannotConnectTitle" yields the name after the blank, and a bare "112" is skipped.
        const size_t blank = key.find(' ');
        if (blank == std::string::npos)
            continue;
        const std::string name = key.substr(blank + 1);
        EXPECT_EQ(name.rfind("k", 0), 0u) << key;
        EXPECT_TRUE(names.insert(name).second) << key;
        EXPECT_FALSE(text.empty()) << key << ": a named text is one the code shows";
    }
    EXPECT_GE(names.size(), 38u);
}

TEST(LocalizedText, InterfaceTexts)
{
    for (std::size_t i = 0; i < kLocalViCount; ++i)
        ASSERT_NE(localVi[i], nullptr) << i;
    // An index without a text holds an empty string, never null.
    EXPECT_STREQ(localVi[654], "");
    EXPECT_STREQ(localVi[1204], "Đã cập nhật: %d FPS");
    EXPECT_STREQ(localVi[29], "Xóa");
    // The same wording at two indices, one of the pairs TableCounts allows for.
    EXPECT_STREQ(localVi[93], "Xóa");
    EXPECT_STREQ(localVi[645], "Vui lòng kiểm tra kết nối mạng và thử lại.");
    EXPECT_STREQ(localVi[1158], "Đã có phiên bản %s.\nVui lòng tải và cài bản iOS mới để có thể tham gia trò chơi.");
    // The blank at the end here, and at the start of the next, is part of the text; trimming the
    // data would break both.
    EXPECT_STREQ(localVi[700], "Hiện có: ");
    EXPECT_STREQ(localVi[720], " Cấp");
    const char* stats[] = {"HP", "Công", "Vật thủ", "Ma thủ", "Tốc độ"};
    // The five stat names must stay next to each other in this order, from 378 for HP to 382 for
    // the last.
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(localVi[378 + i], stats[i]);
    EXPECT_STREQ(localVi[787], "Character profile is missing accountId, name or gender.");
    // Brackets survive the build step that turns the data file into code.
    EXPECT_STREQ(localVi[583], "Dùng %d[Mảnh]%s,\nđể nhận %s chứ?");
}

TEST(LocalizedText, DataFileListsEveryIndexInOrder)
{
    std::ifstream in(qarn::test::sourceDir() + "/client/localization/localVi.tsv");
    ASSERT_TRUE(in);
    std::string line;
    std::size_t expected = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string key = line.substr(0, line.find('\t'));
        // The index is compared as text, so "007" would not pass for 7. Stopping at the first
        // mismatch avoids a failure for every row after a gap.
        ASSERT_EQ(key.substr(0, key.find(' ')), std::to_string(expected));
        ++expected;
    }
    // Counting starts at 0, so after the last row the counter equals the number of rows.
    EXPECT_EQ(expected, kLocalViCount);
}

TEST(LocalizedText, PaymentTexts)
{
    EXPECT_STREQ(paymentText(PaymentTextKey::TopUpConfirm), "Tạo mã nạp %s đ vào ví tài khoản? Mã có hạn 15 phút.");
    // The doubled percent sign prints as one: a bonus of 10 reads " (+10% vào ví)".
    EXPECT_STREQ(paymentText(PaymentTextKey::BonusPercent), " (+%d%% vào ví)");
    EXPECT_STREQ(paymentText(PaymentTextKey::ReturningToTopUp), "Đang trở về màn hình nạp…");
    // A key without a text, negative ones included, gives an empty string, where errorTextForCode
    // gives null for an unknown code.
    for (int key : {24, 25, 1000, -1})
        EXPECT_STREQ(paymentText(static_cast<PaymentTextKey>(key)), "") << key;
}

} // namespace
} // namespace qarn::localization
