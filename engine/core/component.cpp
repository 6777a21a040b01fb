/*
 * Moves a component through its life-cycle and forwards named operations and routines. WakeUp and
 * FallAsleep are the two ends of being live, reached from SetEnabled here and from GameObject when
 * its active state changes.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

Transform& Component::transform() const { return m_gameObject->transform(); }

const std::string& Component::name() const { return m_gameObject->name; }

bool Component::isActiveAndEnabled() const { return m_enabled && m_gameObject->activeInHierarchy(); }

void Component::SetEnabled(bool e) {
    if (m_enabled == e) return;
    m_enabled = e;
    // On an inactive object only the flag changes; GameObject::ActivateComponents wakes the
    // component later.
    if (!m_gameObject || !m_gameObject->activeInHierarchy() || m_destroyPending) return;
    if (e) WakeUp();
    else FallAsleep();
}

void Component::WakeUp() {
    Ref<Component> alive(this);
    if (!m_awoken) {
        m_awoken = true;
        Awake();
        if (!alive) return;  // Awake may destroy its own component
    }
    // Awake runs even on a disabled component and may change either state, so both are read again.
    // If Awake switched the component off and on, the nested call already delivered OnEnable and
    // m_live prevents a second one.
    if (m_enabled && !m_live && m_gameObject->activeInHierarchy()) {
        m_live = true;
        m_gameObject->m_world->ComponentBecameLive(this);
        OnEnable();
    }
}

void Component::FallAsleep() {
    if (!m_live) return;
    // Cleared before OnDisable, so a nested call from that hook returns at once.
    m_live = false;
    m_gameObject->m_world->ComponentLeftLive(this);
    OnDisable();
}

bool Component::Invoke(std::string_view operation, const std::any& arg) {
    void* self = SelfPointer(this);
    const OperationInfo* op = type().FindOperation(operation, self);
    if (!op) return false;
    try {
        op->call(self, arg);
    } catch (const std::bad_any_cast&) {
        Log::Errorf("operation '{}' of '{}' got an argument of the wrong type", operation, name());
    }
    // True means the operation exists, even if its argument was refused.
    return true;
}

Coroutine Component::StartCoroutine(Routine routine) {
    if (!m_gameObject || !m_gameObject->activeInHierarchy()) {
        Log::Warningf("routine not started: '{}' is inactive", m_gameObject ? m_gameObject->name : "?");
        return {};
    }
    return m_gameObject->m_world->routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const Coroutine& c) {
    if (m_gameObject) m_gameObject->m_world->routines().Stop(c);
}

void Component::StopAllCoroutines() {
    if (m_gameObject) m_gameObject->m_world->routines().StopAll(this);
}

} // namespace engine
