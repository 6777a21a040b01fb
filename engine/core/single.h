#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

// Refuses `self` as a second instance of a single manager: logs an error and removes self's object,
// or the whole tree when that survives scene loads (switched off at once, destroyed at the end of
// the frame), so it does nothing more.
void RefuseSecondInstance(Component* self, const Component* first);
// Registers a reset of a single's slot for the world's teardown.
void AddSingleReset(void (*reset)(void*), void* slot);

// The class-level `instance` of one of the game's single managers, the one way they register:
// the manager claims it first thing in Awake and releases it in OnDestroy. A second instance is
// refused (error line, its object removed) before it does anything else, so objects that survive
// scene loads exist once even when their scene is loaded again. Every slot is cleared by the
// world's teardown, in one place, so each test starts without managers.
//
//     static inline engine::Single<Game> instance;
//     void Game::Awake() { if (!instance.Claim(this)) return; ... }
//     void Game::OnDestroy() { if (!instance.Release(this)) return; ... }
template <class T> class Single {
public:
    Single() {
        AddSingleReset([](void* self) { static_cast<Single*>(self)->m_ref.reset(); }, this);
    }
    Single(const Single&) = delete;
    Single& operator=(const Single&) = delete;

    // True when self is the instance (now or already); false when another one is, and then self
    // is being removed and the caller returns at once.
    bool Claim(T* self) {
        T* first = m_ref.get();
        if (first && first != self) {
            RefuseSecondInstance(self, first);
            return false;
        }
        m_ref = self;
        return true;
    }
    // True when self was the instance (it no longer is); false for a refused second one.
    bool Release(T* self) {
        if (m_ref.get() != self) return false;
        m_ref.reset();
        return true;
    }

    T* get() const { return m_ref.get(); }
    T* operator->() const { return m_ref.get(); }
    explicit operator bool() const { return m_ref.get() != nullptr; }
    operator T*() const { return m_ref.get(); }
    const Ref<T>& ref() const { return m_ref; }

private:
    Ref<T> m_ref;
};

} // namespace engine
