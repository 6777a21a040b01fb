#pragma once

#include <string>

#include "engine/data/reflect.h"

namespace engine {

class GameObject;

// A template named in content ("@models/gear.glb") that is read the first time it is asked for
// rather than when the content naming it is built: for big templates only some players reach.
// Copies name the same template; Resources keeps it once read.
class LazyTemplate {
public:
    LazyTemplate() = default;
    explicit LazyTemplate(std::string path) : m_path(std::move(path)) {}

    // The template, read now if it has not been (none, logged, when it cannot be).
    GameObject* get() const;
    explicit operator bool() const { return get() != nullptr; }
    // Lets go of the template once the copies needed are made (see Resources::Unload).
    void Release() const;
    // The resource path without the leading "@"; empty when none is named.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

void ReadLazyTemplate(const nlohmann::json& j, LazyTemplate& v, LoadContext& c);

template <>
struct Codec<LazyTemplate> {
    static void Read(const nlohmann::json& j, LazyTemplate& v, LoadContext& c) { ReadLazyTemplate(j, v, c); }
    static void Remap(LazyTemplate&, const RemapContext&) {}
};

} // namespace engine
