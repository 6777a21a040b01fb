#pragma once

#include "engine/core/routine.h"

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
} // namespace engine
class AchievementElement;

// The achievements popup: every goal of the game as a row, whatever its state, and a line that
// says how many are claimed. Met goals are claimed by tapping their row.
class AchievementsPopup : public engine::Behaviour {
public:
    // A promotion banner heading the list (none: no banner).
    engine::Ref<engine::GameObject> bannerTemplate;
    // Template of one row (an AchievementElement).
    engine::Ref<engine::GameObject> elementTemplate;
    // The list's content object.
    engine::Ref<engine::RectTransform> m_Container;
    // "7 of 40 claimed" (optional).
    engine::Ref<engine::Text> summaryText;

    void Start() override;
    void Update() override;

    const std::vector<engine::Ref<AchievementElement>>& rows() const { return m_rows; }

private:
    void Fill();
    void UpdateSummary();
    engine::Routine ShowFirstToCollect();
    std::vector<engine::Ref<AchievementElement>> m_rows;
    int m_shownCompleted = -1;
};
