#pragma once

// The stable's care tools (what follows the pointer in a care game) and the working props of a
// box (trough, manger, muck, fresh straw, wash bucket), as scenery-kit models.

#include <vector>

#include "tools/scenery_gen/kit.h"

namespace care {

// Every model, in a fixed order; each is written to content/models/stable/<name>.glb.
std::vector<sg::KitModel> CareModels();

} // namespace care
