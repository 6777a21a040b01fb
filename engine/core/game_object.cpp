/*
 * Keeps each object's active state in step with its parents and passes life-cycle calls and named
 * messages to its components. SetActive changes only the object's own flag; RefreshActive combines
 * it with the parent's state, wakes or puts to sleep the components, then goes on to the children.
 * Hooks and operations may add, destroy or reparent things midway, so the loops that call them run
 * over copied lists of Refs and test each one before use.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    // Objects normally leave the index when they go inactive on the way out; this is the backstop.
    if (m_world)
        for (auto& c : m_components) m_world->UnindexComponent(c.get());
}

std::vector<Ref<Component>> GameObject::Snapshot() const {
    std::vector<Ref<Component>> out;
    out.reserve(m_components.size());
    for (auto& c : m_components) out.emplace_back(c.get());
    return out;
}

GameObject* GameObject::Create(std::string name) {
    World* w = World::current();
    return w ? w->CreateObject(std::move(name)) : nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
    World* w = World::current();
    return w ? w->FindObject(name) : nullptr;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Errorf("layer {} of '{}' is out of range 0..31", layer, name);
        return;
    }
    m_layer = layer;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    const Transform* p = m_transform.parent();
    // A child whose own flag is on stays inactive under an inactive parent. An unchanged result
    // ends the walk, since the children depend on this object only through it.
    bool now = m_activeSelf && !m_template && !m_building && (!p || p->gameObject()->m_activeInHierarchy);
    if (now == m_activeInHierarchy) return;
    // Written before any hook runs, because WakeUp and the children read it.
    m_activeInHierarchy = now;
    if (now) {
        ActivateComponents();
        // An Awake or OnEnable above may have switched this object off again.
        if (!m_activeInHierarchy) return;
    } else {
        DeactivateComponents();
    }
    std::vector<Ref<GameObject>> kids;
    kids.reserve(m_transform.children().size());
    for (Transform* c : m_transform.children()) kids.emplace_back(c->gameObject());
    // A hook may have destroyed a child or moved it to another parent by now.
    for (auto& k : kids)
        if (k && k->m_transform.parent() == &m_transform) k->RefreshActive();
}

// Components added by a hook during the loop are missing from the snapshot; AddComponent wakes
// those itself, as the object already counts as active.
void GameObject::ActivateComponents() {
    std::vector<Ref<Component>> snapshot = Snapshot();
    // All of them first: an Awake may look for a component further down the same object.
    for (auto& c : m_components) m_world->IndexComponent(c.get());
    for (auto& r : snapshot) {
        Component* c = r.get();
        if (!c || !m_activeInHierarchy || c->m_destroyPending) continue;
        c->WakeUp();
    }
}

void GameObject::DeactivateComponents() {
    std::vector<Ref<Component>> snapshot = Snapshot();
    for (auto& c : m_components) m_world->UnindexComponent(c.get());
    for (auto& r : snapshot) {
        Component* c = r.get();
        if (!c) continue;
        // Routines stop before OnDisable runs.
        m_world->routines().StopAll(c);
        c->FallAsleep();
    }
}

// On an inactive object the component waits for ActivateComponents. The result is null when the
// type cannot be created or when the component destroys itself while waking, so callers must check
// it.
Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Errorf("cannot add component '{}' to '{}': the type cannot be created", type.name, name);
        return nullptr;
    }
    std::unique_ptr<Component> c(type.create());
    // All of this has to be set before WakeUp, since Awake may already use the object, the type or
    // the name.
    c->m_gameObject = this;
    c->m_type = &type;
    c->m_callbacks = type.callbacks;
    c->m_order = type.executionOrder;
    c->m_seq = ++m_world->m_componentSeq;
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    if (m_activeInHierarchy) {
        m_world->IndexComponent(raw);
        Ref<Component> alive(raw);
        raw->WakeUp();
        if (!alive) return nullptr;
    }
    return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    // With several matches the one added first wins, and derived types match too.
    for (auto& c : m_components)
        if (c->type().IsA(type)) return c.get();
    return nullptr;
}

bool GameObject::SendMessage(std::string_view operation, const std::any& arg) {
    if (!m_activeInHierarchy) return false;
    bool taken = false;
    std::vector<Ref<Component>> snapshot = Snapshot();
    for (auto& r : snapshot)
        if (r && r->Invoke(operation, arg)) taken = true;
    return taken;
}

// Receivers are gathered before the first call, so objects added by an operation get nothing. One
// switched off meanwhile is refused by SendMessage.
void GameObject::BroadcastMessage(std::string_view operation, const std::any& arg) {
    std::vector<Ref<GameObject>> all;
    VisitTree(false, [&](const GameObject& g) {
        all.emplace_back(const_cast<GameObject*>(&g));
        return true;
    });
    for (auto& g : all)
        if (g) g->SendMessage(operation, arg);
}

void GameObject::SendMessageUpwards(std::string_view operation, const std::any& arg) {
    std::vector<Ref<GameObject>> chain;
    // The chain is fixed before sending, so reparenting during a call does not change who is
    // asked.
    for (Transform* t = &m_transform; t; t = t->parent()) chain.emplace_back(t->gameObject());
    for (auto& g : chain)
        if (g) g->SendMessage(operation, arg);
}

} // namespace engine
