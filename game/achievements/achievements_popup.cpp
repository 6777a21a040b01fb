/*
 * Builds the achievements list once, in Start, and keeps its summary line current afterwards. Fill
 * adds the optional banner, then creates a row for each goal and hands the goal over. A routine
 * then waits a frame and scrolls to the first row whose goal can be claimed, relying on m_rows
 * being in list order. Without a container nothing is built; without an achievement system the
 * list holds at most the banner.
 */
#include "game/achievements/achievements_popup.h"

#include "engine/ui/scroll_rect.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/achievements/achievement.h"
#include "game/achievements/achievement_element.h"
#include "game/achievements/achievement_system.h"
#include "game/loca/loca_manager.h"

STALLORA_REFLECT(AchievementsPopup) {
    t.Field("bannerTemplate", &AchievementsPopup::bannerTemplate);
    t.Field("elementTemplate", &AchievementsPopup::elementTemplate);
    t.Field("m_Container", &AchievementsPopup::m_Container);
    t.Field("summaryText", &AchievementsPopup::summaryText);
}

void AchievementsPopup::Start() {
    Fill();
}

void AchievementsPopup::Fill() {
    engine::World* w = engine::World::current();
    if (!w || !m_Container) return;
    engine::Transform* parent = &m_Container->gameObject()->transform();
    if (bannerTemplate) {
        // The banner shows itself when it has a promotion to show; without one it goes again.
        engine::GameObject* banner = engine::Instantiate(bannerTemplate.get(), parent);
        // Switched off before Populate is sent, so that being active afterwards can only mean the
        // banner turned itself on.
        banner->SetActive(false);
        banner->SendMessage("Populate");
        if (!banner->activeSelf()) w->DestroyImmediate(banner);
    }
    AchievementSystem* system = AchievementSystem::GetInstance();
    if (!system) {
        engine::Log::Warning("no achievement system: the achievements list stays empty");
        return;
    }
    if (!elementTemplate) {
        engine::Log::Error("AchievementsPopup has no element template");
        return;
    }
    for (const auto& a : system->achievements()) {
        if (!a) continue;
        engine::Log::Infof("achievement found: {} ({})", a->id, a->NameLocaId());
        engine::GameObject* row = engine::Instantiate(elementTemplate.get(), parent);
        auto* element = row ? row->GetComponent<AchievementElement>() : nullptr;
        if (!element) continue;
        // Named by id, so a row can be found (and tapped by a script) whatever its place.
        row->name = "Achievement" + std::to_string(a->id);
        element->Setup(a.get());
        m_rows.emplace_back(element);
    }
    // The summary is written now so that it doesn't wait for the next Update.
    UpdateSummary();
    StartCoroutine(ShowFirstToCollect());
}

engine::Routine AchievementsPopup::ShowFirstToCollect() {
    // Once the list is laid out: a goal waiting to be collected is in view when the list opens.
    co_await engine::NextFrame{};
    // Looked up after the wait, since the container may have gone during that frame.
    auto* scroll = m_Container ? m_Container->gameObject()->GetComponentInParent<engine::ScrollRect>() : nullptr;
    if (!scroll) co_return;
    for (const auto& row : m_rows) {
        Achievement* a = row ? row->achievement() : nullptr;
        // Asks the goal for its state now instead of reading the system's list, which is only
        // renewed by updates and claims.
        if (!a || a->CalculateCurrentState() != AchievementState::Fulfilled) continue;
        if (auto* rt = row->gameObject()->GetComponent<engine::RectTransform>()) scroll->ScrollIntoView(*rt);
        // Stops at the first match, so goals further down don't move the view again.
        co_return;
    }
}

// Checked each frame because a claim made by tapping a row sends no message to this popup.
void AchievementsPopup::Update() {
    UpdateSummary();
}

void AchievementsPopup::UpdateSummary() {
    AchievementSystem* system = AchievementSystem::GetInstance();
    if (!summaryText || !system) return;
    const int completed = static_cast<int>(system->GetCompletedAchievements().size());
    // The text is rebuilt only when the count differs. The field starts at -1, which no real count
    // equals, so the first call writes even when nothing is claimed.
    if (completed == m_shownCompleted) return;
    m_shownCompleted = completed;
    std::string text = LocaManager::GetString("ACHIEVEMENTS_SUMMARY");
    const std::string total = std::to_string(system->achievements().size());
    // "%1" takes the claimed count and "%2" the number of all goals, so "%1 of %2 claimed" with 7
    // and 40 reads "7 of 40 claimed".
    summaryText->text = LocaManager::FillIn(LocaManager::FillIn(text, "%1", std::to_string(completed)), "%2", total);
}
