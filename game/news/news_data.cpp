/*
 * Turns a news list in text form into the entries and banners the game shows, and writes them back
 * as text for the cache. Parse works from the text and settings handed to it and gathers log
 * messages instead of writing them; Apply writes those messages and merges an accepted list into
 * copies that then replace the current data. FinishUpdate has to follow, because it sorts the
 * entries and sets the indexes that tie an entry to its banner and a banner to its texture.
 * dateNews holds the stamp of the data in use and keeps older lists out.
 */
#include "game/news/news_data.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/text_fields.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"

namespace {

using engine::Log;

using engine::ParseWholeNumber;
using engine::SplitFields;
using engine::TrimSpaces;

// Data lines of a section: the first line is its name, empty lines and "/" comments are skipped.
std::vector<std::string_view> DataLines(std::string_view section) {
    // The returned views point into the section, so the text behind it must outlive them.
    std::vector<std::string_view> out;
    auto lines = SplitFields(section, '\n');
    for (size_t i = 1; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i].front() != '/') out.push_back(lines[i]);
    return out;
}

// Without a line break the whole section is taken as the name.
std::string_view SectionName(std::string_view section) {
    return TrimSpaces(section.substr(0, section.find('\n')));
}

const char* ModeName(NewsMode m) {
    switch (m) {
    case NewsMode::ios: return "ios";
    case NewsMode::google: return "google";
    case NewsMode::amazon: return "amazon";
    case NewsMode::samsung: return "samsung";
    case NewsMode::windows: return "windows";
    case NewsMode::windowsPhone: return "windowsPhone";
    }
    return "ios";
}

// Position of the current platform's flag among the server form's flags
// (ios, amazon, samsung, google, windows, windowsPhone).
size_t FlagIndex(NewsMode m) {
    // The result is added to 5, the field of the first flag: google is 3, so its flag is field 8
    // of a banner line, counting from 0.
    switch (m) {
    case NewsMode::ios: return 0;
    case NewsMode::amazon: return 1;
    case NewsMode::samsung: return 2;
    case NewsMode::google: return 3;
    case NewsMode::windows: return 4;
    case NewsMode::windowsPhone: return 5;
    }
    return 0;
}

} // namespace

const char* BannerSourceName(BannerSource source) {
    switch (source) {
    case BannerSource::resource: return "resource";
    case BannerSource::saved: return "saved";
    case BannerSource::server: return "server";
    }
    return "resource";
}

void BannerInfo::SetPosition(int p) {
    // Keeps the value as given, so CacheText writes back what the list said; only the rectangle is
    // limited. Stripe 3 starts at -256 * 2 = -512, and 9 gives the same -768 as stripe 4.
    position = p;
    // Position 0 is one 768 x 256 banner; p >= 1 is stripe p of a 1024 x 1024 sheet.
    rect = p <= 0 ? engine::Rect{0, 0, 768, 256}
                  : engine::Rect{0, -256.0f * static_cast<float>(std::min(p, 4) - 1), 1024, 1024};
}

// Reduces a locale to the language code used in the lists: "de_AT" becomes "de", and "jp" becomes
// "ja". A language that is not in the supported list gives the standard one.
std::string NewsData::FeedLanguage(std::string_view locale, const std::vector<std::string>& supported,
                                   const std::string& standard) {
    std::string lang;
    for (char c : locale) lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // Looked for anywhere in the locale and returned before the supported list is consulted, so
    // "zh-Hant" and "zh_CN" both give "cn".
    if (lang.find("zh") != std::string::npos) return "cn";
    lang = lang.substr(0, lang.find_first_of("_-."));
    if (lang == "jp") lang = "ja";
    if (std::find(supported.begin(), supported.end(), lang) == supported.end()) return standard;
    return lang;
}

// Sorts the higher priority first: 9 against 5 gives -1.
int NewsData::Compare(const NewsEntry& a, const NewsEntry& b) {
    return a.priority > b.priority ? -1 : a.priority == b.priority ? 0 : 1;
}

// Gives null for an entry not yet linked (-1) or an index past the end, so callers have to test
// the result.
const BannerInfo* NewsData::BannerOf(const NewsEntry& e) const {
    if (e.banner < 0 || static_cast<size_t>(e.banner) >= banners.size()) return nullptr;
    return &banners[static_cast<size_t>(e.banner)];
}

