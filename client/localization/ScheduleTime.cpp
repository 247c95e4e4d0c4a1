/*
 * Adds the zone offset to the Unix time and formats the sum as if it were UTC, so the device's own
 * time zone has no influence.
 */
#include "localization/ScheduleTime.h"

#include <ctime>

namespace qarn::localization {

std::string vietnamScheduleTime(int64_t unixSeconds)
{
    if (unixSeconds <= 946684799 || unixSeconds >= 4102444801)
        return std::string();
    // 25200 seconds are 7 hours: 1704067200, midnight UTC, gives "07:00:00 01/01/2024".
    const std::time_t shifted = static_cast<std::time_t>(unixSeconds + 25200);
    std::tm fields{};
    if (gmtime_r(&shifted, &fields) == nullptr)
        return std::string();
    char buffer[40];
    const size_t length = std::strftime(buffer, sizeof buffer, "%H:%M:%S %d/%m/%Y", &fields);
    return std::string(buffer, length);
}

} // namespace qarn::localization
