/*
 * Fills one row of the achievement list from its goal. Setup takes the goal and runs its Init,
 * then Populate hides the row's children and shows those that belong to the goal's current state,
 * with texts, picture and progress. A click tries to claim the reward through the achievement
 * system and, when that works, populates the row again.
 */
#include "game/achievements/achievement_element.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/achievements/achievement.h"
#include "game/achievements/achievement_system.h"
#include "game/audio/sound_player.h"
#include "game/ui/nui_progress_bar.h"

STALLORA_REFLECT(AchievementElement) {
    t.Field("nameText", &AchievementElement::nameText);
    t.Field("descriptionText", &AchievementElement::descriptionText);
    t.Field("starsText", &AchievementElement::starsText);
    t.Field("iconStar", &AchievementElement::iconStar);
    t.Field("bgDefault", &AchievementElement::bgDefault);
    t.Field("iconStarFulfilled", &AchievementElement::iconStarFulfilled);
    t.Field("iconArrow", &AchievementElement::iconArrow);
    t.Field("bgFulfilled", &AchievementElement::bgFulfilled);
    t.Field("iconCheckbox", &AchievementElement::iconCheckbox);
    t.Field("bgCompleted", &AchievementElement::bgCompleted);
    t.Field("icon", &AchievementElement::icon);
    t.Field("progressBar", &AchievementElement::progressBar);
    t.Field("progressText", &AchievementElement::progressText);
    t.Op("OnClicked", &AchievementElement::OnClicked);
}

namespace {
// Parts may be left unassigned in the row; a null one is passed over.
void Show(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
std::string Amount(double v) {
    // Whole numbers as such, distances with one decimal.
    if (std::abs(v - std::round(v)) < 1e-6) return std::to_string(static_cast<long long>(std::llround(v)));
    // Rounded in tenths before splitting, so a carry reaches the whole part: 2.54 gives 25 and
    // "2.5", 12.96 gives 130 and "13.0".
    const long long tenths = std::llround(v * 10);
    return std::to_string(tenths / 10) + "." + std::to_string(std::abs(tenths % 10));
}
} // namespace

void AchievementElement::Setup(Achievement* a) {
    m_achievement = a;
    // Init must come before Populate, since it sets the text ids that the title is looked up with.
    if (a) a->Init();
    Populate();
}

void AchievementElement::Populate() {
    Achievement* a = m_achievement.get();
    if (!a) return;
    const AchievementState s = a->CalculateCurrentState();
    // The row's parts are switched on by state; the row itself stays on.
    for (engine::Transform* child : gameObject()->transform().children()) Show(child->gameObject(), false);
    switch (s) {
    case AchievementState::Completed:
        Show(bgCompleted.get(), true);
        Show(iconCheckbox.get(), true);
        break;
    case AchievementState::Fulfilled:
        Show(bgFulfilled.get(), true);
        Show(iconStarFulfilled.get(), true);
        if (starsText) Show(starsText->gameObject(), true);
        Show(iconArrow.get(), true);
        break;
    default:
        Show(bgDefault.get(), true);
        Show(iconStar.get(), true);
        if (starsText) Show(starsText->gameObject(), true);
        break;
    }
    // The reward is written only where the star text is on; a claimed goal no longer shows it.
    if (starsText && starsText->gameObject()->activeSelf()) starsText->text = std::to_string(a->reward);
    if (nameText) {
        Show(nameText->gameObject(), true);
        nameText->text = a->GetName();
    }
    if (descriptionText) {
        Show(descriptionText->gameObject(), true);
        descriptionText->text = a->GetDescription();
    }
    if (icon) {
        Show(icon->gameObject(), true);
        // The picture's frame is the icon's parent, when it has one below the row.
        if (engine::Transform* frame = icon->gameObject()->transform().parent())
            if (frame != &gameObject()->transform()) Show(frame->gameObject(), true);
        icon->sprite = a->icon;
    }
    double current = 0, goal = 0;
    // Progress is asked for only while the goal is unmet. The test for a goal above 0 also keeps
    // the division below from dividing by zero.
    const bool counted = s == AchievementState::Default && a->GetProgress(current, goal) && goal > 0;
    if (progressBar) {
        // The same call hides the bar for goals that have nothing to count.
        Show(progressBar->gameObject(), counted);
        // The bar takes a value once it has started: a row just built waits a frame for it.
        if (counted) StartCoroutine(FillBar(static_cast<float>(std::min(1.0, std::max(0.0, current / goal)))));
    }
    if (progressText) {
        Show(progressText->gameObject(), counted);
        // The count stops at the goal, so 7 of 5 reads "5 / 5".
        if (counted) progressText->text = Amount(std::min(current, goal)) + " / " + Amount(goal);
    }
}

engine::Routine AchievementElement::FillBar(float value) {
    co_await engine::NextFrame{};
    // Looked up again after the wait, as the bar may have gone during that frame.
    if (progressBar) progressBar->SetProgres(value);
}

void AchievementElement::OnClicked() {
    Achievement* a = m_achievement.get();
    AchievementSystem* system = AchievementSystem::GetInstance();
    if (!a || !system) return;
    // A refused claim, such as a goal not yet met, only plays the click and leaves the row as it
    // was.
    if (!system->Claim(a->id)) {
        SoundPlayer::Play(ESound::ButtonClick);
        return;
    }
    // The state is calculated afresh here, so the row follows what the claim has changed.
    Populate();
}
