// The JSON text frames of the realtime link: the ones the client writes (compact, "type" first)
// and the few keys the link itself reads from the ones it receives.
#pragma once

#include <cstdint>
#include <string>

namespace qarn::network::realtime {

std::string authenticateFrame(int64_t accountId, const std::string& accessToken);
// A frame that holds only "type": "ping", "joinZone", "leaveZone", "clientExit".
std::string typeFrame(const char* type);
// Position clamped to 0..1 (a non-finite one becomes 0), direction -1 when negative else 1.
std::string moveFrame(float position, int direction, bool moving, uint64_t sequence);
std::string chatFrame(const std::string& text);

// What the link does with a received frame.
enum class FrameKind {
    Authenticated,
    Pong,
    SessionEnded,
    SessionKicked,
    FriendsChanged,
    ArenaChanged,
    MaintenanceNotice,
    MaintenanceCanceled,
    ChatMessage,
    Zone, // everything else, also a frame without a string "type": the lobby's
};

struct IncomingFrame {
    FrameKind kind = FrameKind::Zone;
    std::string type;
    std::string code; // "sessionKicked", "friendsChanged"
    std::string actorName; // "friendsChanged"
    int32_t seconds = 0; // "maintenanceNotice": never negative
    std::string message; // "maintenanceNotice"
};

FrameKind frameKindForType(const std::string& type);

// False when the text is not JSON or not a JSON object (the frame is then ignored).
bool readIncomingFrame(const std::string& text, IncomingFrame* out);

} // namespace qarn::network::realtime
