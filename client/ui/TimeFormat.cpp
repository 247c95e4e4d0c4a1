/*
 * Turns a number of seconds into clock text by integer division.
 */
#include "ui/TimeFormat.h"

#include "localization/TextFormat.h"

namespace qarn::ui {

std::string countdownClock(int64_t seconds)
{
    const long long s = seconds > 0 ? static_cast<long long>(seconds) : 0;
    const long long hours = s / 3600;
    // 3725 seconds give 1 hour, 62 - 60 = 2 minutes and 5 seconds: "01:02:05".
    const long long minutes = s / 60 - hours * 60;
    return localization::formatText("%02lld:%02lld:%02lld", hours, minutes, s % 60);
}

} // namespace qarn::ui
