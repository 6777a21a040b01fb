#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// A calendar date and time of day.
struct DateTime {
    int year = 1970, month = 1, day = 1; // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
    int dayOfWeek = 4;                   // 0 = Sunday
    int dayOfYear = 1;                   // 1..366
    bool operator==(const DateTime& o) const {
        return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute &&
               second == o.second;
    }
    // "YYYY-MM-DD hh:mm:ss"
    std::string ToString() const;
};

// The wall clock, replaceable so date rules can be tested.
class Clock {
public:
    // Seconds since 1970-01-01 00:00 UTC.
    static double UnixTime();
    static DateTime Now();    // local time
    static DateTime UtcNow();
    static DateTime ToLocal(int64_t unixSeconds);
    static DateTime ToUtc(int64_t unixSeconds);
    // Unix seconds of a local date and time.
    static int64_t FromLocal(const DateTime& local);

    // Makes the clock read from `source` (unix seconds) instead of the system.
    static void SetSource(std::function<double()> source);
    // Fixes the clock at a local date and time.
    static void SetFixedLocal(const DateTime& local);
    // Moves the clock ahead by `seconds` from now on (scripted runs: what happens after hours away).
    static void Advance(double seconds);
    static void Reset();
};

} // namespace engine
