#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Texture;
}

// Where a banner picture comes from.
enum class BannerSource { resource = 0, saved = 1, server = 2 };
// The store platform whose section of the list is read.
enum class NewsMode { ios = 0, google = 1, amazon = 2, samsung = 3, windows = 4, windowsPhone = 5 };

const char* BannerSourceName(BannerSource source);

// One line of the feed.
struct NewsEntry {
    std::string langid, appid, link;
    int banner = -1; // index into NewsData::banners, set after each update
    int priority = 0;
    bool isNew = false;
    bool used = false;
};

// The picture of one app.
struct BannerInfo {
    std::string langid, appid;
    long long date = 0;
    std::string picName;
    int position = 0;
    engine::Rect rect{0, 0, 768, 256};
    int texture = -1; // index into NewsData::bannerTextures, set after each update
    BannerSource source = BannerSource::resource;
    bool isNew = false;
    void SetPosition(int p);
};

// One loaded picture, shared by the banners with the same date and name.
struct BannerTexture {
    long long date = 0;
    std::string picName;
    std::shared_ptr<engine::Texture> texture;
    BannerSource source = BannerSource::resource;
    bool used = true;
};

// What the data in use tells the parser: enough to judge a list text away from the main loop.
struct NewsSettings {
    std::string appid, systemLangid = "en", version = "010000";
    NewsMode mode = NewsMode::google;
    long long dateNews = 0;
};

// A list text read, before it meets the data in use. Parsing touches nothing shared, so it may
// run on a worker; the log lines wait here until the result is applied on the main loop.
struct NewsList {
    bool accepted = false;
    long long stamp = 0;
    std::vector<NewsEntry> fresh;     // the entries of the current platform, at most kMaxEntries
    std::vector<BannerInfo> banners;  // banner lines of those entries' apps, at most kMaxBanners
    std::vector<std::pair<int, std::string>> messages; // level (0 info, 1 warning, 2 error), text
};

// The feed's data without the engine: the list parser, the merge by app id and language, and
// the cache text. A text is parsed into a staging copy that replaces the data only when the
// whole text is accepted. A list keeps at most kMaxEntries entries (the highest priorities) and
// kMaxBanners banners, and every step is linear in the length of the text.
class NewsData {
public:
    static constexpr size_t kMaxEntries = 200;
    static constexpr size_t kMaxBanners = 200;
    std::vector<NewsEntry> entries;
    std::vector<BannerInfo> banners;
    std::vector<BannerTexture> bannerTextures;
    long long dateNews = 0;
    int numNewNews = 0;
    bool allNewsAreNew = false;
    // Settings.
    std::string appid;
    std::string systemLangid = "en";
    std::string version = "010000";
    NewsMode mode = NewsMode::google;

    // Reads a list text; false (with a log line where there is a reason to give) when rejected,
    // and then nothing changed. The same as Apply(Parse(...)).
    bool Update(std::string_view text, BannerSource source);
    // What the parser needs to know of the data in use.
    NewsSettings settings() const;
    // Reads a list text against those settings; safe on any thread.
    static NewsList Parse(std::string_view text, BannerSource source, const NewsSettings& settings);
    // The thread the last Parse ran on (tests see that lists are parsed away from the frames).
    static std::thread::id lastParseThread();
    // Takes a parsed list into the data (on the main loop); false when it was rejected. Logs the
    // parser's lines first. A list parsed against older settings (the data changed meanwhile)
    // is judged again by its date.
    bool Apply(NewsList list, BannerSource source);
    // After an update: textures shared by date and name, entries sorted by priority and tied to
    // their banners (an entry without one is dropped), banners and textures no entry uses pruned,
    // and the count of unseen entries.
    void FinishUpdate();
    // Every entry and banner seen; false when nothing was new.
    bool MarkAllSeen();
    // The cache file's text (UTF-8; stored as UTF-16).
    std::string CacheText() const;
    // Higher priority first: -1, 0 or 1.
    static int Compare(const NewsEntry& a, const NewsEntry& b);
    // The banner of an entry, or none.
    const BannerInfo* BannerOf(const NewsEntry& e) const;
    // The device language as the feed knows it: the language part, lower-cased ("de_DE" -> "de",
    // "zh-Hans" -> "cn", "jp" -> "ja"), or the standard language when it is not supported.
    static std::string FeedLanguage(std::string_view locale, const std::vector<std::string>& supported,
                                    const std::string& standard);

private:
    void MergeEntries(std::vector<NewsEntry>& current, std::vector<NewsEntry>& fresh, BannerSource source) const;
    void AddBanners(std::vector<BannerInfo>& list, std::vector<BannerInfo>& fresh) const;
};
