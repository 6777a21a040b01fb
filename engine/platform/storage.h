#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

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
    // disk, renamed over the old file and the folder flushed. On failure the old file is untouched
    // and the reason is logged. With `keepBackup`, the previous file is first kept as file + ".bak".
    static bool WriteFileAtomic(const std::filesystem::path& file, std::string_view contents,
                                bool keepBackup = false);
    // Where WriteFileAtomic keeps the previous file: file + ".bak".
    static std::filesystem::path BackupPath(const std::filesystem::path& file);
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);

    // The folder of downloaded and cached files of one kind ("news"): DataDir()/cache/<kind>, apart
    // from the saves, the settings and the analytics.
    static std::filesystem::path CacheDir(std::string_view kind);
    // Whether a name that came from outside may name a cached picture: a plain file name of
    // letters, digits, '_', '-' and '.', ending in ".png" or ".jpg", at most kMaxCacheName
    // characters, not starting with '.' and without "..".
    static bool IsSafeCacheName(std::string_view name);
    static constexpr size_t kMaxCacheName = 96;
    // CacheDir(kind) / name for a name IsSafeCacheName accepts; none (with a warning) otherwise.
    static std::optional<std::filesystem::path> CachePath(std::string_view kind, std::string_view name);
};

} // namespace engine
