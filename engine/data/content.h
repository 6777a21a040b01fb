#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;
class GameObject;
class LoadContext;
class Model;

// Where content lives and how scene and template files become object trees.
//
// A scene file (content/scenes/<name>.json) is {"objects": [object, ...]}. A template file
// (content/resources/<path>.json) is one object. An object is
//   {"name", "active", "layer" (number or name), "tag", "position", "rotation" (Euler degrees),
//    "scale", "dontDestroyOnLoad", "template", "components": [{"type": T, "enabled", fields...}],
//    "children": [object, ...]}
// "template": "path" starts from that template and applies the rest as overrides: keys replace,
// components are matched by type (n-th with n-th, {"type": T, "remove": true} drops one),
// "children" override the template's children by name (a name that matches none is an error),
// "addChildren" adds new ones. After a file is built and its references are resolved, each
// component type's content check runs (a button's call must name an operation of its target).
// References are path strings: "Child/Sub" from the
// nearest template instance (or from the file's roots), "/Root/Child" from the file's roots,
// "." for the scope object itself, "@templates/path" or "@templates/path:Child" for templates.
// A template path ending in ".glb" names a model below the content folder ("models/horse.glb",
// see engine/model/model.h). A child override may name a descendant by its path
// ({"name": "Armature/Hips/Spine", "addChildren": [...]}) to change or extend it in place.
class Content {
public:
    static void SetRoot(std::filesystem::path dir);
    static const std::filesystem::path& root();
    static std::filesystem::path ScenePath(const std::string& name);
    // Whether a scene of that name is there to load (a name inside the content folder).
    static bool SceneExists(const std::string& name);
    static std::filesystem::path ResourcePath(const std::string& path);
    // Whether a path named by content stays below the content folder: relative, no "..", no "\\".
    static bool IsContentPath(std::string_view path);
    // Scene names in build order, from scenes/build.json ({"scenes": [...]}).
    static std::vector<std::string> BuildScenes();
    // Layer names from layers.json ({"8": "Clickable", ...}), if present.
    static void LoadLayerNames();

    // Builds a scene into the world: on a good parse calls clearOld(), then creates and activates
    // the objects. False when the file is missing or cannot be parsed (nothing changes then).
    static bool LoadScene(World& world, const std::string& name, const std::function<void()>& clearOld);
    // Builds a template tree (inactive, for Resources). None when it is missing or unreadable.
    static GameObject* BuildTemplate(World& world, const std::string& path);
    // Reads ahead what loading the scene will read (its file, the templates it and they derive
    // from, the models they name) into the caches loading reads from; the models, to hand their
    // parts to the renderer early. Problems are logged as loading logs them.
    static std::vector<std::shared_ptr<const Model>> PrepareScene(const std::string& name);
    // Builds a scene file's objects and reports every content error (used by the content test).
    static bool CheckScene(World& world, const std::string& name, std::vector<std::string>& errors);

    // Drops the cached parsed descriptions (the world's teardown does this).
    static void ClearCache();
};

} // namespace engine
