#pragma once

#include <string>
#include <vector>

namespace engine {

// One rendering quality level.
struct QualityLevel {
    std::string name;
    float resolutionScale = 1; // drawing resolution relative to the window
    int antiAliasing = 0;      // multisamples (0 = off)
    int particleBudget = 1000; // most particles alive per system
};

// The levels "low", "medium" and "high" (in that order) and the one in use.
class QualitySettings {
public:
    static const std::vector<QualityLevel>& levels();
    static std::vector<std::string> names();
    static int GetQualityLevel();
    // Out-of-range indices are ignored (logged).
    static void SetQualityLevel(int index);
    static const QualityLevel& current();
    static void Reset();
};

} // namespace engine
