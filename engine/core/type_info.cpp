/*
 * Stores reflection records and answers lookups by C++ type, by registered name and by field or
 * operation. Records are created by Declare and named later by SetName, so a type can be known by
 * id before it can be found by name. Member lookups walk from a type towards its bases and move
 * the object pointer along, because a member's functions expect a pointer to the type that owns
 * it. Enumerations live in a table of their own.
 */
#include "engine/core/type_info.h"

#include "engine/platform/log.h"

namespace engine {

// Compares addresses, which works because the registry keeps one record per type id.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

namespace {

// Visits the type and each registered base with the object pointer adjusted to that base; stops
// when fn returns true.
template <class Fn>
void WalkBases(const TypeInfo* t, void* p, Fn&& fn) {
    for (; t; t = t->base) {
        if (fn(*t, p)) return;
        // With multiple inheritance a base may lie at another address than the derived object, so
        // the pointer is converted at every step up.
        if (t->base && t->toBase) p = t->toBase(p);
    }
}

// The walk starts at the most derived type, so a member there hides one of the same name in a
// base. self changes only on a match; after a miss the caller still has its original pointer.
template <class Item>
const Item* FindNamed(const TypeInfo& type, std::vector<Item> TypeInfo::*list, std::string_view name, void*& self) {
    const Item* found = nullptr;
    WalkBases(&type, self, [&](const TypeInfo& t, void* p) {
        for (auto& item : t.*list)
            if (item.name == name) {
                found = &item;
                self = p;
                return true;
            }
        return false;
    });
    return found;
}

} // namespace

const FieldInfo* TypeInfo::FindField(std::string_view field, void*& self) const {
    return FindNamed(*this, &TypeInfo::fields, field, self);
}

const OperationInfo* TypeInfo::FindOperation(std::string_view op, void*& self) const {
    return FindNamed(*this, &TypeInfo::operations, op, self);
}

void TypeInfo::ForEachField(void* self, const std::function<void(const FieldInfo&, void*)>& fn) const {
    WalkBases(this, self, [&](const TypeInfo& t, void* p) {
        for (auto& f : t.fields) fn(f, p);
        // Returning false keeps the walk going, so a type's own fields come before those of its
        // base.
        return false;
    });
}

void TypeInfo::ForEachField(const void* self,
                            const std::function<void(const FieldInfo&, const void*)>& fn) const {
    // The walk only adjusts the pointer; nothing is written through it.
    WalkBases(this, const_cast<void*>(self), [&](const TypeInfo& t, void* p) {
        for (auto& f : t.fields) fn(f, p);
        return false;
    });
}

TypeRegistry& TypeRegistry::Get() {
    // Built on first use, so static initialisers in other source files can register types in any
    // order.
    static TypeRegistry r;
    return r;
}

// Repeated calls for one id return the same record. It is held by unique_ptr, so references to it
// survive a rehash of the map.
TypeInfo& TypeRegistry::Declare(std::type_index id) {
    auto& slot = m_byId[id];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->id = id;
        // The lookup above has already added the slot, hence the minus one: the first type gets 0,
        // the second 1.
        slot->index = static_cast<uint32_t>(m_byId.size() - 1);
    }
    return *slot;
}

void TypeRegistry::SetName(TypeInfo& t, std::string name) {
    auto it = m_byName.find(name);
    // The first type to take a name keeps it; a different type asking for it is logged and its own
    // name stays unchanged.
    if (it != m_byName.end() && it->second != &t) {
        Log::Errorf("type name '{}' is registered twice", name);
        return;
    }
    t.name = name;
    m_byName[std::move(name)] = &t;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index id) const {
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second.get();
}

// Types without a registered name are left out, and the order is that of the hash map, so callers
// must not rely on it.
std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : m_byName) out.push_back(t);
    return out;
}

void TypeRegistry::DeclareEnum(std::type_index id, std::string name,
                               std::vector<std::pair<std::string, int64_t>> members) {
    m_enums[id] = EnumInfo{std::move(name), std::move(members)};
}

const std::vector<std::pair<std::string, int64_t>>* TypeRegistry::EnumMembers(std::type_index id) const {
    auto it = m_enums.find(id);
    return it == m_enums.end() ? nullptr : &it->second.members;
}

const std::string& TypeRegistry::EnumName(std::type_index id) const {
    // A static string, so that the reference returned for an unknown id stays valid.
    static const std::string none;
    auto it = m_enums.find(id);
    return it == m_enums.end() ? none : it->second.name;
}

} // namespace engine
