/*
 * Checks how a gateway reply turns into an ApiError and then into the text a player reads, and how
 * an outgoing request is wrapped. The functions are called directly with made-up statuses and
 * bodies, so no client session or scripted reply is involved. parseApiError fills the code, the
 * shortages and at times a message from a failed reply; displayMessage then picks the text from
 * whatever was filled in. The schedule formatter is tested on its own because the opening-time
 * message depends on its range. Most tests walk a table of inputs and expected results.
 */
#include "GatewayFixture.h"

#include "localization/ScheduleTime.h"
#include "network/GatewayReply.h"

using namespace qarn::network;

namespace {

ApiError error(int64_t status, const std::string& code, const std::string& message = "")
{
    ApiError e;
    e.httpStatus = status;
    e.code = code;
    e.message = message;
    return e;
}

} // namespace

TEST(ApiErrorDisplay, FollowsCodeThenMessageThenStatus)
{
    // The rows fix the priority. A known code beats the message, so INVALID_SESSION hides
    // "ignored"; an unknown code gives way to a message; the status decides only when code and
    // message are both empty. An unknown code without a message gets the general text even at
    // status 0, where an empty code would give the cannot-connect text. SERVER_NOT_OPEN is the
    // exception among known codes: its message, when present, replaces the fixed text.
    struct Case {
        ApiError error;
        const char* shown;
    } cases[] = {
        {error(0, "CONNECTION_ERROR"), "Không thể thực hiện thao tác. Vui lòng thử lại."},
        {error(0, ""), "Không thể kết nối máy chủ. Vui lòng thử lại."},
        {error(504, ""), "Yêu cầu quá thời gian chờ. Vui lòng thử lại."},
        {error(408, ""), "Yêu cầu quá thời gian chờ. Vui lòng thử lại."},
        {error(503, ""), "Máy chủ không thể xử lý yêu cầu. Vui lòng thử lại sau."},
        {error(400, ""), "Không thể thực hiện thao tác. Vui lòng thử lại."},
        {error(401, ""), "Phiên đăng nhập không hợp lệ. Vui lòng đăng nhập lại."},
        {error(403, ""), "Bạn chưa đủ điều kiện thực hiện thao tác này."},
        {error(404, ""), "Không tìm thấy dữ liệu yêu cầu."},
        {error(409, ""), "Dữ liệu đã thay đổi. Hãy tải lại và thử lại."},
        {error(423, ""), "Tài khoản đã bị khóa."},
        {error(429, ""), "Thao tác quá nhanh. Vui lòng chờ rồi thử lại."},
        {error(0, "INVALID_SESSION", "ignored"), "Phiên đăng nhập không hợp lệ. Vui lòng đăng nhập lại."},
        {error(409, "USERNAME_TAKEN", "ignored"), "Tên tài khoản đã có người dùng. Vui lòng chọn tên khác."},
        {error(0, "NO_SUCH_CODE_HERE", "Tin nhắn riêng."), "Tin nhắn riêng."},
        {error(0, "NO_SUCH_CODE_HERE"), "Không thể thực hiện thao tác. Vui lòng thử lại."},
        {error(500, "", "Chỉ có tin nhắn."), "Chỉ có tin nhắn."},
        {error(0, "SERVER_NOT_OPEN"), "Máy chủ chưa đến giờ mở. Vui lòng quay lại sau."},
        {error(0, "SERVER_NOT_OPEN", "Mở lúc 7 giờ"), "Mở lúc 7 giờ"},
        {error(0, "PROFILE_SYNC_PENDING"),
         "Thao tác trước đã hoàn tất. Đang đồng bộ dữ liệu, vui lòng chờ rồi thử lại."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error.displayMessage(), c.shown) << c.error.httpStatus << " " << c.error.code;
}

TEST(ApiErrorDisplay, CopyOwnsItsShortages)
{
    ApiError original = error(409, "NOT_ENOUGH");
    // Each entry is kind, template id, missing quantity, so the first one lacks 5 of "Coin".
    original.missing = {{"Coin", 0, 5}, {"Item", 12, 1}, {"AdventureStars", 0, 3}};
    ApiError copy = original;
    // The original is changed in two ways after the copy: a shared list would show up as 99 in the
    // first entry or as a size of 2.
    original.missing[0].missingQuantity = 99;
    original.missing.pop_back();
    ASSERT_EQ(copy.missing.size(), 3u);
    EXPECT_EQ(copy.missing[0].missingQuantity, 5);
    EXPECT_EQ(copy.missing[2].kind, "AdventureStars");
    EXPECT_FALSE(copy.empty());
    EXPECT_TRUE(ApiError().empty());
}

TEST(ParseApiError, ReadsCodeShortagesAndFallbackCodes)
{
    // A string code in the body wins over the status, as SERVER_BUSY at status 0 shows. Without
    // one, status 0 gives CONNECTION_ERROR, 408 and 504 give REQUEST_TIMEOUT, and 500 leaves the
    // code empty. A code of the wrong type, such as the number 7, counts as absent.
    struct Case {
        int64_t status;
        std::string body;
        const char* code;
    } cases[] = {
        {0, "not json", "CONNECTION_ERROR"},
        {504, "<html>", "REQUEST_TIMEOUT"},
        {408, "{}", "REQUEST_TIMEOUT"},
        {500, "<html>", ""},
        {500, "{\"code\":7}", ""},
        {0, "{\"code\":\"SERVER_BUSY\"}", "SERVER_BUSY"},
        {409, "{\"code\":\"X\",\"message\":\"not read\"}", "X"},
    };
    for (const Case& c : cases) {
        const ApiError e = parseApiError(c.status, c.body, "curl text");
        EXPECT_EQ(e.code, c.code) << c.body;
        EXPECT_EQ(e.httpStatus, c.status);
        // Neither the transport's text nor the body's own message may end up in the error; the "X"
        // row carries a message to prove it.
        EXPECT_TRUE(e.message.empty());
    }
}

TEST(ParseApiError, KeepsOnlyValidShortagesAndRefusesLongLists)
{
    // Of these eight entries three survive: 5 Coin, 3 of Item 12, and the AdventureStars. The
    // others fall out for an Item without a template id, a quantity of 0, a quantity given as a
    // string, an unknown kind, and an entry that is not an object.
    const std::string entries = "{\"kind\":\"Coin\",\"missingQuantity\":5},"
                                "{\"kind\":\"Item\",\"templateId\":12,\"missingQuantity\":3},"
                                "{\"kind\":\"Item\",\"missingQuantity\":3},"
                                "{\"kind\":\"Coin\",\"missingQuantity\":0},"
                                "{\"kind\":\"Coin\",\"missingQuantity\":\"5\"},"
                                "{\"kind\":\"Gem\",\"missingQuantity\":5},"
                                "7,"
                                "{\"kind\":\"AdventureStars\",\"templateId\":1.5,\"missingQuantity\":2}";
    ApiError e = parseApiError(409, "{\"code\":\"NOT_ENOUGH\",\"missing\":[" + entries + "]}", "");
    ASSERT_EQ(e.missing.size(), 3u);
    EXPECT_EQ(e.missing[0].kind, "Coin");
    EXPECT_EQ(e.missing[1].templateId, 12);
    EXPECT_EQ(e.missing[2].kind, "AdventureStars");
    // A template id of 1.5 is not an integer and reads as 0. That drops an Item, which needs its
    // id, but not this kind.
    EXPECT_EQ(e.missing[2].templateId, 0);

    // Builds a list of n valid entries, so that only the length can cause a refusal. At 32 the
    // list is kept whole; at 33 all of it is discarded rather than cut to 32.
    auto listOf = [](int n) {
        std::string s = "{\"code\":\"C\",\"missing\":[";
        for (int i = 0; i < n; ++i)
            s += std::string(i ? "," : "") + "{\"kind\":\"Coin\",\"missingQuantity\":1}";
        return s + "]}";
    };
    EXPECT_EQ(parseApiError(409, listOf(32), "").missing.size(), 32u);
    EXPECT_TRUE(parseApiError(409, listOf(33), "").missing.empty());
}

TEST(ParseApiError, FormatsTheOpeningTimeInVietnam)
{
    // 1704067200 is midnight UTC on 1 January 2024, which is 07:00 in Vietnam at UTC+7.
    ApiError e = parseApiError(403, "{\"code\":\"SERVER_NOT_OPEN\",\"openingAtUnixSeconds\":1704067200}", "");
    EXPECT_EQ(e.message, "Máy chủ sẽ mở lúc 07:00:00 01/01/2024\nGiờ Việt Nam\nVui lòng quay lại sau.");
    // Outside the formatter's range the message stays empty and the plain text shows.
    e = parseApiError(403, "{\"code\":\"SERVER_NOT_OPEN\",\"openingAtUnixSeconds\":946684799}", "");
    EXPECT_TRUE(e.message.empty());
    EXPECT_EQ(e.displayMessage(), "Máy chủ chưa đến giờ mở. Vui lòng quay lại sau.");
    // A server text holding a format directive is only ever an argument.
    e = parseApiError(403, "{\"code\":\"SERVER_NOT_OPEN\",\"openingAtUnixSeconds\":\"%s%n\"}", "");
    EXPECT_TRUE(e.message.empty());
}

TEST(VietnamScheduleTime, ShowsOnlyThisCentury)
{
    // Both ends of the range are inclusive and counted in UTC: 946684800 opens the year 2000 and
    // 4102444800 opens 2100. One second beyond either end yields an empty string, which callers
    // must treat as "no time to show".
    EXPECT_EQ(qarn::localization::vietnamScheduleTime(1704067200), "07:00:00 01/01/2024");
    EXPECT_EQ(qarn::localization::vietnamScheduleTime(946684800), "07:00:00 01/01/2000");
    EXPECT_EQ(qarn::localization::vietnamScheduleTime(4102444800), "07:00:00 01/01/2100");
    EXPECT_EQ(qarn::localization::vietnamScheduleTime(946684799), "");
    EXPECT_EQ(qarn::localization::vietnamScheduleTime(4102444801), "");
}

TEST(GatewayResponse, SuccessNeedsEngineSuccessAnd2xx)
{
    // Success needs all three: a response object, the engine's success flag and a status from 200
    // to 299. So 304 fails despite the flag, and 200 fails without it. Only a missing response
    // gets a ready-made message; the other failures get at most a code derived from the status.
    struct Case {
        bool present, succeeded;
        int64_t status;
        bool ok;
        const char* code;
        const char* message;
    } cases[] = {
        {false, false, 0, false, "", "Máy chủ không trả về dữ liệu."},
        {true, true, 200, true, "", ""},
        {true, true, 204, true, "", ""},
        {true, false, 200, false, "", ""},
        {true, true, 304, false, "", ""},
        {true, false, 0, false, "CONNECTION_ERROR", ""},
        {true, false, 504, false, "REQUEST_TIMEOUT", ""},
    };
    for (const Case& c : cases) {
        GatewayHttpResponse r;
        r.present = c.present;
        r.succeeded = c.succeeded;
        r.status = c.status;
        r.body = c.present ? "body" : "";
        const GatewayOutcome o = classifyGatewayResponse("x.y", r);
        EXPECT_EQ(o.ok, c.ok) << c.status;
        EXPECT_EQ(o.body, c.present ? "body" : "");
        EXPECT_EQ(o.error.code, c.code);
        EXPECT_EQ(o.error.message, c.message);
        // The status is copied into the error only for a response that exists and failed: 304
        // stays 304, while a 204 success leaves 0.
        EXPECT_EQ(o.error.httpStatus, c.ok || !c.present ? 0 : c.status);
    }
}

TEST(GatewayResponse, EnvelopeCopiesThePayloadOrSendsAnEmptyObject)
{
    // The payload is parsed and written again, which drops the spaces but keeps the key order and
    // the UTF-8 text.
    EXPECT_EQ(serializeGatewayRequest("a.b", "{\"x\": 1, \"y\":\"é\"}"),
              "{\"address\":\"a.b\",\"payload\":{\"x\":1,\"y\":\"é\"}}");
    EXPECT_EQ(serializeGatewayRequest("a.b", "[1, 2]"), "{\"address\":\"a.b\",\"payload\":[1,2]}");
    EXPECT_EQ(serializeGatewayRequest("a.b", "{broken"), "{\"address\":\"a.b\",\"payload\":{}}");
    // Trailing content makes the whole payload invalid, so the first object is not salvaged and an
    // empty one is sent instead.
    EXPECT_EQ(serializeGatewayRequest("a.b", "{} {}"), "{\"address\":\"a.b\",\"payload\":{}}");
    EXPECT_EQ(serializeGatewayRequest("q\"", ""), "{\"address\":\"q\\\"\",\"payload\":{}}");
}

TEST(GatewayResponse, ResyncFollowsStatus410AndTheResyncCodes)
{
    // Status 410 is enough without a code, and a listed code is enough at another status.
    // REQUEST_EXPIRED_SOON shows that REQUEST_EXPIRED must match in full, whereas the replay
    // conflict code is accepted with a number at its end. A successful call asks for no resync,
    // even with 410 and a listed code.
    struct Case {
        bool ok;
        int64_t status;
        const char* code;
        bool resync;
    } cases[] = {
        {false, 410, "", true},
        {false, 400, "REQUEST_OUTSIDE_RETENTION_WINDOW", true},
        {false, 400, "REQUEST_EXPIRED", true},
        {false, 400, "INVALID_REQUEST_TIMESTAMP", true},
        {false, 400, "CLOCK_SKEW_DETECTED", true},
        {false, 0, "MUTATION_EXPIRED_RESYNCED", true},
        {false, 409, "SHOP_REQUEST_REPLAY_CONFLICT_42", true},
        {false, 409, "REQUEST_EXPIRED_SOON", false},
        {false, 500, "", false},
        {true, 410, "REQUEST_EXPIRED", false},
    };
    for (const Case& c : cases) {
        ApiError e = error(c.status, c.code);
        EXPECT_EQ(requiresProfileResync(c.ok, e), c.resync) << c.status << " " << c.code;
    }
}
