#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/data/reflect.h"
#include "engine/render/texture.h"

namespace engine {

// How a surface is shaded:
// - Lit: sun (with shadows), hemisphere ambient, point lights, fog and tone mapping.
// - Unlit: its own colour (fogged, not tone mapped).
// - Sky: the procedural sky drawn behind everything (see the named values below).
// - Water: rippling, reflects the sky, drawn in the transparent pass.
// - Terrain: up to three more pictures ("_Layer1".."_Layer3") painted over the main one by the
//   red, green and blue of "_SplatMap" (spread over the mesh's 0..1 uv), tiled in world metres;
//   the splat map's alpha darkens the ground as occlusion (0 open, 1 fully occluded).
enum class ShaderKind { Lit, Unlit, Sky, Water, Terrain };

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

    // Named values of the shader (unset values take the default in brackets).
    // Every surface: "_GlobalLight" multiplies its light [1]; "_Emission" brightens a lit surface
    //   towards its own colour [0].
    // Lit and Terrain: "_Mapping" how the picture is laid on: 0 the mesh's uv, 1 boxed on the
    //   object's faces in metres, 2 across the ground (world x, z) in metres [0]; "_Tiling"
    //   repeats per uv unit or per metre [1]; "_Glossiness" 0..1 sheen of the sun [0.1];
    //   "_Rim" soft light around the outline, for animals [0]; "_Cutoff" pixels whose alpha is
    //   below it are cut out, also from the shadow [0 = off]; "_Variation" 0..1 large soft
    //   patches of "_VariationColor" across the ground that break up the tiling [0];
    //   "_Sway" metres the top of the object moves in the wind, growing with height over
    //   "_SwayHeight" metres above the object's origin [0, 4] ("_SwayBase" metres of the
    //   object's origin above the tree's root, for crowns made apart from their trunk [0]);
    //   "_Flutter" extra quick flicker of leaves [0]. Models also set "_Metallic", "_Roughness"
    //   (read as the sheen when "_Glossiness" is unset), "_DoubleSided" and "_EmissionColor".
    // Water: "_DeepColor", "_ShallowColor" [from color], "_RippleScale" [1], "_RippleSpeed" [1],
    //   "_Reflection" 0..1 [0.8]; the alpha of `color` is how clear it is.
    // Sky: "_TopColor", "_HorizonColor", "_BottomColor"; "_CloudCover" 0..1 [0.45],
    //   "_CloudSpeed" [1], "_CloudColor", "_CloudShadeColor"; "_SunSize" [1] (glow and disc of
    //   the sun light); "_Night" 0..1 stars and a moon instead of a sun [0].
    void SetFloat(const std::string& key, float value) { m_floats[key] = value; }
    float GetFloat(const std::string& key, float fallback = 0) const;
    bool HasFloat(const std::string& key) const { return m_floats.count(key) != 0; }
    void SetColor(const std::string& key, Color value) { m_colors[key] = value; }
    Color GetColor(const std::string& key, Color fallback = {}) const;
    bool HasColor(const std::string& key) const { return m_colors.count(key) != 0; }
    // Further named pictures ("_SplatMap", "_Layer1"...).
    void SetTexture(const std::string& key, std::shared_ptr<Texture> value);
    const Texture* GetTexture(const std::string& key) const;

    bool IsTransparent() const { return transparent || additive || color.a < 0.999f; }

    // A material file content/materials/<name>.json, loaded once and shared.
    static std::shared_ptr<Material> Load(const std::string& name);
    // Reads {"color", "texture", "shader", "transparent", "additive", "floats", "colors",
    // "textures"}.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& j, LoadContext& c);

private:
    std::map<std::string, float> m_floats;
    std::map<std::string, Color> m_colors;
    std::map<std::string, std::shared_ptr<Texture>> m_textures;
};

// Content fields that give a material: a shared one by name ("Grass" reads
// content/materials/Grass.json), a model's ({"model": "models/horse.glb", "material": 0 or name})
// or an inline description of a material of its own.
template <> struct Codec<std::shared_ptr<Material>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Material>& v, LoadContext& c);
    static void Remap(std::shared_ptr<Material>&, const RemapContext&) {}
};

} // namespace engine
