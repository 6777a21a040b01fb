#pragma once

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"

namespace engine {

class LoadContext;
class RemapContext;
class ContentCheck;

// One field of a reflected type, as content files name it. The functions work on a pointer to
// the type that owns the field.
struct FieldInfo {
    std::string name;
    std::function<void(void* self, const nlohmann::json& value, LoadContext& ctx)> read;
    // Copies the value from src to dst (when src is given), then re-points references in dst
    // through the remap (when one is given).
    std::function<void(void* dst, const void* src, const RemapContext* remap)> copy;
};

// A named operation that SendMessage, buttons and content can call.
struct OperationInfo {
    std::string name;
    std::function<void(void* self, const std::any& arg)> call;
};

// Reflection record of a component or plain record type.
class TypeInfo {
public:
    std::string name;                // registered name; empty until registered
    std::type_index id{typeid(void)};
    uint32_t index = 0;              // dense number of the type, in order of declaration
    const TypeInfo* base = nullptr;  // registered base type (fields and operations are inherited)
    void* (*toBase)(void*) = nullptr;
    bool isComponent = false;
    uint32_t callbacks = 0;
    int executionOrder = 0;
    Component* (*create)() = nullptr;            // none for abstract types and plain records
    void* (*fromComponent)(Component*) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Checks a component read from content once its file is built and its references resolved
    // (an operation it will call exists, say); none for most types.
    std::function<void(const void* self, ContentCheck& check)> check;

    bool IsA(const TypeInfo& other) const;
    // Finds a field here or in a base; `self` is converted to the owner's pointer.
    const FieldInfo* FindField(std::string_view field, void*& self) const;
    const OperationInfo* FindOperation(std::string_view op, void*& self) const;
    // Every field of the type and its bases, with the conversion for each.
    void ForEachField(void* self, const std::function<void(const FieldInfo&, void*)>& fn) const;
    void ForEachField(const void* self, const std::function<void(const FieldInfo&, const void*)>& fn) const;
};

// All reflected types, by name and by C++ type.
class TypeRegistry {
public:
    static TypeRegistry& Get();
    TypeInfo& Declare(std::type_index id);
    void SetName(TypeInfo& t, std::string name);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index id) const;
    std::vector<const TypeInfo*> All() const;
    // How many types are declared (TypeInfo::index is below this).
    size_t count() const { return m_byId.size(); }

    // Enumerations by member name.
    void DeclareEnum(std::type_index id, std::string name, std::vector<std::pair<std::string, int64_t>> members);
    const std::vector<std::pair<std::string, int64_t>>* EnumMembers(std::type_index id) const;
    const std::string& EnumName(std::type_index id) const;

private:
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> m_byId;
    std::unordered_map<std::string, TypeInfo*> m_byName;
    struct EnumInfo {
        std::string name;
        std::vector<std::pair<std::string, int64_t>> members;
    };
    std::unordered_map<std::type_index, EnumInfo> m_enums;
};

// Which of the per-frame calls T overrides (a type that does not override Update is never
// visited in the Update pass).
template <class T>
constexpr uint32_t CallbackMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kCbUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kCbLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kCbFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kCbOnGUI;
    return m;
}

// The reflection record of T, declared on first use.
template <class T>
TypeInfo& TypeOf() {
    static TypeInfo& info = [] () -> TypeInfo& {
        TypeInfo& t = TypeRegistry::Get().Declare(typeid(T));
        if constexpr (std::is_base_of_v<Component, T>) {
            t.isComponent = true;
            t.callbacks = CallbackMaskOf<T>();
            t.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                t.create = []() -> Component* { return new T(); };
        }
        return t;
    }();
    return info;
}

// The component as a T, or none. For component types the answer is worked out once per concrete
// type and then read from a table: lookups by type run every frame, a dynamic_cast per component
// was most of a frame's time.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        static std::vector<uint8_t> known; // by TypeInfo::index: 0 not yet asked, 1 is a T, 2 is not
        const uint32_t i = c->type().index;
        if (i >= known.size()) known.resize(std::max<size_t>(i + 1, TypeRegistry::Get().count()), 0);
        if (!known[i]) known[i] = dynamic_cast<T*>(c) ? 1 : 2;
        return known[i] == 1 ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

// Pointer to a component as its own type's field functions expect it.
inline void* SelfPointer(Component* c) { return c->type().fromComponent(c); }

} // namespace engine
