/*
 * Keeps one process-wide table of 32 layer names and searches it in both directions; an empty
 * string marks a slot without a name.
 */
#include "engine/core/layers.h"

#include <array>


namespace engine {

namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names;
    return names;
}
void Defaults() {
    auto& n = Names();
    for (auto& s : n) s.clear();
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}
// Fills the table during static initialization through a dummy constant, so the default names need
// no explicit Reset.
const bool s_init = (Defaults(), true);
} // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& n = Names();
    // The lowest slot wins when two share a name.
    for (int i = 0; i < 32; ++i)
        if (!n[static_cast<size_t>(i)].empty() && n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < 32 ? Names()[static_cast<size_t>(layer)] : none;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::Reset() { Defaults(); }

} // namespace engine
