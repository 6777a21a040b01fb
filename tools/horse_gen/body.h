#pragma once

// The horse's body as one blended distance field: barrel, muscles, neck, head with eyes, ears,
// nostrils and mouth, jointed legs and hooves, the dock of the tail.

#include "tools/horse_gen/breed.h"
#include "tools/horse_gen/sdf.h"
#include "tools/horse_gen/skeleton.h"

namespace hg {

Sdf BuildBodySdf(const Skeleton& skel, const Breed& breed);

// Where the head's features sit, for painting markings and fitting the bridle.
struct HeadFrame {
    vec3 poll, dir, up, side;  // dir: poll to muzzle; up: the face's front; side: the horse's left
    float length;
    // A point at `along` (0 poll .. 1 muzzle tip), `across` (metres to the left) and `out`
    // (metres in front of the face's axis).
    vec3 At(float along, float across, float out) const { return poll + dir * (along * length) + side * across + up * out; }
};
HeadFrame MakeHeadFrame(const Skeleton& skel);
// The direction an eye looks (out from the head, a little forward and up).
vec3 EyeOut(const Skeleton& skel, int side);

} // namespace hg
