#pragma once

#include "game/achievements/achievement_system.h"

// The game's achievement system: claims live in the save's achievement record; a reward is
// coins, saved at once, with the star sound.
class StalloraAchievementSystem : public AchievementSystem {
public:
    void SaveReward(int reward) override;
    std::vector<int> GetCompletedAchievements() override;
    void SetCompletedAchievements(const std::vector<int>& ids) override;
};
