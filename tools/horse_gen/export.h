#pragma once

// Writes the generator's parts as meshkit documents: the horse model (body, eyes, hair, horn,
// rider, skeleton with anchors, every clip) and the gear model (the same skeleton, every gear
// mesh, the clips the gear follows).

#include "tools/horse_gen/horse.h"
#include "tools/meshkit/meshkit.h"

namespace hg {

meshkit::Document HorseDocument(const HorseParts& h);
meshkit::Document GearDocument(const HorseParts& h);

// Clip keys kept where straight interpolation strays: rotations by more than `angleTol` radians,
// positions by more than `posTol` metres.
struct KeyTolerance {
    float angle = 0.0025f, position = 0.0008f;
};

} // namespace hg
