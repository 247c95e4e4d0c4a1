// Times shown to the player: Vietnam's time zone (UTC+7, no daylight saving) and countdowns.
// Pure functions, safe on any thread.
#pragma once

#include <cstdint>
#include <string>

#include "localization/ScheduleTime.h"

namespace qarn::ui {

// "%H:%M:%S %d/%m/%Y" in UTC+7 for times from 2000-01-01 to 2100-01-01 UTC; empty otherwise.
using localization::vietnamScheduleTime;

// "HH:MM:SS" of max(0, seconds); the hours do not wrap at 24 and grow past two digits.
std::string countdownClock(int64_t seconds);

} // namespace qarn::ui
