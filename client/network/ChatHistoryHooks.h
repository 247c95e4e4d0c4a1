// What the profile commit and the realtime link tell the chat history of the signed-in character.
// The chat history (network/ChatHistory.h) installs its sink when it is
// created; the character to follow is kept here too, so a history created after the login still
// begins with it. Game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qarn::network {

class ChatHistoryHooks {
public:
    struct Sink {
        std::function<void(int64_t accountId, int64_t characterId)> beginCharacter;
        std::function<void()> clear;
        std::function<bool(const std::string& frame)> appendRealtimeMessage;
    };

    static ChatHistoryHooks& instance()
    {
        static ChatHistoryHooks s_hooks;
        return s_hooks;
    }

    void install(Sink sink)
    {
        _sink = std::move(sink);
        if (_sink.beginCharacter && _accountId > 0 && _characterId > 0)
            _sink.beginCharacter(_accountId, _characterId);
    }

    void beginCharacter(int64_t accountId, int64_t characterId)
    {
        _accountId = accountId;
        _characterId = characterId;
        if (_sink.beginCharacter)
            _sink.beginCharacter(accountId, characterId);
    }

    void clear()
    {
        _accountId = 0;
        _characterId = 0;
        if (_sink.clear)
            _sink.clear();
    }

    // True when the frame was a chat message and was kept; false while no history is installed.
    bool appendRealtimeMessage(const std::string& frame)
    {
        return _sink.appendRealtimeMessage && _sink.appendRealtimeMessage(frame);
    }

private:
    Sink _sink;
    int64_t _accountId = 0;
    int64_t _characterId = 0;
};

} // namespace qarn::network
