#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct SaveGameSlot;

// Bringing save files into and out of the slots (the import-save and export-save commands).
// Slots are numbered from 1 as the slot screen lists them. Each call returns the exit status.
class SaveTransfer {
public:
    // Reads `file` as a save record and writes it into the slot with the normal writer. Without a
    // slot the first empty one is used; a used slot is replaced only with `force` (its previous
    // file stays as the backup).
    static int ImportSave(const std::filesystem::path& file, std::optional<int> slot, bool force);
    // Writes the slot's record to `file`.
    static int ExportSave(int slot, const std::filesystem::path& file);
    // The slots of the slot screen, as its content lists them.
    static std::vector<SaveGameSlot> Slots();
};
