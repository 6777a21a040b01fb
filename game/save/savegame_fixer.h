#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"

// Moves save files left in the older storage folder into the current data folder, once.
class SavegameFixer : public engine::Behaviour {
public:
    std::vector<std::string> savegames;

    void Start() override;
    // The older folder for a data folder, or empty when it has none ("/data/" not in the path).
    static std::filesystem::path OldFolder(const std::string& dataPath);
    // Moves each named file from oldDir into newDir; one already in newDir wins and the old copy goes.
    static void Fix(const std::vector<std::string>& names, const std::filesystem::path& oldDir,
                    const std::filesystem::path& newDir);
};
