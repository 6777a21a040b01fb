/*
 * Keeps the feed current: it reads the saved or built-in list, merges the server's list, and
 * fetches and caches the banner pictures. The state in s drives it: once the lists are in, Update
 * finishes the data, saves it, starts the picture pass and arrives at upToDate, where a refresh is
 * allowed. List texts are parsed and cached pictures decoded on workers, while the shared data is
 * changed on the main loop. Picture coroutines look their texture up again by date and name after
 * a wait, because the list may have changed.
 */
#include "game/news/news_system.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/background.h"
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
#include "game/device/picture_cache.h"
#include "game/loca/system_locale_wrapper.h"
#include "game/news/news_gui.h"

namespace fs = std::filesystem;
using engine::Log;

namespace {

constexpr std::string_view kCacheKind = "news";
// A list or cache file larger than a download may be is no list.
constexpr size_t kMaxListBytes = size_t{16} << 20;
// Pictures decoded at the same time.
constexpr size_t kDecodesAtOnce = 2;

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

// Pictures are cached as PNG, so a.jpg is stored as a.png. The same name is the key of m_decoding
// and m_noPicture and decides in PruneCachedPictures which files stay; using picName in one of
// these places would miss the match.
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

// Swaps the extension for .png and then .jpg, so a banner named a.jpg also finds a built-in a.png.
// The name comes from a list text, so the path has to pass IsContentPath before the disk is asked.
// Null when neither file is there.
std::shared_ptr<engine::Texture> BuiltInPicture(const std::string& picName) {
    std::string stem = picName.substr(0, picName.rfind('.'));
    for (const char* ext : {".png", ".jpg"}) {
        std::string path = "resources/news_cache/" + stem + ext;
        if (engine::Content::IsContentPath(path) && fs::exists(engine::Content::root() / path))
            return engine::Texture::Load(path);
    }
    return nullptr;
}

// The pointer goes into bannerTextures and is good only until that vector changes, so the picture
// coroutines call this again after a co_await instead of keeping it.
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
    return engine::Storage::CacheDir(kCacheKind) / fs::path(fileName).filename();
}

// The index is -1 until FinishUpdate ties the banner to a texture. Null also means that the
// picture is not in memory. The texture stays owned by the data, and KeepWantedPictures may
// release it in the next Update, so the pointer should not be kept.
const engine::Texture* NewsSystem::BannerPicture(const BannerInfo& banner) {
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
    // The settings go into the data before CreateNews, which hands copies of them to the parser.
    s.data.systemLangid = NewsData::FeedLanguage(locale, supportedLocales, standardLocale);
    s.data.appid = appid;
    s.data.version = version;
    s.data.mode = NewsMode::google;
    CreateNews();
}

// Starts from scratch. StopAllCoroutines also ends running LoadImage coroutines before they can
// take their keys out of m_decoding; without the clear those keys would go on holding the decode
// slots.
void NewsSystem::CreateNews() {
    StopAllCoroutines();
    m_loadImages = {};
    m_decoding.clear();
    m_noPicture.clear();
    NewsData& d = s.data;
    d.dateNews = 0;
    s.state = State::init;
    d.entries.clear();
    d.numNewNews = 0;
    StartCoroutine(CreateNewsRoutine());
}

