#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

// A glTF 2.0 binary model (.glb) below the content folder, read once and shared: its meshes
// (one per glTF primitive), materials, textures and animation clips, and the description of its
// object tree, from which templates are built like any other.
//
// Templates: the path "models/horse.glb" names content/models/horse.glb wherever a template path
// goes (Resources::Load, "template" in content files). The tree's root is named after the file
// and holds an Animation with every clip ("idle" as the default clip when there is one); below it
// are the glTF scene's nodes by name, meshes on MeshRenderer or SkinnedMeshRenderer components.
// Content refers to a model's parts as {"model": path, "mesh": index or name}, {"model": path,
// "material": index or name} and clips as "models/horse.glb#walk".
//
// Clip settings beside the model, "models/horse.clips.json", give wrap modes and events:
//   {"walk": {"wrapMode": "Loop", "events": [{"time": 0.3, "function": "OnStep", "parameter": "LF"}]}}
//
// Space: glTF's right-handed axes are mirrored in x into the engine's left-handed ones, so a model
// facing +z in glTF faces +z here.
class Model {
public:
    Model();
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    std::string path;
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<std::shared_ptr<AnimationClip>> clips;

    // The object tree as a content description (what a template file would hold).
    const nlohmann::json& description() const { return *m_description; }

    std::shared_ptr<Mesh> FindMesh(std::string_view name) const;
    std::shared_ptr<Material> FindMaterial(std::string_view name) const;
    ClipPtr FindClip(std::string_view name) const;

    // The model at content/<path> (a path ending in ".glb"), loaded once and kept until the
    // world's teardown; none, with an error line naming the file and the reason, when it is
    // missing, outside the content folder or not a usable model.
    static std::shared_ptr<const Model> Load(std::string_view path);
    // Whether a template path names a model ("....glb").
    static bool IsModelPath(std::string_view path);
    // Reads a model from .glb bytes; `path` names it in the description and the clip names.
    // `clipSettings` is the text of the clip settings file, or empty. None with the reason in
    // `error` when the bytes are not a model this engine can use.
    static std::shared_ptr<Model> Parse(std::string_view bytes, std::string_view path, std::string& error,
                                        std::string_view clipSettings = {});
    // Content fields naming a part: {"model": path, "mesh": index or name} and the same with
    // "material". None, with the reason in the context, when the model or the part is missing.
    static std::shared_ptr<Mesh> MeshFromJson(const nlohmann::json& j, LoadContext& c);
    static std::shared_ptr<Material> MaterialFromJson(const nlohmann::json& j, LoadContext& c);
    // A clip named "models/horse.glb#walk"; none (logged) when there is no such clip.
    static ClipPtr LoadClip(std::string_view reference);

    // Starts reading models on worker threads (a few at a time), so that a later Load finds them
    // ready instead of reading them itself; Load waits for one still being read. Paths already
    // kept or being read are skipped. The files are read here, their contents parsed off the main
    // loop; problems are reported by the Load that takes the model.
    static void Prefetch(const std::vector<std::string>& paths);

    // Drops the kept models (the world's teardown does this); models still being read are given
    // up (the one a worker is on is finished first).
    static void ClearCache();
    // Drops one kept model: what was built from it keeps its parts; a later Load reads it again.
    static void Forget(std::string_view path);

private:
    friend class ModelReader;
    // Wrap modes and events from the clip settings text; problems are logged, not fatal.
    static void ApplyClipSettings(Model& model, std::string_view text);
    std::unique_ptr<nlohmann::json> m_description;
};

} // namespace engine
