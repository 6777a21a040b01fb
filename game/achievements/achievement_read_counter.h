#pragma once

#include "game/ui/read_counter.h"

// The badge of the achievements button: goals met but not claimed. Refreshed at the end of the
// frame it is shown in, and whenever the last update's count changes.
class AchievementReadCounter : public ReadCounter {
public:
    // Runs an update of every goal before counting.
    bool updateAchievementsWhenUpdatingCount = false;

    int GetCount() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Routine RefreshAtEndOfFrame();
    int m_shown = -1;
};
