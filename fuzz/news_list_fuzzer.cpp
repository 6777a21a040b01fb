// Any text as a news list from the server: no crash, every picture name the list keeps is a safe
// cache name, and the cache written from it reads back to the same lines.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "game/news/news_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NewsData d;
    d.appid = "stallora3d";
    d.systemLangid = "de";
    if (!d.Update(std::string_view(reinterpret_cast<const char*>(data), size), BannerSource::server)) return 0;
    d.FinishUpdate();
    // However long the list, the feed keeps no more than its caps.
    if (d.entries.size() > NewsData::kMaxEntries || d.banners.size() > NewsData::kMaxBanners) std::abort();
    for (const auto& b : d.banners)
        if (!engine::Storage::IsSafeCacheName(b.picName)) std::abort();
    const std::string cache = d.CacheText();
    NewsData back;
    back.appid = d.appid;
    back.systemLangid = d.systemLangid;
    if (!back.Update(cache, BannerSource::saved) && !d.entries.empty() && d.dateNews > 0) std::abort();
    back.FinishUpdate();
    // Entries of equal priority may come in any order; the lines are the same.
    auto lines = [](const std::string& text) {
        std::multiset<std::string> out;
        size_t start = 0;
        for (size_t p; (p = text.find('\n', start)) != std::string::npos; start = p + 1) out.insert(text.substr(start, p - start));
        return out;
    };
    if (d.dateNews > 0 && lines(back.CacheText()) != lines(cache)) std::abort();
    return 0;
}
