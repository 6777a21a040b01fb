#include "engine/core/type_info.h"

#include "engine/platform/log.h"

namespace engine {

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view field, void*& self) const {
    void* p = self;
    for (const TypeInfo* t = this; t; t = t->base) {
        for (auto& f : t->fields)
            if (f.name == field) {
                self = p;
                return &f;
            }
        if (t->base && t->toBase) p = t->toBase(p);
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view op, void*& self) const {
    void* p = self;
    for (const TypeInfo* t = this; t; t = t->base) {
        for (auto& o : t->operations)
            if (o.name == op) {
                self = p;
                return &o;
            }
        if (t->base && t->toBase) p = t->toBase(p);
    }
    return nullptr;
}

void TypeInfo::ForEachField(void* self, const std::function<void(const FieldInfo&, void*)>& fn) const {
    void* p = self;
    for (const TypeInfo* t = this; t; t = t->base) {
        for (auto& f : t->fields) fn(f, p);
        if (t->base && t->toBase) p = t->toBase(p);
    }
}

void TypeInfo::ForEachField(const void* self,
                            const std::function<void(const FieldInfo&, const void*)>& fn) const {
    void* p = const_cast<void*>(self);
    for (const TypeInfo* t = this; t; t = t->base) {
        for (auto& f : t->fields) fn(f, p);
        if (t->base && t->toBase) p = t->toBase(p);
    }
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry r;
    return r;
}

TypeInfo& TypeRegistry::Declare(std::type_index id) {
    auto& slot = m_byId[id];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->id = id;
    }
    return *slot;
}

void TypeRegistry::SetName(TypeInfo& t, std::string name) {
    auto it = m_byName.find(name);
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
    static const std::string none;
    auto it = m_enums.find(id);
    return it == m_enums.end() ? none : it->second.name;
}

} // namespace engine
