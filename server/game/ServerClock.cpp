/*
 * Keeps the game's clock as an offset from system time, or as a fixed moment while frozen, and
 * turns moments into dates, times and minutes in the players' zone. nowMs() chooses between the
 * two under the mutex that the methods changing them also take. The static methods use no clock
 * state: the conversions take the moment as an argument and shift it by the zone offset.
 */
#include "game/ServerClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace qarn::server {
namespace {

std::tm localParts(int64_t unixMs)
{
    // Adding the offset first lets gmtime_r yield the players' local fields, whatever zone the
    // host is set to.
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000 + ServerClock::kZoneOffsetSeconds);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return parts;
}

} // namespace

int64_t ServerClock::systemMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t ServerClock::nowMs() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _frozen ? _frozenAtMs : systemMs() + _offsetMs;
}

void ServerClock::set(int64_t unixMs, bool frozen)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _frozen = frozen;
    _frozenAtMs = unixMs;
    _offsetMs = unixMs - systemMs();
}

void ServerClock::advance(int64_t ms)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Both are moved, so the step counts whether the clock is frozen or running.
    _frozenAtMs += ms;
    _offsetMs += ms;
}

void ServerClock::reset()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _frozen = false;
    _offsetMs = 0;
}

bool ServerClock::frozen() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _frozen;
}

std::string ServerClock::businessDate(int64_t unixMs)
{
    const std::tm parts = localParts(unixMs);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

std::string ServerClock::localTime(int64_t unixMs)
{
    const std::tm parts = localParts(unixMs);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

std::string ServerClock::shownTime(int64_t unixMs)
{
    const std::tm parts = localParts(unixMs);
    char text[80];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", parts.tm_mday, parts.tm_mon + 1, parts.tm_year + 1900,
                  parts.tm_hour, parts.tm_min);
    return text;
}

int32_t ServerClock::minuteOfDay(int64_t unixMs)
{
    const std::tm parts = localParts(unixMs);
    return parts.tm_hour * 60 + parts.tm_min;
}

int64_t ServerClock::nextMidnightMs(int64_t unixMs)
{
    const int64_t local = unixMs + kZoneOffsetSeconds * 1000;
    // Division truncates toward zero, so moments before the epoch need the shift to round down:
    // local -1 gives -86400000 / 86400000 = -1, the day before day 0.
    const int64_t day = (local >= 0 ? local : local - kDayMs + 1) / kDayMs;
    return (day + 1) * kDayMs - kZoneOffsetSeconds * 1000;
}

} // namespace qarn::server
