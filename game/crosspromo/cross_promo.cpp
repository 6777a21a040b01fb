/*
 * Keeps the banners for other games in step with the server's list, the pictures in the cache
 * folder and the screen, when there is one. Init stores the options and starts a chain of
 * coroutines: the cached list is applied, the server's list is fetched, and missing pictures are
 * downloaded. Update starts again from the server step once the refresh interval has passed. Both
 * lists go through ApplyList, which merges them into the file-wide state `s` that the static
 * methods read. Init must come first, since the coroutines use the options without checking for
 * them.
 */
#include "game/crosspromo/cross_promo.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/background.h"
#include "engine/core/time.h"
#include "engine/core/utf16.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "engine/platform/web.h"
#include "engine/render/texture.h"
#include "game/crosspromo/cross_promo_ui.h"
#include "game/device/app_settings.h"
#include "game/device/external_link.h"
#include "game/device/picture_cache.h"

namespace fs = std::filesystem;
using engine::Log;

namespace {

constexpr std::string_view kCacheKind = "crosspromo";
// Seconds between tries while the network is away, and between failed picture downloads.
constexpr float kWaitOffline = 2;
constexpr float kRetryPause = 1;

struct Shared {
    std::vector<CrossPromo::BannerInfo> banners;
    bool initialized = false;
    long long dataVersion = 0;
    std::string languageUsed;
    CrossPromo::LoadingState state = CrossPromo::LoadingState::init;
    std::optional<CrossPromo::Options> options;
    float refreshCounter = 0;
};
Shared s;

CrossPromoUI* Screen() {
    return CrossPromoUI::instance.get();
}

const char* Suffix(PlatformID p) {
    switch (p) {
    case PlatformID::ios: return "_apple_appstore.txt";
    case PlatformID::google: return "_googleplay.txt";
    case PlatformID::amazon: return "_amazon_app_store.txt";
    case PlatformID::opera: return "_opera.txt";
    case PlatformID::samsung: return "_samsung.txt";
    case PlatformID::windows: return "_windows.txt";
    case PlatformID::windowsPhone: return "_windows_phone.txt";
    case PlatformID::undef: return nullptr;
    }
    return nullptr;
}

// Takes the banner off the screen and deletes its picture, ignoring a failed delete. The entry in
// s.banners stays, so that the positions held in ByName remain right; ApplyList erases it later.
void RemoveBanner(const CrossPromo::BannerInfo& b) {
    if (CrossPromoUI* ui = Screen()) ui->RemoveBanner(b.name);
    if (auto path = CrossPromo::PicturePath(b)) {
        std::error_code ec;
        fs::remove(*path, ec);
    }
}

// Banners by name, for the merge of one list (linear in the list's length).
using ByName = std::unordered_map<std::string, size_t>;

// Merges one line into s.banners. With version 3 held, a line of version 3 or lower only updates
// position and link and keeps the picture; version 4 empties the old entry and appends a new one.
// Nothing is erased here, so the positions in byName hold for the whole merge.
void AddBanner(const CrossPromoLine& line, bool fromCache, ByName& byName) {
    bool replaced = false;
    if (auto found = byName.find(line.name); found != byName.end()) {
        CrossPromo::BannerInfo& it = s.banners[found->second];
        if (it.version >= line.version) {
            it.index = line.index;
            it.link = line.link;
            it.isNew = false;
            if (CrossPromoUI* ui = Screen()) ui->SetIndex(it.name, it.index, it.link);
            return;
        }
        // A newer picture: the old one and its file go (with the unconfirmed ones, below).
        RemoveBanner(it);
        it.index = -1;
        it.name.clear();
        replaced = true;
    }
    CrossPromo::BannerInfo b;
    b.name = line.name;
    b.originalURL = line.originalURL;
    b.local = fromCache;
    b.version = line.version;
    b.link = line.link;
    b.index = line.index;
    // Only a name first met in a server list counts as new: neither a cached banner nor a newer
    // picture for a known name does.
    b.isNew = !fromCache && !replaced;
    byName[b.name] = s.banners.size();
    s.banners.push_back(b);
    // The picture may not be on disk yet; DownloadBanner calls AddBanner again once it is written.
    if (auto path = CrossPromo::PicturePath(b))
        if (CrossPromoUI* ui = Screen()) ui->AddBanner(b.name, b.link, *path, b.index);
}

// Writes the list in the order of s.banners. No index is stored, and Parse numbers the lines as it
// reads them, so the banners must be sorted before this runs.
void WriteCache() {
    if (!s.options) return;
    std::vector<CrossPromoLine> lines;
    for (const auto& b : s.banners) lines.push_back({b.link, b.originalURL, b.name, b.version, b.index});
    // The language of the list in use, so that its number is only ever compared within it.
    std::string text = CrossPromoList::CacheText(s.dataVersion, s.languageUsed, lines);
    if (engine::Storage::EnsureCacheDir(kCacheKind))
        engine::Storage::WriteFileAtomic(s.options->pathSaveFile, engine::EncodeUtf16LeWithBom(text));
}

} // namespace

