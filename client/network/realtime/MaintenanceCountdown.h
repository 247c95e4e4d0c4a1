// The maintenance notice's countdown: what is left of the announced seconds and the text shown.
#pragma once

#include <cstdint>
#include <string>

namespace qarn::network::realtime {

// max(0, seconds - whole seconds elapsed between start and now); a clock that went back
// counts as no time elapsed.
int64_t maintenanceRemaining(int64_t seconds, double startSeconds, double nowSeconds);

// "Máy chủ sẽ bảo trì sau HH:MM:SS.\n<message>"; a negative count shows as 00:00:00.
std::string maintenanceCountdownText(int64_t remaining, const std::string& message);

} // namespace qarn::network::realtime
