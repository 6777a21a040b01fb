/*
 * Reads the wall clock as Unix seconds and converts between those and calendar fields in local
 * time or UTC. Every reading goes through one shared source function; while it is empty, the
 * system clock answers. SetSource, SetFixedLocal and Advance replace that function and Reset
 * empties it, all without a lock.
 */
#include "engine/platform/clock.h"

#include <chrono>
#include <ctime>

#include <fmt/core.h>

#include "engine/core/world.h"

namespace engine {

namespace {
std::function<double()>& Source() {
    static std::function<double()> s;
    return s;
}

double SystemTime() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// tm counts years from 1900, and months and days of the year from 0, so 126, 0 and 0 become 2026,
// 1 and 1.
DateTime FromTm(const std::tm& t) {
    DateTime d;
    d.year = t.tm_year + 1900;
    d.month = t.tm_mon + 1;
    d.day = t.tm_mday;
    d.hour = t.tm_hour;
    d.minute = t.tm_min;
    d.second = t.tm_sec;
    d.dayOfWeek = t.tm_wday;
    d.dayOfYear = t.tm_yday + 1;
    return d;
}
} // namespace

STALLORA_STATIC_RESET({ Clock::Reset(); });

std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

double Clock::UnixTime() {
    if (Source()) return Source()();
    return SystemTime();
}

void Clock::Advance(double seconds) {
    // The old source is captured before it is replaced, so calls add up: Advance(10) twice gives
    // 20 seconds, and time that ran before keeps running.
    Source() = [inner = Source(), seconds] { return (inner ? inner() : SystemTime()) + seconds; };
}

DateTime Clock::ToLocal(int64_t s) {
    std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    localtime_r(&t, &tm);
    return FromTm(tm);
}

DateTime Clock::ToUtc(int64_t s) {
    std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return FromTm(tm);
}

DateTime Clock::Now() { return ToLocal(static_cast<int64_t>(UnixTime())); }
DateTime Clock::UtcNow() { return ToUtc(static_cast<int64_t>(UnixTime())); }

int64_t Clock::FromLocal(const DateTime& d) {
    std::tm tm{};
    tm.tm_year = d.year - 1900;
    tm.tm_mon = d.month - 1;
    tm.tm_mday = d.day;
    tm.tm_hour = d.hour;
    tm.tm_min = d.minute;
    tm.tm_sec = d.second;
    // -1 lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

void Clock::SetSource(std::function<double()> source) { Source() = std::move(source); }

void Clock::SetFixedLocal(const DateTime& local) {
    double t = static_cast<double>(FromLocal(local));
    Source() = [t] { return t; };
}

void Clock::Reset() { Source() = nullptr; }

} // namespace engine
