#pragma once

#include <filesystem>
#include <memory>
#include <string>

class SaveData;

// Save files on disk: one XML file per slot in the data folder.
class SaveGameManager {
public:
    // The data folder + "/" + fileName (logged).
    static std::filesystem::path GetPath(const std::string& fileName);
    // Replaces the slot file safely: the new text goes to a temporary file that is renamed over
    // the old one, and the previous good file is kept as fileName + ".bak". False (logged) when
    // the file could not be written; the old file is then untouched.
    static bool WriteSaveGame(const SaveData& record, const std::string& fileName);
    // The slot's record, or none (logged). When the slot file cannot be read but its backup can,
    // the backup is used with a warning.
    static std::unique_ptr<SaveData> LoadSaveGame(const std::string& fileName);
    // Reads a save file at any path; none with the reason in `error`.
    static std::unique_ptr<SaveData> ReadFile(const std::filesystem::path& path, std::string* error);
    static bool DoesFileExist(const std::string& fileName);
    // Deletes the slot file and its backup.
    static void DeleteSaveGame(const std::string& fileName);
};
