/*
 * Runs the news feed as a small state machine over one shared record of lists, picture entries and
 * callbacks. Start fills the list from the cache or the built-in copy, then a server request may
 * update it; Update moves the state on one step per call, tidies and saves the list, and starts
 * the picture loads if the screen is on. Activate and Deactivate switch the screen and decide when
 * to ask the server again or drop the pictures. Downloads run as coroutines while the list may
 * change, so they look their entry up again after each wait.
 */
#include "game/news/news_system.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/utf16.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "engine/platform/web.h"
#include "engine/render/texture.h"
#include "game/device/app_settings.h"
#include "game/device/flurry_handler.h"
#include "game/loca/system_locale_wrapper.h"
#include "game/news/news_gui.h"

namespace fs = std::filesystem;
using engine::Log;

namespace {

constexpr std::string_view kCacheKind = "news";

// One copy for the whole class, so the static methods work without a scene object. A
// singleBannerIndex of -1 means that no entry is picked.
struct Shared {
    NewsData data;
    NewsSystem::State state = NewsSystem::State::init;
    float updateCounter = 0;
    int singleBannerIndex = -1;
    RequestFocus request;
    LockFocus lock;
    OnButtonClick click;
};
Shared s;

// Downloaded pictures are cached as PNG, so "sale.jpg" is looked for as "sale.png". Names with
// another ending pass unchanged. Loading and pruning must both use this mapping, or pruning would
// delete files still in use.
std::string PngName(const std::string& picName) {
    std::string n = picName;
    if (n.ends_with(".jpg")) n.replace(n.size() - 4, 4, ".png");
    return n;
}

// A list as the server or the cache has it: UTF-16 with its mark, or UTF-8 (a mark is dropped).
std::string ListText(const std::string& bytes) {
    if (auto utf8 = engine::DecodeUtf16LeWithBom(bytes)) return *utf8;
    if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
    return bytes;
}

// Tries the PNG before the JPG whatever ending the list names: "sale.jpg" becomes the stem "sale",
// then sale.png, then sale.jpg. Null when neither exists.
std::shared_ptr<engine::Texture> BuiltInPicture(const std::string& picName) {
    std::string stem = picName.substr(0, picName.rfind('.'));
    for (const char* ext : {".png", ".jpg"}) {
        std::string path = "resources/news_cache/" + stem + ext;
        if (engine::Content::IsContentPath(path) && fs::exists(engine::Content::root() / path))
            return engine::Texture::Load(path);
    }
    return nullptr;
}

// The result points into the bannerTextures vector, so it must not be kept across a wait or a list
// update; look it up again instead.
BannerTexture* FindTexture(long long date, const std::string& picName) {
    for (auto& t : s.data.bannerTextures)
        if (t.date == date && t.picName == picName) return &t;
    return nullptr;
}

} // namespace

STALLORA_REFLECT(NewsSystem) {
    t.Field("newsUrl", &NewsSystem::newsUrl);
    t.Field("supportedLocales", &NewsSystem::supportedLocales);
    t.Field("standardLocale", &NewsSystem::standardLocale);
    t.Field("refreshInterval", &NewsSystem::refreshInterval);
    t.Field("saveFileName", &NewsSystem::saveFileName);
    t.Field("appid", &NewsSystem::appid);
    t.Field("version", &NewsSystem::version);
}

STALLORA_STATIC_RESET({
    s = Shared{};
});

NewsData& NewsSystem::data() { return s.data; }
NewsSystem::State NewsSystem::state() { return s.state; }
const RequestFocus& NewsSystem::callbackRequest() { return s.request; }
const LockFocus& NewsSystem::callbackLock() { return s.lock; }
const OnButtonClick& NewsSystem::callbackClick() { return s.click; }

void NewsSystem::Setup(RequestFocus request, LockFocus lock, OnButtonClick click) {
    s.request = std::move(request);
    s.lock = std::move(lock);
    s.click = std::move(click);
}

fs::path NewsSystem::GetPath(const std::string& fileName) {
    // Only the last path component is used: "a/b/news.sv" ends up as news.sv directly in the cache
    // folder.
    return engine::Storage::CacheDir(kCacheKind) / fs::path(fileName).filename();
}

