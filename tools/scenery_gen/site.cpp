#include "tools/scenery_gen/site.h"

namespace sg {

bool MakeSite(const std::string&, const std::string&, std::string&) {
    return true;
}

} // namespace sg
