/*
 * Turns parsed JSON into C++ values, driven by the registered type descriptions. ReadRecord looks
 * up each key's field and calls its reader, which comes back here through Codec for plain values,
 * enumerations, nested records and references. Problems go to the LoadContext, which logs and
 * keeps them while reading carries on, so one pass can report several. References are only queued
 * here, to be resolved once the file's objects exist.
 */
#include "engine/data/reflect.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/platform/log.h"

using nlohmann::json;

namespace engine {

// Joins the parts that the live Scope objects have pushed: "objects" then "0" gives "/objects/0",
// and no parts give "/".
std::string LoadContext::Path() const {
    std::string p;
    for (auto& part : m_path) p += "/" + part;
    return p.empty() ? "/" : p;
}

void LoadContext::Error(const std::string& reason) { ErrorAt(Path(), reason); }

// The stored line is what turns ok() false; logging alone would not mark the file as failed.
void LoadContext::ErrorAt(const std::string& jsonPath, const std::string& reason) {
    std::string line = m_file + ": " + jsonPath + ": " + reason;
    Log::Error(line);
    m_errors.push_back(std::move(line));
}

void ContentCheck::Error(std::string_view field, const std::string& reason) {
    m_ctx.ErrorAt(m_path + "/" + std::string(field), reason);
}

bool HasOperation(const GameObject& object, std::string_view operation) {
    for (auto& c : object.components()) {
        void* self = SelfPointer(c.get());
        if (c->type().FindOperation(operation, self)) return true;
    }
    return false;
}

bool AnyTypeHasOperation(std::string_view operation) {
    for (const TypeInfo* t : TypeRegistry::Get().All())
        for (auto& o : t->operations)
            if (o.name == operation) return true;
    return false;
}

// Path() and scope are captured now because both change as reading moves on, while the reference
// is resolved much later.
void LoadContext::DeferRef(std::string path, const TypeInfo* component, std::function<void(Object*)> set) {
    m_refs.push_back(PendingRef{std::move(path), Path(), component, scope, std::move(set)});
}

bool JsonIsNull(const json& j) { return j.is_null(); }
bool JsonIsArray(const json& j) { return j.is_array(); }
bool JsonIsObject(const json& j) { return j.is_object(); }
bool JsonIsString(const json& j) { return j.is_string(); }
bool JsonIsNumber(const json& j) { return j.is_number(); }
size_t JsonSize(const json& j) { return j.size(); }
const json& JsonAt(const json& j, size_t i) { return j[i]; }
std::string JsonString(const json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }
// Accepts a float only when it is whole: 3.0 gives 3, 3.5 fails. On failure out is left untouched,
// which the readers below rely on to keep the old value.
bool JsonInt64(const json& j, int64_t& out) {
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Past ±2^63 the cast itself would be undefined.
        if (!(d > -9.2e18 && d < 9.2e18)) return false;
        if (d == static_cast<double>(static_cast<int64_t>(d))) {
            out = static_cast<int64_t>(d);
            return true;
        }
    }
    return false;
}

void ReadValue(const json& j, bool& v, LoadContext& c) {
    if (j.is_boolean()) v = j.get<bool>();
    else c.Error("expected true or false, got " + j.dump());
}

void ReadValue(const json& j, int64_t& v, LoadContext& c) {
    if (!JsonInt64(j, v)) c.Error("expected a whole number, got " + j.dump());
}

// Reads into 64 bits first so the range can be tested before narrowing: 3000000000 is reported
// instead of wrapping to a negative number.
void ReadValue(const json& j, int& v, LoadContext& c) {
    int64_t i = v;
    if (!JsonInt64(j, i)) c.Error("expected a whole number, got " + j.dump());
    else if (i < INT32_MIN || i > INT32_MAX) c.Error("number out of range: " + j.dump());
    else v = static_cast<int>(i);
}

void ReadValue(const json& j, double& v, LoadContext& c) {
    if (j.is_number()) v = j.get<double>();
    else c.Error("expected a number, got " + j.dump());
}

// A number that a float holds; false for one past its range, which would be undefined to convert.
static bool FloatOf(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // Written as a negated <= so that NaN, which fails every comparison, is refused along with
    // values such as 1e39.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

void ReadValue(const json& j, float& v, LoadContext& c) {
    if (!j.is_number()) c.Error("expected a number, got " + j.dump());
    else if (!FloatOf(j, v)) c.Error("number out of range: " + j.dump());
}

void ReadValue(const json& j, std::string& v, LoadContext& c) {
    if (j.is_string()) v = j.get<std::string>();
    else c.Error("expected a string, got " + j.dump());
}

// Wants exactly n numbers. On failure out may be partly filled, so callers read into a local array
// and assign their target only when this returns true.
static bool ReadFloats(const json& j, float* out, size_t n, LoadContext& c, const char* what) {
    if (!j.is_array() || j.size() != n) {
        c.Error(std::string("expected ") + what + ", got " + j.dump());
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            c.Error(std::string("expected ") + what + ", got " + j.dump());
            return false;
        }
        if (!FloatOf(j[i], out[i])) {
            c.Error("number out of range: " + j[i].dump());
            return false;
        }
    }
    return true;
}

void ReadValue(const json& j, Vector2& v, LoadContext& c) {
    float f[2];
    if (ReadFloats(j, f, 2, c, "[x, y]")) v = {f[0], f[1]};
}

