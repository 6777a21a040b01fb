/*
 * Decides which goals are met, and keeps the ids met but not claimed apart from those still to be
 * announced. Both forms of update run Check on each goal, which fills a local list and adds new
 * ids to pendingIds; Finish then swaps that list in as fulfilledIds. Claim tests the goal again,
 * stores it through the subclass, drops it from both lists and pays. The goals are collected from
 * the child objects on first use and kept from then on.
 */
#include "game/achievements/achievement_system.h"

#include <algorithm>
#include <chrono>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/achievements/achievement.h"
#include "game/achievements/achievement_element.h"

STALLORA_REFLECT(AchievementSystem) {
    t.Field("fulfilledIds", &AchievementSystem::fulfilledIds);
    t.Field("pendingIds", &AchievementSystem::pendingIds);
}

namespace {
bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
double Now() {
    using namespace std::chrono;
    // A steady clock never jumps when the system time is set; only the difference of two readings
    // means anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

// Searches the world while no instance is set, so callers can reach the system before its Awake
// has run. Collecting here means they find the goals ready.
AchievementSystem* AchievementSystem::GetInstance() {
    AchievementSystem* s = instance.get();
    if (!s) {
        engine::World* w = engine::World::current();
        s = w ? w->FindObjectOfType<AchievementSystem>(true) : nullptr;
        if (!s) return nullptr;
    }
    if (!s->m_collected) s->Collect();
    return s;
}

void AchievementSystem::Awake() {
    if (!instance.Claim(this)) return;
    AchievementNotices::current = this;
}

void AchievementSystem::OnDestroy() {
    if (!instance.Release(this)) return;
    // Cleared only if it still points here, so that a system registered since then is not cut off.
    if (AchievementNotices::current == this) AchievementNotices::current = nullptr;
}

// Clearing first keeps a repeated call from listing goals twice. Goals added below this object
// after the first collection are not picked up.
void AchievementSystem::Collect() {
    m_achievements.clear();
    for (Achievement* a : gameObject()->GetComponentsInChildren<Achievement>(true)) m_achievements.emplace_back(a);
    m_collected = true;
}

const std::vector<engine::Ref<Achievement>>& AchievementSystem::achievements() {
    if (!m_collected) Collect();
    return m_achievements;
}

Achievement* AchievementSystem::GetAchievement(int id) {
    for (auto& a : achievements())
        if (a && a->id == id) return a.get();
    return nullptr;
}

// Init runs first because it sets the loca ids, which the log line reads.
void AchievementSystem::Check(Achievement& a, std::vector<int>& met) {
    a.Init();
    if (a.CalculateCurrentState() != AchievementState::Fulfilled) return;
    // During an update fulfilledIds still holds the previous result, so it tells old from new. If
    // goal 3 was met before and now 3 and 8 are, only 8 becomes pending, while both go into the
    // new list.
    if (!Contains(fulfilledIds, a.id) && !Contains(pendingIds, a.id)) {
        engine::Log::Infof("achievement unlocked: {} ({})", a.id, a.NameLocaId());
        pendingIds.push_back(a.id);
    }
    met.push_back(a.id);
}

void AchievementSystem::Finish(std::vector<int> met, double seconds) {
    engine::Log::Infof("achievement update TOTAL: {} seconds", seconds);
    fulfilledIds = std::move(met);
}

void AchievementSystem::UpdateAchievements() {
    const size_t before = fulfilledIds.size();
    std::vector<int> met;
    const double start = Now();
    for (auto& a : achievements())
        if (a) Check(*a, met);
    // Worked out before the list is moved away, and in signed numbers, as the count can fall: 5
    // before and 3 now gives -2.
    const long more = static_cast<long>(met.size()) - static_cast<long>(before);
    Finish(std::move(met), Now() - start);
    engine::Log::Infof("achievements fulfilled after check without delay: {}", more);
}

engine::Routine AchievementSystem::UpdateAchievements(bool delayed) {
    std::vector<int> met;
    double busy = 0;
    // 0.01 s after each goal, waited in pieces of at least a frame so that a long list does not
    // cost a whole frame per goal.
    float owed = 0;
    // A copy: goals destroyed while the update waits are skipped, never touched.
    const std::vector<engine::Ref<Achievement>> list = achievements();
    for (const auto& a : list) {
        if (!a) continue;
        const double start = Now();
        Check(*a, met);
        // Only the checks are timed, so the total logged leaves out the waits.
        busy += Now() - start;
        if (!delayed) continue;
        owed += 0.01f;
        // One goal owes 0.01 s, less than the 0.0167 s limit, and two owe 0.02 s, so the routine
        // pauses after every second goal checked.
        if (owed >= 1.0f / 60) {
            co_await engine::WaitForSecondsRealtime{owed};
            owed = 0;
        }
    }
    // Pays off what is left when the last goal did not reach the limit.
    if (owed > 0) co_await engine::WaitForSecondsRealtime{owed};
    Finish(std::move(met), busy);
}

bool AchievementSystem::Claim(int id) {
    Achievement* a = GetAchievement(id);
    if (!a) {
        engine::Log::Warningf("no achievement {} to claim", id);
        return false;
    }
    a->Init();
    // The state is worked out anew, since fulfilledIds is only as fresh as the last update.
    if (a->CalculateCurrentState() != AchievementState::Fulfilled) {
        engine::Log::Infof("achievement {} cannot be claimed now", id);
        return false;
    }
    // Stores the claim first, then takes the id off the badge and the announcements, and pays
    // last.
    std::vector<int> done = GetCompletedAchievements();
    done.push_back(id);
    SetCompletedAchievements(done);
    fulfilledIds.erase(std::remove(fulfilledIds.begin(), fulfilledIds.end(), id), fulfilledIds.end());
    pendingIds.erase(std::remove(pendingIds.begin(), pendingIds.end(), id), pendingIds.end());
    engine::Log::Infof("achievement claimed: {} for {} coins", id, a->reward);
    SaveReward(a->reward);
    return true;
}

void AchievementSystem::SetupElement(engine::GameObject* row, int id) {
    Achievement* a = GetAchievement(id);
    AchievementElement* element = row ? row->GetComponent<AchievementElement>() : nullptr;
    if (!a || !element) {
        engine::Log::Warningf("achievement {}: no row or no such goal to show", id);
        return;
    }
    element->Setup(a);
}