STALLORA_REFLECT(CrossPromo) {}

STALLORA_STATIC_RESET({
    s = Shared{};
});

const std::vector<CrossPromo::BannerInfo>& CrossPromo::banners() { return s.banners; }
bool CrossPromo::initialized() { return s.initialized; }
bool CrossPromo::parentalMode() { return s.options && s.options->parentalMode; }
CrossPromo::LoadingState CrossPromo::loadingState() { return s.state; }
long long CrossPromo::dataVersion() { return s.dataVersion; }
const std::string& CrossPromo::languageUsed() { return s.languageUsed; }
const CrossPromo::Options* CrossPromo::options() { return s.options ? &*s.options : nullptr; }

int CrossPromo::Compare(const BannerInfo& a, const BannerInfo& b) {
    return a.index < b.index ? -1 : a.index == b.index ? 0 : 1;
}

std::optional<fs::path> CrossPromo::PicturePath(const BannerInfo& b) {
    return engine::Storage::CachePath(kCacheKind, CrossPromoList::CacheFileName({b.link, b.originalURL, b.name, b.version, b.index}));
}

// Cuts at the first dash, so "en-us" gives "en", which ends the chain. A language without a dash,
// other than "en" itself, goes straight to "en".
std::optional<std::string> CrossPromo::FallbackLanguage(const std::string& language) {
    if (language.empty() || language == "en") return std::nullopt;
    if (size_t dash = language.find('-'); dash != std::string::npos) return language.substr(0, dash);
    return std::string("en");
}

// With id "app", language "de" and ios, the base address is followed by
// "app_de_apple_appstore.txt". An empty result, for a platform without a suffix, makes
// LoadServerList give up without a request.
std::string CrossPromo::ListUrl(const Options& o, const std::string& language) {
    const char* suffix = Suffix(o.platform);
    if (!suffix || o.baseUrl.empty()) return {};
    return o.baseUrl + o.id + "_" + language + suffix;
}

void CrossPromo::Awake() {
    if (!instance.Claim(this)) return;
}

void CrossPromo::OnDestroy() {
    instance.Release(this);
}

// Can be called again: the new options replace the old, the list is emptied, and a load still
// running is stopped before the cache is read afresh. A refused call changes nothing.
bool CrossPromo::Init(const Options& options) {
    CrossPromo* self = instance.get();
    if (!self) {
        Log::Error("CrossPromo - Init(): not instantiated!");
        return false;
    }
    if (options.id.empty() || options.baseUrl.empty()) {
        Log::Error("CrossPromo - Init(): empty options!");
        return false;
    }
    if (auto* w = engine::World::current()) w->DontDestroyOnLoad(self->gameObject());
    s.options = options;
    s.banners.clear();
    self->gameObject()->SetActive(true);
    Log::Info("CrossPromo - Init()!");
    s.state = LoadingState::init;
    // Without this, a second Init would find the cached list no newer than the one just cleared,
    // and ApplyList would turn it away as unchanged.
    s.dataVersion = 0;
    if (CrossPromoUI* ui = Screen()) ui->Init(options);
    s.initialized = true;
    // The cache is read first (away from the frames), then the server is asked.
    self->StopCoroutine(self->m_load);
    self->m_load = self->StartCoroutine(self->ReadCacheThenLoad());
    return true;
}

void CrossPromo::SetState(State state) {
    if (!s.initialized) {
        Log::Warning("CrossPromo: SetState() - CrossPromo not initialized!");
        return;
    }
    if (CrossPromoUI* ui = Screen()) ui->SetState(state);
}

CrossPromo::Verdict CrossPromo::ParseData(const std::string& text, bool local, const std::string& language) {
    return ApplyList(CrossPromoList::Parse(text, local), local, language);
}

