#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/data/reflect.h"
#include "engine/render/texture.h"

namespace engine {

// How a surface is shaded: lit by the scene's lights, unlit (its own colour), or the gradient
// sky (named colours "_TopColor", "_HorizonColor", "_BottomColor").
enum class ShaderKind { Lit, Unlit, Sky };

// Surface look shared by every renderer that uses it: changing a material changes them all.
class Material {
public:
    Color color{1, 1, 1, 1};
    std::shared_ptr<Texture> mainTexture;
    ShaderKind shader = ShaderKind::Lit;
    // Drawn in the transparent pass (sorted back to front) even when the colour is opaque.
    bool transparent = false;
    // Additive blending in the transparent pass (glows, sparks).
    bool additive = false;
    std::string name;

    // Named values of the shader. Lit and unlit surfaces multiply their light by "_GlobalLight"
    // (1 when unset); "_Emission" brightens a lit surface towards its own colour; texels whose
    // alpha is below "_Cutoff" are not drawn (hair cards). Models also set "_Metallic",
    // "_Roughness", "_DoubleSided" and the colour "_EmissionColor".
    void SetFloat(const std::string& key, float value) { m_floats[key] = value; }
    float GetFloat(const std::string& key, float fallback = 0) const;
    bool HasFloat(const std::string& key) const { return m_floats.count(key) != 0; }
    void SetColor(const std::string& key, Color value) { m_colors[key] = value; }
    Color GetColor(const std::string& key, Color fallback = {}) const;

    bool IsTransparent() const { return transparent || additive || color.a < 0.999f; }

    // A material file content/materials/<name>.json, loaded once and shared.
    static std::shared_ptr<Material> Load(const std::string& name);
    // Reads {"color", "texture", "shader", "transparent", "additive", "floats", "colors"}.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& j, LoadContext& c);

private:
    std::map<std::string, float> m_floats;
    std::map<std::string, Color> m_colors;
};

// Content fields that give a material: a shared one by name ("Grass" reads
// content/materials/Grass.json), a model's ({"model": "models/horse.glb", "material": 0 or name})
// or an inline description of a material of its own.
template <> struct Codec<std::shared_ptr<Material>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Material>& v, LoadContext& c);
    static void Remap(std::shared_ptr<Material>&, const RemapContext&) {}
};

} // namespace engine
