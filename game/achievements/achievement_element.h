#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine
class Achievement;
class NUI_ProgressBar;

// One row of the achievements list (and of an announcement): picture, title, description, how
// far the player has come, and by state the reward with a dim star (not met), a bright star and
// an arrow to claim it (met), or a tick (claimed). Tapping a met row claims its reward.
class AchievementElement : public engine::Behaviour {
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> starsText; // the reward
    engine::Ref<engine::GameObject> iconStar;
    engine::Ref<engine::GameObject> bgDefault;
    engine::Ref<engine::GameObject> iconStarFulfilled;
    engine::Ref<engine::GameObject> iconArrow;
    engine::Ref<engine::GameObject> bgFulfilled;
    engine::Ref<engine::GameObject> iconCheckbox;
    engine::Ref<engine::GameObject> bgCompleted;
    // The kind's picture, the progress bar and its "12 / 20" (all optional).
    engine::Ref<engine::Image> icon;
    engine::Ref<NUI_ProgressBar> progressBar;
    engine::Ref<engine::Text> progressText;

    // Shows this goal.
    void Setup(Achievement* achievement);
    // Fills the row from the goal's present state.
    void Populate();
    // Claims the reward of a met goal; anything else only answers with a sound.
    void OnClicked();

    Achievement* achievement() const { return m_achievement.get(); }

private:
    engine::Routine FillBar(float value);
    engine::Ref<Achievement> m_achievement;
};
