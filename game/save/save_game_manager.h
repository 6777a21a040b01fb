#pragma once

#include <filesystem>
#include <memory>
#include <string>

class SaveData;
namespace engine {
struct StorageError;
}

// Save files on disk: one XML file per slot in the data folder.
class SaveGameManager {
public:
    // The data folder + "/" + fileName (logged).
    static std::filesystem::path GetPath(const std::string& fileName);
    // Replaces the slot file safely: the new text goes to a temporary file that is renamed over
    // the old one, and the previous file is kept as fileName + ".bak" when it reads as a save (a
    // damaged slot file never replaces a good backup). False (logged, the reason in `error`) when
    // any step failed; the old file and backup are then untouched.
    static bool WriteSaveGame(const SaveData& record, const std::string& fileName,
                              engine::StorageError* error = nullptr);
    // The slot's record, repaired (SaveData::RepairOnLoad), or none (logged). When the slot file
    // cannot be read but its backup can, the backup is used with a warning. With `keepForPlay`
    // (the slot screen) a copy is kept, and the next load of the same slot takes it instead of
    // reading the file again while neither the file nor its backup has changed: a big save is
    // read once between the slot screen and play.
    static std::unique_ptr<SaveData> LoadSaveGame(const std::string& fileName, bool keepForPlay = false);
    // Reads a save file at any path (a regular file of at most SaveData::kMaxFileBytes) and
    // repairs it; none with the reason in `error`.
    static std::unique_ptr<SaveData> ReadFile(const std::filesystem::path& path, std::string* error);
    // Whether the slot holds anything: its file, its backup, or something else in the file's
    // place (which is never overwritten by a new game).
    static bool DoesFileExist(const std::string& fileName);
    // Deletes the backup first and then the slot file, so an interrupted delete never leaves a
    // backup that would bring the farm back. False (logged) when something could not be removed.
    static bool DeleteSaveGame(const std::string& fileName, engine::StorageError* error = nullptr);

private:
    // The slot file, or its backup when the file cannot be read.
    static std::unique_ptr<SaveData> ReadSlot(const std::string& fileName, const std::filesystem::path& path,
                                              const std::filesystem::path& backup);
};
