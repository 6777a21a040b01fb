#pragma once

// Mane, forelock, tail and feathering as locks: tapering strands with a flat, lens-shaped
// section that drape over the body (they are pushed out of the body's field as they fall) and
// carry the bone weights of the skin they grow from. A small painted atlas gives every lock
// strands of one of the breed's hair colours.

#include "tools/horse_gen/breed.h"
#include "tools/horse_gen/image.h"
#include "tools/horse_gen/mesh.h"
#include "tools/horse_gen/sdf.h"
#include "tools/horse_gen/skeleton.h"

namespace hg {

// Columns of the hair atlas, one colour each: mane and forelock, tail, feathering.
constexpr int kHairColumns = 16;
constexpr int kManeColumns = 8, kTailColumn0 = 8, kTailColumns = 6, kFeatherColumn0 = 14;

Image PaintHairAtlas(const Breed& breed, int width = 512, int height = 256);

// `skinSource` is the body mesh (with weights) that roots take their weights from.
Mesh BuildHair(const Breed& breed, const Skeleton& skel, const Sdf& body, const Mesh& skinSource);

} // namespace hg