// The cached list comes first and the built-in one only when the cache is missing or rejected. The
// server's list is merged on top if the server can be reached; otherwise the local data is final
// and Update goes on with it.
engine::Routine NewsSystem::CreateNewsRoutine() {
    NewsData& d = s.data;
    bool accepted = false;
    const fs::path cache = GetPath(saveFileName);
    std::error_code ec;
    if (fs::exists(cache, ec)) {
        d.allNewsAreNew = false;
        // A long cache is read and parsed away from the frames.
        engine::BackgroundJob<NewsList> job([cache, settings = d.settings()] {
            // Runs on the worker with its own copies of the path and the settings. A failure
            // yields a list that is not accepted, whose message Apply logs on the main loop.
            engine::StorageError error;
            auto bytes = engine::Storage::ReadRegularFile(cache, kMaxListBytes, &error);
            NewsList out;
            if (!bytes) {
                out.messages.emplace_back(1, "NewsSystem: the cache cannot be read: " + error.Message());
            } else if (auto text = engine::DecodeUtf16LeWithBom(*bytes)) {
                out = NewsData::Parse(*text, BannerSource::saved, settings);
            } else {
                out.messages.emplace_back(1, "NewsSystem: the cache is not UTF-16 text");
            }
            return out;
        });
        co_await engine::WaitUntil{[&job] { return job.ready(); }};
        accepted = d.Apply(job.take(), BannerSource::saved);
    } else {
        d.allNewsAreNew = true;
    }
    if (!accepted) {
        // dateNews has to be 0 before settings() is copied below, so that the built-in list is not
        // judged by the date of older data.
        d.dateNews = 0;
        d.entries.clear();
        d.banners.clear();
        if (auto text = engine::Resources::LoadText("news_cache/news.txt")) {
            engine::BackgroundJob<NewsList> job([bytes = *text, settings = d.settings()] {
                return NewsData::Parse(ListText(bytes), BannerSource::resource, settings);
            });
            co_await engine::WaitUntil{[&job] { return job.ready(); }};
            d.Apply(job.take(), BannerSource::resource);
        }
    }
    if (!newsUrl.empty() && engine::Web::IsReachable(newsUrl)) {
        StartServerLoad();
    } else {
        s.state = State::serverListLoaded;
    }
    d.allNewsAreNew = false;
}

void NewsSystem::StartServerLoad() {
    // Set before the coroutine starts, since that one ends by setting serverListLoaded; it also
    // makes Refresh decline while a load is running.
    s.state = State::loadServerList;
    StartCoroutine(GetNewsFromServer());
}

engine::WebOptions NewsSystem::RequestOptions(bool picture) const {
    engine::WebOptions options = engine::Web::defaults();
    options.redirectHosts = AppSettings::redirectHosts();
    if (picture) {
        options.picture = true;
        options.wantPng = true;
        options.maxPixels = PictureCache::kMaxPixels;
    }
    return options;
}

engine::Routine NewsSystem::GetNewsFromServer() {
    Log::Info("NewsSystem: GetNewsFromServer start");
    auto request = co_await engine::Web::Get(newsUrl, RequestOptions(false));
    // A failed download keeps the data as it is. The state still moves on below, because Update
    // would otherwise wait in loadServerList.
    if (request->ok()) {
        // The answer may be megabytes long: parsed on a worker, merged here.
        engine::BackgroundJob<NewsList> job([request, settings = s.data.settings()] {
            return NewsData::Parse(ListText(request->body()), BannerSource::server, settings);
        });
        co_await engine::WaitUntil{[&job] { return job.ready(); }};
        s.data.Apply(job.take(), BannerSource::server);
    }
    Log::Info("NewsSystem: GetNewsFromServer finished");
    s.state = State::serverListLoaded;
}

void NewsSystem::Update() {
    if (instance.get() != this) return;
    switch (s.state) {
    case State::serverListLoaded:
        s.state = State::loadBanner;
        // FinishUpdate comes first, since the cache text and the set of pictures to keep are taken
        // from the pruned data.
        s.data.FinishUpdate();
        SaveCache();
        PruneCachedPictures();
        if (NewsGUI::state != GuiState::off) {
            StartLoadImages();
        } else {
            s.state = State::bannerLoaded;
        }
        break;
    case State::bannerLoaded:
        s.updateCounter = 0;
        s.state = State::upToDate;
        break;
    case State::upToDate:
        // The counter runs only in upToDate, so loading time does not count towards the next
        // interval. With an interval of 0 it stays at 0, and the test in Activate, 0 > 0, does not
        // ask for a refresh.
        if (refreshInterval > 0) s.updateCounter += engine::Time::unscaledDeltaTime;
        break;
    default:
        break;
    }
    KeepWantedPictures();
}

