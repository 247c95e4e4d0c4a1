#pragma once
// Shared pieces of the growth, equipment, item, reset, template and resource request tests: the
// reply bodies they answer with and a recorder of profile callbacks.
#include "GatewayFixture.h"

namespace gwtest {

// A mutation reply with the player's character at the given level.
inline std::string replyWithCharacter(int level, const std::string& extra = "")
{
    return "{\"success\":true" + extra + ",\"character\":" + characterJson({7, 42, level}) + "}";
}

// Every answer a profile callback got.
struct ProfileAnswers {
    struct Answer {
        bool ok = false;
        CharacterProfile profile;
        ApiError error;
    };
    std::vector<Answer> seen;

    ProfileCallback callback()
    {
        return [this](bool ok, const CharacterProfile& profile, const ApiError& error) {
            seen.push_back({ok, profile, error});
        };
    }
    const Answer& last() const { return seen.back(); }
};

} // namespace gwtest
