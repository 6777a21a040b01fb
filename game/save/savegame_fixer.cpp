/*
 * Brings save files from an older storage folder into the current data folder when the component
 * starts. Start derives the old folder from the path of the new one and hands the listed names to
 * Fix, which treats each file by itself, so one that fails does not hold up the rest.
 */
#include "game/save/savegame_fixer.h"

#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "game/save/file_wrapper.h"

namespace fs = std::filesystem;

STALLORA_REFLECT(SavegameFixer) {
    t.Field("savegames", &SavegameFixer::savegames);
}

void SavegameFixer::Start() {
    fs::path dataDir = engine::Storage::DataDir();
    fs::path oldDir = OldFolder(dataDir.string());
    if (!oldDir.empty() && oldDir != dataDir) Fix(savegames, oldDir, dataDir);
}

// Keeps the path from its first "/data/" on and puts "/data" in front: "/mnt/data/app/files" gives
// "/data/data/app/files".
fs::path SavegameFixer::OldFolder(const std::string& dataPath) {
    size_t at = dataPath.find("/data/");
    if (at == std::string::npos) return {};
    return "/data" + dataPath.substr(at);
}

void SavegameFixer::Fix(const std::vector<std::string>& names, const fs::path& oldDir,
                        const fs::path& dataDir) {
    for (const std::string& name : names) {
        // Names are plain file names; anything that could walk out of the folders is refused.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            engine::Log::Warningf("SavegameFixer: refusing file name \"{}\"", name);
            continue;
        }
        fs::path oldPath = oldDir / name, newPath = dataDir / name;
        if (!FileWrapper::Exists(oldPath.string())) continue;
        if (FileWrapper::Exists(newPath.string())) {
            FileWrapper::Delete(oldPath.string());
            continue;
        }
        std::error_code ec;
        // The result needs no check of its own: rename sets ec anew, and it fails when the folder
        // is missing.
        fs::create_directories(dataDir, ec);
        fs::rename(oldPath, newPath, ec);
        if (ec) {
            // Another file system: copy, then remove the old file only once the copy is in place.
            auto bytes = FileWrapper::ReadAllBytes(oldPath.string());
            if (bytes && FileWrapper::WriteAllBytes(newPath.string(), *bytes))
                FileWrapper::Delete(oldPath.string());
            else
                engine::Log::Errorf("SavegameFixer: cannot move {} to {}", oldPath.string(),
                                    newPath.string());
        }
    }
}
