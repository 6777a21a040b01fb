#pragma once

#include "engine/core/game_object.h"

namespace engine {

// Copies an object tree (a template or a live object) with its components' fields; references
// that point inside the original tree are re-pointed into the copy. The copy keeps the
// original's local pose under `parent` (or its world pose with worldPositionStays) and comes
// alive at once: Awake and OnEnable run before this returns.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Copies the component's object and returns the copy's matching component.
template <class T>
T* Instantiate(T* original, Transform* parent = nullptr) {
    if (!original) return nullptr;
    GameObject* src = original->gameObject();
    // Find the index path of the component inside its object to return the matching copy.
    size_t index = 0;
    for (auto& c : src->components()) {
        if (c.get() == original) break;
        ++index;
    }
    GameObject* copy = Instantiate(src, parent);
    if (!copy || index >= copy->components().size()) return nullptr;
    return dynamic_cast<T*>(copy->components()[index].get());
}

} // namespace engine
