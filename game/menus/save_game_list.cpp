/*
 * Decides what the load screen does with each save slot: list it, start a new game in it, play it
 * or delete it. Start looks at which slot files exist and either builds the list or, when there
 * are none, goes straight into a new game in the first slot. Choices arrive as slot indexes, and a
 * deletion takes two calls, with markedForDeletion carrying the index from the request to the
 * confirmation. After a deletion the files are looked at again, so the list follows what is really
 * stored.
 */
#include "game/menus/save_game_list.h"

#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/core/save_game_helper.h"
#include "game/crosspromo/cross_promo_wrapper.h"
#include "game/device/flurry_handler.h"
#include "game/loca/loca_manager.h"
#include "game/save/save_data.h"
#include "game/save/save_game_manager.h"
#include "game/save/xp.h"

// Only the file name and the text id are declared here; isEmpty, corrupted and the texts are
// worked out at run time by FindEmptySlots and BuildList.
STALLORA_REFLECT(SaveGameSlot) {
    t.Field("fileName", &SaveGameSlot::fileName);
    t.Field("locaId", &SaveGameSlot::locaId);
}

STALLORA_REFLECT(SaveGameList) {
    t.Field("slots", &SaveGameList::slots);
    t.Op("OnSlotSelected", &SaveGameList::OnSlotSelected);
    t.Op("OnDeleteSavegame", &SaveGameList::OnDeleteSavegame);
    t.Op("OnReallyDeleteSavegame", &SaveGameList::OnReallyDeleteSavegame);
    t.Op("CloseConfirmation", &SaveGameList::CloseConfirmation);
    t.Op("ClosePopup", &SaveGameList::ClosePopup);
}

void SaveGameList::Start() {
    FindEmptySlots();
    CloseConfirmation();
}

// Sets isEmpty on every slot before choosing what to do. It also runs after a deletion, so
// removing the last save starts a new game in the first slot.
void SaveGameList::FindEmptySlots() {
    bool any = false;
    for (SaveGameSlot& slot : slots) {
        slot.isEmpty = !SaveGameManager::DoesFileExist(slot.fileName);
        any = any || !slot.isEmpty;
    }
    if (any)
        BuildList();
    else if (!slots.empty())
        StartNewGame(slots.front());
    else
        engine::Log::Error("the savegame list has no slots");
}

void SaveGameList::BuildList() {
    int used = 0;
    for (SaveGameSlot& slot : slots) {
        // Cleared on each build, so a slot marked earlier is judged again by reading its file.
        slot.corrupted = false;
        slot.showDelete = slot.showLevelBadge = !slot.isEmpty;
        if (slot.isEmpty) {
            slot.slotText = LocaManager::GetString("SAVESLOT_EMPTY");
            slot.name.clear();
            continue;
        }
        // Goes up before the file is read, so unreadable saves are counted too.
        ++used;
        // Kept for play: choosing the slot then needs no second read of the file.
        std::unique_ptr<SaveData> record = SaveGameManager::LoadSaveGame(slot.fileName, /*keepForPlay=*/true);
        if (record) {
            slot.name = LocaManager::GetString(slot.locaId);
            slot.slotText = slot.name;
            slot.levelText = std::to_string(XP::GetLevelFromXp(record->m_xp));
        } else {
            engine::Log::Errorf("savegame seems to be corrupted: {}", slot.fileName);
            MarkCorrupted(slot);
        }
    }
    FlurryHandler::LogEvent("UsedSavegames", "Slots", std::to_string(used));
}

void SaveGameList::OnSlotSelected(int index) {
    engine::Log::Infof("selected slot: {}", index);
    if (index < 0 || static_cast<size_t>(index) >= slots.size()) return;
    SaveGameSlot& slot = slots[static_cast<size_t>(index)];
    // A refused slot leaves the menu exactly as it was: nothing is hidden before play is sure.
    if (slot.corrupted) {
        // Playing needs a record; the player can still delete the slot.
        engine::Log::Warningf("savegame {} cannot be read and cannot be played; it can only be deleted",
                              slot.fileName);
        return;
    }
    if (slot.isEmpty) {
        CrossPromoWrapper::Show(false);
        StartNewGame(slot);
        return;
    }
    engine::Log::Infof("load savegame: {}", slot.fileName);
    // Read before the popup closes: a file spoilt since the list was built is refused too.
    SaveGameHelper::LoadSaveGame(slot.fileName);
    // The outcome of the load is read from Game: without save data the popup stays open and the
    // slot is marked instead.
    if (!Game::GetSaveData()) {
        engine::Log::Errorf("savegame seems to be corrupted: {}", slot.fileName);
        MarkCorrupted(slot);
        return;
    }
    CrossPromoWrapper::Show(false);
    ClosePopup();
    Game::StartPlaying();
}

// Leaves isEmpty and showDelete alone, so the slot is not taken for a free one and its delete
// button stays.
void SaveGameList::MarkCorrupted(SaveGameSlot& slot) {
    slot.corrupted = true;
    slot.slotText = LocaManager::GetString("SAVESLOT_EMPTY");
    slot.levelText = std::to_string(0); // assigning the literal trips a false GCC 12 warning
}

void SaveGameList::OnDeleteSavegame(int index) {
    if (index < 0 || static_cast<size_t>(index) >= slots.size()) return;
    markedForDeletion = index;
    confirmationVisible = true;
    confirmDeletePopupText = LocaManager::GetString("CONFIRM_DELETE");
}

// Leaves markedForDeletion as it is; the next request overwrites it.
void SaveGameList::CloseConfirmation() {
    confirmationVisible = false;
}

void SaveGameList::OnReallyDeleteSavegame() {
    CloseConfirmation();
    if (markedForDeletion < 0 || static_cast<size_t>(markedForDeletion) >= slots.size()) return;
    const std::string fileName = slots[static_cast<size_t>(markedForDeletion)].fileName;
    engine::Log::Warningf("delete savegame: {}", fileName);
    // Cleared once the name is taken, so a repeated confirmation stops at the range check above.
    markedForDeletion = -1;
    if (!SaveGameManager::DeleteSaveGame(fileName))
        if (MenuController* menu = MenuController::instance.get()) menu->Notify(LocaManager::GetString("DELETE_FAILED"));
    // Runs after a failed deletion too, so the list shows whichever files are still there.
    FindEmptySlots();
}

void SaveGameList::ClosePopup() { MenuController::ClosePopup(); }

void SaveGameList::StartNewGame(SaveGameSlot& slot) {
    // Whatever is in the slot's place (a save, its backup, something that is in the way) is kept.
    if (SaveGameManager::DoesFileExist(slot.fileName)) {
        engine::Log::Errorf("no new game in {}: the slot is not empty", slot.fileName);
        slot.isEmpty = false;
        BuildList();
        return;
    }
    engine::Log::Infof("create new game: {}", slot.fileName);
    SaveGameHelper::CreateNewSaveGame(slot);
    ClosePopup();
    Game::StartPlaying();
    Game::OnNewGameStarted();
}
