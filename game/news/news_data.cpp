/*
 * Parses the feed's text, divided by '*' into sections, merges it by app into the entries and
 * banners already held, and writes them out again as cache text. Update checks the sections in
 * turn and works on copies until all are accepted. FinishUpdate has to follow an accepted Update,
 * because merging and pruning leave the indexes between entries, banners and textures unset or
 * outdated. MarkAllSeen and CacheText then work on the linked data, and the cache text can be fed
 * back to Update as saved data.
 */
#include "game/news/news_data.h"

#include <algorithm>
#include <set>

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
    // The returned views point into the section's text, so that text must outlive them.
    std::vector<std::string_view> out;
    auto lines = SplitFields(section, '\n');
    for (size_t i = 1; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i].front() != '/') out.push_back(lines[i]);
    return out;
}

std::string_view SectionName(std::string_view section) {
    // Without a line break find returns npos, and the whole section is taken as the name.
    return TrimSpaces(section.substr(0, section.find('\n')));
}

// These names are the headers of the links section: google is looked up as [google]. The return
// after the switch covers a value outside the enum.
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
    // The flags are ordered differently from the enum, so the enum's value cannot serve as the
    // index: google is 1 in the enum but flag 3.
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

// A sheet is shifted upwards until the wanted stripe lies at the top: p = 1 gives y = 0 and p = 3
// gives y = -512. Above 4 the shift stays at -768, while position keeps the number given, which is
// what CacheText writes.
void BannerInfo::SetPosition(int p) {
    position = p;
    // Position 0 is one 768 x 256 banner; p >= 1 is stripe p of a 1024 x 1024 sheet.
    rect = p <= 0 ? engine::Rect{0, 0, 768, 256}
                  : engine::Rect{0, -256.0f * static_cast<float>(std::min(p, 4) - 1), 1024, 1024};
}

std::string NewsData::FeedLanguage(std::string_view locale, const std::vector<std::string>& supported,
                                   const std::string& standard) {
    std::string lang;
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char c : locale) lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // Chinese is decided before the cut below and without asking the supported list.
    if (lang.find("zh") != std::string::npos) return "cn";
    // "pt-br" becomes "pt"; a text without a separator stays whole.
    lang = lang.substr(0, lang.find_first_of("_-."));
    if (lang == "jp") lang = "ja";
    if (std::find(supported.begin(), supported.end(), lang) == supported.end()) return standard;
    return lang;
}

int NewsData::Compare(const NewsEntry& a, const NewsEntry& b) {
    // The signs are turned so that sorting puts the higher priority first: 5 against 3 gives -1.
    return a.priority > b.priority ? -1 : a.priority == b.priority ? 0 : 1;
}

const BannerInfo* NewsData::BannerOf(const NewsEntry& e) const {
    // The test covers -1, an entry not yet linked, as well as an index past the end. The pointer
    // returned below holds only until banners is changed.
    if (e.banner < 0 || static_cast<size_t>(e.banner) >= banners.size()) return nullptr;
    return &banners[static_cast<size_t>(e.banner)];
}

bool NewsData::ParseLinks(std::string_view section, BannerSource source, std::vector<NewsEntry>& out) const {
    // The platform's block runs from its own header to the next line starting with '['. A missing
    // header returns false, which makes Update reject the whole text; an empty block is accepted.
    const std::string header = std::string("[") + ModeName(mode) + "]";
    auto lines = SplitFields(section, '\n');
    size_t i = 0;
    while (i < lines.size() && TrimSpaces(lines[i]) != header) ++i;
    if (i == lines.size()) return false;
    // The two languages are gathered apart, so the order of their lines in the text does not
    // matter.
    std::vector<NewsEntry> english, own;
    for (++i; i < lines.size() && !(lines[i].starts_with("[")); ++i) {
        std::string_view line = lines[i];
        if (line.empty() || line.front() == '/') continue;
        auto f = SplitFields(line, '|');
        // A line needs language, app, link and priority, as in "en|puzzle|LINK|5"; a shorter one
        // is skipped without rejecting the text.
        if (f.size() < 4) continue;
        NewsEntry e;
        e.langid = std::string(TrimSpaces(f[0]));
        e.appid = std::string(TrimSpaces(f[1]));
        e.link = std::string(TrimSpaces(f[2]));
        // A priority of zero or less drops the line, as does an entry for the running app itself.
        if (!ParseWholeNumber(f[3], e.priority) || e.priority <= 0 || e.appid == appid) continue;
        // The fifth field is the mark CacheText writes, with "0" for unseen. From other sources
        // isNew stays false here and MergeEntries decides.
        if (source == BannerSource::saved) e.isNew = f.size() >= 5 && TrimSpaces(f[4]) == "0";
        if (e.langid == "en") english.push_back(std::move(e));
        else if (systemLangid != "en" && e.langid == systemLangid) own.push_back(std::move(e));
    }
    // An entry in the device language takes the place of the English one of the same app.
    for (auto& e : own) {
        // The replacement keeps the English entry's place; an app listed only in the device
        // language goes to the end.
        auto it = std::find_if(english.begin(), english.end(), [&](const NewsEntry& x) { return x.appid == e.appid; });
        if (it != english.end()) *it = std::move(e);
        else english.push_back(std::move(e));
    }
    out = std::move(english);
    return true;
}

