#pragma once

#include <string>
#include <string_view>

namespace engine {

// Names of the 32 object layers. Content may name a layer instead of giving its number.
class Layers {
public:
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    static void Reset();
};

} // namespace engine
