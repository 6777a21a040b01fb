/*
 * Picks where a horse may walk next: a random waypoint of the wanted kind that is free, active and
 * in a clear straight line. The list it draws from is shared by all waypoints, so
 * CollectConnections has to fill it before a search can find one. Both public searches end in
 * RandomFrom, which filters the list and asks LaneClear about each place left.
 */
#include "game/paddock/paddock_wp.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "game/paddock/paddock_horse.h"

STALLORA_REFLECT(PaddockWP) {
    t.Field("m_PlayAnimationOnReach", &PaddockWP::m_PlayAnimationOnReach);
    t.Field("m_StopDistanceSqr", &PaddockWP::m_StopDistanceSqr);
}

namespace {
std::vector<engine::Ref<PaddockWP>> s_connections;
} // namespace

STALLORA_STATIC_RESET({ s_connections.clear(); });

std::vector<engine::Ref<PaddockWP>>& PaddockWP::Connections() {
    return s_connections;
}

void PaddockWP::CollectConnections(engine::GameObject* parent) {
    s_connections.clear();
    // Without a parent the list stays empty, and searches then return none.
    if (!parent) return;
    for (PaddockWP* wp : parent->GetComponentsInChildren<PaddockWP>(true)) s_connections.emplace_back(wp);
}

void PaddockWP::OnDestroy() {
    std::erase_if(s_connections, [this](const engine::Ref<PaddockWP>& wp) { return !wp || wp.get() == this; });
}

// Null frees the place again, since IsOccupied only tests this reference.
void PaddockWP::SetOccupied(PaddockHorse* horse) {
    m_OccupiedHorse = horse;
}

bool PaddockWP::LaneClear(engine::Vector3 from, engine::Vector3 to) {
    from.y += laneHeight;
    to.y += laneHeight;
    engine::Vector3 dir = to - from;
    // Flattened so that the flanks lie level: a dir of (0, 0, 2) gives a side of (-0.45, 0, 0),
    // and the lines run at x offsets 0, -0.45 and 0.45.
    dir.y = 0;
    const float len = glm::length(dir);
    // With no level distance there is no sideways direction, and the division below would be by
    // about zero, so a single line decides.
    if (len < 1e-4f) return !engine::Physics::Linecast(from, to, blockingLayers);
    // The centre line and both flanks of the walking horse.
    const engine::Vector3 side = engine::Vector3(-dir.z, 0, dir.x) / len * laneHalfWidth;
    for (float k : {0.0f, 1.0f, -1.0f})
        if (engine::Physics::Linecast(from + side * k, to + side * k, blockingLayers)) return false;
    return true;
}

PaddockWP* PaddockWP::RandomFrom(engine::Vector3 from, const PaddockWP* self, PaddockHorse* ignore,
                                 const std::string& targetAni) {
    // The asking horse must not block its own view.
    engine::BoxCollider* own = ignore ? ignore->m_HorseCollider.get() : nullptr;
    const bool wasOn = own && own->enabled();
    // No return may come between here and the switch back on, or the horse's collider would stay
    // off.
    if (wasOn) own->SetEnabled(false);
    std::vector<PaddockWP*> candidates;
    for (const auto& ref : s_connections) {
        PaddockWP* wp = ref.get();
        if (!wp || wp == self || wp->m_PlayAnimationOnReach != targetAni || wp->IsOccupied()) continue;
        if (!wp->gameObject()->activeInHierarchy()) continue;
        if (LaneClear(from, wp->transform().position())) candidates.push_back(wp);
    }
    if (wasOn) own->SetEnabled(true);
    if (candidates.empty()) return nullptr;
    return candidates[engine::Random::Index(candidates.size())];
}

PaddockWP* PaddockWP::GetRandomTarget(const std::string& targetAni) {
    return RandomFrom(transform().position(), this, m_OccupiedHorse.get(), targetAni);
}

PaddockWP* PaddockWP::GetRandomTargetFromHorse(PaddockHorse* horse, const std::string& targetAni) {
    if (!horse) return nullptr;
    return RandomFrom(horse->transform().position(), nullptr, horse, targetAni);
}
