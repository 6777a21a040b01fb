/*
 * Wraps file checks, deletion, reading and writing, reporting failures by return value or log. The
 * std::filesystem calls take an error code, so a path that cannot be examined counts as absent
 * instead of throwing.
 */
#include "game/save/file_wrapper.h"

#include <filesystem>

#include "engine/platform/log.h"
#include "engine/platform/storage.h"

// A directory at this path gives false as well.
bool FileWrapper::Exists(const std::string& path) {
    std::error_code ec;
    bool exists = std::filesystem::is_regular_file(path, ec);
    engine::Log::Info((exists ? "Exists: " : "Does not exists: ") + path);
    return exists;
}

void FileWrapper::Delete(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    engine::Log::Info("Delete: " + path);
    // Remove also returns false when the file vanished after the check above; only a set error
    // code is logged.
    if (!std::filesystem::remove(path, ec) && ec)
        engine::Log::Errorf("cannot delete {}: {}", path, ec.message());
}

bool FileWrapper::WriteAllBytes(const std::string& path, std::string_view bytes) {
    engine::Log::Info("WriteAllBytes: " + path);
    return engine::Storage::WriteFileAtomic(path, bytes);
}

std::optional<std::string> FileWrapper::ReadAllBytes(const std::string& path) {
    return engine::Storage::ReadFile(path);
}
