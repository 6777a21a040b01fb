#pragma once

// The rider of the riding model: a smooth, skinned figure in helmet, jacket, breeches and tall
// boots, seated in the saddle with the reins in hand. The game hides it by name ("Rider").

#include "tools/horse_gen/horse.h"

namespace hg {

// Fills h.rider and h.riderTex.
void BuildRider(HorseParts& h, const BuildOptions& opt);

} // namespace hg
