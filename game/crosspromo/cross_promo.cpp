/*
 * Keeps a banner list in step with a server and a disk cache and passes changes on to the
 * CrossPromoUI screen if there is one. Init reads the cache and then starts LoadServerList, which
 * tries one language after another; a list that is accepted or unchanged leads on to
 * DownloadBanner for missing pictures, and Update restarts the cycle after refreshInterval. The
 * data sits in the file-level `s`, while the scene object supplies the coroutines and the frame
 * tick. The list can change while a coroutine waits, so banners must be looked up again after a
 * co_await.
 */
#include "game/crosspromo/cross_promo.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/utf16.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "engine/platform/web.h"
#include "engine/render/texture.h"
#include "game/crosspromo/cross_promo_ui.h"
#include "game/device/external_link.h"

namespace fs = std::filesystem;
using engine::Log;

namespace {

constexpr std::string_view kCacheKind = "crosspromo";
// Seconds between tries while the network is away, and between failed picture downloads.
constexpr float kWaitOffline = 2;
constexpr float kRetryPause = 1;

// Kept outside the component so that the static methods can answer without an instance.
// dataVersion means something only together with languageUsed, as each language's list has its own
// numbering.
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

// Takes the banner off the screen and deletes its picture, but leaves the entry in s.banners for
// the caller to erase afterwards, because name and version are still needed here to build the
// path. A failed delete is ignored through the error code instead of throwing.
void RemoveBanner(const CrossPromo::BannerInfo& b) {
    if (CrossPromoUI* ui = Screen()) ui->RemoveBanner(b.name);
    if (auto path = CrossPromo::PicturePath(b)) {
        std::error_code ec;
        fs::remove(*path, ec);
    }
}

// Merges one list line into s.banners, matched by name. If version 17 is held, a line with 17 or
// less updates only index and link and keeps the picture; a line with 18 drops the entry and its
// file and adds a fresh one.
void AddBanner(const CrossPromoLine& line, bool fromCache) {
    auto it = std::find_if(s.banners.begin(), s.banners.end(),
                           [&](const CrossPromo::BannerInfo& b) { return b.name == line.name; });
    bool replaced = false;
    if (it != s.banners.end()) {
        if (it->version >= line.version) {
            it->index = line.index;
            it->link = line.link;
            it->isNew = false;
            if (CrossPromoUI* ui = Screen()) ui->SetIndex(it->name, it->index, it->link);
            return;
        }
        // A newer picture: the old one and its file go.
        RemoveBanner(*it);
        s.banners.erase(it);
        replaced = true;
    }
    CrossPromo::BannerInfo b;
    b.name = line.name;
    b.originalURL = line.originalURL;
    b.local = fromCache;
    b.version = line.version;
    b.link = line.link;
    b.index = line.index;
    // Only a name first met in a server list counts as new: a cached one was known before, and a
    // replaced one merely has a newer picture.
    b.isNew = !fromCache && !replaced;
    s.banners.push_back(b);
    // The picture may not be on disk yet; DownloadBanner repeats the screen call once it has
    // written the file.
    if (auto path = CrossPromo::PicturePath(b))
        if (CrossPromoUI* ui = Screen()) ui->AddBanner(b.name, b.link, *path, b.index);
}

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
    // Only version and name shape the path, so a changed link or address alone keeps the cached
    // picture.
    return engine::Storage::CachePath(kCacheKind, CrossPromoList::CacheFileName({b.link, b.originalURL, b.name, b.version, b.index}));
}

// Cuts at the first dash, so "zh-hans-cn" gives "zh", then "en", then none. A cut result holds no
// dash, which is why the chain always ends.
std::optional<std::string> CrossPromo::FallbackLanguage(const std::string& language) {
    if (language.empty() || language == "en") return std::nullopt;
    if (size_t dash = language.find('-'); dash != std::string::npos) return language.substr(0, dash);
    return std::string("en");
}

// Appends id, language and store suffix to the base address: id "app", language "de" and google
// give "app_de_googleplay.txt". An empty result, for an undefined platform or no base address,
// ends the loop in LoadServerList.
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
    // The options must be stored before the cache is parsed, since WriteCache does nothing without
    // them.
    s.options = options;
    s.banners.clear();
    self->gameObject()->SetActive(true);
    Log::Info("CrossPromo - Init()!");
    s.state = LoadingState::init;
    // At zero, a cached list with any version above 0 passes the check in ParseData.
    s.dataVersion = 0;
    if (CrossPromoUI* ui = Screen()) ui->Init(options);
    std::error_code ec;
    if (fs::exists(options.pathSaveFile, ec))
        if (auto bytes = engine::Storage::ReadFile(options.pathSaveFile)) {
            if (auto text = engine::DecodeUtf16LeWithBom(*bytes))
                ParseData(*text, true, options.language);
            else
                Log::Warning("CrossPromo: the cache is not UTF-16 text");
        }
    // Set even when no cache could be read, so callers may find an initialized CrossPromo with no
    // banners until the server has answered.
    s.initialized = true;
    self->StartLoad();
    return true;
}

void CrossPromo::SetState(State state) {
    if (!s.initialized) {
        Log::Warning("CrossPromo: SetState() - CrossPromo not initialized!");
        return;
    }
    if (CrossPromoUI* ui = Screen()) ui->SetState(state);
}

