// The newest world-chat messages of the signed-in character, in memory only. Game thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "network/ChatMessage.h"

namespace qarn::chat {

class ChatHistory {
public:
    static constexpr size_t kMaxMessages = 100;
    static constexpr size_t kMaxFrameBytes = 16384;

    // The process-wide history; creating it attaches it to the profile commits and the realtime
    // link (network/ChatHistoryHooks.h). The process creates it before the first login.
    static ChatHistory& instance();

    void beginCharacter(int64_t accountId, int64_t characterId);
    void clear();
    // True when the frame was a chat message and was kept.
    bool appendRealtimeMessage(const std::string& frame);
    std::vector<ChatMessage> snapshot(int64_t accountId, int64_t characterId) const;
    int64_t revision() const { return _revision; }

    ChatHistory() = default;
    ChatHistory(const ChatHistory&) = delete;
    ChatHistory& operator=(const ChatHistory&) = delete;

private:
    bool bound() const { return _accountId > 0 && _characterId > 0; }

    int64_t _accountId = 0;
    int64_t _characterId = 0;
    int64_t _revision = 0;
    std::deque<ChatMessage> _messages;
};

} // namespace qarn::chat