void ReadValue(const json& j, Vector3& v, LoadContext& c) {
    float f[3];
    if (ReadFloats(j, f, 3, c, "[x, y, z]")) v = {f[0], f[1], f[2]};
}

void ReadValue(const json& j, Vector4& v, LoadContext& c) {
    float f[4];
    if (ReadFloats(j, f, 4, c, "[x, y, z, w]")) v = {f[0], f[1], f[2], f[3]};
}

void ReadValue(const json& j, Quaternion& v, LoadContext& c) {
    if (j.is_object()) {
        float w = 0, x = 0, y = 0, z = 0;
        // Each key is tested with contains first, because indexing a const JSON object by a
        // missing key is undefined. Normalizing lets content give any length: x, y, z of 0 and w
        // of 2 become w 1.
        if (j.contains("x") && j.contains("y") && j.contains("z") && j.contains("w") && FloatOf(j["w"], w) &&
            FloatOf(j["x"], x) && FloatOf(j["y"], y) && FloatOf(j["z"], z))
            v = glm::normalize(Quaternion(w, x, y, z));
        else c.Error("expected a quaternion {x, y, z, w}, got " + j.dump());
        return;
    }
    float f[3];
    if (ReadFloats(j, f, 3, c, "Euler angles [x, y, z]")) v = Euler(f[0], f[1], f[2]);
}

static int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

void ReadValue(const json& j, Color& v, LoadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so the six-digit form, which never writes ch[3], comes out
            // opaque.
            float ch[4] = {1, 1, 1, 1};
            bool ok = true;
            // Seven characters give three passes and nine give four. "#ff8000" reads as 255, 128
            // and 0, so 1, about 0.502 and 0.
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                if (hi < 0 || lo < 0) ok = false;
                else ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                v = {ch[0], ch[1], ch[2], ch[3]};
                return;
            }
        }
        c.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + j.dump());
        return;
    }
    // Three numbers get alpha 1; anything else falls through to the four-number read, which also
    // reports wrong lengths and non-arrays.
    if (j.is_array() && j.size() == 3) {
        float f[3];
        if (ReadFloats(j, f, 3, c, "a colour [r, g, b]")) v = {f[0], f[1], f[2], 1};
        return;
    }
    float f[4];
    if (ReadFloats(j, f, 4, c, "a colour [r, g, b, a]")) v = {f[0], f[1], f[2], f[3]};
}

void ReadValue(const json& j, Rect& v, LoadContext& c) {
    float f[4];
    if (ReadFloats(j, f, 4, c, "a rectangle [x, y, width, height]")) v = {f[0], f[1], f[2], f[3]};
}

void ReadEnum(const json& j, std::type_index id, int64_t& v, LoadContext& c) {
    const auto* members = TypeRegistry::Get().EnumMembers(id);
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (members)
            for (auto& [n, value] : *members)
                if (n == s) {
                    v = value;
                    return;
                }
        std::string known;
        if (members)
            for (auto& [n, value] : *members) known += (known.empty() ? "" : ", ") + n;
        c.Error("unknown member \"" + s + "\" of " + TypeRegistry::Get().EnumName(id) + " (known: " + known + ")");
        return;
    }
    // A number is taken without checking that a member has it, so reserved members, which have no
    // registered name, can still be read.
    if (JsonInt64(j, v)) return;
    c.Error("expected an enumeration member name, got " + j.dump());
}

// Walks the JSON's keys rather than the type's fields, so a field the JSON leaves out keeps its
// current value. An unknown key is reported and the remaining keys are still read.
void ReadRecord(const TypeInfo& type, void* self, const json& j, LoadContext& c,
                std::initializer_list<std::string_view> skip) {
    if (!j.is_object()) {
        c.Error("expected an object for " + (type.name.empty() ? std::string("a record") : type.name) + ", got " +
                j.dump());
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        bool skipped = false;
        for (auto s : skip)
            if (s == key) skipped = true;
        if (skipped) continue;
        LoadContext::Scope scope(c, key);
        // Starts again from self for each key, since the lookup takes p along and the field's
        // reader casts it straight to the type that registered the field.
        void* p = self;
        const FieldInfo* f = type.FindField(key, p);
        if (!f) {
            c.Error("unknown field \"" + key + "\" of " + (type.name.empty() ? "this record" : type.name));
            continue;
        }
        f->read(p, it.value(), c);
    }
}

// Null is applied at once, but a path waits, as its target may not be built yet. The setter made
// by the Ref codec holds the field's address, so the record must not move before references are
// resolved.
void ReadReference(const json& j, const TypeInfo* component, std::function<void(Object*)> set, LoadContext& c) {
    if (j.is_null()) {
        set(nullptr);
        return;
    }
    if (!j.is_string()) {
        c.Error("expected a reference (a path string or null), got " + j.dump());
        return;
    }
    c.DeferRef(j.get<std::string>(), component, std::move(set));
}

// A null source makes copy skip the assignment and only re-point references, so the fields must
// already hold the original's values. A reference to an object outside the map keeps its target.
void RemapRecord(const TypeInfo& type, void* self, const RemapContext& r) {
    type.ForEachField(self, [&](const FieldInfo& f, void* p) { f.copy(p, nullptr, &r); });
}

} // namespace engine
