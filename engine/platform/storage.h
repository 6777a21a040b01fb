#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// The steps of the storage layer, named in failures and seen by the fault hook.
enum class StorageStep { Create, Write, Sync, Close, Link, Copy, Rename, SyncFolder, Remove, Read };

// Why a storage call failed: the step and the system's error.
struct StorageError {
    StorageStep step = StorageStep::Write;
    std::error_code code;
    std::string detail; // extra words where the error code alone says too little

    // "the backup could not be kept: No space left on device"
    std::string Message() const;
};

// The data folder and safe file replacement.
class Storage {
public:
    // $XDG_DATA_HOME/stallora, else ~/.local/share/stallora, unless set with SetDataDir.
    static std::filesystem::path DataDir();
    // Overrides the data folder (--data-dir, tests); an empty path goes back to the default.
    static void SetDataDir(std::filesystem::path dir);
    // Creates the data folder when missing; false (logged) when it cannot be made.
    static bool EnsureDataDir();

    // Replaces `file` with `contents`: a temporary file in the same folder is written, flushed to
    // disk, renamed over the old one and the folder flushed. Every failed step makes the call
    // false; the old file is then untouched (a failed folder flush after the rename is reported
    // too, though the new file is in place). With `keepBackup`, the previous file is first kept
    // as file + ".bak" (a hard link, or a copy where the file system has none). The folder must
    // exist. New files get the permissions the umask allows. Failures are logged unless `error`
    // is given, which then receives the reason.
    static bool WriteFileAtomic(const std::filesystem::path& file, std::string_view contents,
                                bool keepBackup = false, StorageError* error = nullptr);
    // Where WriteFileAtomic keeps the previous file: file + ".bak".
    static std::filesystem::path BackupPath(const std::filesystem::path& file);
    // Removes a file and flushes its folder. A file that is not there is no failure.
    static bool RemoveFile(const std::filesystem::path& file, StorageError* error = nullptr);
    // The whole of a regular file of at most kMaxReadBytes (ReadRegularFile): a pipe, a device or
    // a folder in a file's place is refused at once, never waited on. None when it cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
    static constexpr size_t kMaxReadBytes = size_t{256} << 20; // the largest model is a few megabytes

    // The folder of downloaded and cached files of one kind ("news"): DataDir()/cache/<kind>, apart
    // from the saves, the settings and the analytics.
    static std::filesystem::path CacheDir(std::string_view kind);
    // Creates that folder when missing; false (logged) when it cannot be made.
    static bool EnsureCacheDir(std::string_view kind);
    // Whether a name that came from outside may name a cached picture: a plain file name of
    // letters, digits, '_', '-' and '.', ending in ".png" or ".jpg", at most kMaxCacheName
    // characters, not starting with '.' and without "..".
    static bool IsSafeCacheName(std::string_view name);
    static constexpr size_t kMaxCacheName = 96;
    // CacheDir(kind) / name for a name IsSafeCacheName accepts; none (with a warning) otherwise.
    static std::optional<std::filesystem::path> CachePath(std::string_view kind, std::string_view name);
    // Reads a regular file of at most `maxBytes`, never blocking on a pipe or reading a device.
    static std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, size_t maxBytes,
                                                      StorageError* error = nullptr);

    // Removes what killed writers leave in `dir` (NAME.tmp-XXXXXX, NAME.bak.tmp); logs each one.
    // Only safe while this process holds the data folder lock. Returns how many went.
    static int RemoveOrphanTemporaries(const std::filesystem::path& dir);
    // Takes an advisory lock on the data folder for the rest of the process's life, so a second
    // writer (another game, an import) is refused. False with the reason when another process
    // holds it; true where the file system has no locks (with a warning).
    static bool LockDataDir(std::string* error = nullptr);
    // Lets the lock go (tests).
    static void UnlockDataDir();

    // Test seam: called before each step of a write, removal or read; a non-zero result makes
    // that step fail with that errno. An empty hook removes it.
    using FaultHook = std::function<int(StorageStep step, const std::filesystem::path& path)>;
    static void SetFaultHook(FaultHook hook);
};

} // namespace engine
