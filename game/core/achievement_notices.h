#pragma once

#include <vector>

#include "engine/core/routine.h"

namespace engine {
class GameObject;
}

// What the info popup needs of the achievement system to announce goals newly met. The
// achievement system registers itself as `current`; without one there is nothing to announce.
class AchievementNotices {
public:
    virtual ~AchievementNotices() = default;
    // Ids that became fulfilled and have not been announced yet, oldest first.
    virtual std::vector<int> PendingIds() const = 0;
    virtual void ClearPendingIds() = 0;
    // Fills a row built from the info popup's element template with that achievement.
    virtual void SetupElement(engine::GameObject* row, int id) = 0;
    // Re-evaluates every goal at once, to the end.
    virtual void UpdateAchievementsNow() {}
    // Re-evaluates every goal after a result, as a routine the caller waits for; `delayed`
    // spreads the work over frames. Without goals to test there is nothing to wait for.
    virtual engine::Routine UpdateAchievements(bool delayed) {
        (void)delayed;
        return {};
    }

    // The registered system, or none (reset by the world's teardown).
    static inline AchievementNotices* current = nullptr;
};
