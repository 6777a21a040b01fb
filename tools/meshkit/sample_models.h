#pragma once

// Test models built with meshkit: a small skinned four-legged animal with a painted coat, a
// hair-card tail, vertex-coloured hooves and looping clips with footfall events. Tests, the
// benchmarks and the sample scene use it until real models exist for a case.

#include "tools/meshkit/meshkit.h"

namespace meshkit {

struct SampleOptions {
    std::string name = "critter";
    float size = 1;                  // uniform scale of the whole animal
    Vec3 coat{0.55f, 0.33f, 0.18f};  // linear base colour of the coat texture
    Vec3 spots{0.92f, 0.88f, 0.80f}; // colour of the coat's spots
    int textureSize = 128;           // coat texture width and height
    int sides = 14;                  // vertices around each tube
};

// Clips: "idle" (loop), "walk" (loop, four-beat, "OnFootfall" events with the leg's name),
// "trot" (loop, diagonal pairs) and "shake" (once, a head shake).
Document SampleQuadruped(const SampleOptions& options = {});

// One triangle on one node: the smallest valid model.
Document SampleTriangle();

// A static model without skin or clips: a textured box on a post, a child node with a second
// material, for loader tests of plain node trees.
Document SampleSignpost();

// The smallest skinned model: a bar bent by two joints, a 4 x 4 texture, one looping clip "bend"
// with an event. Seeds the loader's fuzzer.
Document SampleTinySkinned();

} // namespace meshkit