// Keeps one banner per app. The first one seen for an app is stored as not new; only a later
// replacement sets isNew.
void NewsData::AddBanner(std::vector<BannerInfo>& list, BannerInfo b) const {
    auto it = std::find_if(list.begin(), list.end(), [&](const BannerInfo& x) { return x.appid == b.appid; });
    if (it == list.end()) {
        b.isNew = false;
        list.push_back(std::move(b));
        return;
    }
    // A banner in the device language is never replaced by an English one.
    bool languageOk = it->langid != systemLangid || b.langid == systemLangid;
    // A later date or another language counts as a change. On a "de" device a stored "en" banner
    // dated 20 gives way to a "de" one dated 10, but not the other way round.
    bool changed = it->date < b.date || it->langid != b.langid;
    if (!languageOk || !changed) return;
    it->langid = b.langid;
    it->date = b.date;
    it->picName = b.picName;
    it->SetPosition(b.position);
    it->source = b.source;
    it->isNew = true;
    // The old index belongs to the former picture; FinishUpdate finds the one for the new date and
    // name.
    it->texture = -1;
}

void NewsData::ParseBanners(std::string_view section, BannerSource source, std::vector<BannerInfo>& list) const {
    // The cache holds its own form; a server or built-in list is read only in the server form,
    // whatever its lines look like.
    const bool cacheForm = source == BannerSource::saved;
    // Fields 0 to 4 are date, language, app, picture name and position, so the platform flags
    // begin at 5 and google's is field 8.
    const size_t flag = 5 + FlagIndex(mode);
    for (std::string_view line : DataLines(section)) {
        auto f = SplitFields(line, '|');
        // Six is the least either form needs: the five common fields and a source code or the
        // first flag.
        if (f.size() < 6) continue;
        BannerInfo b;
        int position = 0;
        if (!ParseWholeNumber(f[0], b.date) || !ParseWholeNumber(f[4], position)) continue;
        b.langid = std::string(TrimSpaces(f[1]));
        b.appid = std::string(TrimSpaces(f[2]));
        if (b.appid == appid || (b.langid != systemLangid && b.langid != "en")) continue;
        std::string_view name = TrimSpaces(f[3]);
        // A refused name costs only this banner; the loop goes on with the rest.
        if (!engine::Storage::IsSafeCacheName(name)) {
            Log::Warningf("NewsSystem: banner picture name refused for app {}", b.appid);
            continue;
        }
        b.picName = std::string(name);
        b.SetPosition(position);
        if (cacheForm) {
            std::string_view s = TrimSpaces(f[5]);
            // The codes are those CacheText writes; anything other than "0" or "2" is read as
            // saved.
            b.source = s == "0" ? BannerSource::resource : s == "2" ? BannerSource::server : BannerSource::saved;
        } else {
            // A line too short to hold this platform's flag is treated like one whose flag is not
            // set.
            if (f.size() <= flag || TrimSpaces(f[flag]) != "1") continue;
            b.source = source;
        }
        AddBanner(list, std::move(b));
    }
}

