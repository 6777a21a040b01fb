#pragma once

#include <string>

namespace sg {

// Makes the ground of one outdoor scene from its site file (see sites/README.md): the height and
// paint maps, and the site's own models (water, fence runs, banks, tree belts).
bool MakeSite(const std::string& siteFile, const std::string& contentDir, std::string& error);

} // namespace sg
