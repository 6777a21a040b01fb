#include "game/save/save_game_manager.h"

#include <cerrno>
#include <map>
#include <sys/stat.h>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "game/save/file_wrapper.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"

namespace fs = std::filesystem;

namespace {
// Which file is at a path and which version of it: a replaced or edited file differs.
struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtime = 0, ctime = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
}

// Files known to read as a save, as they were when that was seen: a save checks its slot file
// before keeping it as the backup, and rereading a big file for that would cost seconds.
std::map<std::string, Stamp, std::less<>>& KnownGood() {
    static std::map<std::string, Stamp, std::less<>> files;
    return files;
}

// Records the slot screen kept for play, with the slot file and backup they were read from.
struct Kept {
    Stamp file, backup;
    std::unique_ptr<SaveData> record;
};
std::map<std::string, Kept, std::less<>>& KeptForPlay() {
    static std::map<std::string, Kept, std::less<>> kept;
    return kept;
}

STALLORA_STATIC_RESET({
    KnownGood().clear();
    KeptForPlay().clear();
});

// Whether the file at `path` parses as a save, without repairing or logging it.
bool ReadsAsSave(const fs::path& path) {
    auto good = KnownGood().find(path.string());
    if (good != KnownGood().end() && good->second == StampOf(path)) return true;
    auto text = engine::Storage::ReadRegularFile(path, SaveData::kMaxFileBytes);
    return text && SaveFormat::Read(*text) != nullptr;
}

// Something other than a regular file (a folder, a socket) or something that cannot be looked at.
bool SomethingElseAt(const fs::path& path) {
    struct stat st {};
    // lstat looks at a link itself, so a symbolic link counts as something else even when it
    // points to a regular file. ENOENT and ENOTDIR mean nothing is there; any other failure, such
    // as a denied lookup, counts as something.
    if (::lstat(path.c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;
    return !S_ISREG(st.st_mode);
}
} // namespace

fs::path SaveGameManager::GetPath(const std::string& fileName) {
    fs::path p = engine::Storage::DataDir() / fileName;
    engine::Log::Infof("SavegameManager: filePath: {}", p.string());
    return p;
}

bool SaveGameManager::WriteSaveGame(const SaveData& record, const std::string& fileName,
                                    engine::StorageError* errorOut) {
    fs::path path = GetPath(fileName);
    // A file the reader would refuse must never replace one it accepts.
    std::string why = record.CheckLimits();
    std::string text = why.empty() ? SaveFormat::Write(record) : std::string();
    if (why.empty()) why = SaveData::CheckFileSize(text.size());
    if (!why.empty()) {
        engine::Log::Errorf("savegame {} is not written: {}", path.string(), why);
        if (errorOut)
            *errorOut = engine::StorageError{engine::StorageStep::Write, std::make_error_code(std::errc::file_too_large),
                                             why};
        return false;
    }
    std::error_code ec;
    // Rotating a file that does not read as a save would push the good backup out.
    bool keepBackup = fs::is_regular_file(path, ec) && ReadsAsSave(path);
    if (!keepBackup && fs::is_regular_file(path, ec))
        engine::Log::Warningf("savegame {} does not read as a save; it is replaced and the backup kept as it is",
                              path.string());
    engine::StorageError error;
    // Never delete first: a failed write must leave the last good file in place.
    if (!engine::Storage::WriteFileAtomic(path, text, keepBackup, &error)) {
        engine::Log::Warningf("savegame saving error: {} exception: {}", path.string(), error.Message());
        if (errorOut) *errorOut = error;
        return false;
    }
    KnownGood()[path.string()] = StampOf(path);
    return true;
}

std::unique_ptr<SaveData> SaveGameManager::ReadFile(const fs::path& path, std::string* error) {
    engine::StorageError readError;
    std::optional<std::string> text = engine::Storage::ReadRegularFile(path, SaveData::kMaxFileBytes, &readError);
    if (!text) {
        if (error) *error = readError.Message();
        return nullptr;
    }
    const Stamp read = StampOf(path);
    auto record = SaveFormat::Read(*text, error);
    if (!record) return nullptr;
    KnownGood()[path.string()] = read;
    record->RepairOnLoad();
    return record;
}

std::unique_ptr<SaveData> SaveGameManager::LoadSaveGame(const std::string& fileName, bool keepForPlay) {
    fs::path path = GetPath(fileName);
    fs::path backup = engine::Storage::BackupPath(path);
    const Stamp fileStamp = StampOf(path), backupStamp = StampOf(backup);
    if (auto kept = KeptForPlay().find(fileName); kept != KeptForPlay().end()) {
        std::unique_ptr<SaveData> record = std::move(kept->second.record);
        const bool same = kept->second.file == fileStamp && kept->second.backup == backupStamp;
        // Play takes one slot; what was kept of the others would only hold memory.
        KeptForPlay().clear();
        if (same && record && !keepForPlay) {
            engine::Log::Infof("savegame {} is unchanged since the slot screen read it", fileName);
            return record;
        }
    }
    std::unique_ptr<SaveData> record = ReadSlot(fileName, path, backup);
    if (record && keepForPlay)
        KeptForPlay()[fileName] = Kept{fileStamp, backupStamp, std::make_unique<SaveData>(*record)};
    return record;
}

std::unique_ptr<SaveData> SaveGameManager::ReadSlot(const std::string& fileName, const fs::path& path,
                                                    const fs::path& backup) {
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
    if (FileWrapper::Exists(path.string()) || FileWrapper::Exists(engine::Storage::BackupPath(path).string()))
        return true;
    // Makes the slot count as taken when, say, a folder bears its name; DeleteSaveGame refuses to
    // remove such a thing.
    if (!SomethingElseAt(path)) return false;
    engine::Log::Warningf("savegame {}: something that is not a save file is in its place", path.string());
    return true;
}

bool SaveGameManager::DeleteSaveGame(const std::string& fileName, engine::StorageError* errorOut) {
    fs::path path = GetPath(fileName);
    engine::StorageError error;
    // The backup goes first. In the other order, a failure halfway could leave only the backup,
    // and LoadSaveGame would bring the deleted save back.
    for (const fs::path& file : {engine::Storage::BackupPath(path), path}) {
        // Comes before is_regular_file, which follows links and would accept a link to a regular
        // file.
        if (SomethingElseAt(file)) {
            error = engine::StorageError{engine::StorageStep::Remove, std::make_error_code(std::errc::is_a_directory),
                                         "it is not a save file"};
        } else {
            std::error_code ec;
            // A missing file is no failure, so deleting an empty slot succeeds.
            if (!fs::is_regular_file(file, ec)) continue;
            engine::Log::Info("Delete: " + file.string());
            if (engine::Storage::RemoveFile(file, &error)) continue;
        }
        engine::Log::Errorf("cannot delete {}: {}", file.string(), error.Message());
        if (errorOut) *errorOut = error;
        return false;
    }
    return true;
}
