// Any text as a cross-promotion list from the server: no crash, only safe picture names and
// http(s) picture addresses, and the cache written from it reads back with the same banners.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "engine/platform/web.h"
#include "game/crosspromo/cross_promo_list.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto list = CrossPromoList::Parse(std::string_view(reinterpret_cast<const char*>(data), size), false);
    if (!list) return 0;
    for (const auto& b : list->banners)
        if (!engine::Storage::IsSafeCacheName(b.name) || !engine::Web::IsAllowedAddress(b.originalURL)) std::abort();
    auto back = CrossPromoList::Parse(CrossPromoList::CacheText(list->version, "en", list->banners), true);
    if (list->banners.empty()) return 0;
    if (!back || back->banners.size() != list->banners.size()) std::abort();
    for (size_t i = 0; i < back->banners.size(); ++i)
        if (back->banners[i].name != list->banners[i].name || back->banners[i].version != list->banners[i].version)
            std::abort();
    return 0;
}
