#pragma once

#include <array>

struct RidingResult;

// Experience, level and riding-score arithmetic.
class XP {
public:
    // Experience that unlocks riding challenge i when a record without unlock flags is repaired.
    static const std::array<int, 59> requiredXP;

    // floor(sqrt(xp / 10)), in single precision as the phone version computed it.
    static int GetLevelFromXp(int xp);
    static int GetXpForLevel(int level);
    // 0 without gates, else floor(3 * completed / gates) kept within 1..3.
    static int CalculateStars(const RidingResult& result);
    // In time and without a failed gate.
    static bool HasMedal(const RidingResult& result, float targetTimeSeconds);
    // 4 x rewardXP with a medal, else rewardXP x stars.
    static int CalculateXp(const RidingResult& result, float targetTimeSeconds, int rewardXP);
};
