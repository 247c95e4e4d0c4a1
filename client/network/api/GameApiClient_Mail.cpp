// The mailbox and its badge, reading, removing and claiming mails, and gift codes. Granted rewards
// are not read from the replies: the profile refresh that follows a claim brings them.
#include "network/GameApiClient.h"

#include <algorithm>
#include <utility>

#include "assets/JsonText.h"
#include "network/RequestConventions.h"
#include "network/PayloadBuilder.h"

namespace qarn::network {
namespace {

// Sends mail and gift code requests through callGateway and turns the replies into callbacks.
// Payloads pair the caller's account id with the token that _session holds at the moment of the
// call. The mailbox and badge replies are parsed into values, readMail passes on the status alone,
// and closeMail adds a deleted flag. The two claims and the gift code share refreshAfterSuccess,
// which puts a profile refresh between the server's acceptance and the success answer. A callback
// may be empty, so it is tested before it is called.
constexpr const char* kUnreadableMailbox = "Dữ liệu hộp thư không hợp lệ.";

} // namespace

// Text that parses but is not an object, such as [], is refused before readMailboxState sees it.
// On a false return the caller should not use the state; getMailbox hands out a fresh MailboxState
// instead.
bool GameApiClient::parseMailboxStateJson(const std::string& text, MailboxState* state)
{
    if (state == nullptr)
        return false;
    rapidjson::Document document;
    if (!json::parseText(text, &document) || !document.IsObject())
        return false;
    return readMailboxState(document, state);
}

void GameApiClient::getMailbox(int64_t accountId, MailboxCallback callback)
{
    callGateway("mail.state", PayloadBuilder::signedIn(accountId, _session.accessToken).finish(),
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    if (!callback)
                        return;
                    if (!ok) {
                        callback(false, MailboxState(), error);
                        return;
                    }
                    // Filled here and passed on only when parsing succeeds, so a half-read mailbox
                    // does not reach the callback.
                    MailboxState state;
                    if (parseMailboxStateJson(body, &state))
                        callback(true, state, ApiError());
                    else
                        callback(false, MailboxState(), ApiError::withMessage(kUnreadableMailbox));
                });
}

void GameApiClient::getMailBadge(int64_t accountId, MailBadgeCallback callback)
{
    callGateway("mail.badge", PayloadBuilder::signedIn(accountId, _session.accessToken).finish(),
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    if (!callback)
                        return;
                    if (!ok) {
                        callback(false, 0, error);
                        return;
                    }
                    rapidjson::Document document;
                    // The pointer refers into document, so document is declared outside the if and
                    // must live until the count has been read. Null covers both unparsable text
                    // and a count that findInt32 does not find.
                    const JsonValue* count = nullptr;
                    if (json::parseText(body, &document))
                        count = findInt32(document, "count");
                    // A negative count is raised to zero: -3 gives a badge of 0 and still
                    // succeeds. A missing count is an error rather than 0, so the caller can tell
                    // it from an empty mailbox.
                    if (count != nullptr)
                        callback(true, std::max(0, count->GetInt()), ApiError());
                    else
                        callback(false, 0, ApiError::withCode("INVALID_PAYLOAD"));
                });
}

// The reply body is ignored, so the caller learns only whether the request succeeded and must
// update its own copy of the mail.
void GameApiClient::readMail(int64_t accountId, int64_t mailId, StatusCallback callback)
{
    callGateway("mail.read", PayloadBuilder::signedIn(accountId, _session.accessToken).integer("mailId", mailId).finish(),
                [callback = std::move(callback)](bool ok, const std::string&, const ApiError& error) {
                    if (callback)
                        callback(ok, error);
                });
}

// Two results reach the callback: ok says the request was accepted, deleted says the server
// reports the mail as gone. They can differ, so a caller must test both before dropping the mail
// from its list.
void GameApiClient::closeMail(int64_t accountId, int64_t mailId, MailCloseCallback callback)
{
    callGateway("mail.close", PayloadBuilder::signedIn(accountId, _session.accessToken).integer("mailId", mailId).finish(),
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    if (!callback)
                        return;
                    rapidjson::Document document;
                    // The && chain stops at the first failure, so an unreadable body or a missing
                    // flag gives deleted = false while ok stays true.
                    const bool deleted = ok && json::parseText(body, &document) && document.IsObject() &&
                        getBool(document, "deleted", false);
                    callback(ok, deleted, error);
                });
}

namespace {

// Claims and redemptions: the server's verdict, then the refreshed profile carries the rewards;
// an accepted claim is a success even when that refresh fails.
GatewayCallback refreshAfterSuccess(GameApiClient& client, int64_t accountId, StatusCallback callback)
{
    // The client is captured by reference and used when the reply arrives, so it must outlive the
    // request. A rejected claim answers at once and starts no refresh.
    return [&client, accountId, callback = std::move(callback)](bool ok, const std::string&, const ApiError& error) {
        if (!ok) {
            if (callback)
                callback(false, error);
            return;
        }
        // The refresh runs even with an empty callback, because the profile needs the rewards
        // whether or not anyone is waiting.
        refreshProfileThen(client, accountId, [callback] {
            if (callback)
                callback(true, ApiError());
        });
    };
}

} // namespace

void GameApiClient::claimMail(int64_t accountId, int64_t mailId, StatusCallback callback)
{
    callGateway("mail.claim", PayloadBuilder::signedIn(accountId, _session.accessToken).integer("mailId", mailId).finish(),
                refreshAfterSuccess(*this, accountId, std::move(callback)));
}

void GameApiClient::claimAllMails(int64_t accountId, StatusCallback callback)
{
    callGateway("mail.claim-all", PayloadBuilder::signedIn(accountId, _session.accessToken).finish(),
                refreshAfterSuccess(*this, accountId, std::move(callback)));
}

void GameApiClient::redeemGiftCode(int64_t accountId, const std::string& code, StatusCallback callback)
{
    // The code goes as typed: the server decides what it means.
    callGateway("giftcode.redeem", PayloadBuilder::signedIn(accountId, _session.accessToken).text("code", code).finish(),
                refreshAfterSuccess(*this, accountId, std::move(callback)));
}

} // namespace qarn::network
