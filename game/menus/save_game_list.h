#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/save/save_game_slot.h"

// The slot logic of the main menu's load screen: pick, start or delete a save.
class SaveGameList : public engine::Behaviour {
public:
    std::vector<SaveGameSlot> slots;
    int markedForDeletion = -1;
    bool confirmationVisible = false;
    std::string confirmDeletePopupText;

    void Start() override;

    void FindEmptySlots();
    void BuildList();
    void OnSlotSelected(int index);
    void OnDeleteSavegame(int index);
    void OnReallyDeleteSavegame();
    void CloseConfirmation();
    void ClosePopup();

private:
    void StartNewGame(SaveGameSlot& slot);
    // Shown like an empty slot with level 0; it cannot be played.
    static void MarkCorrupted(SaveGameSlot& slot);
};
