#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/single.h"
#include "game/core/achievement_notices.h"

class Achievement;

// The goals of the game, as the achievement components below this object. Updates recompute
// which goals are met; newly met ones wait in `pendingIds` for their announcement, and goals met
// but not claimed feed the badge. The game's subclass stores claims and pays rewards.
class AchievementSystem : public engine::Behaviour, public AchievementNotices {
public:
    // Ids met at the last update (not claimed).
    std::vector<int> fulfilledIds;
    // Ids met since an earlier update and not yet announced, oldest first.
    std::vector<int> pendingIds;

    static inline engine::Single<AchievementSystem> instance;
    // The system of the running game, its goals collected; none without one.
    static AchievementSystem* GetInstance();

    void Awake() override;
    void OnDestroy() override;

    // Pays a claimed goal's reward.
    virtual void SaveReward(int reward) = 0;
    virtual std::vector<int> GetCompletedAchievements() = 0;
    virtual void SetCompletedAchievements(const std::vector<int>& ids) = 0;

    // Re-evaluates every goal at once.
    void UpdateAchievements();
    // The same as a routine; `delayed` waits 0.01 s of real time after each goal, so a paused
    // game does not hold the caller.
    engine::Routine UpdateAchievements(bool delayed) override;
    // The goal with that id, or none.
    Achievement* GetAchievement(int id);
    // Every goal, in scene order.
    const std::vector<engine::Ref<Achievement>>& achievements();

    // Claims a goal that is met and not yet claimed: stores it and pays its reward once. False
    // (and nothing paid) for any other.
    bool Claim(int id);

    // AchievementNotices
    std::vector<int> PendingIds() const override { return pendingIds; }
    void ClearPendingIds() override { pendingIds.clear(); }
    void SetupElement(engine::GameObject* row, int id) override;
    void UpdateAchievementsNow() override { UpdateAchievements(); }

private:
    void Collect();
    // One goal's share of an update; appends to `met`.
    void Check(Achievement& a, std::vector<int>& met);
    void Finish(std::vector<int> met, double seconds);
    std::vector<engine::Ref<Achievement>> m_achievements;
    bool m_collected = false;
};