// Works by mark and sweep: each held banner is set to index -1, the lines of the new list give
// theirs an index of 1 or more, and what is still below 0 is erased with its picture. With a and b
// held and a list of b and c, a goes, b stays and c is added. A rejected or unchanged list leaves
// everything as it was; an accepted one without usable lines empties the banners.
CrossPromo::Verdict CrossPromo::ApplyList(const std::optional<CrossPromoList>& list, bool local,
                                          const std::string& language) {
    if (!list) return Verdict::rejected;
    if (!local) {
        // Versions are numbers of one language's list: an unchanged list of the language in use
        // is kept; a list of another language replaces it whatever its number.
        if (language == s.languageUsed && list->version <= s.dataVersion) return Verdict::unchanged;
    } else if (list->version <= s.dataVersion) {
        return Verdict::unchanged;
    }
    // The cache names the language it was written in, which can be a fallback rather than the one
    // asked for; the server's version is later compared within that language.
    if (local && list->language) s.languageUsed = *list->language;
    if (!local) s.languageUsed = language;
    ByName byName;
    for (size_t i = 0; i < s.banners.size(); ++i) {
        s.banners[i].index = -1;
        byName.emplace(s.banners[i].name, i);
    }
    for (const auto& line : list->banners) AddBanner(line, local, byName);
    // Has to wait until the merge is over, since erasing shifts the positions byName holds.
    std::erase_if(s.banners, [](const BannerInfo& b) {
        if (b.index >= 0) return false;
        if (!b.name.empty()) RemoveBanner(b); // a replaced one is gone already
        return true;
    });
    s.dataVersion = list->version;
    // Counts only names first seen in this list, because AddBanner clears the mark of a banner it
    // meets again.
    int fresh = static_cast<int>(std::count_if(s.banners.begin(), s.banners.end(), [](auto& b) { return b.isNew; }));
    std::stable_sort(s.banners.begin(), s.banners.end(), [](auto& a, auto& b) { return Compare(a, b) < 0; });
    if (CrossPromoUI* ui = Screen()) ui->SetNumNew(fresh);
    WriteCache();
    return Verdict::accepted;
}

namespace {
// A list parsed on a worker, with the lines it would have logged.
struct Parsed {
    std::optional<CrossPromoList> list;
    std::vector<std::string> warnings;
};
constexpr size_t kMaxListBytes = size_t{16} << 20;
} // namespace

engine::Routine CrossPromo::ReadCacheThenLoad() {
    const fs::path file = s.options->pathSaveFile;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        // The job gets its own copy of the path and hands its warnings back, so the code on the
        // worker uses neither `s` nor the log.
        engine::BackgroundJob<Parsed> job([file] {
            Parsed out;
            engine::StorageError error;
            auto bytes = engine::Storage::ReadRegularFile(file, kMaxListBytes, &error);
            if (!bytes)
                out.warnings.push_back("CrossPromo: the cache cannot be read: " + error.Message());
            else if (auto text = engine::DecodeUtf16LeWithBom(*bytes))
                out.list = CrossPromoList::Parse(*text, true, &out.warnings);
            else
                out.warnings.push_back("CrossPromo: the cache is not UTF-16 text");
            return out;
        });
        co_await engine::WaitUntil{[&job] { return job.ready(); }};
        Parsed parsed = job.take();
        for (auto& w : parsed.warnings) Log::Warning(w);
        ApplyList(parsed.list, true, s.options->language);
    }
    // StartLoad stops m_load, which can be this very routine, so nothing may follow the call.
    StartLoad();
}

// Ends the load in m_load first, so that two loads do not apply lists side by side. A picture
// download is left running until LoadServerList has a usable list.
void CrossPromo::StartLoad() {
    StopCoroutine(m_load);
    m_load = StartCoroutine(LoadServerList());
}

// Asks for the list in the wished language, then in its fallbacks: "de-de" makes at most three
// requests, for "de-de", "de" and "en". A failed request counts like a rejected list and moves on
// to the next language.
engine::Routine CrossPromo::LoadServerList() {
    s.state = LoadingState::loadingServerList;
    Log::Info("CrossPromo: LoadServerList");
    std::string language = s.options->language;
    for (int tries = 0; tries < 9999; ++tries) {
        std::string url = ListUrl(*s.options, language);
        if (url.empty()) break;
        while (!engine::Web::IsReachable(url)) co_await engine::WaitForSecondsRealtime{kWaitOffline};
        engine::WebOptions listOptions = engine::Web::defaults();
        listOptions.redirectHosts = AppSettings::redirectHosts();
        auto request = co_await engine::Web::Get(url, listOptions);
        Verdict verdict = Verdict::rejected;
        if (request->ok()) {
            // Parsed away from the frames: a list may be megabytes long.
            engine::BackgroundJob<Parsed> job([request] {
                Parsed out;
                out.list = CrossPromoList::Parse(request->body(), false, &out.warnings);
                return out;
            });
            co_await engine::WaitUntil{[&job] { return job.ready(); }};
            Parsed parsed = job.take();
            for (auto& w : parsed.warnings) Log::Warning(w);
            verdict = ApplyList(parsed.list, false, language);
        }
        // An unchanged list starts the download too, so pictures an earlier pass failed to get are
        // tried again.
        if (verdict != Verdict::rejected) {
            s.state = LoadingState::upToDate;
            StopCoroutine(m_download);
            m_download = StartCoroutine(DownloadBanner());
            co_return;
        }
        auto next = FallbackLanguage(language);
        if (!next) break;
        language = *next;
    }
    s.state = LoadingState::upToDate;
}

