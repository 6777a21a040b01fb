#pragma once

#include <tuple>

// Registration of component and record types for content files: fields by name, operations by
// name, enumerations by member name. Include this in the .cpp that registers a type.

#include <any>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/type_info.h"

namespace engine {

// Collects what goes wrong while reading one content file; every message names the file, the
// JSON path and the reason.
class LoadContext {
public:
    explicit LoadContext(std::string file) : m_file(std::move(file)) {}

    const std::string& file() const { return m_file; }
    std::string Path() const;
    void Error(const std::string& reason);
    // An error at a given JSON path (for checks made after reading, such as references).
    void ErrorAt(const std::string& jsonPath, const std::string& reason);
    const std::vector<std::string>& errors() const { return m_errors; }
    // Takes over the errors of a nested file's context (already logged there, named by that file).
    void Adopt(const std::vector<std::string>& lines) {
        m_errors.insert(m_errors.end(), lines.begin(), lines.end());
    }
    bool ok() const { return m_errors.empty(); }

    struct Scope {
        Scope(LoadContext& c, std::string part) : ctx(c) { ctx.m_path.push_back(std::move(part)); }
        ~Scope() { ctx.m_path.pop_back(); }
        LoadContext& ctx;
    };

    // A reference to an object or component, resolved once the whole file is built.
    struct PendingRef {
        std::string path;       // as written
        std::string jsonPath;   // where it was written
        const TypeInfo* component = nullptr; // none: the object itself
        GameObject* scope = nullptr;         // object the path is relative to; none: the file's roots
        std::function<void(Object*)> set;
    };
    void DeferRef(std::string path, const TypeInfo* component, std::function<void(Object*)> set);
    std::vector<PendingRef>& pendingRefs() { return m_refs; }

