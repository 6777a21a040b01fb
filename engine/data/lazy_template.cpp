/*
 * Reads a template path from content and turns it into a tree through Resources when asked.
 */
#include "engine/data/lazy_template.h"

#include <nlohmann/json.hpp>

#include "engine/data/content.h"
#include "engine/data/resources.h"

namespace engine {

GameObject* LazyTemplate::get() const {
    return m_path.empty() ? nullptr : Resources::Load(m_path);
}

void LazyTemplate::Release() const {
    if (!m_path.empty()) Resources::Unload(m_path);
}

void ReadLazyTemplate(const nlohmann::json& j, LazyTemplate& v, LoadContext& c) {
    if (j.is_null()) {
        v = LazyTemplate();
        return;
    }
    // Needs a character after "@", since an empty path means no template is named.
    if (!j.is_string() || j.get_ref<const std::string&>().size() < 2 || j.get_ref<const std::string&>()[0] != '@') {
        c.Error("expected a template resource (\"@path\") or null, got " + j.dump());
        return;
    }
    std::string path = j.get<std::string>().substr(1);
    if (!Content::IsContentPath(path)) {
        c.Error("template \"" + path + "\" is not a name inside the content folder");
        return;
    }
    // Reached only past both checks, so a bad value leaves v as it was.
    v = LazyTemplate(std::move(path));
}

} // namespace engine
