#include "game/menus/save_transfer.h"

#include "engine/data/resources.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "game/menus/save_game_list.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"
#include "game/save/save_game_manager.h"

std::vector<SaveGameSlot> SaveTransfer::Slots() {
    if (auto* list = engine::Resources::Load<SaveGameList>("popups/PopupLoadAndSave")) return list->slots;
    engine::Log::Error("the slot list (popups/PopupLoadAndSave) cannot be loaded");
    return {};
}

int SaveTransfer::ImportSave(const std::filesystem::path& file, std::optional<int> slot, bool force) {
    std::string error;
    std::unique_ptr<SaveData> record = SaveGameManager::ReadFile(file, &error);
    if (!record) {
        engine::Log::Errorf("import-save: {} is not a save game: {}", file.string(), error);
        return 1;
    }
    std::vector<SaveGameSlot> slots = Slots();
    if (slots.empty()) return 1;
    if (!slot) {
        for (size_t i = 0; i < slots.size() && !slot; ++i)
            if (!SaveGameManager::DoesFileExist(slots[i].fileName)) slot = static_cast<int>(i) + 1;
        if (!slot) {
            engine::Log::Errorf(
                "import-save: every slot holds a save; choose one with --slot 1..{} and --force",
                slots.size());
            return 1;
        }
    }
    if (*slot < 1 || *slot > static_cast<int>(slots.size())) {
        engine::Log::Errorf("import-save: there is no slot {}; the slots are 1..{}", *slot, slots.size());
        return 1;
    }
    const std::string& target = slots[static_cast<size_t>(*slot - 1)].fileName;
    if (SaveGameManager::DoesFileExist(target) && !force) {
        engine::Log::Errorf("import-save: slot {} already holds a save; add --force to replace it", *slot);
        return 1;
    }
    if (!engine::Storage::EnsureDataDir() || !SaveGameManager::WriteSaveGame(*record, target)) {
        engine::Log::Errorf("import-save: slot {} could not be written", *slot);
        return 1;
    }
    engine::Log::Infof("import-save: {} is now slot {} ({})", file.string(), *slot, target);
    return 0;
}

int SaveTransfer::ExportSave(int slot, const std::filesystem::path& file) {
    std::vector<SaveGameSlot> slots = Slots();
    if (slots.empty()) return 1;
    if (slot < 1 || slot > static_cast<int>(slots.size())) {
        engine::Log::Errorf("export-save: there is no slot {}; the slots are 1..{}", slot, slots.size());
        return 1;
    }
    const std::string& source = slots[static_cast<size_t>(slot - 1)].fileName;
    if (!SaveGameManager::DoesFileExist(source)) {
        engine::Log::Errorf("export-save: slot {} is empty", slot);
        return 1;
    }
    std::unique_ptr<SaveData> record = SaveGameManager::LoadSaveGame(source);
    if (!record) {
        engine::Log::Errorf("export-save: slot {} cannot be read", slot);
        return 1;
    }
    if (!engine::Storage::WriteFileAtomic(file, SaveFormat::Write(*record))) {
        engine::Log::Errorf("export-save: {} could not be written", file.string());
        return 1;
    }
    engine::Log::Infof("export-save: slot {} written to {}", slot, file.string());
    return 0;
}
