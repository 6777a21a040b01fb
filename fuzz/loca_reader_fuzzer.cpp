// Any bytes given to the loca reader: no crash, lookups answer, and the written table reads back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/log.h"
#include "game/loca/loca_table.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MarbisTools::LocaManager table;
    if (!table.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    std::vector<std::string> keys = table.GetKeys();
    for (const std::string& k : keys)
        if (!table[k]) std::abort();
    (void)table.GetUsedCharacterSet();
    std::string text = table.SaveToText();
    MarbisTools::LocaManager back;
    if (!back.LoadFromText(text) || back.NumEntries() != table.NumEntries()) std::abort();
    return 0;
}