namespace {

// Holds references to the settings and the result, so it must not outlive the call that made it.
// Run goes through the sections in order and leaves at the first one that does not fit.
struct Parser {
    const NewsSettings& set;
    BannerSource source;
    NewsList& out;
    void Say(int level, std::string text) { out.messages.emplace_back(level, std::move(text)); }

    // The current platform's entries; false when the list has no section for it.
    bool Links(std::string_view section) {
        // Reads from the platform's header to the next line that starts with "[". A header with
        // nothing under it still counts as found; merging that empty list removes all current
        // entries.
        const std::string header = std::string("[") + ModeName(set.mode) + "]";
        auto lines = SplitFields(section, '\n');
        size_t i = 0;
        while (i < lines.size() && TrimSpaces(lines[i]) != header) ++i;
        if (i == lines.size()) return false;
        std::vector<NewsEntry> english, own;
        for (++i; i < lines.size() && !(lines[i].starts_with("[")); ++i) {
            std::string_view line = lines[i];
            if (line.empty() || line.front() == '/') continue;
            auto f = SplitFields(line, '|');
            if (f.size() < 4) continue;
            NewsEntry e;
            e.langid = std::string(TrimSpaces(f[0]));
            // With "de" as the device language, "en" and "de" lines pass; with "en", only "en"
            // lines do.
            if (e.langid != "en" && (set.systemLangid == "en" || e.langid != set.systemLangid)) continue;
            e.appid = std::string(TrimSpaces(f[1]));
            // A priority of 0 or less takes an entry out of the list, and the game does not
            // advertise itself.
            if (!ParseWholeNumber(f[3], e.priority) || e.priority <= 0 || e.appid == set.appid) continue;
            e.link = std::string(TrimSpaces(f[2]));
            // Only the cache form has this fifth field; CacheText writes "0" there for an entry
            // that is still new.
            if (source == BannerSource::saved) e.isNew = f.size() >= 5 && TrimSpaces(f[4]) == "0";
            (e.langid == "en" ? english : own).push_back(std::move(e));
        }
        // An entry in the device language takes the place of the English one of the same app.
        std::unordered_map<std::string, size_t> firstEnglish;
        // emplace keeps the first index, so of several English lines for one app only the first is
        // replaced. If the device language has several lines for that app, the last one wins.
        for (size_t k = 0; k < english.size(); ++k) firstEnglish.emplace(english[k].appid, k);
        for (auto& e : own) {
            auto it = firstEnglish.find(e.appid);
            if (it != firstEnglish.end()) {
                english[it->second] = std::move(e);
            } else {
                firstEnglish.emplace(e.appid, english.size());
                english.push_back(std::move(e));
            }
        }
        // A list far longer than a screen can show keeps its most important entries.
        if (english.size() > NewsData::kMaxEntries) {
            // Stable, so entries of equal priority at the cut are kept in the order of the list.
            std::stable_sort(english.begin(), english.end(),
                             [](const NewsEntry& x, const NewsEntry& y) { return NewsData::Compare(x, y) < 0; });
            Say(1, "NewsSystem: the list from " + std::string(BannerSourceName(source)) + " has " +
                       std::to_string(english.size()) + " entries; the " + std::to_string(NewsData::kMaxEntries) +
                       " of the highest priority are kept");
            english.resize(NewsData::kMaxEntries);
        }
        out.fresh = std::move(english);
        return true;
    }

