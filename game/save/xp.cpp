/*
 * Turns experience into levels and back, and a finished ride into stars, a medal and the
 * experience it earns.
 */
#include "game/save/xp.h"

#include <cmath>

#include "game/save/save_data.h"

namespace {
constexpr std::array<int, 59> BuildRequired() {
    std::array<int, 59> a{};
    // Entries 0 to 39 rise from 10 to 16000; the tail fills 40 to 58 and is not in rising order.
    for (int i = 0; i < 40; ++i)
        a[i] = 10 * (i + 1) * (i + 1);
    constexpr int tail[] = {1000,  1690,  2560,  3610,  4410,  5760, 7290, 9000, 10890, 12960,
                            13690, 14440, 15210, 16000, 16500, 10,   160,  640,  1440};
    for (int i = 0; i < 19; ++i)
        a[40 + i] = tail[i];
    return a;
}
} // namespace

const std::array<int, 59> XP::requiredXP = BuildRequired();

int XP::GetLevelFromXp(int xp) {
    float ratio = static_cast<float>(xp) / 10.0f;
    // Zero or negative experience stops before the square root; 89 gives level 2 and 90 level 3.
    if (!(ratio > 0)) return 0;
    return static_cast<int>(std::floor(std::sqrt(ratio)));
}

int XP::GetXpForLevel(int level) {
    return 10 * level * level;
}

int XP::CalculateStars(const RidingResult& result) {
    int n = result.gatesCompleted + result.gatesFailed;
    if (n <= 0) return 0;
    int s = static_cast<int>(3.0f * static_cast<float>(result.gatesCompleted) / static_cast<float>(n));
    // A ride with every gate failed still earns one star.
    return s < 1 ? 1 : (s > 3 ? 3 : s);
}

bool XP::HasMedal(const RidingResult& result, float targetTimeSeconds) {
    return result.laptime <= targetTimeSeconds && result.gatesFailed == 0;
}

int XP::CalculateXp(const RidingResult& result, float targetTimeSeconds, int rewardXP) {
    if (HasMedal(result, targetTimeSeconds)) return 4 * rewardXP;
    return rewardXP * CalculateStars(result);
}
