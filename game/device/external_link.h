#pragma once

#include <string>

// The one way a link leaves the game: only http and https addresses are opened (a server's list
// may hold anything); callers put the parental gate in front of it.
class ExternalLink {
public:
    // False (with a warning) when the address is refused or the opener failed.
    static bool Open(const std::string& link);
};
