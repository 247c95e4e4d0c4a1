#include "ui/TimeFormat.h"

#include <cstdio>
#include <ctime>

namespace qarn::ui {

std::string vietnamScheduleTime(int64_t unixSeconds)
{
    if (unixSeconds <= 946684799 || unixSeconds >= 4102444801)
        return std::string();
    const std::time_t shifted = static_cast<std::time_t>(unixSeconds + 25200);
    std::tm fields{};
    if (gmtime_r(&shifted, &fields) == nullptr)
        return std::string();
    char buffer[40];
    const size_t length = std::strftime(buffer, sizeof buffer, "%H:%M:%S %d/%m/%Y", &fields);
    return std::string(buffer, length);
}

std::string countdownClock(int64_t seconds)
{
    const long long s = seconds > 0 ? static_cast<long long>(seconds) : 0;
    const long long hours = s / 3600;
    const long long minutes = s / 60 - hours * 60;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", hours, minutes, s % 60);
    return buffer;
}

} // namespace qarn::ui
