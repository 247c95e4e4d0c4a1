/*
 * Keeps a bounded list of chat messages for one account and character. Creating the instance
 * installs a sink in ChatHistoryHooks, through which the login and the realtime frames reach it.
 * beginCharacter has to bind a character before frames are accepted, and each stored message or
 * clear raises the revision, so a reader can compare revisions before taking a new snapshot.
 */
#include "network/ChatHistory.h"

#include <algorithm>
#include <limits>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "network/ChatHistoryHooks.h"
#include "records/JsonReaders.h"

namespace qarn::chat {

namespace {

using qarn::network::JsonValue;

using qarn::network::readInt64;

// The lower bound of each clamped member is its default.
int32_t readClamped(const JsonValue& frame, const char* key, int32_t fallback)
{
    int64_t value = fallback;
    if (!readInt64(frame, key, &value))
        return fallback;
    // With fallback 1, a value of -3 becomes 1 and 5000000000 becomes 2147483647.
    const int64_t top = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::max<int64_t>(fallback, std::min(value, top)));
}

int32_t attachmentKind(const std::string& kind)
{
    if (kind == "pet")
        return 1;
    if (kind == "equipment")
        return 2;
    if (kind == "item")
        return 3;
    return 0;
}

} // namespace

ChatHistory& ChatHistory::instance()
{
    static ChatHistory s_history;
    // Runs once, after s_history exists. The sink uses s_history directly because install may call
    // beginCharacter at once, and entering instance() again during this initialisation would be
    // undefined.
    static const bool s_installed = [] {
        network::ChatHistoryHooks::instance().install(
            {[](int64_t accountId, int64_t characterId) { s_history.beginCharacter(accountId, characterId); },
             [] { s_history.clear(); },
             [](const std::string& frame) { return s_history.appendRealtimeMessage(frame); }});
        return true;
    }();
    (void)s_installed;
    return s_history;
}

void ChatHistory::beginCharacter(int64_t accountId, int64_t characterId)
{
    if (accountId <= 0 || characterId <= 0) {
        // Clearing only when something was bound keeps repeated sign-outs from raising the
        // revision.
        if (_accountId != 0 || _characterId != 0)
            clear();
        return;
    }
    // Binding the same pair again keeps the messages.
    if (accountId == _accountId && characterId == _characterId)
        return;
    // Must come before the assignments, since clear() sets both ids back to 0.
    clear();
    _accountId = accountId;
    _characterId = characterId;
}

void ChatHistory::clear()
{
    _accountId = 0;
    _characterId = 0;
    _messages.clear();
    ++_revision;
}

bool ChatHistory::appendRealtimeMessage(const std::string& frame)
{
    // The size is tested before parsing: 16384 bytes still pass, 16385 do not.
    if (!bound() || frame.size() > kMaxFrameBytes)
        return false;
    rapidjson::Document document;
    if (!qarn::json::parseText(frame, &document))
        return false;
    const JsonValue* type = qarn::network::findString(document, "type");
    if (type == nullptr || qarn::network::textOf(*type) != "chatMessage")
        return false;

    ChatMessage message;
    readInt64(document, "characterId", &message.characterId);
    message.sender = qarn::network::getString(document, "sender");
    message.text = qarn::network::getString(document, "text");
    message.playerName = qarn::network::getString(document, "playerName");
    message.kind = attachmentKind(qarn::network::getString(document, "kind"));
    message.iconPath = qarn::network::getString(document, "iconPath");
    message.rank = qarn::network::getString(document, "rank");
    message.rankId = readClamped(document, "rankId", 0);
    message.level = readClamped(document, "level", 1);
    message.starLevel = readClamped(document, "starLevel", 0);
    message.quantity = readClamped(document, "quantity", 1);
    message.itemType = readClamped(document, "itemType", 0);
    message.system = qarn::network::getBool(document, "system", false);
    // A frame without a characterId leaves 0 here, which cannot match because a bound character is
    // above 0.
    message.own = message.characterId == _characterId;

    // Tested before the trim below, so a rejected frame does not push out an older message.
    if (message.kind == 0 && message.text.empty())
        return false;
    // With 100 kept, one is dropped first, so the list is back at 100 after the push.
    while (_messages.size() >= kMaxMessages)
        _messages.pop_front();
    _messages.push_back(std::move(message));
    ++_revision;
    return true;
}

std::vector<ChatMessage> ChatHistory::snapshot(int64_t accountId, int64_t characterId) const
{
    // Asking for a character other than the bound one gives an empty list, not someone else's
    // chat.
    if (accountId <= 0 || characterId <= 0 || accountId != _accountId || characterId != _characterId)
        return {};
    return std::vector<ChatMessage>(_messages.begin(), _messages.end());
}

} // namespace qarn::chat