// An empty list removes the file and writes none, so the next CreateNews falls back to the
// built-in list. The text is written as UTF-16 with its mark, the form CreateNewsRoutine demands
// of the cache.
void NewsSystem::SaveCache() {
    fs::path file = GetPath(saveFileName);
    std::string text = s.data.entries.empty() ? std::string() : s.data.CacheText();
    std::error_code ec;
    // Nothing changed since the last write (a picture landed whose line reads the same): no write.
    if (!text.empty() && text == m_lastCacheText && fs::exists(file, ec)) return;
    m_lastCacheText = text;
    fs::remove(file, ec);
    if (!text.empty() && engine::Storage::EnsureCacheDir(kCacheKind))
        engine::Storage::WriteFileAtomic(file, engine::EncodeUtf16LeWithBom(text));
    Log::Info("NewsSystem: SaveNews");
}

void NewsSystem::PruneCachedPictures() {
    // Only pictures of the news cache folder that no banner names any more.
    std::error_code ec;
    fs::path dir = engine::Storage::CacheDir(kCacheKind);
    if (!fs::is_directory(dir, ec)) return;
    std::unordered_set<std::string> named;
    for (const BannerTexture& t : s.data.bannerTextures) named.insert(PngName(t.picName));
    // Collected first and removed afterwards, because changing a folder while directory_iterator
    // walks it leaves open what the iterator still sees.
    std::vector<fs::path> stale;
    for (const auto& f : fs::directory_iterator(dir, ec)) {
        std::string name = f.path().filename().string();
        if (!f.is_regular_file(ec) || !name.ends_with(".png")) continue;
        if (!named.contains(name)) stale.push_back(f.path());
    }
    for (auto& p : stale) fs::remove(p, ec);
    PictureCache::Trim(dir);
}

// Pictures lie beside the list: with news/list.txt as newsUrl, a.jpg becomes news/a.jpg. Without a
// slash in newsUrl the result is empty.
std::string NewsSystem::PictureUrl(const std::string& picName) const {
    size_t slash = newsUrl.rfind('/');
    return slash == std::string::npos ? std::string() : newsUrl.substr(0, slash + 1) + picName;
}

// A call during a running pass does nothing, so two passes do not fetch the same pictures.
void NewsSystem::StartLoadImages() {
    if (!m_loadImages.done()) return;
    m_loadImages = StartCoroutine(LoadImages());
}

// Downloads one picture after another. A source of server marks a picture as due; a successful
// write turns it to saved, so later passes skip it while its file exists. A failed one stays
// server and is tried again in the next pass.
engine::Routine NewsSystem::LoadImages() {
    Log::Info("NewsSystem: LoadImages start");
    // By date and name: the list may change while a picture downloads.
    std::vector<std::pair<long long, std::string>> keys;
    for (auto& t : s.data.bannerTextures) keys.emplace_back(t.date, t.picName);
    int written = 0;
    bool full = false;
    for (auto& [date, name] : keys) {
        BannerTexture* t = FindTexture(date, name);
        if (!t) continue;
        auto cached = engine::Storage::CachePath(kCacheKind, PngName(name));
        if (!cached) continue;
        std::error_code ec;
        // A picture the cache should hold but does not is fetched again when a server is there.
        if (t->source == BannerSource::saved && !fs::exists(*cached, ec))
            t->source = newsUrl.empty() ? BannerSource::resource : BannerSource::server;
        if (t->source != BannerSource::server) continue;
        if (newsUrl.empty() || !engine::Web::IsReachable(newsUrl)) continue;
        // One pass never fills the folder with more than it keeps.
        if (written >= static_cast<int>(PictureCache::kMaxPictures)) {
            full = true;
            break;
        }
        auto request = co_await engine::Web::Get(PictureUrl(name), RequestOptions(true));
        // The list may have dropped this texture during the wait; the answer is then thrown away.
        if (!(t = FindTexture(date, name))) continue;
        if (!request->ok()) {
            // What lies on disk (an older picture of that name) still shows; it is asked for again.
            Log::Warningf("NewsSystem: picture {} not loaded from the server: {}", name, request->error());
            continue;
        }
        if (engine::Storage::EnsureCacheDir(kCacheKind) && engine::Storage::WriteFileAtomic(*cached, request->png())) {
            t->source = BannerSource::saved;
            m_noPicture.erase(PngName(name));
            ++written;
            PictureCache::Trim(cached->parent_path(), *cached);
            // Each picture is recorded as it lands: a quit in the middle of the pass loses none.
            SaveCache();
        }
        // Kept in memory only while the screen shows it.
        if (IsWanted(date, name)) {
            t->texture = request->picture();
            t->texture->name = name;
        }
    }
    if (full) Log::Warningf("NewsSystem: the picture cache keeps {} pictures; the rest wait", PictureCache::kMaxPictures);
    Log::Info("NewsSystem: LoadImages finished");
    // A pass started by Activate may run in upToDate, and that state must stay.
    if (s.state == State::loadBanner) s.state = State::bannerLoaded;
}

