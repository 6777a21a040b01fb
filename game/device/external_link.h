#pragma once

#include <string>
#include <vector>

// The one way a link leaves the game: only http and https addresses are opened (a server's list
// may hold anything), and mail addresses where the caller allows them; callers put the parental
// gate in front of it. A refused link is kept for the menus to tell the player.
class ExternalLink {
public:
    // False (with a warning) when the address is refused or the opener failed.
    static bool Open(const std::string& link, bool allowMail = false);
    // Where a link leads, for the gate to show: the host of a web address ("stallora.example"),
    // the address of a mail link, empty for anything else.
    static std::string Destination(const std::string& link);
    // Links refused since the last call (the menus say so to the player).
    static std::vector<std::string> TakeRefused();
};
