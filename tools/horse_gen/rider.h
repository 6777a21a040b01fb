#pragma once

// The rider of the riding model: a smooth, skinned figure in helmet, jacket, breeches and tall
// boots, seated in the saddle with the reins in hand. The game hides it by name ("Rider").

#include "tools/horse_gen/horse.h"

namespace hg {

// Fills h.rider and h.riderTex.
void BuildRider(HorseParts& h, const BuildOptions& opt);

// Meshes a field and keeps only what stands above `floorY` (-1e9: no floor).
Mesh MeshField(const Sdf& sdf, float cell, size_t triangles, int threads, float floorY = -1e9f);

} // namespace hg