    // Banner lines of the kept entries' apps.
    void Banners(std::string_view section) {
        // The cache holds its own form; a server or built-in list is read only in the server form,
        // whatever its lines look like.
        const bool cacheForm = source == BannerSource::saved;
        const size_t flag = 5 + FlagIndex(set.mode);
        std::unordered_set<std::string_view> wanted;
        // These views point into the strings of out.fresh, which must therefore stay unchanged
        // until the loop is done.
        for (const auto& e : out.fresh) wanted.insert(e.appid);
        std::unordered_set<std::string> seen;
        size_t refusedNames = 0, dropped = 0;
        for (std::string_view line : DataLines(section)) {
            auto f = SplitFields(line, '|');
            if (f.size() < 6) continue;
            std::string_view app = TrimSpaces(f[2]), lang = TrimSpaces(f[1]);
            if (app == set.appid || (lang != set.systemLangid && lang != "en") || !wanted.contains(app)) continue;
            BannerInfo b;
            int position = 0;
            if (!ParseWholeNumber(f[0], b.date) || !ParseWholeNumber(f[4], position)) continue;
            std::string_view name = TrimSpaces(f[3]);
            // The name comes from the list and is refused here before it reaches a BannerInfo.
            // Refusals are counted and reported in one message instead of one per line.
            if (!engine::Storage::IsSafeCacheName(name)) {
                ++refusedNames;
                continue;
            }
            if (cacheForm) {
                std::string_view s = TrimSpaces(f[5]);
                // CacheText writes only "0" and "1"; any code other than "0" and "2" is read as
                // saved.
                b.source = s == "0" ? BannerSource::resource : s == "2" ? BannerSource::server : BannerSource::saved;
            } else {
                if (f.size() <= flag || TrimSpaces(f[flag]) != "1") continue;
                b.source = source;
            }
            // The cap counts apps, not lines. Further lines of an app already taken still pass, so
            // its English and its device language banner can both reach AddBanners.
            if (!seen.contains(std::string(app)) && seen.size() >= NewsData::kMaxBanners) {
                ++dropped;
                continue;
            }
            seen.insert(std::string(app));
            b.langid = std::string(lang);
            b.appid = std::string(app);
            b.picName = std::string(name);
            b.SetPosition(position);
            out.banners.push_back(std::move(b));
        }
        if (refusedNames > 0)
            Say(1, "NewsSystem: " + std::to_string(refusedNames) + " banner picture names refused");
        if (dropped > 0) Say(1, "NewsSystem: " + std::to_string(dropped) + " banner lines beyond the cap dropped");
    }

    void Run(std::string_view input) {
        Say(0, "NewsSystem: UpdateData (" + std::string(BannerSourceName(source)) + ")");
        std::string text(input);
        // Removed first, so lists with Windows line ends split into the same lines and section
        // names as others.
        std::erase(text, '\r');
        if (text.size() < 5) return Say(2, "NewsSystem: empty data");
        auto parts = SplitFields(text, '*');
        // What stands before the first star is parts[0], so the four sections version, date, links
        // and banner need five parts.
        if (parts.size() < 5)
            return Say(2, "NewsSystem: missing sections in list from " + std::string(BannerSourceName(source)));
        auto sectionError = [&](const char* name) { Say(2, std::string("NewsSystem: section \"") + name + "\" error!"); };
        if (SectionName(parts[1]) != "version") return sectionError("version");
        // A version section without data lines is let through; only a differing version is
        // refused.
        if (auto lines = DataLines(parts[1]); !lines.empty() && TrimSpaces(lines[0]) != set.version)
            return Say(2, "NewsSystem: wrong version!");
        if (SectionName(parts[2]) != "date") return sectionError("date");
        if (auto lines = DataLines(parts[2]); !lines.empty()) {
            auto f = SplitFields(lines[0], '|');
            if (!ParseWholeNumber(f[0], out.stamp)) return Say(2, "NewsSystem: the date stamp is not a number");
            // CacheText adds the language after the stamp, as in "120|de". After a change of
            // device language that cache no longer fits and is passed over without a message.
            if (f.size() > 1 && (TrimSpaces(f[1]).empty() || TrimSpaces(f[1]) != set.systemLangid)) return;
            if (out.stamp <= set.dateNews) return; // older or equal data never replaces the data in use
        }
        if (!Links(parts[3])) return Say(2, "NewsSystem: platform not in news list");
        if (SectionName(parts[4]) != "banner") return sectionError("banner");
        Banners(parts[4]);
        // Set only here, so every earlier return leaves a list that Apply turns down, even if some
        // entries were already read.
        out.accepted = true;
    }
};

} // namespace

NewsSettings NewsData::settings() const {
    return {appid, systemLangid, version, mode, dateNews};
}

namespace {
std::atomic<std::thread::id> s_lastParseThread;
}

std::thread::id NewsData::lastParseThread() {
    return s_lastParseThread.load();
}

NewsList NewsData::Parse(std::string_view text, BannerSource source, const NewsSettings& settings) {
    // Kept only so that lastParseThread can tell where parsing ran; atomic because that may be
    // another thread than the one asking.
    s_lastParseThread = std::this_thread::get_id();
    NewsList out;
    Parser{settings, source, out}.Run(text);
    return out;
}

