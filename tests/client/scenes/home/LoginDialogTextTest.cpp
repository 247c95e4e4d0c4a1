// The login error table: each row, and codes taking precedence over statuses.
#include <gtest/gtest.h>

#include "records/ApiError.h"
#include "scenes/LoginDialogText.h"

using qarn::home::loginDialogText;
using qarn::network::ApiError;

namespace {

// Leaving out the message keeps it empty, so such a row checks the text that loginDialogText()
// supplies by itself, not one passed through from the error.
ApiError error(int64_t status, const std::string& code, const std::string& message = {})
{
    ApiError e;
    e.httpStatus = status;
    e.code = code;
    e.message = message;
    return e;
}

// Texts that more than one row expects; wording used for a single case is written out in that row.
const char* const kNotice = "Thông báo";
const char* const kFailed = "Đăng nhập thất bại";
const char* const kNoConnection = "Không thể kết nối";
const char* const kNoConnectionText = "Không thể kết nối đến máy chủ\nVui lòng thử lại sau!";
const char* const kInactive = "Tài khoản chưa được kích hoạt\nVui lòng liên hệ quản trị viên Mirelune để kích hoạt.";

} // namespace

// Each row turns one error into a title and a message and compares both. Precedence shows in rows
// that share a status: 403 gives the not-open notice with SERVER_NOT_OPEN but the inactive-account
// text with FORBIDDEN, and 503 gives a notice with MAINTENANCE or SERVER_FULL but the connection
// text with SERVER_BUSY. A code also wins over an unrelated status, as CLIENT_UPDATE_REQUIRED does
// with 400.
TEST(LoginDialogText, EveryRowAndCodesBeforeStatuses)
{
    // The numbers group rows by expected outcome. Status 0 gives the connection text whatever the
    // code or message, so a message sent with it is dropped. Status 501 is not grouped with 500,
    // 502, 503 and 504: it falls to group 9, which shows the error's own text. The last row takes
    // its expected message from displayMessage(), so it checks that the dialog passes that text
    // on, whatever its wording.
    const struct {
        ApiError error;
        std::string title;
        std::string message;
    } cases[] = {
        // 1: the opening time the server sent, or the general not-open text; before status 403.
        {error(403, "SERVER_NOT_OPEN", "Máy chủ sẽ mở lúc 08:00:00 01/01/2027\nGiờ Việt Nam\nVui lòng quay lại sau."),
         kNotice, "Máy chủ sẽ mở lúc 08:00:00 01/01/2027\nGiờ Việt Nam\nVui lòng quay lại sau."},
        {error(503, "SERVER_NOT_OPEN"), kNotice, "Máy chủ chưa đến giờ mở. Vui lòng quay lại sau."},
        // 2
        {error(426, "CLIENT_UPDATE_REQUIRED"), "Cần cập nhật phiên bản",
         "Đã có phiên bản mới. Vui lòng cập nhật để tiếp tục đăng nhập."},
        {error(426, ""), "Cần cập nhật phiên bản", "Đã có phiên bản mới. Vui lòng cập nhật để tiếp tục đăng nhập."},
        {error(400, "CLIENT_UPDATE_REQUIRED"), "Cần cập nhật phiên bản",
         "Đã có phiên bản mới. Vui lòng cập nhật để tiếp tục đăng nhập."},
        // 3 and 4: before the connection texts of 503.
        {error(503, "MAINTENANCE"), kNotice, "Máy chủ đang bảo trì\nVui lòng quay lại sau!"},
        {error(503, "SERVER_FULL"), kNotice, "Máy chủ đã đầy. Vui lòng thử lại sau."},
        // 5: by code even with 401, and by status 403.
        {error(401, "ACCOUNT_INACTIVE"), "Tài khoản chưa kích hoạt", kInactive},
        {error(403, "FORBIDDEN"), "Tài khoản chưa kích hoạt", kInactive},
        // 6
        {error(423, "ACCOUNT_LOCKED"), "Tài khoản bị khóa",
         "Tài khoản bị khóa vĩnh viễn\nVui lòng liên hệ fanpage hoặc bộ phận hỗ trợ để biết thêm thông tin."},
        // 7
        {error(401, "INVALID_CREDENTIALS"), kFailed, "Sai tên tài khoản hoặc mật khẩu\nVui lòng kiểm tra lại."},
        // 8: no answer, and the server-side failures
        {error(0, "CONNECTION_ERROR"), kNoConnection, kNoConnectionText},
        {error(0, "", "Máy chủ không trả về dữ liệu."), kNoConnection, kNoConnectionText},
        {error(0, "SOMETHING_ELSE"), kNoConnection, kNoConnectionText},
        {error(500, "SERVER_ERROR"), kNoConnection, kNoConnectionText},
        {error(502, ""), kNoConnection, kNoConnectionText},
        {error(503, "SERVER_BUSY"), kNoConnection, kNoConnectionText},
        {error(504, "REQUEST_TIMEOUT"), kNoConnection, kNoConnectionText},
        // 9: anything else, with the error's own text
        {error(404, "", "Không có máy chủ này."), kFailed, "Không có máy chủ này."},
        {error(501, ""), kFailed, "Máy chủ không thể xử lý yêu cầu. Vui lòng thử lại sau."},
        {error(429, "LOGIN_IP_BLOCKED"), kFailed,
         "Bạn đã đăng nhập quá nhiều lần. Tài khoản tạm bị khóa, vui lòng thử lại sau ít phút."},
        {error(400, "INVALID_PAYLOAD"), kFailed, ApiError(error(400, "INVALID_PAYLOAD")).displayMessage()},
    };
    // Rows have no name, so status and code are printed to identify a failing one. EXPECT rather
    // than ASSERT lets the remaining rows run after a mismatch.
    for (const auto& c : cases) {
        const auto text = loginDialogText(c.error);
        EXPECT_EQ(text.title, c.title) << c.error.httpStatus << " " << c.error.code;
        EXPECT_EQ(text.message, c.message) << c.error.httpStatus << " " << c.error.code;
    }
}
