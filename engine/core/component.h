#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class TypeInfo;
class Collider;

// Which per-frame calls a component type overrides; lets the world skip the rest.
enum CallbackBits : uint32_t {
    kCbUpdate = 1u << 0,
    kCbLateUpdate = 1u << 1,
    kCbFixedUpdate = 1u << 2,
    kCbOnGUI = 1u << 3,
};

// Something attached to a GameObject. The world calls the life-cycle hooks:
// Awake once when the object first becomes active; OnEnable / OnDisable on every change of
// "active and enabled"; Start once before the first Update; Update, LateUpdate, FixedUpdate,
// OnGUI each frame while active and enabled; OnDestroy when it goes away (if it was awoken).
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return m_gameObject; }
    Transform& transform() const;
    const TypeInfo& type() const { return *m_type; }
    // The name of the object this component is on.
    const std::string& name() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Life-cycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    // Life-cycle events of the program: paused (true: minimised or hidden) / resumed (false),
    // and quitting.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Runs a named operation of this component (from the type's table); false when it has none.
    // Execution order of the type (lower runs first) and creation sequence (breaks ties).
    int executionOrder() const { return m_order; }
    uint64_t sequence() const { return m_seq; }

    bool Invoke(std::string_view operation, const std::any& arg = {});

    // Starts a routine owned by this component and runs it up to its first wait. Refused (with a
    // warning) while the object is inactive.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& c);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class World;
    friend class TypeInfo;
    friend class RoutineScheduler;

    // Awake once, then OnEnable when enabled on an active object.
    void WakeUp();
    // OnDisable when it was live.
    void FallAsleep();

    GameObject* m_gameObject = nullptr;
    const TypeInfo* m_type = nullptr;
    uint32_t m_callbacks = 0;
    int m_order = 0;       // execution order of the type; lower runs first
    uint64_t m_seq = 0;    // creation sequence, breaks ties in execution order
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;   // OnEnable delivered and not yet OnDisable
    bool m_startQueued = false;
    bool m_indexed = false; // in the world's per-type index (its object is active in the hierarchy)
    size_t m_startSlot = 0;  // index in the world's start queue while m_startQueued
    int m_routines = 0;    // routines owned and still running
};

// Components with routines and enabled are simply components here.
using Behaviour = Component;

} // namespace engine