// m_wanted holds indices from the last KeepWantedPictures, and the list may have changed since, so
// they are checked against the size and matched by date and name.
bool NewsSystem::IsWanted(long long date, const std::string& picName) const {
    for (int i : m_wanted) {
        if (i < 0 || static_cast<size_t>(i) >= s.data.bannerTextures.size()) continue;
        const BannerTexture& t = s.data.bannerTextures[static_cast<size_t>(i)];
        if (t.date == date && t.picName == picName) return true;
    }
    return false;
}

void NewsSystem::KeepWantedPictures() {
    // The pictures of the banners on screen (and a screen's worth either side) and of the single
    // banner; every other picture leaves memory.
    m_wanted.clear();
    auto want = [&](const NewsEntry& e) {
        if (const BannerInfo* b = s.data.BannerOf(e); b && b->texture >= 0) m_wanted.push_back(b->texture);
    };
    NewsGUI* gui = NewsGUI::instance.get();
    // An alpha above 0 keeps the pictures while the closed list is still fading out.
    if (gui && (NewsGUI::state == GuiState::news || NewsGUI::state == GuiState::popup ||
                (gui->alpha() > 0 && NewsGUI::state != GuiState::off))) {
        auto [first, last] = gui->VisibleEntries();
        for (int i = first; i <= last; ++i) want(s.data.entries[static_cast<size_t>(i)]);
    }
    if (s.singleBannerIndex >= 0 && static_cast<size_t>(s.singleBannerIndex) < s.data.entries.size())
        want(s.data.entries[static_cast<size_t>(s.singleBannerIndex)]);
    for (size_t i = 0; i < s.data.bannerTextures.size(); ++i) {
        BannerTexture& t = s.data.bannerTextures[i];
        const bool wanted = std::find(m_wanted.begin(), m_wanted.end(), static_cast<int>(i)) != m_wanted.end();
        if (!wanted) {
            t.texture.reset();
            continue;
        }
        const std::string key = PngName(t.picName);
        // Nothing is started when the picture is here, being decoded, known to be absent, or both
        // decode slots are taken; later frames try the rest.
        if (t.texture || m_decoding.contains(key) || m_noPicture.contains(key) || m_decoding.size() >= kDecodesAtOnce)
            continue;
        // Entered before the coroutine starts: when LoadImage finds no file it ends without
        // waiting, and a key inserted after that would stay behind and block a slot.
        m_decoding.insert(PngName(t.picName));
        StartCoroutine(LoadImage(t.date, t.picName));
    }
}