// Fetches the pictures that are not on disk, one after the other. The list can change during a
// wait, so the pass walks a copy of the names and looks the banner up again before using it after
// a request or a pause; a pointer kept across one could dangle.
engine::Routine CrossPromo::DownloadBanner() {
    s.state = LoadingState::loadingBanner;
    Log::Info("CrossPromo: DownloadBanner");
    std::vector<std::string> names;
    for (const auto& b : s.banners) names.push_back(b.name);
    auto find = [](const std::string& name) -> BannerInfo* {
        for (auto& b : s.banners)
            if (b.name == name) return &b;
        return nullptr;
    };
    int written = 0;
    for (const std::string& name : names) {
        BannerInfo* b = find(name);
        if (!b) continue;
        auto path = PicturePath(*b);
        std::error_code ec;
        if (!path || fs::exists(*path, ec)) continue;
        // The folder keeps a bounded number of pictures; one pass never writes more.
        if (written >= static_cast<int>(PictureCache::kMaxPictures)) {
            Log::Warningf("CrossPromo: the picture cache keeps {} pictures; the rest wait", PictureCache::kMaxPictures);
            break;
        }
        for (int attempt = 0; attempt < 10; ++attempt) {
            std::string url = b->originalURL;
            while (!engine::Web::IsReachable(url)) co_await engine::WaitForSecondsRealtime{kWaitOffline};
            engine::WebOptions options = engine::Web::defaults();
            options.redirectHosts = AppSettings::redirectHosts();
            options.picture = true;
            options.wantPng = true;
            options.maxPixels = PictureCache::kMaxPixels;
            auto request = co_await engine::Web::Get(url, options);
            if (!(b = find(name))) break;
            if (request->ok()) {
                if (engine::Storage::EnsureCacheDir(kCacheKind) && engine::Storage::WriteFileAtomic(*path, request->png())) {
                    ++written;
                    PictureCache::Trim(path->parent_path(), *path);
                    if (CrossPromoUI* ui = Screen()) ui->AddBanner(b->name, b->link, *path, b->index);
                }
                // Also reached when the write failed: the picture is still missing on disk, so the
                // next pass asks for it again.
                break;
            }
            // A picture refused for what it is (too large, no PNG or JPEG) is not asked for again.
            if (request->httpStatus() >= 200 && request->httpStatus() <= 299) break;
            co_await engine::WaitForSecondsRealtime{kRetryPause};
            if (!(b = find(name))) break;
        }
    }
    s.state = LoadingState::upToDate;
}

// Time counts only while nothing is loading: with an interval of 60 and a load of 5 seconds, the
// next load starts a little over 60 seconds after the last has ended. An interval of 0 or less,
// such as the default -1, turns refreshing off.
void CrossPromo::Update() {
    if (instance.get() != this || !s.options || s.state != LoadingState::upToDate || s.options->refreshInterval <= 0)
        return;
    s.refreshCounter += engine::Time::unscaledDeltaTime;
    if (s.refreshCounter > s.options->refreshInterval) {
        s.refreshCounter = 0;
        StartLoad();
    }
}

std::string CrossPromo::LoadSingleBanner(std::shared_ptr<engine::Texture>& picture, std::string& link) {
    if (!s.initialized) {
        Log::Warning("CrossPromo: LoadSingleBanner() - CrossPromo not initialized!");
        return {};
    }
    CrossPromoUI* ui = Screen();
    return ui ? ui->LoadSingleBanner(picture, link) : std::string();
}

// The mark is copied out before it is cleared, so a banner is reported as new once. The sprite
// stays null when there is no screen or no cache path.
std::vector<CrossPromo::BannerData> CrossPromo::GetBannerData() {
    std::vector<BannerData> out;
    for (auto& b : s.banners) {
        BannerData d{nullptr, b.name, b.link, b.isNew};
        if (auto path = PicturePath(b))
            if (CrossPromoUI* ui = Screen()) ui->LoadSprite(d.sprite, *path);
        b.isNew = false;
        out.push_back(std::move(d));
    }
    return out;
}

void CrossPromo::OnPanelOpened() {
    for (auto& b : s.banners) b.isNew = false;
    if (CrossPromoUI* ui = Screen()) ui->SetNumNew(0);
}

void CrossPromo::OnFacebook() {
    Log::Info("loading facebook link directly in browser on android");
    if (s.options) ExternalLink::Open(s.options->urlFacebookBrowser);
}
