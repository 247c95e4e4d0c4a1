// The quest list and its claims, and the alchemy (a daily limited exchange of diamonds for coins).
#include "network/GameApiClient.h"

#include <utility>

#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "network/RequestConventions.h"
#include "network/PayloadBuilder.h"

namespace qarn::network {
namespace {

// The reply steps the three operations share. A reply that arrives after the session changed is
// dropped without a word; one that the strict reader refuses answers the generic failure text.
template <typename Record>
bool readReply(const GameSession& session, int64_t accountId, const std::string& token, bool ok,
               const std::string& body, bool (*read)(const JsonValue&, Record*), Record* record, ApiError* error)
{
    // The account and token are compared with the values captured at sending, because the session
    // may have changed while the request was under way. Here error stays as received, so a gateway
    // failure keeps its own code and text. The callers still answer their callback with false.
    if (!ok || session.accountId != accountId || session.accessToken != token)
        return false;
    rapidjson::Document document;
    // The reader is passed in as a function pointer, so quests and alchemy share these steps and
    // differ only in the record they fill.
    if (json::parseText(body, &document) && read(document, record))
        return true;
    // Only the message is replaced; the other fields of the error keep what the gateway delivered.
    error->message = qarn::localization::localVi[qarn::localization::vi::kActionFailed];
    return false;
}

} // namespace

void GameApiClient::getQuests(int64_t accountId, QuestCallback callback)
{
    // Copied before sending, so the payload and the later comparison use the same token even if
    // _session gets another one meanwhile.
    const std::string token = _session.accessToken;
    callGateway("quests.state", PayloadBuilder::signedIn(accountId, token).finish(),
                [this, accountId, token, callback = std::move(callback)](bool ok, const std::string& body,
                                                                         const ApiError& received) {
                    // The received error is const, and readReply needs one it may write its
                    // message into.
                    ApiError error = received;
                    QuestState state;
                    const bool read = readReply(_session, accountId, token, ok, body, parseQuestState, &state, &error);
                    // On failure an empty QuestState goes out instead of state, which a refused
                    // read may have partly filled.
                    if (callback)
                        callback(read, read ? state : QuestState(), error);
                });
}

void GameApiClient::claimQuest(int64_t accountId, const std::string& questKey, const std::string& businessDate,
                               QuestCallback callback)
{
    const std::string token = _session.accessToken;
    const std::string payload =
        PayloadBuilder::signedIn(accountId, token).text("questKey", questKey).text("businessDate", businessDate).finish();
    callGateway("quests.claim", payload,
                [this, accountId, token, callback = std::move(callback)](bool ok, const std::string& body,
                                                                         const ApiError& received) {
                    ApiError error = received;
                    QuestState state;
                    // A failed claim ends here, before the profile refresh, so it costs no second
                    // request.
                    if (!readReply(_session, accountId, token, ok, body, parseQuestState, &state, &error)) {
                        if (callback)
                            callback(false, QuestState(), error);
                        return;
                    }
                    // The reward is in the profile by the time the dialog hears of the claim.
                    refreshProfileThen(*this, accountId, [callback, state] {
                        // The quest state is captured by copy because the local one is gone by the
                        // time the refresh finishes. No refresh result is passed in, so the claim
                        // is reported as a success either way.
                        if (callback)
                            callback(true, state, ApiError());
                    });
                });
}

// One method serves both looking and crafting. The day and used count come from the state the
// player was shown, so the request tells the server which state the choice was based on.
void GameApiClient::alchemy(int64_t accountId, bool craft, const AlchemyState& shown, AlchemyCallback callback)
{
    const std::string token = _session.accessToken;
    const std::string payload = PayloadBuilder::signedIn(accountId, token)
                                    .text("businessDate", shown.businessDate)
                                    .integer("expectedUsed", shown.used)
                                    .finish();
    // Only the route depends on craft; the payload is the same for both.
    callGateway(craft ? "alchemy.craft" : "alchemy.state", payload,
                [this, accountId, token, craft, callback = std::move(callback)](bool ok, const std::string& body,
                                                                                const ApiError& received) {
                    ApiError error = received;
                    AlchemyState state;
                    if (!readReply(_session, accountId, token, ok, body, parseAlchemyState, &state, &error)) {
                        if (callback)
                            callback(false, AlchemyState(), error);
                        return;
                    }
                    // A plain look changes nothing, so it neither commits currencies nor refreshes
                    // the profile.
                    if (!craft) {
                        if (callback)
                            callback(true, state, ApiError());
                        return;
                    }
                    // Zero is a real balance and is committed: coins 0 with diamonds 20 sets
                    // exactly those. Negative coins, such as -1, mean the reply gives no balance
                    // to commit, and the profile refresh below is used instead.
                    if (state.coins >= 0) {
                        // Committed before the callback, so code that reads the currencies there
                        // already sees the new amounts.
                        commitCharacterCurrencies(accountId, state.coins, state.diamonds);
                        if (callback)
                            callback(true, state, ApiError());
                        return;
                    }
                    // The callback receives the reply's own state, whose coins are still negative
                    // on this path; the balances must be taken from the profile.
                    refreshProfileThen(*this, accountId, [callback, state] {
                        if (callback)
                            callback(true, state, ApiError());
                    });
                });
}

} // namespace qarn::network