// The fresh list decides which apps remain, while the current entries keep their seen state where
// nothing changed. The apps are matched by appid alone.
void NewsData::MergeEntries(std::vector<NewsEntry>& current, std::vector<NewsEntry>& fresh,
                            BannerSource source) const {
    // Marks from an earlier merge would otherwise keep entries that have left the feed.
    for (auto& e : current) e.used = false;
    for (auto& n : fresh) {
        bool found = false;
        for (auto& e : current) {
            if (e.appid != n.appid) continue;
            found = true;
            e.used = true;
            // A new language or link makes a known entry unseen again. Its banner index is cleared
            // until FinishUpdate links it anew.
            if (e.langid != n.langid || e.link != n.link) {
                e.langid = n.langid;
                e.link = n.link;
                e.priority = n.priority;
                e.isNew = true;
                e.banner = -1;
                break;
            }
        }
        if (found) continue;
        // An entry marked unseen in the cache stays new. Otherwise an app not held before is new
        // when it comes from the server, or from any source once MarkAllSeen has set
        // allNewsAreNew.
        if (!n.isNew) n.isNew = source == BannerSource::server || allNewsAreNew;
        n.used = true;
        current.push_back(n);
    }
    // Whatever the fresh list did not name goes, so an empty fresh list clears the entries.
    std::erase_if(current, [](const NewsEntry& e) { return !e.used; });
}

bool NewsData::Update(std::string_view input, BannerSource source) {
    Log::Infof("NewsSystem: UpdateData ({})", BannerSourceName(source));
    // The sections below are views into this copy, so it must live until the end of the call.
    std::string text(input);
    std::erase(text, '\r');
    if (text.size() < 5) {
        Log::Error("NewsSystem: empty data");
        return false;
    }
    // Text before the first '*' becomes part 0 and is ignored, hence five parts for four sections.
    // A '*' inside a value would shift the sections, so values cannot contain one.
    auto parts = SplitFields(text, '*');
    if (parts.size() < 5) {
        Log::Errorf("NewsSystem: missing sections in list from {}", BannerSourceName(source));
        return false;
    }
    auto sectionError = [](const char* name) {
        Log::Errorf("NewsSystem: section \"{}\" error!", name);
        return false;
    };
    // version
    if (SectionName(parts[1]) != "version") return sectionError("version");
    // Versions are compared as text; a version section without a data line is accepted.
    if (auto lines = DataLines(parts[1]); !lines.empty() && TrimSpaces(lines[0]) != version) {
        Log::Error("NewsSystem: wrong version!");
        return false;
    }
    // date
    if (SectionName(parts[2]) != "date") return sectionError("date");
    // Without a data line the stamp stays 0 and neither language nor age is checked.
    long long stamp = 0;
    if (auto lines = DataLines(parts[2]); !lines.empty()) {
        auto f = SplitFields(lines[0], '|');
        if (!ParseWholeNumber(f[0], stamp)) {
            Log::Error("NewsSystem: the date stamp is not a number");
            return false;
        }
        // A second field names the language the data was made for, as in the cache: "120|de" is
        // refused on an "en" device, and so is an empty field. No line is logged, since this is
        // expected after a language change.
        if (f.size() > 1 && (TrimSpaces(f[1]).empty() || TrimSpaces(f[1]) != systemLangid)) return false;
        if (stamp <= dateNews) return false; // older or equal data never replaces the data in use
    }
    // links
    std::vector<NewsEntry> fresh;
    if (!ParseLinks(parts[3], source, fresh)) {
        Log::Error("NewsSystem: platform not in news list");
        return false;
    }
    if (SectionName(parts[4]) != "banner") return sectionError("banner");
    // No check can refuse the text from here on; the copies keep the members untouched should a
    // merge throw.
    std::vector<NewsEntry> stagedEntries = entries;
    std::vector<BannerInfo> stagedBanners = banners;
    MergeEntries(stagedEntries, fresh, source);
    ParseBanners(parts[4], source, stagedBanners);
    entries = std::move(stagedEntries);
    banners = std::move(stagedBanners);
    dateNews = stamp;
    return true;
}