// Keeps one banner per app when adding: an unknown app is appended, a known one is updated in
// place so that existing indexes into the list stay valid.
void NewsData::AddBanners(std::vector<BannerInfo>& list, std::vector<BannerInfo>& fresh) const {
    std::unordered_map<std::string, size_t> first;
    for (size_t i = 0; i < list.size(); ++i) first.emplace(list[i].appid, i);
    for (auto& b : fresh) {
        auto found = first.find(b.appid);
        if (found == first.end()) {
            // A banner seen for the first time is not marked new itself; the entry of its app
            // carries that mark.
            b.isNew = false;
            first.emplace(b.appid, list.size());
            list.push_back(std::move(b));
            continue;
        }
        BannerInfo& it = list[found->second];
        // A banner in the device language is never replaced by an English one.
        bool languageOk = it.langid != systemLangid || b.langid == systemLangid;
        // A change of language counts even with an older date: on a "de" device a held "en" banner
        // of date 5 gives way to a "de" one of date 3. In the same language the date must be
        // newer.
        bool changed = it.date < b.date || it.langid != b.langid;
        if (!languageOk || !changed) continue;
        it.langid = b.langid;
        it.date = b.date;
        it.picName = b.picName;
        it.SetPosition(b.position);
        it.source = b.source;
        it.isNew = true;
        // The old texture shows the previous picture; FinishUpdate links the right one.
        it.texture = -1;
    }
}

// Matches entries by app and uses the used flag to find those the fresh list no longer names. A
// language or link that differs makes the entry new again.
void NewsData::MergeEntries(std::vector<NewsEntry>& current, std::vector<NewsEntry>& fresh,
                            BannerSource source) const {
    std::unordered_map<std::string, std::vector<size_t>> byApp;
    for (size_t i = 0; i < current.size(); ++i) {
        current[i].used = false;
        byApp[current[i].appid].push_back(i);
    }
    for (auto& n : fresh) {
        auto found = byApp.find(n.appid);
        if (found != byApp.end()) {
            for (size_t i : found->second) {
                NewsEntry& e = current[i];
                e.used = true;
                if (e.langid != n.langid || e.link != n.link) {
                    e.langid = n.langid;
                    e.link = n.link;
                    e.priority = n.priority;
                    e.isNew = true;
                    // Unlinked until FinishUpdate looks up the banner again.
                    e.banner = -1;
                    break;
                }
            }
            continue;
        }
        // An app not in the current data is new when it comes from the server. From the cache or
        // the built-in list it is new only if already marked so, or once MarkAllSeen has set
        // allNewsAreNew.
        if (!n.isNew) n.isNew = source == BannerSource::server || allNewsAreNew;
        n.used = true;
        // Recorded under its app, so a second fresh line for the same app meets this entry instead
        // of being appended as well.
        byApp[n.appid].push_back(current.size());
        current.push_back(n);
    }
    std::erase_if(current, [](const NewsEntry& e) { return !e.used; });
}

bool NewsData::Update(std::string_view input, BannerSource source) {
    return Apply(Parse(input, source, settings()), source);
}

bool NewsData::Apply(NewsList list, BannerSource source) {
    for (auto& [level, text] : list.messages) engine::Log::Write(static_cast<engine::LogLevel>(level), text);
    if (!list.accepted) return false;
    // Parsed against an older stamp: the data in use may have moved on meanwhile.
    if (list.stamp != 0 && list.stamp <= dateNews) return false;
    // The merge works on copies, so an exception on the way leaves the entries and banners in use
    // untouched.
    std::vector<NewsEntry> stagedEntries = entries;
    std::vector<BannerInfo> stagedBanners = banners;
    MergeEntries(stagedEntries, list.fresh, source);
    AddBanners(stagedBanners, list.banners);
    entries = std::move(stagedEntries);
    banners = std::move(stagedBanners);
    dateNews = list.stamp;
    return true;
}

