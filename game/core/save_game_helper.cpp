/*
 * Keeps the running record and its slot file name in one scene object, which the static functions
 * reach through the shared instance. Creating or loading fills both, and saving writes the record
 * back under that name. SaveData's two hooks are set during static initialisation, so records can
 * ask for a save or for the running record without knowing this class. A failed write becomes a
 * localised notice, held back by a flag while failures continue.
 */
#include "game/core/save_game_helper.h"

#include <cerrno>

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "game/core/game.h"
#include "game/loca/loca_manager.h"
#include "game/core/menu_controller.h"
#include "game/save/save_data.h"
#include "game/save/save_game_manager.h"
#include "game/save/save_game_slot.h"

STALLORA_REFLECT(SaveGameHelper) {}

// The records cannot reach the slot file themselves (they sit in a folder below); AddXp saves
// through this.
static const bool s_autosaveWired = (
    SaveData::autosave = [] { Game::Save(); }, SaveData::runningSource = [] { return SaveGameHelper::GetSaveData(); }, true);

// Constructor and destructor are defined here because the header only forward-declares SaveData,
// and the unique_ptr needs the complete type to delete it.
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
    instance->saveGame->name = SaveData::CleanText(LocaManager::GetString(slot.locaId));
    instance->m_failureShown = false;
}

void SaveGameHelper::LoadSaveGame(const std::string& fileName) {
    if (!instance) {
        engine::Log::Error("cannot load a savegame: no SaveGameHelper in the scene");
        return;
    }
    // The old record is destroyed before the new one is read, so pointers obtained earlier from
    // GetSaveData dangle from here on, and a load that yields nothing leaves no record running.
    UnloadSaveGame();
    engine::Log::Info("loading savegame...");
    instance->saveGame = SaveGameManager::LoadSaveGame(fileName);
    // The name is stored even when no record came back; Save then still refuses, because it checks
    // the record first.
    instance->currentSaveGameFile = fileName;
    instance->m_failureShown = false;
    if (instance->saveGame) engine::Log::Info("savegame loading complete... start playing!");
}

void SaveGameHelper::UnloadSaveGame() {
    if (instance) instance->saveGame.reset();
}

bool SaveGameHelper::Save() {
    if (!Game::IsIngame()) {
        engine::Log::Info("cannot save game because we are no longer in the game");
        return false;
    }
    // A record also proves that the instance exists, so the code below and ReportSaveFailure use
    // it without another check.
    if (!GetSaveData()) {
        engine::Log::Error("cannot save without savegame (probably in main menu?)");
        return false;
    }
    engine::Log::Warning("autosaving game");
    engine::StorageError error;
    if (SaveGameManager::WriteSaveGame(*instance->saveGame, instance->currentSaveGameFile, &error)) {
        instance->m_failureShown = false;
        return true;
    }
    ReportSaveFailure(error);
    return false;
}

bool SaveGameHelper::saveFailureShown() {
    return instance && instance->m_failureShown;
}

std::string SaveGameHelper::SaveFailureText(const engine::StorageError& error, bool lastSaveKept) {
    std::string reason;
    switch (static_cast<std::errc>(error.code.value())) {
    case std::errc::no_space_on_device:
    case std::errc::file_too_large:
        reason = LocaManager::GetString("SAVE_FAILED_DISK_FULL");
        break;
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
        reason = LocaManager::GetString("SAVE_FAILED_NO_PERMISSION");
        break;
    case std::errc::read_only_file_system:
        reason = LocaManager::GetString("SAVE_FAILED_READ_ONLY");
        break;
    case std::errc::is_a_directory:
    case std::errc::not_a_directory:
    case std::errc::directory_not_empty:
    case std::errc::file_exists:
        reason = LocaManager::GetString("SAVE_FAILED_IN_THE_WAY");
        break;
    default:
        // EDQUOT (quota exceeded) has no std::errc enumerator, so it cannot be a case above and is
        // compared as a raw number.
        reason = error.code.value() == EDQUOT ? LocaManager::GetString("SAVE_FAILED_DISK_FULL")
                                              : LocaManager::GetString("SAVE_FAILED_OTHER");
    }
    std::string text = LocaManager::GetString("SAVE_FAILED") + "\n" + reason;
    if (lastSaveKept) text += "\n" + LocaManager::GetString("SAVE_FAILED_KEPT");
    return text;
}

void SaveGameHelper::ReportSaveFailure(const engine::StorageError& error) {
    // A second failure in a row stops here; a successful write, a new record or a load clears the
    // flag and allows the next notice.
    if (instance->m_failureShown) return;
    instance->m_failureShown = true;
    // Looks only for a file under the slot's name; without one, the notice leaves out its third
    // line about the kept save.
    bool kept = SaveGameManager::DoesFileExist(instance->currentSaveGameFile);
    engine::Log::Errorf("the player is told that the farm could not be saved: {}", error.Message());
    if (MenuController* menu = MenuController::instance.get()) menu->Notify(SaveFailureText(error, kept));
}

bool SaveGameHelper::SetSaveGameName(const std::string& name) {
    // The new name stays in the record even if the write fails. With no record nothing is renamed,
    // and Save returns false.
    if (SaveData* s = GetSaveData()) s->name = SaveData::CleanText(name);
    return Save();
}
