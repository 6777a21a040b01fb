/*
 * Keeps a care button in step with the selected horse and the player's experience. Each Update
 * looks up the action's record and the horse's cooldown, derives one of three looks from them, and
 * sets the button, lock, bar and clock to match. The cooldown is only read here, apart from being
 * set to 0 when it has run out; the look of the previous frame is kept so that texts and log lines
 * follow changes.
 */
#include "game/stable/minigame_button.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/horses/horse_manager.h"
#include "game/loca/loca_manager.h"
#include "game/save/xp.h"
#include "game/stable/stable.h"
#include "game/stable/stroke_minigame.h"
#include "game/ui/nui_progress_bar.h"

STALLORA_REFLECT(MinigameButton) {
    t.Field("minigameType", &MinigameButton::minigameType);
    t.Field("lockObject", &MinigameButton::lockObject);
    t.Field("lockText", &MinigameButton::lockText);
    t.Field("timeText", &MinigameButton::timeText);
}

namespace {
void Show(const engine::Ref<engine::GameObject>& g, bool on) {
    if (g && g->activeSelf() != on) g->SetActive(on);
}

// "0:45", "12:03": minutes and seconds, rounded up so 0:00 never shows while it still waits.
std::string Clock(float seconds) {
    // 44.2 seconds become 45 and read "0:45"; a negative time counts as 0.
    const int s = static_cast<int>(std::ceil(std::max(0.0f, seconds)));
    const std::string sec = std::to_string(s % 60);
    return std::to_string(s / 60) + ":" + (sec.size() < 2 ? "0" : "") + sec;
}
} // namespace

void MinigameButton::Start() {
    m_button = gameObject()->GetComponent<engine::Button>();
    m_bar = gameObject()->GetComponentInChildren<NUI_ProgressBar>(true);
    Update();
}

const MinigameVariation* MinigameButton::Variation() const {
    // Null outside a running stable or when the template has no record for this type; Update then
    // keeps the button locked.
    Stable* stable = Stable::Running();
    StrokeMinigame* games = stable ? stable->MinigameTemplate() : nullptr;
    return games ? games->FindVariation(minigameType) : nullptr;
}

void MinigameButton::Update() {
    SaveData* save = Game::GetSaveData();
    Horse* horse = save ? HorseManager::GetHorse() : nullptr;
    const MinigameVariation* v = Variation();
    MinigameInfo* info = horse ? MinigameInfo::GetMinigameInfo(minigameType, *horse) : nullptr;
    // Update runs every frame, so m_reported limits the error to one line.
    if (!v && !m_reported) {
        m_reported = true;
        engine::Log::Errorf("cannot get required xp because the variation does not exist for minigametype: {}",
                            MinigameTypeName(minigameType));
    }
    Look look = Look::Locked;
    // Locked also covers missing data, so the code for the other two looks can rely on v and info
    // being there.
    if (!v || !save || !info || save->m_xp < v->requiredXP) look = Look::Locked;
    else if (info->cooldownSeconds <= 0) look = Look::Ready;
    else look = Look::CoolingDown;

    if (look == Look::Ready) info->cooldownSeconds = 0;
    if (m_button) m_button->interactable = look == Look::Ready;
    const bool cooling = look == Look::CoolingDown;
    if (m_bar) {
        Show(engine::Ref<engine::GameObject>(m_bar->gameObject()), cooling);
        if (cooling) m_bar->SetProgres(v->cooldownSeconds > 0 ? info->cooldownSeconds / v->cooldownSeconds : 0);
    }
    if (timeText) {
        Show(engine::Ref<engine::GameObject>(timeText->gameObject()), cooling);
        if (cooling) timeText->text = Clock(info->cooldownSeconds);
    }
    // m_look starts as Locked, so m_said is what makes a first locked look count as a change.
    const bool changed = look != m_look || !m_said;
    Show(lockObject, look == Look::Locked && v);
    if (lockText && v && look == Look::Locked && changed) {
        // The level whose experience first reaches the requirement.
        int level = XP::GetLevelFromXp(v->requiredXP);
        // GetLevelFromXp rounds down: a requirement of 100 gives level 3, which takes only 90, so
        // it is raised to 4; exactly 90 stays at 3.
        if (XP::GetXpForLevel(level) < v->requiredXP) ++level;
        lockText->text = LocaManager::GetString("MINIGAME_LOCKED_LEVEL") + " " + std::to_string(level);
    }
    if (changed) {
        m_said = true;
        engine::Log::Infof("care button {}: {}", MinigameTypeName(minigameType),
                           look == Look::Ready ? "ready" : look == Look::Locked ? "locked" : "resting");
    }
    m_look = look;
}
