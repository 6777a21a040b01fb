#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"

class SaveData;
struct SaveGameSlot;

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
    // Writes the whole record, only while playing.
    static void Save();
    static void SetSaveGameName(const std::string& name);

    void Awake() override;
    void OnDestroy() override;
};
