#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"

class SaveData;
struct SaveGameSlot;
namespace engine {
struct StorageError;
}

// Holds the one record being played and the name of its slot file.
class SaveGameHelper : public engine::Behaviour {
public:
    static inline engine::Single<SaveGameHelper> instance;
    std::unique_ptr<SaveData> saveGame;
    std::string currentSaveGameFile;

    SaveGameHelper();
    ~SaveGameHelper() override;

    // None when no helper exists or nothing is loaded.
    static SaveData* GetSaveData();
    // A fresh record named after the slot becomes the running one; nothing is written yet.
    static void CreateNewSaveGame(const SaveGameSlot& slot);
    static void LoadSaveGame(const std::string& fileName);
    static void UnloadSaveGame();
    // Writes the whole record, only while playing. False when nothing was written (refused, or
    // the write failed: the player is then told once, until a save works again).
    static bool Save();
    // Stores the name (made safe for the file) and saves; false when the save failed.
    static bool SetSaveGameName(const std::string& name);
    // Whether the player has been told of the failure of the latest save.
    static bool saveFailureShown();
    // The localised words for the player about a failed save.
    static std::string SaveFailureText(const engine::StorageError& error, bool lastSaveKept);

    void Awake() override;
    void OnDestroy() override;

private:
    static void ReportSaveFailure(const engine::StorageError& error);
    bool m_failureShown = false;
};
