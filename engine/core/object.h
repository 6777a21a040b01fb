#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class Object;

// Shared by an object and every Ref to it; cleared when the object goes away.
struct Anchor {
    Object* ptr = nullptr;
};

// Base of everything that lives in the world and can be referred to by a Ref.
class Object {
public:
    Object() : m_anchor(std::make_shared<Anchor>(Anchor{this})) {}
    virtual ~Object() { m_anchor->ptr = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<Anchor>& anchor() const { return m_anchor; }

    // True once Destroy has been asked for (the object still exists until the end of the frame).
    bool IsDestroyPending() const { return m_destroyPending; }

protected:
    friend class World;
    std::shared_ptr<Anchor> m_anchor;
    bool m_destroyPending = false;
};

// A handle that tests false once its target is destroyed; never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_anchor(p ? static_cast<const Object*>(p)->anchor() : nullptr) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : m_anchor(o.anchor()) {}

    T* get() const { return m_anchor && m_anchor->ptr ? static_cast<T*>(m_anchor->ptr) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    void reset() { m_anchor.reset(); }
    const std::shared_ptr<Anchor>& anchor() const { return m_anchor; }

    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    std::shared_ptr<Anchor> m_anchor;
};

} // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& r) const { return std::hash<const void*>()(r.get()); }
};