const engine::Texture* NewsSystem::BannerPicture(const BannerInfo& banner) {
    // A negative index marks a banner without a picture. It has to be ruled out before the cast,
    // which would turn it into a huge unsigned number.
    if (banner.texture < 0 || static_cast<size_t>(banner.texture) >= s.data.bannerTextures.size()) return nullptr;
    return s.data.bannerTextures[static_cast<size_t>(banner.texture)].texture.get();
}

void NewsSystem::Awake() {
    if (!instance.Claim(this)) return;
    if (newsUrl.empty()) newsUrl = AppSettings::newsUrl();
    if (appid.empty()) appid = AppSettings::newsAppId();
}

void NewsSystem::OnDestroy() {
    instance.Release(this);
}

void NewsSystem::Start() {
    if (instance.get() != this) return;
    s.updateCounter = refreshInterval + 1;
    // The id only filters what a server sends; without a server there is nothing to filter.
    if (appid.empty() && !newsUrl.empty()) Log::Error("NewsSystem: missing app id!");
    std::string locale = SystemLocaleWrapper::GetPreferredLocale().value_or("en");
    // Language, app id and version go into the data before CreateNews, because that call already
    // feeds lists through it.
    s.data.systemLangid = NewsData::FeedLanguage(locale, supportedLocales, standardLocale);
    s.data.appid = appid;
    s.data.version = version;
    s.data.mode = NewsMode::google;
    CreateNews();
}

void NewsSystem::CreateNews() {
    NewsData& d = s.data;
    d.dateNews = 0;
    s.state = State::init;
    d.entries.clear();
    d.numNewNews = 0;
    bool accepted = false;
    fs::path cache = GetPath(saveFileName);
    std::error_code ec;
    if (fs::exists(cache, ec)) {
        // The flag is true only when there is no cache file at all, not when the file is there but
        // unusable. It holds for the lists read inside this method and is cleared at the end.
        d.allNewsAreNew = false;
        if (auto bytes = engine::Storage::ReadFile(cache)) {
            if (auto text = engine::DecodeUtf16LeWithBom(*bytes))
                accepted = d.Update(*text, BannerSource::saved);
            else
                Log::Warning("NewsSystem: the cache is not UTF-16 text");
        }
    } else {
        d.allNewsAreNew = true;
    }
    // Reached with no cache, an unreadable one or a list that Update turned down. Whatever a
    // failed read left behind is cleared first, so the built-in list starts from nothing.
    if (!accepted) {
        d.dateNews = 0;
        d.entries.clear();
        d.banners.clear();
        if (auto text = engine::Resources::LoadText("news_cache/news.txt"))
            d.Update(ListText(*text), BannerSource::resource);
    }
    if (!newsUrl.empty() && engine::Web::IsReachable(newsUrl)) {
        StartServerLoad();
    } else {
        // Without a server the state skips the request, but still passes through serverListLoaded
        // so that Update finishes and saves the list in the same way.
        s.state = State::serverListLoaded;
    }
    d.allNewsAreNew = false;
}

void NewsSystem::StartServerLoad() {
    s.state = State::loadServerList;
    StartCoroutine(GetNewsFromServer());
}

engine::Routine NewsSystem::GetNewsFromServer() {
    Log::Info("NewsSystem: GetNewsFromServer start");
    auto request = co_await engine::Web::Get(newsUrl);
    // A failed request leaves the present list in place. The state moves on in both cases, so the
    // feed cannot get stuck in loadServerList.
    if (request->ok()) s.data.Update(ListText(request->body()), BannerSource::server);
    Log::Info("NewsSystem: GetNewsFromServer finished");
    s.state = State::serverListLoaded;
}

void NewsSystem::Update() {
    if (instance.get() != this) return;
    switch (s.state) {
    case State::serverListLoaded:
        // Set before the loads start, because LoadImages moves the state on only if it finds
        // loadBanner when it ends.
        s.state = State::loadBanner;
        s.data.FinishUpdate();
        SaveCache();
        PruneCachedPictures();
        if (NewsGUI::state != GuiState::off) {
            StartLoadImages();
        } else {
            // With the screen off no pictures are loaded now; Activate starts the loads later.
            s.state = State::bannerLoaded;
        }
        break;
    case State::bannerLoaded:
        s.updateCounter = 0;
        s.state = State::upToDate;
        break;
    case State::upToDate:
        if (refreshInterval > 0) s.updateCounter += engine::Time::unscaledDeltaTime;
        break;
    default:
        break;
    }
}

