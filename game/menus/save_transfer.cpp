/*
 * Copies a save between a file of the user's choice and a numbered slot, for use from the command
 * line. Both directions go through a SaveData record, so a file that cannot be read as a save is
 * refused and the output is written afresh rather than copied byte by byte. Slot numbers start at
 * 1 and are turned into indexes only after the range check. Each refusal logs its reason and
 * returns 1 before anything is written to the destination.
 */
#include "game/menus/save_transfer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/data/resources.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "game/menus/save_game_list.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"
#include "game/save/save_game_manager.h"

namespace fs = std::filesystem;

namespace {
// Where a path leads once its symbolic links are followed; followed by hand, so that a link to a
// file that is not there yet still names where to write.
fs::path FollowLinks(const fs::path& given) {
    // A relative link is resolved against the folder of the link itself: /a/b pointing to ../c
    // gives /a/../c. The limit of 40 hops ends a loop of links, and a link that cannot be read is
    // returned as it stands.
    std::error_code ec;
    fs::path target = given;
    for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
        fs::path next = fs::read_symlink(target, ec);
        if (ec) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// Whether writing to `target` would write over `file`: the same path once resolved, or the same
// file under another name (a hard link).
bool WritesOver(const fs::path& target, const fs::path& file) {
    // equivalent reports an error when a file is missing, so the comparison then falls back to the
    // resolved paths. That also catches a target that does not exist yet but would take the file's
    // name.
    std::error_code ec;
    if (fs::equivalent(target, file, ec) && !ec) return true;
    std::error_code ea, eb;
    fs::path a = fs::weakly_canonical(fs::absolute(target, ea), ea);
    fs::path b = fs::weakly_canonical(fs::absolute(file, eb), eb);
    return !ea && !eb && a == b;
}

// "slots are 1, 2 and 3"
std::string SlotRange(size_t count) {
    // For two slots the text is "slots are 1 and 2". With one slot the loop is skipped, as the
    // opening words already hold the number.
    std::string text = count == 1 ? "the one slot is 1" : "slots are ";
    for (size_t i = 1; count > 1 && i <= count; ++i)
        text += std::to_string(i) + (i + 1 == count ? " and " : i == count ? "" : ", ");
    return text;
}

// Writes where the user's path leads: through a symbolic link to its target, into an existing
// pipe or device as a stream, else as a file replaced whole; a missing folder is refused.
bool WriteExport(const fs::path& given, const std::string& text) {
    std::error_code ec;
    const fs::path target = FollowLinks(given);
    struct stat st {};
    // A pipe or device must not reach the atomic write below, which would put a regular file in
    // its place. A path that does not exist fails stat and goes on as a new file.
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            engine::Log::Errorf("export-save: {} is a folder; name a file in it", given.string());
            return false;
        }
        // There is no O_CREAT because the target exists. Opening a pipe for writing waits until
        // something opens it for reading.
        int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        bool ok = fd >= 0;
        for (size_t done = 0; ok && done < text.size();) {
            // write may take only part of the text, so done moves on by what was accepted and the
            // loop sends the rest; an interrupted call is simply repeated.
            ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<size_t>(n);
        }
        // Saved before close, which can change errno. An error from close is reported only if the
        // writing itself went well, so the first cause is the one logged.
        int err = errno;
        if (fd >= 0 && ::close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (!ok) engine::Log::Errorf("export-save: {} could not be written: {}", given.string(), std::strerror(err));
        return ok;
    }
    // A bare file name has no parent path and means the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) {
        engine::Log::Errorf("export-save: the folder {} does not exist", folder.string());
        return false;
    }
    engine::StorageError error;
    if (!engine::Storage::WriteFileAtomic(target, text, false, &error)) {
        engine::Log::Errorf("export-save: {} could not be written: {}", given.string(), error.Message());
        return false;
    }
    return true;
}
} // namespace

// Returns an empty vector when the popup cannot be loaded; both commands then give up with status
// 1.
std::vector<SaveGameSlot> SaveTransfer::Slots() {
    if (auto* list = engine::Resources::Load<SaveGameList>("popups/PopupLoadAndSave")) return list->slots;
    engine::Log::Error("the slot list (popups/PopupLoadAndSave) cannot be loaded");
    return {};
}

int SaveTransfer::ImportSave(const std::filesystem::path& file, std::optional<int> slot, bool force) {
    // A running game would overwrite the imported slot with its next autosave.
    std::string lockError;
    if (!engine::Storage::LockDataDir(&lockError)) {
        engine::Log::Errorf("import-save: {}; close the game first", lockError);
        return 1;
    }
    // Done only once the lock is held, so temporaries of a running game are not taken for
    // leftovers.
    engine::Storage::RemoveOrphanTemporaries(engine::Storage::DataDir());
    std::string error;
    std::unique_ptr<SaveData> record = SaveGameManager::ReadFile(file, &error);
    if (!record) {
        engine::Log::Errorf("import-save: {} is not a save game: {}", file.string(), error);
        return 1;
    }
    std::vector<SaveGameSlot> slots = Slots();
    if (slots.empty()) return 1;
    if (!slot) {
        // Stops at the first free slot and stores its number, so index 0 becomes slot 1. When all
        // are full, force alone is not enough: the user must also name the slot to replace.
        for (size_t i = 0; i < slots.size() && !slot; ++i)
            if (!SaveGameManager::DoesFileExist(slots[i].fileName)) slot = static_cast<int>(i) + 1;
        if (!slot) {
            engine::Log::Errorf(
                "import-save: every slot holds a save; choose one with --slot and --force ({})",
                SlotRange(slots.size()));
            return 1;
        }
    }
    if (*slot < 1 || *slot > static_cast<int>(slots.size())) {
        engine::Log::Errorf("import-save: there is no slot {}; {}", *slot, SlotRange(slots.size()));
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
        engine::Log::Errorf("export-save: there is no slot {}; {}", slot, SlotRange(slots.size()));
        return 1;
    }
    const std::string& source = slots[static_cast<size_t>(slot - 1)].fileName;
    if (!SaveGameManager::DoesFileExist(source)) {
        engine::Log::Errorf("export-save: slot {} is empty", slot);
        return 1;
    }
    // Writing onto a slot's own file would replace that slot behind the backup rotation's back.
    const fs::path target = FollowLinks(file);
    // Checks the files and backups of all slots, not just the one being exported, and does so
    // before the save is read.
    for (const SaveGameSlot& s : slots) {
        const fs::path slotFile = engine::Storage::DataDir() / s.fileName;
        for (const fs::path& kept : {slotFile, engine::Storage::BackupPath(slotFile)})
            if (WritesOver(target, kept)) {
                engine::Log::Errorf("export-save: {} is the save file {} of a slot; write the export elsewhere",
                                    file.string(), kept.filename().string());
                return 1;
            }
    }
    std::unique_ptr<SaveData> record = SaveGameManager::LoadSaveGame(source);
    if (!record) {
        engine::Log::Errorf("export-save: slot {} cannot be read", slot);
        return 1;
    }
    if (!WriteExport(file, SaveFormat::Write(*record))) return 1;
    engine::Log::Infof("export-save: slot {} written to {}", slot, file.string());
    return 0;
}
