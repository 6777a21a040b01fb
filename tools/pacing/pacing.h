#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Plays a player profile on the running game's save record and content: care games whose rest is
// over, rides of the unlocked courses, the paddock's coins of the day, achievement claims and the
// cheapest gear not yet owned. The game's own rules do the bookkeeping (experience and levels,
// coins, energy, rests, unlocks, goals, gear); this driver only decides what the player does next
// and how long it takes. Needs "_main" loaded and a new game started.
namespace pacing {

enum class Skill { Beginner, Good };

struct Profile {
    std::string name;
    // Minutes of play a day, and how many days to play at most.
    double minutesPerDay = 60;
    int days = 1;
    bool cares = true;
    // A beginner rides slowly and misses gates and coins; a good rider is inside the medal time.
    Skill skill = Skill::Good;
    // Good from this ride on (a beginner who learns); -1: never.
    int goodFromRide = -1;
    uint32_t seed = 1;
    // Stop as soon as the whole catalogue is owned.
    bool stopWhenCatalogueOwned = true;
    // A committed player owns the whole catalogue within the days played, and not within two weeks.
    bool committed = false;
    // Minutes of play at the start in which something new must open every ten minutes.
    double quietWindowMinutes = 120;
};

// Something new: a care action or course that opened, a gear item that came within reach or was
// bought, a goal met or claimed, a new level.
struct Event {
    double playSeconds = 0;
    int day = 0;
    std::string kind; // "care", "course", "affordable", "bought", "goal", "claimed", "level"
    std::string what;
};

struct Sample {
    double playSeconds = 0;
    int day = 0;
    int coins = 0, xp = 0, level = 0;
    float energy = 0;
    int gearOwned = 0;
    // Price of the cheapest item not owned yet (0 when all are owned).
    int nextPrice = 0;
    // Coins earned so far, whatever was spent.
    int earned = 0;
};

struct Report {
    Profile profile;
    std::vector<Event> events;
    std::vector<Sample> minutes; // one at the end of every minute of play
    std::vector<Sample> days;    // one at the end of every day
    double playSeconds = 0;
    int cares = 0, rides = 0, apples = 0;
    int coinsFromRides = 0, coinsFromPaddock = 0, coinsFromLevels = 0, coinsFromGoals = 0;
    int coinsSpent = 0;
    // Play time before the cheapest item could first be paid (-1: never).
    double firstGearAffordable = -1;
    // Longest play time without anything new opening, within the profile's window at the start.
    double longestQuiet = 0;
    // Within the first three hours of play, the most minutes the cheapest item not yet owned was
    // away, at the player's own average earnings over those hours.
    double farthestGearInFirstThreeHours = 0;
    // Play time the player wanted to ride but the horse lacked energy and no care game was
    // ready on any horse (the paddock's apples had to help).
    double energyBlockedSeconds = 0;
    // Day on which the last item of the catalogue was bought (-1: not within the days played).
    int catalogueOwnedDay = -1;
    int gearItems = 0, gearOwned = 0;
};

Report Play(const Profile& profile);

// The pacing targets the report misses, each as a line; empty when it meets them all. The
// catalogue target is judged only on a report that played long enough to own it.
std::vector<std::string> Misses(const Report& report);
// The most coins a minute that repeating one course can pay, over what the profile earned a
// minute of its play (rides, paddock, levels and goals alike: playing normally): at most this much.
inline constexpr double kMaxLoopOverRiding = 2.0;

// Coins per minute of riding one course over and over at a good rider's times (the fastest loop a
// player could choose), for every course of the catalogue; pairs of id and rate.
std::vector<std::pair<int, double>> RepeatRates();

// The report as text: the events, the minute samples (every `minuteStep` minutes) and the days.
std::string Timeline(const Report& report, int minuteStep);
std::string Summary(const Report& report);

} // namespace pacing