// The order of steps matters: banners are pruned before textures are matched to them, and entries
// take their banner index last, when the banner list no longer changes.
void NewsData::FinishUpdate() {
    // Banners no entry uses would pile up across runs.
    std::erase_if(banners, [&](const BannerInfo& b) {
        return std::none_of(entries.begin(), entries.end(), [&](const NewsEntry& e) { return e.appid == b.appid; });
    });
    // Textures added in the loop below start with used set by default, so the later erase removes
    // only those no banner matched.
    for (auto& t : bannerTextures) t.used = false;
    for (auto& b : banners) {
        // Date and picture name are the key, so two apps showing stripes 1 and 2 of the same sheet
        // share one texture.
        auto it = std::find_if(bannerTextures.begin(), bannerTextures.end(),
                               [&](const BannerTexture& t) { return t.date == b.date && t.picName == b.picName; });
        if (it == bannerTextures.end()) {
            BannerTexture t;
            t.date = b.date;
            t.picName = b.picName;
            t.source = b.source;
            bannerTextures.push_back(std::move(t));
        } else {
            it->used = true;
        }
    }
    std::erase_if(bannerTextures, [](const BannerTexture& t) { return !t.used; });
    // A second pass is needed because the erase has shifted the indexes. The search always
    // succeeds, as the first pass found or added a texture for each banner.
    for (auto& b : banners) {
        auto it = std::find_if(bannerTextures.begin(), bannerTextures.end(),
                               [&](const BannerTexture& t) { return t.date == b.date && t.picName == b.picName; });
        b.texture = static_cast<int>(it - bannerTextures.begin());
    }
    // The stable sort leaves entries of equal priority in their former order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const NewsEntry& a, const NewsEntry& b) { return Compare(a, b) < 0; });
    // Going backwards lets an entry be erased without moving those still to be visited.
    for (size_t i = entries.size(); i-- > 0;) {
        NewsEntry& e = entries[i];
        auto it = std::find_if(banners.begin(), banners.end(), [&](const BannerInfo& b) { return b.appid == e.appid; });
        if (it == banners.end()) {
            Log::Error("NewsSystem: entry without banner!");
            entries.erase(entries.begin() + static_cast<long>(i));
            continue;
        }
        e.banner = static_cast<int>(it - banners.begin());
    }
    // An entry counts once, even when both it and its banner are new.
    numNewNews = static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const NewsEntry& e) {
        const BannerInfo* b = BannerOf(e);
        return e.isNew || (b && b->isNew);
    }));
}

bool NewsData::MarkAllSeen() {
    // The count comes from FinishUpdate, so before the first one this returns false.
    if (numNewNews <= 0) return false;
    numNewNews = 0;
    for (auto& e : entries) e.isNew = false;
    for (auto& b : banners) b.isNew = false;
    // From now on MergeEntries treats an app not held before as new, whatever the source.
    allNewsAreNew = true;
    return true;
}

// Writes the four sections in the order Update expects. The language after the date lets Update
// refuse this cache on a device set to another language.
std::string NewsData::CacheText() const {
    std::string out = "*version\n" + version + "\n*date\n" + std::to_string(dateNews) + "|" + systemLangid + "\n";
    const bool known = mode >= NewsMode::google && mode <= NewsMode::windowsPhone;
    out += std::string("*links\n[") + (known ? ModeName(mode) : "ios") + "]\n";
    for (const auto& e : entries) {
        const BannerInfo* b = BannerOf(e);
        // Banner lines have no field for the seen mark, so a new banner is recorded on its entry.
        bool fresh = e.isNew || (b && b->isNew);
        out += e.langid + "|" + e.appid + "|" + e.link + "|" + std::to_string(e.priority) + "|" + (fresh ? "0" : "1") + "\n";
    }
    out += "*banner\n";
    for (const auto& b : banners) {
        // A banner not yet linked has index -1 and falls back to its own date and source.
        const BannerTexture* t = b.texture >= 0 && static_cast<size_t>(b.texture) < bannerTextures.size()
                                     ? &bannerTextures[static_cast<size_t>(b.texture)]
                                     : nullptr;
        // The shared picture's source comes before the banner's own, so banners using one picture
        // are written with the same code.
        BannerSource src = t ? t->source : b.source;
        // A picture that never arrived stays marked for download.
        const char* code = src == BannerSource::resource ? "0" : src == BannerSource::saved ? "1" : "2";
        out += std::to_string(t ? t->date : b.date) + "|" + b.langid + "|" + b.appid + "|" + b.picName + "|" +
               std::to_string(b.position) + "|" + code + "\n";
    }
    return out;
}
