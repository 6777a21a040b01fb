// Any bytes given to the save reader: no crash; whatever it accepts writes and reads back the same,
// as text every XML 1.0 reader accepts; the load repairs leave a record later code can index, which
// writes and reads back equal.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/utf8.h"
#include "engine/platform/log.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto record = SaveFormat::Read(text);
    if (!record) return 0;
    std::string once = SaveFormat::Write(*record);
    auto again = SaveFormat::Read(once);
    if (!again || SaveFormat::Write(*again) != once) std::abort();
    if (engine::XmlSafeText(once) != once) std::abort();
    for (size_t at = once.find("&#"); at != std::string::npos; at = once.find("&#", at + 1))
        if (once.compare(at, 5, "&#xD;") != 0) std::abort(); // the one reference the writer uses
    record->RepairOnLoad();
    const size_t horses = record->horses ? record->horses->size() : 0;
    if (record->activeHorseSlot < 0 || (horses > 0 && static_cast<size_t>(record->activeHorseSlot) >= horses) ||
        (horses == 0 && record->activeHorseSlot != 0))
        std::abort();
    if (record->horses)
        for (const Horse& h : *record->horses)
            if (h.minigames.size() != static_cast<size_t>(kMinigameTypeCount)) std::abort();
    if (record->RepairOnLoad()) std::abort(); // a repaired record needs no second repair
    // What the repair leaves writes and reads back equal, and is what the writer accepts.
    if (!record->CheckLimits().empty()) std::abort();
    const std::string repaired = SaveFormat::Write(*record);
    auto repairedBack = SaveFormat::Read(repaired);
    if (!repairedBack || !(*repairedBack == *record) || repairedBack->RepairOnLoad()) std::abort();
    record->SavegameMigration(); // repairs any shape a file can have
    return 0;
}
