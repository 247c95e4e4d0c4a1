// One message of the world chat as the realtime "chatMessage" frame carries it.
#pragma once

#include <cstdint>
#include <string>

namespace qarn::chat {

struct ChatMessage {
    int64_t characterId = 0;
    std::string sender;
    std::string text;
    std::string playerName;
    int32_t kind = 0; // 0 none, 1 pet, 2 equipment, 3 item
    std::string iconPath;
    std::string rank;
    int32_t rankId = 0;
    int32_t level = 1;
    int32_t starLevel = 0;
    int32_t quantity = 1;
    int32_t itemType = 0;
    bool system = false;
    bool own = false; // sent by the character the history is bound to
};

} // namespace qarn::chat
