#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

// Templates and other assets by name, from content/resources/. Templates are built once and kept
// as inactive object trees; Instantiate copies them.
class Resources {
public:
    // The template at content/resources/<path>.json, or the model content/<path> when the path
    // ends in ".glb" ("models/horse.glb"); none (logged) when there is none.
    static GameObject* Load(std::string_view path);
    template <class T>
    static T* Load(std::string_view path) {
        GameObject* g = Load(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
    // Every template directly in the folder, in file-name order.
    static std::vector<GameObject*> LoadAll(std::string_view folder);
    template <class T>
    static std::vector<T*> LoadAll(std::string_view folder) {
        std::vector<T*> out;
        for (GameObject* g : LoadAll(folder))
            if (T* c = g->GetComponent<T>()) out.push_back(c);
        return out;
    }
    // The models (".glb" paths below content/) that the templates directly in a folder name
    // anywhere in their files, each once, in file order: what building them will load. Values of
    // the keys in `later` (fields read when first used, LazyTemplate) are left out.
    static std::vector<std::string> ModelsOf(std::string_view folder,
                                             std::initializer_list<std::string_view> later = {});
    // A text asset: content/resources/<path> with the extension given or one of .xml, .txt, .json.
    static std::optional<std::string> LoadText(std::string_view path);
    // Whether a template exists (no log when it does not).
    static bool Exists(std::string_view path);
    // Forgets templates that nothing refers to any more.
    static void UnloadUnusedAssets();
    // Forgets one template (and the model it was read from): copies keep what they hold; a later
    // Load reads it again.
    static void Unload(std::string_view path);
    static void Clear();
};

} // namespace engine
