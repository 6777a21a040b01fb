// Any bytes as the cross-promotion cache file (UTF-16 with its mark): no crash, only safe names.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/utf16.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "game/crosspromo/cross_promo_list.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto text = engine::DecodeUtf16LeWithBom(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!text) return 0;
    auto list = CrossPromoList::Parse(*text, true);
    if (!list) return 0;
    for (const auto& b : list->banners)
        if (!engine::Storage::IsSafeCacheName(b.name)) std::abort();
    return 0;
}