void NewsSystem::SaveCache() {
    fs::path file = GetPath(saveFileName);
    std::error_code ec;
    // The old file goes first, so an empty list leaves no cache behind and the next start takes
    // the built-in list.
    fs::remove(file, ec);
    if (!s.data.entries.empty() && engine::Storage::EnsureCacheDir(kCacheKind))
        engine::Storage::WriteFileAtomic(file, engine::EncodeUtf16LeWithBom(s.data.CacheText()));
    Log::Info("NewsSystem: SaveNews");
}

void NewsSystem::PruneCachedPictures() {
    // Only pictures of the news cache folder that no banner names any more.
    std::error_code ec;
    fs::path dir = engine::Storage::CacheDir(kCacheKind);
    if (!fs::is_directory(dir, ec)) return;
    // Collected first and deleted after the loop, so the folder does not change while it is being
    // walked.
    std::vector<fs::path> stale;
    for (const auto& f : fs::directory_iterator(dir, ec)) {
        std::string name = f.path().filename().string();
        // The list file shares this folder and survives because its name, news.sv by default, does
        // not end in .png.
        if (!f.is_regular_file(ec) || !name.ends_with(".png")) continue;
        bool used = std::any_of(s.data.bannerTextures.begin(), s.data.bannerTextures.end(),
                                [&](const BannerTexture& t) { return PngName(t.picName) == name; });
        if (!used) stale.push_back(f.path());
    }
    for (auto& p : stale) fs::remove(p, ec);
}

std::string NewsSystem::PictureUrl(const std::string& picName) const {
    size_t slash = newsUrl.rfind('/');
    // Pictures lie beside the list: with a list at "feed/list.txt", "a.png" becomes "feed/a.png".
    return slash == std::string::npos ? std::string() : newsUrl.substr(0, slash + 1) + picName;
}

void NewsSystem::StartLoadImages() {
    // One pass at a time; a call during a running pass does nothing.
    if (!m_loadImages.done()) return;
    m_loadImages = StartCoroutine(LoadImages());
}

engine::Routine NewsSystem::LoadImages() {
    Log::Info("NewsSystem: LoadImages start");
    // By date and name: the list may change while a picture downloads.
    std::vector<std::pair<long long, std::string>> keys;
    for (auto& t : s.data.bannerTextures) keys.emplace_back(t.date, t.picName);
    bool changed = false;
    for (auto& [date, name] : keys) {
        BannerTexture* t = FindTexture(date, name);
        BannerSource before = t ? t->source : BannerSource::resource;
        co_await LoadImage(date, name);
        if ((t = FindTexture(date, name)) && t->source != before) changed = true;
    }
    // Sources that changed (downloaded, or lost) go into the cache at once.
    if (changed) SaveCache();
    Log::Info("NewsSystem: LoadImages finished");
    // Activate can also start a pass in upToDate, and that state must then stay as it is.
    if (s.state == State::loadBanner) s.state = State::bannerLoaded;
}

// The name is taken by value because the coroutine can outlive the list element it was read from.
engine::Routine NewsSystem::LoadImage(long long date, std::string picName) {
    BannerTexture* t = FindTexture(date, picName);
    if (!t || t->texture) co_return;
    auto cached = engine::Storage::CachePath(kCacheKind, PngName(picName));
    if (!cached) co_return;
    if (t->source == BannerSource::server) {
        std::error_code ec;
        fs::remove(*cached, ec); // an older picture of that name
        if (!newsUrl.empty() && engine::Web::IsReachable(newsUrl)) {
            engine::WebOptions options = engine::Web::defaults();
            options.picture = true;
            options.wantPng = true;
            auto request = co_await engine::Web::Get(PictureUrl(picName), options);
            // The list may have changed during the download, so the old pointer is replaced, and
            // the picture is dropped if its entry is gone.
            if (!(t = FindTexture(date, picName))) co_return;
            if (request->ok()) {
                t->texture = request->picture();
                t->texture->name = picName;
                // Marked as saved only once the file is written. If writing fails the picture
                // still shows, but the entry stays marked for download.
                if (engine::Storage::EnsureCacheDir(kCacheKind) && engine::Storage::WriteFileAtomic(*cached, request->png()))
                    t->source = BannerSource::saved;
                co_return;
            }
            Log::Warningf("NewsSystem: picture {} not loaded from the server: {}", picName, request->error());
        }
        // Shown from the built-in pictures meanwhile; it stays marked for download.
        t->texture = BuiltInPicture(picName);
        co_return;
    }
    if (t->source == BannerSource::saved) {
        std::error_code ec;
        if (fs::exists(*cached, ec)) {
            if (auto bytes = engine::Storage::ReadFile(*cached))
                t->texture = engine::Texture::Decode(*bytes, cached->string(), engine::Web::defaults().maxPixels);
            if (t->texture) co_return;
        }
        // The cached picture is gone or broken: fetch it again when a server is there.
        t->source = newsUrl.empty() ? BannerSource::resource : BannerSource::server;
    }
    // The changed source takes effect on a later load. While a built-in picture is held here,
    // further loads return early until ReleaseImages drops it.
    t->texture = BuiltInPicture(picName);
}

