#pragma once

// Small separate parts of a horse: the eyeballs (with their painted iris and catch light) and the
// unicorn's spiral horn.

#include "tools/horse_gen/breed.h"
#include "tools/horse_gen/image.h"
#include "tools/horse_gen/mesh.h"
#include "tools/horse_gen/skeleton.h"

namespace hg {

Mesh BuildEyes(const Skeleton& skel);
Image PaintEyeTexture(int size = 64);
// Empty when the breed has no horn. Vertex colours carry the spiral's two colours.
Mesh BuildHorn(const Breed& breed, const Skeleton& skel);

} // namespace hg
