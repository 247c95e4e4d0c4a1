#pragma once
// The clock the game rules read: the system time, or a time tests set through the admin endpoint
// (moved to a given moment, advanced, or frozen). Sessions keep real time; only game rules use this.
#include <cstdint>
#include <mutex>
#include <string>

namespace qarn::server {

class ServerClock {
public:
    // Day boundaries are those of the players' time zone (UTC+7).
    static constexpr int64_t kZoneOffsetSeconds = 7 * 3600;
    static constexpr int64_t kDayMs = 86400000;

    int64_t nowMs() const;
    int64_t nowSeconds() const { return nowMs() / 1000; }

    // From now on the clock reads `unixMs` and runs on from there (or stays there when frozen).
    void set(int64_t unixMs, bool frozen);
    void advance(int64_t ms);
    void reset();
    bool frozen() const;

    // "YYYY-MM-DD" of the players' day holding the moment.
    static std::string businessDate(int64_t unixMs);
    // "YYYY-MM-DDThh:mm:ss" of the players' local time.
    static std::string localTime(int64_t unixMs);
    // "DD/MM/YYYY hh:mm" of the players' local time, the way screens that show a time as sent read it.
    static std::string shownTime(int64_t unixMs);
    // Minutes since the players' midnight.
    static int32_t minuteOfDay(int64_t unixMs);
    // Unix milliseconds of the players' next midnight after the moment.
    static int64_t nextMidnightMs(int64_t unixMs);

private:
    static int64_t systemMs();

    mutable std::mutex _mutex;
    int64_t _offsetMs = 0;
    bool _frozen = false;
    int64_t _frozenAtMs = 0;
};

} // namespace qarn::server