void NewsSystem::Activate(bool show) {
    NewsSystem* self = instance.get();
    if (self && s.state == State::upToDate) {
        // With an interval of 600, a counter of 600 is not yet due but 601 is. The counter stays
        // at 0 for intervals of zero or less, so -1 is due on every call (0 > -1) and 0 never is.
        bool due = s.updateCounter > self->refreshInterval;
        if (due && !self->newsUrl.empty() && engine::Web::IsReachable(self->newsUrl))
            Refresh();
        else
            self->StartLoadImages(); // offline, the cached pictures still show
    }
    if (show) {
        OnNewsShown();
        FlurryHandler::LogEvent("ShowNews");
        if (s.click) s.click(ClickTarget::news);
        NewsGUI::SetState(GuiState::news);
    } else {
        NewsGUI::SetState(GuiState::start);
    }
    Log::Info("NewsSystem: Activate NewsSystem");
}

void NewsSystem::Deactivate() {
    Log::Info("NewsSystem: Deactivate NewsSystem");
    // Switched off before the pictures are released, so that Update starts no new pass for a
    // hidden screen.
    NewsGUI::SetState(GuiState::off);
    ReleaseImages();
}

void NewsSystem::ReleaseImages() {
    if (NewsSystem* self = instance.get()) {
        self->StopCoroutine(self->m_loadImages);
        // The stopped coroutine can no longer make this step itself, and without it the state
        // would stay in loadBanner and Refresh would be refused from then on.
        if (s.state == State::loadBanner) s.state = State::bannerLoaded;
    }
    for (auto& t : s.data.bannerTextures) t.texture.reset();
    s.singleBannerIndex = -1;
    engine::Resources::UnloadUnusedAssets();
}

void NewsSystem::Refresh() {
    NewsSystem* self = instance.get();
    // Requiring upToDate keeps a second request from starting while a list or its pictures are
    // still on the way.
    if (!self || s.state != State::upToDate || self->newsUrl.empty() || !engine::Web::IsReachable(self->newsUrl))
        return;
    self->StartServerLoad();
}

bool NewsSystem::IsReady() { return s.state == State::upToDate; }

void NewsSystem::OnNewsShown() {
    // The cache is rewritten only when something was newly marked, so reopening the list costs no
    // write.
    if (!s.data.MarkAllSeen()) return;
    if (NewsSystem* self = instance.get()) self->SaveCache();
}

void NewsSystem::LoadSingleBanner(int index) {
    const auto& list = s.data.entries;
    if (list.empty()) return;
    // The empty list was ruled out above, so there is an entry to draw. The index counts entries,
    // not banners.
    if (index < 0) index = static_cast<int>(engine::Random::Index(list.size()));
    if (static_cast<size_t>(index) >= list.size()) return;
    s.singleBannerIndex = index;
    const BannerInfo* b = s.data.BannerOf(list[static_cast<size_t>(index)]);
    if (!b || b->texture < 0) return;
    const BannerTexture& t = s.data.bannerTextures[static_cast<size_t>(b->texture)];
    if (NewsSystem* self = instance.get()) self->StartCoroutine(self->LoadImage(t.date, t.picName));
}

const NewsEntry* NewsSystem::GetSingleBanner() {
    // Checked again on each call, since the list may have become shorter after the pick. The
    // pointer leads into the list and lasts only until that changes.
    if (s.singleBannerIndex < 0 || static_cast<size_t>(s.singleBannerIndex) >= s.data.entries.size()) return nullptr;
    return &s.data.entries[static_cast<size_t>(s.singleBannerIndex)];
}

void NewsSystem::OnGetFocus() {
    if (NewsGUI* gui = NewsGUI::instance.get()) gui->OnGetFocus();
}
