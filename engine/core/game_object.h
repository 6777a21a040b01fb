#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace engine {

class World;

// A named node of the scene tree: a layer, an active flag, a Transform and components.
class GameObject final : public Object {
public:
    // Creates an object in the current world (at the root, active).
    static GameObject* Create(std::string name = "GameObject");
    // First active object with this name, or none.
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    std::string name;
    std::string tag;

    int layer() const { return m_layer; }
    void SetLayer(int layer);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    bool activeSelf() const { return m_activeSelf; }
    // It and all its parents are active (templates never are).
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    // A template object stored by Resources: never active, never in a scene.
    bool isTemplate() const { return m_template; }
    // Survives scene loads (root objects only; a child follows its root).
    bool dontDestroyOnLoad() const { return m_dontDestroy; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(TypeOf<T>()));
    }
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (T* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive descendants only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const GameObject& g) {
            for (T* c : g.GetComponents<T>()) out.push_back(c);
            return true;
        });
        return out;
    }
    // This object or the nearest parent with such a component.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &m_transform; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Calls the named operation on every component of this object that has one; an inactive
    // object receives nothing. Returns whether any component took it.
    bool SendMessage(std::string_view operation, const std::any& arg = {});
    // SendMessage to this object and all its active descendants.
    void BroadcastMessage(std::string_view operation, const std::any& arg = {});
    // SendMessage to this object and each of its parents.
    void SendMessageUpwards(std::string_view operation, const std::any& arg = {});

    // Walks this object and its descendants, depth first; stops when fn returns false.
    template <class Fn>
    bool VisitTree(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !(m_template ? m_activeSelf : m_activeInHierarchy)) return true;
        if (!fn(*this)) return false;
        for (Transform* c : m_transform.children())
            if (!c->gameObject()->VisitTree(includeInactive, fn)) return false;
        return true;
    }
    template <class Fn>
    bool VisitTree(bool includeInactive, Fn&& fn) {
        if (!includeInactive && !(m_template ? m_activeSelf : m_activeInHierarchy)) return true;
        if (!fn(*this)) return false;
        for (Transform* c : m_transform.children())
            if (!c->gameObject()->VisitTree(includeInactive, fn)) return false;
        return true;
    }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string n);

    void RefreshActive();
    std::vector<Ref<Component>> Snapshot() const;
    void ActivateComponents();
    void DeactivateComponents();

    Transform m_transform{this};
    std::vector<std::unique_ptr<Component>> m_components;
    World* m_world = nullptr;
    size_t m_worldIndex = 0;
    uint64_t m_seq = 0; // creation sequence in the world: the order of FindObjectsOfType
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_template = false;
    bool m_dontDestroy = false;
    bool m_building = false; // under construction by a loader: no life-cycle calls yet
};

} // namespace engine
