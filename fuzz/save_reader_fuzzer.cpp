// Any bytes given to the save reader: no crash, and whatever it accepts writes and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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
    record->SavegameMigration(); // repairs any shape a file can have
    return 0;
}
