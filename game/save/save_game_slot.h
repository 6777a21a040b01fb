#pragma once

#include <string>

// One entry of the slot screen.
struct SaveGameSlot {
    bool isEmpty = true;
    std::string fileName;
    std::string name;
    std::string locaId;

    // What the screen shows (filled by BuildList; the widgets follow these).
    std::string slotText;
    std::string levelText;
    bool showDelete = false;
    bool showLevelBadge = false;
    // A file exists but neither it nor its backup reads: shown like an empty slot, cannot be
    // played, can be deleted.
    bool corrupted = false;
};
