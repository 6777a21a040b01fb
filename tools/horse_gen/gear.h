#pragma once

// Gear of the saddle house fitted to one breed: saddle cloths, saddles, bridles, bandages and fun
// items in every style of the catalogue, each a skinned mesh on the horse's own skeleton.

#include "tools/horse_gen/horse.h"

namespace hg {

// Fills h.gear, h.gearMaterials and h.gearImages.
void BuildGear(HorseParts& h, const BuildOptions& opt);

} // namespace hg
