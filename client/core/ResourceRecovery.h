#pragma once
#include <chrono>
#include <cstdint>

namespace qarn::network {
struct CharacterProfile;
}

namespace qarn::resources {

// Counts stamina and will up between server replies; the server's next profile always wins.

// Advances both counters to `now`; true when any of the six moving values changed.
bool advance(network::CharacterProfile& profile, std::chrono::steady_clock::time_point now);

// One counter over `elapsed` whole seconds; `next` and `full` are countdowns in seconds.
void advanceCounter(int64_t elapsed, int32_t maximum, int32_t tickSeconds, int32_t tickPoints, int32_t& current,
                    int32_t& next, int32_t& full);

// Copies the thirteen members of the resource block; nothing else of `target` changes.
void copy(const network::CharacterProfile& source, network::CharacterProfile& target);

} // namespace qarn::resources
