#pragma once

// The texture painter: the tiling surface pictures of the scenery (grass, dirt, sand, wood,
// planks, shingles, stone, bark, leaves, plaster, straw) painted from seeded noise, strokes and
// cells. Every picture tiles in both directions; the same bytes on every run.

#include <string>
#include <vector>

namespace texpaint {

struct Painted {
    std::string file; // "grass.png"
    std::string what; // one line on its contents, for the list of sources
    int width = 0, height = 0;
    std::string png; // the encoded picture
};

// Every surface picture, in a fixed order.
std::vector<Painted> PaintAll();
// The list of sources written beside the pictures (SOURCES.md).
std::string SourcesText(const std::vector<Painted>& pictures);

} // namespace texpaint
