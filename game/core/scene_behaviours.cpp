/*
 * Scene components that act on game objects from engine callbacks. One climbs to its root and
 * hands that to the world to survive loads, one reapplies a stored active flag when it is enabled,
 * and one polls OnlineTester::online in Update and switches its list only when the answer changes.
 */
#include "game/core/scene_behaviours.h"

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "game/core/marbis_utils.h"
#include "game/device/online_tester.h"

STALLORA_REFLECT(DontDestroy) {}
STALLORA_REFLECT(StayInactive) {
    t.Field("reallyActive", &StayInactive::reallyActive);
    t.Field("applyToChildren", &StayInactive::applyToChildren);
    t.Op("SetReallyActive", &StayInactive::SetReallyActive);
}
STALLORA_ENUM_NAMES(ConditionalActiveType, STALLORA_CONDITIONAL_ACTIVE_TYPES);
STALLORA_REFLECT(ConditionalActive) {
    t.Field("type", &ConditionalActive::type);
    t.Field("objects", &ConditionalActive::objects);
}

void DontDestroy::Awake() {
    // Only a root can survive on its own; a child goes with its root.
    engine::GameObject* root = gameObject();
    while (root->transform().parent())
        root = root->transform().parent()->gameObject();
    if (auto* w = engine::World::current()) w->DontDestroyOnLoad(root);
}

void StayInactive::SetReallyActive(bool on) {
    reallyActive = on;
    Apply();
}

void StayInactive::OnEnable() {
    Apply();
}

void StayInactive::Apply() {
    // Switching the object on from here can run OnEnable, which calls Apply again; the flag stops
    // that recursion at the first nested call.
    if (m_applying) return;
    m_applying = true;
    if (applyToChildren)
        MarbisUtils::SetActiveRecursively(gameObject(), reallyActive);
    else
        gameObject()->SetActive(reallyActive);
    m_applying = false;
}

void ConditionalActive::Start() {
    // The objects and `state` must agree from the start, because Update acts only on a difference
    // between `state` and the wanted value.
    SetAll(false);
    state = false;
}

void ConditionalActive::Update() {
    bool wanted = type == ConditionalActiveType::online ? OnlineTester::online : !OnlineTester::online;
    if (wanted == state) return;
    SetAll(wanted);
    state = wanted;
}

void ConditionalActive::SetAll(bool on) {
    for (auto& o : objects)
        if (o) o->SetActive(on);
}