    // Object that relative references start from (a template instance's root), or none.
    GameObject* scope = nullptr;

private:
    std::string m_file;
    std::vector<std::string> m_path;
    std::vector<std::string> m_errors;
    std::vector<PendingRef> m_refs;
};

// What a type's content check reports to: errors land at the component's JSON path plus a field.
class ContentCheck {
public:
    ContentCheck(LoadContext& ctx, std::string componentPath,
                 std::function<GameObject*(std::string_view)> byName)
        : m_ctx(ctx), m_path(std::move(componentPath)), m_byName(std::move(byName)) {}
    void Error(std::string_view field, const std::string& reason);
    // An object of the same file with this name, or none.
    GameObject* FindByName(std::string_view name) const { return m_byName ? m_byName(name) : nullptr; }

private:
    LoadContext& m_ctx;
    std::string m_path;
    std::function<GameObject*(std::string_view)> m_byName;
};

// Whether a component of the object answers the named operation (as SendMessage would find it).
bool HasOperation(const GameObject& object, std::string_view operation);
// Whether any registered type has an operation of that name.
bool AnyTypeHasOperation(std::string_view operation);

// Maps originals to their copies while a tree is instantiated.
class RemapContext {
public:
    std::unordered_map<const Object*, Object*> map;
    Object* Map(Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

// ---- small JSON accessors, so that this header needs only the forward declarations ----
bool JsonIsNull(const nlohmann::json& j);
bool JsonIsArray(const nlohmann::json& j);
bool JsonIsObject(const nlohmann::json& j);
bool JsonIsString(const nlohmann::json& j);
bool JsonIsNumber(const nlohmann::json& j);
size_t JsonSize(const nlohmann::json& j);
const nlohmann::json& JsonAt(const nlohmann::json& j, size_t i);
std::string JsonString(const nlohmann::json& j);
bool JsonInt64(const nlohmann::json& j, int64_t& out);

// Readers of plain values; each reports a bad value through the context.
void ReadValue(const nlohmann::json& j, bool& v, LoadContext& c);
void ReadValue(const nlohmann::json& j, int& v, LoadContext& c);
void ReadValue(const nlohmann::json& j, int64_t& v, LoadContext& c);
void ReadValue(const nlohmann::json& j, float& v, LoadContext& c);
void ReadValue(const nlohmann::json& j, double& v, LoadContext& c);
void ReadValue(const nlohmann::json& j, std::string& v, LoadContext& c);
void ReadValue(const nlohmann::json& j, Vector2& v, LoadContext& c);
void ReadValue(const nlohmann::json& j, Vector3& v, LoadContext& c);
void ReadValue(const nlohmann::json& j, Vector4& v, LoadContext& c);
// Euler angles in degrees [x, y, z], or a quaternion {"x","y","z","w"}.
void ReadValue(const nlohmann::json& j, Quaternion& v, LoadContext& c);
// [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa".
void ReadValue(const nlohmann::json& j, Color& v, LoadContext& c);
// [x, y, width, height].
void ReadValue(const nlohmann::json& j, Rect& v, LoadContext& c);
void ReadEnum(const nlohmann::json& j, std::type_index id, int64_t& v, LoadContext& c);
// Reads the fields of a record or component from a JSON object; keys in `skip` are left alone.
void ReadRecord(const TypeInfo& type, void* self, const nlohmann::json& j, LoadContext& c,
                std::initializer_list<std::string_view> skip = {});
// "path", "path:Child/Sub" (template resources start with "@") or null.
void ReadReference(const nlohmann::json& j, const TypeInfo* component, std::function<void(Object*)> set,
                   LoadContext& c);
void RemapRecord(const TypeInfo& type, void* self, const RemapContext& r);

// Value types read by ReadValue rather than as nested records.
template <class T>
inline constexpr bool kIsPlainValue =
    std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
    std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion> || std::is_same_v<T, Color> ||
    std::is_same_v<T, Rect>;

// How a field's type is read and re-pointed. Specialise for new asset types.
template <class T, class Enable = void>
struct Codec {
    static void Read(const nlohmann::json& j, T& v, LoadContext& c) {
        if constexpr (std::is_enum_v<T>) {
            int64_t i = static_cast<int64_t>(v);
            ReadEnum(j, typeid(T), i, c);
            v = static_cast<T>(i);
        } else if constexpr (std::is_class_v<T> && !kIsPlainValue<T>) {
            ReadRecord(TypeOf<T>(), &v, j, c);
        } else {
            ReadValue(j, v, c);
        }
    }
    static void Remap(T& v, const RemapContext& r) {
        if constexpr (std::is_class_v<T> && !kIsPlainValue<T>)
            RemapRecord(TypeOf<T>(), &v, r);
        else
            (void)v, (void)r;
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& v, LoadContext& c) {
        if (!JsonIsArray(j)) {
            c.Error("expected an array");
            return;
        }
        v.clear();
        v.resize(JsonSize(j));
        for (size_t i = 0; i < v.size(); ++i) {
            LoadContext::Scope s(c, std::to_string(i));
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                Codec<bool>::Read(JsonAt(j, i), b, c);
                v[i] = b;
            } else {
                Codec<T>::Read(JsonAt(j, i), v[i], c);
            }
        }
    }
    static void Remap(std::vector<T>& v, const RemapContext& r) {
        if constexpr (!std::is_same_v<T, bool>)
            for (auto& e : v) Codec<T>::Remap(e, r);
    }
};

template <class T>
struct Codec<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& v, LoadContext& c) {
        const TypeInfo* comp = nullptr;
        if constexpr (!std::is_same_v<T, GameObject> && !std::is_same_v<T, Object>) comp = &TypeOf<T>();
        Ref<T>* slot = &v;
        ReadReference(j, comp, [slot](Object* o) { *slot = o ? dynamic_cast<T*>(o) : nullptr; }, c);
    }
    static void Remap(Ref<T>& v, const RemapContext& r) {
        if (T* p = v.get()) v = dynamic_cast<T*>(r.Map(p));
    }
};

