/*
 * Builds materials from JSON and keeps one shared copy per file name. The codec chooses the route
 * by the form of the value: null clears, a string goes through Load and its cache, an object with
 * "model" asks Model, and the rest goes to FromJson. FromJson returns a material even for bad
 * input and reports to the LoadContext, while Load returns null if the name, the file or the JSON
 * syntax fails. Loaded materials are shared by pointer, so a change to one reaches all its users.
 */
#include "engine/render/material.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/model/model.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"

namespace engine {

STALLORA_ENUM(ShaderKind, {{"Lit", ShaderKind::Lit},
                           {"Unlit", ShaderKind::Unlit},
                           {"Sky", ShaderKind::Sky},
                           {"Water", ShaderKind::Water},
                           {"Terrain", ShaderKind::Terrain}});

namespace {
std::map<std::string, std::shared_ptr<Material>>& Cache() {
    // Built on the first call, so it is ready even if other static initialisation asks for it.
    static std::map<std::string, std::shared_ptr<Material>> c;
    return c;
}
} // namespace

// Shared materials carry run-time changes ("_GlobalLight"); a fresh world starts from the files.
STALLORA_STATIC_RESET({ Cache().clear(); });

float Material::GetFloat(const std::string& key, float fallback) const {
    auto it = m_floats.find(key);
    return it == m_floats.end() ? fallback : it->second;
}

Color Material::GetColor(const std::string& key, Color fallback) const {
    auto it = m_colors.find(key);
    return it == m_colors.end() ? fallback : it->second;
}

void Material::SetTexture(const std::string& key, std::shared_ptr<Texture> value) {
    // Layers tile; a splat map spans its mesh once and must not wrap at the edges.
    if (value) {
        // These settings go onto the texture object itself, so other holders of the same texture
        // see them too.
        value->mipmaps = true;
        value->repeat = key != "_SplatMap";
    }
    m_textures[key] = std::move(value);
}

// The pointer is borrowed: it lasts only while this material, or another owner, keeps the texture.
// A key set to null reads the same as one never set.
const Texture* Material::GetTexture(const std::string& key) const {
    auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second.get();
}

namespace {
// "floats" or "colors" of a material description.
void ReadNamedValue(const std::string& key, const nlohmann::json& value, Material& m, LoadContext& c) {
    for (auto& [k, f] : value.items()) {
        LoadContext::Scope s(c, k);
        if (key == "floats") {
            float v = 0;
            ReadValue(f, v, c);
            m.SetFloat(k, v);
        } else {
            Color v;
            ReadValue(f, v, c);
            m.SetColor(k, v);
        }
    }
}
// Picks out just these two groups and passes over other keys such as "model", which FromJson would
// report as unknown.
void ReadNamedValues(const nlohmann::json& j, Material& m, LoadContext& c) {
    for (const char* key : {"floats", "colors"})
        if (j.contains(key) && j[key].is_object()) {
            LoadContext::Scope s(c, key);
            ReadNamedValue(key, j[key], m, c);
        }
}
} // namespace

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j, LoadContext& c) {
    auto m = std::make_shared<Material>();
    if (!j.is_object()) {
        c.Error("expected a material");
        return m;
    }
    for (auto& [key, value] : j.items()) {
        LoadContext::Scope s(c, key);
        // A "floats", "colors" or "textures" entry that is not an object fails its test and ends
        // in the last branch as an unknown field. Reading then goes on, so one bad key does not
        // lose the others.
        if (key == "color")
            ReadValue(value, m->color, c);
        else if (key == "texture") {
            Codec<std::shared_ptr<Texture>>::Read(value, m->mainTexture, c);
            // The main texture does not pass through SetTexture, so tiling and mipmaps are
            // switched on here.
            if (m->mainTexture) m->mainTexture->repeat = m->mainTexture->mipmaps = true;
        } else if (key == "shader") {
            int64_t kind = static_cast<int64_t>(m->shader);
            ReadEnum(value, typeid(ShaderKind), kind, c);
            m->shader = static_cast<ShaderKind>(kind);
        } else if (key == "transparent")
            ReadValue(value, m->transparent, c);
        else if (key == "additive")
            ReadValue(value, m->additive, c);
        else if (key == "name")
            ReadValue(value, m->name, c);
        else if ((key == "floats" || key == "colors") && value.is_object())
            ReadNamedValue(key, value, *m, c);
        else if (key == "textures" && value.is_object()) {
            for (auto& [k, f] : value.items()) {
                LoadContext::Scope s2(c, k);
                std::shared_ptr<Texture> t;
                Codec<std::shared_ptr<Texture>>::Read(f, t, c);
                m->SetTexture(k, std::move(t));
            }
        } else
            c.Error("unknown material field");
    }
    return m;
}

std::shared_ptr<Material> Material::Load(const std::string& name) {
    auto& cache = Cache();
    // Only successful loads are cached; a missing or broken file is tried and logged again on each
    // call.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // The name becomes part of a file path below, so it is checked first.
    if (!Content::IsContentPath(name)) {
        Log::Warningf("material {}: not a material name", name);
        return nullptr;
    }
    auto file = Content::root() / "materials" / (name + ".json");
    auto text = Storage::ReadFile(file);
    if (!text) {
        Log::Warningf("material {} not found", name);
        return nullptr;
    }
    LoadContext ctx(file.string());
    // The last two arguments turn exceptions off, so bad syntax gives a discarded value, and let
    // the file contain comments.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false, true);
    if (j.is_discarded()) {
        Log::Errorf("{}: not valid JSON", file.string());
        return nullptr;
    }
    auto m = FromJson(j, ctx);
    // Field errors are logged but do not stop the load; the material is cached with what could be
    // read.
    for (auto& e : ctx.errors())
        Log::Error(e);
    if (m->name.empty()) m->name = name;
    cache[name] = m;
    return m;
}

void Codec<std::shared_ptr<Material>>::Read(const nlohmann::json& j, std::shared_ptr<Material>& v,
                                            LoadContext& c) {
    if (j.is_null())
        v.reset();
    else if (j.is_string()) {
        v = Material::Load(j.get<std::string>());
        if (!v) c.Error("material not found: " + j.get<std::string>());
    } else if (j.is_object() && j.contains("model")) {
        v = Model::MaterialFromJson(j, c);
        // Named values on top of a model's material (a rim light on an animal's coat) make a
        // copy of its own, so the model's other users keep theirs.
        if (v && (j.contains("floats") || j.contains("colors"))) {
            // The copy has its own maps of named values but still points to the same textures.
            auto own = std::make_shared<Material>(*v);
            ReadNamedValues(j, *own, c);
            v = own;
        }
    } else
        v = Material::FromJson(j, c);
}

} // namespace engine