void NewsData::FinishUpdate() {
    // Banners no entry uses would pile up across runs.
    std::unordered_set<std::string> apps;
    // Entries decide which banners stay, and this comes before any index is stored, since erasing
    // banners shifts the ones behind.
    for (const auto& e : entries) apps.insert(e.appid);
    std::erase_if(banners, [&](const BannerInfo& b) { return !apps.contains(b.appid); });
    auto key = [](long long date, const std::string& name) { return std::to_string(date) + "|" + name; };
    std::unordered_map<std::string, size_t> textureAt;
    // Date and picture name together identify a texture, so a picture reissued under the same name
    // with a newer date gets a texture of its own.
    for (size_t i = 0; i < bannerTextures.size(); ++i) {
        bannerTextures[i].used = false;
        textureAt.emplace(key(bannerTextures[i].date, bannerTextures[i].picName), i);
    }
    for (auto& b : banners) {
        auto it = textureAt.find(key(b.date, b.picName));
        if (it == textureAt.end()) {
            BannerTexture t;
            t.date = b.date;
            t.picName = b.picName;
            t.source = b.source;
            textureAt.emplace(key(b.date, b.picName), bannerTextures.size());
            bannerTextures.push_back(std::move(t));
        } else {
            bannerTextures[it->second].used = true;
        }
    }
    std::erase_if(bannerTextures, [](const BannerTexture& t) { return !t.used; });
    // The erase above moved textures to other positions, so the index is built anew before the
    // banners take their numbers from it.
    textureAt.clear();
    for (size_t i = 0; i < bannerTextures.size(); ++i)
        textureAt.emplace(key(bannerTextures[i].date, bannerTextures[i].picName), i);
    for (auto& b : banners) b.texture = static_cast<int>(textureAt.at(key(b.date, b.picName)));
    // Entries may be sorted and erased freely here: they point to banners by index, and nothing
    // points back to them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const NewsEntry& a, const NewsEntry& b) { return Compare(a, b) < 0; });
    std::unordered_map<std::string, size_t> bannerOf;
    for (size_t i = 0; i < banners.size(); ++i) bannerOf.emplace(banners[i].appid, i);
    size_t without = 0;
    // An entry without a banner has nothing to show and is dropped. The lambda also stores the
    // banner index in each entry that stays.
    std::erase_if(entries, [&](NewsEntry& e) {
        auto it = bannerOf.find(e.appid);
        if (it == bannerOf.end()) {
            ++without;
            return true;
        }
        e.banner = static_cast<int>(it->second);
        return false;
    });
    for (size_t i = 0; i < without; ++i) Log::Error("NewsSystem: entry without banner!");
    // Counts an entry once, whether the entry, its banner or both are new. It runs last, so
    // dropped entries are not included.
    numNewNews = static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const NewsEntry& e) {
        const BannerInfo* b = BannerOf(e);
        return e.isNew || (b && b->isNew);
    }));
}

// Returns false when there was nothing new, so a caller can tell whether any mark was changed.
bool NewsData::MarkAllSeen() {
    if (numNewNews <= 0) return false;
    numNewNews = 0;
    for (auto& e : entries) e.isNew = false;
    for (auto& b : banners) b.isNew = false;
    // From now on MergeEntries marks unknown apps as new whatever source they come from.
    allNewsAreNew = true;
    return true;
}

// Writes the same four starred sections that Run reads, but with the cache form's fields: a seen
// mark on each entry and one source code on each banner in place of the platform flags.
std::string NewsData::CacheText() const {
    std::string out = "*version\n" + version + "\n*date\n" + std::to_string(dateNews) + "|" + systemLangid + "\n";
    const bool known = mode >= NewsMode::google && mode <= NewsMode::windowsPhone;
    out += std::string("*links\n[") + (known ? ModeName(mode) : "ios") + "]\n";
    for (const auto& e : entries) {
        const BannerInfo* b = BannerOf(e);
        // A new banner makes its entry new in the text, because banner lines have no field for
        // that mark.
        bool fresh = e.isNew || (b && b->isNew);
        out += e.langid + "|" + e.appid + "|" + e.link + "|" + std::to_string(e.priority) + "|" + (fresh ? "0" : "1") + "\n";
    }
    out += "*banner\n";
    for (const auto& b : banners) {
        // The texture's date and source take precedence over the banner's; a banner not linked to
        // a texture falls back to its own.
        const BannerTexture* t = b.texture >= 0 && static_cast<size_t>(b.texture) < bannerTextures.size()
                                     ? &bannerTextures[static_cast<size_t>(b.texture)]
                                     : nullptr;
        BannerSource src = t ? t->source : b.source;
        // Saved and server alike are "1": a picture still to come is fetched again when its file is
        // missing, and one already on disk is never taken for lost.
        const char* code = src == BannerSource::resource ? "0" : "1";
        out += std::to_string(t ? t->date : b.date) + "|" + b.langid + "|" + b.appid + "|" + b.picName + "|" +
               std::to_string(b.position) + "|" + code + "\n";
    }
    return out;
}
