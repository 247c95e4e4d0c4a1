/*
 * Computes the seconds left before maintenance from two clock readings, and formats them as a
 * clock text inside the localized notice.
 */
#include "network/realtime/MaintenanceCountdown.h"

#include "localization/LocalizedText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qarn::network::realtime {
namespace {

std::string clockText(int64_t seconds)
{
    const long long total = static_cast<long long>(std::max<int64_t>(0, seconds));
    char buffer[48];
    // Hours are not wrapped into days: 3725 gives 01:02:05 and 360000 gives 100:00:00.
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
    return buffer;
}

} // namespace

int64_t maintenanceRemaining(int64_t seconds, double startSeconds, double nowSeconds)
{
    // Only whole seconds count: with 60 announced and 10.9 elapsed, 50 are left.
    const double elapsed = std::max(0.0, std::floor(nowSeconds - startSeconds));
    const double left = static_cast<double>(seconds) - elapsed;
    return left > 0.0 ? static_cast<int64_t>(left) : 0;
}

std::string maintenanceCountdownText(int64_t remaining, const std::string& message)
{
    const std::string clock = clockText(remaining);
    // The server's text goes in as an argument, never as the format.
    const char* format = localization::localVi[localization::vi::kMaintenanceCountdown];
    // The first pass only measures, so a server message of any usual length fits without being
    // cut. An error or an empty result gives an empty text.
    const int needed = std::snprintf(nullptr, 0, format, clock.c_str(), message.c_str());
    if (needed <= 0)
        return {};
    // One extra byte for the terminator snprintf writes; the resize below removes it.
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, clock.c_str(), message.c_str());
    out.resize(static_cast<size_t>(needed));
    return out;
}

} // namespace qarn::network::realtime
