#include "game/save/save_game_manager.h"

#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "game/save/file_wrapper.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"

namespace fs = std::filesystem;

fs::path SaveGameManager::GetPath(const std::string& fileName) {
    fs::path p = engine::Storage::DataDir() / fileName;
    engine::Log::Infof("SavegameManager: filePath: {}", p.string());
    return p;
}

bool SaveGameManager::WriteSaveGame(const SaveData& record, const std::string& fileName) {
    fs::path path = GetPath(fileName);
    std::string text = SaveFormat::Write(record);
    // Never delete first: a failed write must leave the last good file in place.
    if (!engine::Storage::WriteFileAtomic(path, text, true)) {
        engine::Log::Warningf("savegame saving error: {} exception: the file could not be replaced",
                              path.string());
        return false;
    }
    return true;
}

std::unique_ptr<SaveData> SaveGameManager::ReadFile(const fs::path& path, std::string* error) {
    std::optional<std::string> text = engine::Storage::ReadFile(path);
    if (!text) {
        if (error) *error = "the file cannot be read";
        return nullptr;
    }
    return SaveFormat::Read(*text, error);
}

std::unique_ptr<SaveData> SaveGameManager::LoadSaveGame(const std::string& fileName) {
    fs::path path = GetPath(fileName);
    fs::path backup = engine::Storage::BackupPath(path);
    std::error_code ec;
    bool hasMain = fs::exists(path, ec);
    bool hasBackup = fs::exists(backup, ec);
    if (!hasMain && !hasBackup) {
        engine::Log::Warningf("savegame file does not exist: {}", path.string());
        return nullptr;
    }
    std::string error = "the file is missing";
    if (hasMain)
        if (auto record = ReadFile(path, &error)) return record;
    engine::Log::Warningf("savegame loading error: {}  exception: {}", path.string(), error);
    if (hasBackup) {
        std::string backupError;
        if (auto record = ReadFile(backup, &backupError)) {
            engine::Log::Warningf("savegame {} restored from its backup {}", fileName, backup.string());
            return record;
        }
        engine::Log::Warningf("savegame loading error: {}  exception: {}", backup.string(), backupError);
    }
    return nullptr;
}

bool SaveGameManager::DoesFileExist(const std::string& fileName) {
    fs::path path = GetPath(fileName);
    // A slot whose file was lost but whose backup survived still holds a save.
    return FileWrapper::Exists(path.string()) ||
           FileWrapper::Exists(engine::Storage::BackupPath(path).string());
}

void SaveGameManager::DeleteSaveGame(const std::string& fileName) {
    fs::path path = GetPath(fileName);
    FileWrapper::Delete(path.string());
    FileWrapper::Delete(engine::Storage::BackupPath(path).string());
}
