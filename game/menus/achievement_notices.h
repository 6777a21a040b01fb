#pragma once

#include <vector>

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

    // The registered system, or none (reset by the world's teardown).
    static inline AchievementNotices* current = nullptr;
};
