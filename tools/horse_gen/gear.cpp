#include "tools/horse_gen/gear.h"

namespace hg {

void BuildGear(HorseParts&, const BuildOptions&) {}

} // namespace hg