// picName is taken by value, because the list it came from may change while the coroutine waits.
engine::Routine NewsSystem::LoadImage(long long date, std::string picName) {
    const std::string key = PngName(picName);
    auto cached = engine::Storage::CachePath(kCacheKind, key);
    BannerTexture* t = FindTexture(date, picName);
    std::shared_ptr<engine::Texture> picture;
    if (t && cached && t->source != BannerSource::resource) {
        std::error_code ec;
        if (fs::exists(*cached, ec)) {
            // Decoded away from the frames.
            engine::BackgroundJob<std::pair<std::shared_ptr<engine::Texture>, std::string>> job([file = *cached] {
                std::string why;
                auto texture = PictureCache::Read(file, why);
                return std::make_pair(texture, why);
            });
            co_await engine::WaitUntil{[&job] { return job.ready(); }};
            auto [texture, why] = job.take();
            if (!texture) Log::Warningf("NewsSystem: cached picture {}: {}", key, why);
            picture = texture;
        }
    }
    m_decoding.erase(key);
    // The list may have dropped the entry, or LoadImages may have set a downloaded picture
    // meanwhile; either way the result here is discarded.
    if (!(t = FindTexture(date, picName)) || t->texture) co_return;
    // Without a picture of its own (yet) it shows the built-in one of that name, if any.
    t->texture = picture ? picture : BuiltInPicture(picName);
    // Remembered so that KeepWantedPictures does not try again every frame; a download of that
    // name, ReleaseImages or CreateNews clears it.
    if (!t->texture) m_noPicture.insert(key);
}

// Looks for a due refresh first, then shows the list or the start buttons. With an interval of 600
// seconds a counter of 601 is due and one of exactly 600 is not.
void NewsSystem::Activate(bool show) {
    NewsSystem* self = instance.get();
    if (self && s.state == State::upToDate) {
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
    // Off before the release, so that the next KeepWantedPictures does not load the list's
    // pictures again.
    NewsGUI::SetState(GuiState::off);
    ReleaseImages();
}

void NewsSystem::ReleaseImages() {
    if (NewsSystem* self = instance.get()) {
        self->StopCoroutine(self->m_loadImages);
        // The stopped pass can no longer reach its last line, which makes this change; left in
        // loadBanner, the system would not get back to upToDate.
        if (s.state == State::loadBanner) s.state = State::bannerLoaded;
    }
    for (auto& t : s.data.bannerTextures) t.texture.reset();
    if (NewsSystem* self = instance.get()) self->m_noPicture.clear();
    s.singleBannerIndex = -1;
    engine::Resources::UnloadUnusedAssets();
}

// Declines unless the last load is complete. A failed download also passes through bannerLoaded,
// where the counter returns to 0, so Activate waits a full interval before the next attempt.
void NewsSystem::Refresh() {
    NewsSystem* self = instance.get();
    if (!self || s.state != State::upToDate || self->newsUrl.empty() || !engine::Web::IsReachable(self->newsUrl))
        return;
    self->StartServerLoad();
}

bool NewsSystem::IsReady() { return s.state == State::upToDate; }

void NewsSystem::OnNewsShown() {
    if (!s.data.MarkAllSeen()) return;
    if (NewsSystem* self = instance.get()) self->SaveCache();
}

// A negative index picks an entry at random. An empty list or an index past the end leaves the
// earlier choice in place.
void NewsSystem::LoadSingleBanner(int index) {
    const auto& list = s.data.entries;
    if (list.empty()) return;
    if (index < 0) index = static_cast<int>(engine::Random::Index(list.size()));
    if (static_cast<size_t>(index) >= list.size()) return;
    s.singleBannerIndex = index;
    // Its picture is loaded with the ones on screen (KeepWantedPictures).
}

// The list may have shrunk since the index was chosen, hence the range check. The pointer lasts
// only until the entries change.
const NewsEntry* NewsSystem::GetSingleBanner() {
    if (s.singleBannerIndex < 0 || static_cast<size_t>(s.singleBannerIndex) >= s.data.entries.size()) return nullptr;
    return &s.data.entries[static_cast<size_t>(s.singleBannerIndex)];
}

void NewsSystem::OnGetFocus() {
    if (NewsGUI* gui = NewsGUI::instance.get()) gui->OnGetFocus();
}
