// Times shown to the player in Vietnam's time zone (UTC+7, no daylight saving). Below the network
// layer, whose reply texts name such times; the interface's formatting helpers (ui/TimeFormat.h)
// offer the same function. Pure, safe on any thread.
#pragma once

#include <cstdint>
#include <string>

namespace qarn::localization {

// "%H:%M:%S %d/%m/%Y" in UTC+7 for times from 2000-01-01 to 2100-01-01 UTC; empty otherwise.
std::string vietnamScheduleTime(int64_t unixSeconds);

} // namespace qarn::localization