// Fills a type's reflection record. Used through STALLORA_REFLECT in a .cpp file.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(std::string name) : t(TypeOf<T>()) { TypeRegistry::Get().SetName(t, std::move(name)); }

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        t.base = &TypeOf<B>();
        t.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

    // A field, named as content files name it.
    template <class M, class C>
    TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.read = [member](void* self, const nlohmann::json& j, LoadContext& c) {
            Codec<M>::Read(j, static_cast<C*>(static_cast<T*>(self))->*member, c);
        };
        f.copy = [member](void* dst, const void* src, const RemapContext* r) {
            C* d = static_cast<C*>(static_cast<T*>(dst));
            if (src) d->*member = static_cast<const C*>(static_cast<const T*>(src))->*member;
            if (r) Codec<M>::Remap(d->*member, *r);
        };
        t.fields.push_back(std::move(f));
        return *this;
    }

    // A named operation; one argument at most, passed inside a std::any.
    template <class R, class C, class... A>
    TypeBuilder& Op(std::string name, R (C::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        OperationInfo o;
        o.name = std::move(name);
        o.call = [fn](void* self, const std::any& arg) {
            C* obj = static_cast<C*>(static_cast<T*>(self));
            if constexpr (sizeof...(A) == 0) {
                (void)arg;
                (obj->*fn)();
            } else {
                using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
                if (!arg.has_value()) (obj->*fn)(Arg{});
                else (obj->*fn)(std::any_cast<Arg>(arg));
            }
        };
        t.operations.push_back(std::move(o));
        return *this;
    }

    // A check of the component's content, run once its file is built: fn(const T&, ContentCheck&).
    template <class F> TypeBuilder& Check(F fn) {
        t.check = [fn](const void* self, ContentCheck& c) { fn(*static_cast<const T*>(self), c); };
        return *this;
    }

    // Lower runs earlier in each frame pass; the default is 0.
    TypeBuilder& Order(int order) {
        t.executionOrder = order;
        return *this;
    }

    TypeInfo& t;
};

// Registers an enumeration by member names.
template <class E>
void RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> members) {
    std::vector<std::pair<std::string, int64_t>> m;
    for (auto& [n, v] : members) m.emplace_back(n, static_cast<int64_t>(v));
    TypeRegistry::Get().DeclareEnum(typeid(E), std::move(name), std::move(m));
}

// Name of an enumeration member, or its number when it has none.
template <class E>
std::string EnumToString(E value) {
    if (auto* m = TypeRegistry::Get().EnumMembers(typeid(E)))
        for (auto& [n, v] : *m)
            if (v == static_cast<int64_t>(value)) return n;
    return std::to_string(static_cast<int64_t>(value));
}

// The member of E named `name`; false when E has no such member.
template <class E>
bool EnumFromString(std::string_view name, E& out) {
    if (auto* m = TypeRegistry::Get().EnumMembers(typeid(E)))
        for (auto& [n, v] : *m)
            if (n == name) {
                out = static_cast<E>(v);
                return true;
            }
    return false;
}

} // namespace engine

#define STALLORA_REFLECT_CAT2(a, b) a##b
#define STALLORA_REFLECT_CAT(a, b) STALLORA_REFLECT_CAT2(a, b)
// Registers type T under the content name `name`; the block that follows fills `t`.
#define STALLORA_REFLECT_NAMED(T, name)                                                                \
    static void STALLORA_REFLECT_CAT(Reflect_, __LINE__)(::engine::TypeBuilder<T> & t);               \
    static const bool STALLORA_REFLECT_CAT(s_reflected_, __LINE__) = [] {                              \
        ::engine::TypeBuilder<T> b(name);                                                              \
        STALLORA_REFLECT_CAT(Reflect_, __LINE__)(b);                                                    \
        return true;                                                                                   \
    }();                                                                                               \
    static void STALLORA_REFLECT_CAT(Reflect_, __LINE__)([[maybe_unused]] ::engine::TypeBuilder<T> & t)
#define STALLORA_REFLECT(T) STALLORA_REFLECT_NAMED(T, #T)
// Registers an enumeration at namespace scope: STALLORA_ENUM(E, {{"A", E::A}, ...});
#define STALLORA_ENUM(E, ...)                                                                           \
    static const bool STALLORA_REFLECT_CAT(s_enum_, __LINE__) = [] {                                   \
        ::engine::RegisterEnum<E>(#E, __VA_ARGS__);                                                    \
        return true;                                                                                   \
    }()
