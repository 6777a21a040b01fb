// Any bytes as the news cache file (UTF-16 with its mark): no crash, only safe picture names.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/utf16.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "game/news/news_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto text = engine::DecodeUtf16LeWithBom(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!text) return 0;
    // What reads back as UTF-16 writes out to the same text.
    if (engine::DecodeUtf16LeWithBom(engine::EncodeUtf16LeWithBom(*text)) != text) std::abort();
    NewsData d;
    d.systemLangid = "en";
    if (!d.Update(*text, BannerSource::saved)) return 0;
    d.FinishUpdate();
    for (const auto& b : d.banners)
        if (!engine::Storage::IsSafeCacheName(b.picName)) std::abort();
    (void)d.CacheText();
    return 0;
}
