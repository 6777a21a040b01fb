#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// One rendering quality level.
struct QualityLevel {
    std::string name;
    float resolutionScale = 1; // drawing resolution relative to the window
    int antiAliasing = 0;      // multisamples (0 = off)
    int particleBudget = 1000; // most particles alive per system
    // Sun shadow map texels per side; 0 draws the round blob shadows instead.
    int shadowMapSize = 0;
    float shadowDistance = 0; // metres in front of the camera that receive sun shadows
    int shadowFilterTaps = 1; // filtered lookups per shadowed pixel (each one is 2 x 2 texels)
    // Share of a ground cover's tufts and flowers drawn (0 = none), and where they have faded out.
    float groundCoverDensity = 0;
    float groundCoverDistance = 0;
    int anisotropy = 1; // texture filtering of surfaces seen at a grazing angle
    // Meshes with a coarser set of triangles draw it when their bounding sphere spans less than
    // this share of the view's height: tiny triangles cost as much as large ones to set up.
    float coarseMeshShare = 0;
    // Meshes whose bounding sphere spans less than this share of the view's height are not
    // drawn (a few pixels: a bucket across the farm), and shadow casters below the second share
    // cast none (their shadow would be a smudge of a texel or two).
    float smallMeshShare = 0;
    float smallCasterShare = 0;
    // Fine surface detail: the sun's sheen, the ground's mottle, finer clouds, smooth mipmaps.
    bool detail = false;
};

// The levels "low", "medium" and "high" (in that order) and the one in use.
class QualitySettings {
public:
    static const std::vector<QualityLevel>& levels();
    static std::vector<std::string> names();
    static int GetQualityLevel();
    // Out-of-range indices are ignored (logged).
    static void SetQualityLevel(int index);
    // The level of that name; false (logged) when there is none.
    static bool SetQualityLevel(const std::string& name);
    static const QualityLevel& current();
    // Changes a level in place (benchmarks weigh its parts against each other); Reset undoes it.
    static void Customise(int index, const std::function<void(QualityLevel&)>& change);
    static void Reset();
};

} // namespace engine
