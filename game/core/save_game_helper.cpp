#include "game/core/save_game_helper.h"

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/core/game.h"
#include "game/loca/loca_manager.h"
#include "game/save/save_data.h"
#include "game/save/save_game_manager.h"
#include "game/save/save_game_slot.h"

STALLORA_REFLECT(SaveGameHelper) {}

// The records cannot reach the slot file themselves (they sit in a folder below); AddXp saves
// through this.
static const bool s_autosaveWired = (
    SaveData::autosave = [] { Game::Save(); }, true);

SaveGameHelper::SaveGameHelper() = default;
SaveGameHelper::~SaveGameHelper() = default;

void SaveGameHelper::Awake() {
    instance.Claim(this);
}

void SaveGameHelper::OnDestroy() {
    instance.Release(this);
}

SaveData* SaveGameHelper::GetSaveData() {
    return instance ? instance->saveGame.get() : nullptr;
}

void SaveGameHelper::CreateNewSaveGame(const SaveGameSlot& slot) {
    if (!instance) {
        engine::Log::Error("cannot create a savegame: no SaveGameHelper in the scene");
        return;
    }
    instance->saveGame = std::make_unique<SaveData>();
    instance->currentSaveGameFile = slot.fileName;
    instance->saveGame->name = LocaManager::GetString(slot.locaId);
}

void SaveGameHelper::LoadSaveGame(const std::string& fileName) {
    if (!instance) {
        engine::Log::Error("cannot load a savegame: no SaveGameHelper in the scene");
        return;
    }
    UnloadSaveGame();
    engine::Log::Info("loading savegame...");
    instance->saveGame = SaveGameManager::LoadSaveGame(fileName);
    instance->currentSaveGameFile = fileName;
    if (instance->saveGame) engine::Log::Info("savegame loading complete... start playing!");
}

void SaveGameHelper::UnloadSaveGame() {
    if (instance) instance->saveGame.reset();
}

void SaveGameHelper::Save() {
    if (!Game::IsIngame()) {
        engine::Log::Info("cannot save game because we are no longer in the game");
        return;
    }
    if (!GetSaveData()) {
        engine::Log::Error("cannot save without savegame (probably in main menu?)");
        return;
    }
    engine::Log::Warning("autosaving game");
    SaveGameManager::WriteSaveGame(*instance->saveGame, instance->currentSaveGameFile);
}

void SaveGameHelper::SetSaveGameName(const std::string& name) {
    if (SaveData* s = GetSaveData()) s->name = name;
    Save();
}