// The verdict steers LoadServerList: rejected sends it to the next language, while the other two
// end the search. With "de" version 12 in use, a server's "de" 12 is unchanged, "de" 13 is
// accepted, and "en" 3 is accepted too.
CrossPromo::Verdict CrossPromo::ParseData(const std::string& text, bool local, const std::string& language) {
    auto list = CrossPromoList::Parse(text, local);
    if (!list) return Verdict::rejected;
    if (!local) {
        // Versions are numbers of one language's list: an unchanged list of the language in use
        // is kept; a list of another language replaces it whatever its number.
        if (language == s.languageUsed && list->version <= s.dataVersion) return Verdict::unchanged;
    } else if (list->version <= s.dataVersion) {
        return Verdict::unchanged;
    }
    // A cache without a language leaves this field as it was. If it is still empty, a server list
    // requested for any named language replaces the cached one, whatever its version.
    if (local && list->language) s.languageUsed = *list->language;
    if (!local) s.languageUsed = language;
    // Marks every banner as unlisted; AddBanner then gives listed ones an index from 1, and those
    // still at -1 are removed. With A and B held and a list of B and C, A goes, B gets 1 and C
    // gets 2.
    for (auto& b : s.banners) b.index = -1;
    for (const auto& line : list->banners) AddBanner(line, local);
    for (auto it = s.banners.begin(); it != s.banners.end();) {
        if (it->index >= 0) {
            ++it;
            continue;
        }
        RemoveBanner(*it);
        it = s.banners.erase(it);
    }
    s.dataVersion = list->version;
    int fresh = static_cast<int>(std::count_if(s.banners.begin(), s.banners.end(), [](auto& b) { return b.isNew; }));
    std::stable_sort(s.banners.begin(), s.banners.end(), [](auto& a, auto& b) { return Compare(a, b) < 0; });
    if (CrossPromoUI* ui = Screen()) ui->SetNumNew(fresh);
    // Has to follow the sort: the cache stores no index, so the order of its lines is what brings
    // the positions back.
    WriteCache();
    return Verdict::accepted;
}

// Stops a load that is still running, so that two never work through the languages side by side.
void CrossPromo::StartLoad() {
    StopCoroutine(m_load);
    m_load = StartCoroutine(LoadServerList());
}

// Tries the configured language and then its fallbacks. A failed request counts like a rejected
// list and moves on to the next language; it is not repeated until another load starts.
engine::Routine CrossPromo::LoadServerList() {
    s.state = LoadingState::loadingServerList;
    Log::Info("CrossPromo: LoadServerList");
    std::string language = s.options->language;
    for (int tries = 0; tries < 9999; ++tries) {
        std::string url = ListUrl(*s.options, language);
        if (url.empty()) break;
        while (!engine::Web::IsReachable(url)) co_await engine::WaitForSecondsRealtime{kWaitOffline};
        auto request = co_await engine::Web::Get(url);
        Verdict verdict = request->ok() ? ParseData(request->body(), false, language) : Verdict::rejected;
        // An unchanged list goes on to the downloads as well, because pictures from an earlier
        // pass may still be missing.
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
    // No language gave a usable list. The banners already held stay, and this state lets Update
    // count towards the next try.
    s.state = LoadingState::upToDate;
}

engine::Routine CrossPromo::DownloadBanner() {
    s.state = LoadingState::loadingBanner;
    Log::Info("CrossPromo: DownloadBanner");
    // Names are kept instead of pointers, because a list change during a co_await can move or
    // erase entries and leave pointers into the vector dangling.
    std::vector<std::string> names;
    for (const auto& b : s.banners) names.push_back(b.name);
    auto find = [](const std::string& name) -> BannerInfo* {
        for (auto& b : s.banners)
            if (b.name == name) return &b;
        return nullptr;
    };
    for (const std::string& name : names) {
        BannerInfo* b = find(name);
        if (!b) continue;
        auto path = PicturePath(*b);
        std::error_code ec;
        // The file name carries the version, so an existing file counts as current and only new
        // names or versions are fetched.
        if (!path || fs::exists(*path, ec)) continue;
        // Waiting for the network uses up no attempt. After ten failed requests the banner is
        // passed over until a later pass finds its file still missing.
        for (int attempt = 0; attempt < 10; ++attempt) {
            std::string url = b->originalURL;
            while (!engine::Web::IsReachable(url)) co_await engine::WaitForSecondsRealtime{kWaitOffline};
            engine::WebOptions options = engine::Web::defaults();
            options.picture = true;
            // The cache file is written from request->png(), although NameFromAddress turns a .png
            // address into a .jpg name, so the ending does not tell the format.
            options.wantPng = true;
            auto request = co_await engine::Web::Get(url, options);
            // If the banner was removed during the download, its file has already been cleaned up;
            // writing it now would leave a picture without an entry.
            if (!(b = find(name))) break;
            if (request->ok()) {
                if (engine::Storage::EnsureCacheDir(kCacheKind) && engine::Storage::WriteFileAtomic(*path, request->png()))
                    if (CrossPromoUI* ui = Screen()) ui->AddBanner(b->name, b->link, *path, b->index);
                // A completed request ends the attempts even if the file could not be written.
                break;
            }
            co_await engine::WaitForSecondsRealtime{kRetryPause};
            if (!(b = find(name))) break;
        }
    }
    s.state = LoadingState::upToDate;
}

// Time counts only while nothing is loading, so an interval of 600 means a new load just over 600
// seconds after the last one finished. Zero or a negative interval, the default, turns refreshing
// off.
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

std::vector<CrossPromo::BannerData> CrossPromo::GetBannerData() {
    std::vector<BannerData> out;
    for (auto& b : s.banners) {
        // The copy takes the mark before it is cleared below, so the caller still sees which
        // banners were new. The sprite stays null without a path or a screen.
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
