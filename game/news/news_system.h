#pragma once

#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"
#include "engine/core/routine.h"
#include "engine/platform/web.h"
#include "game/news/news_data.h"

// What was tapped on the news screen, for the click callback.
enum class ClickTarget { undef = 0, link = 1, close = 2, facebook = 3, news = 4 };

using RequestFocus = std::function<void()>;
using LockFocus = std::function<void(bool lock)>;
using OnButtonClick = std::function<void(ClickTarget)>;

// The news feed: the list and its pictures from the news server, cached in the data folder's
// cache so the feed works offline, and a built-in copy for the first start. Without a configured
// news server it shows the built-in list and asks nobody. One scene object holds the settings;
// the state is class-level.
class NewsSystem : public engine::Behaviour {
public:
    enum class State { init = 0, loadServerList = 1, serverListLoaded = 2, loadBanner = 3, bannerLoaded = 4, upToDate = 5 };

    // Settings (scene data). An empty newsUrl or appid is taken from the deployment settings.
    std::string newsUrl;
    std::vector<std::string> supportedLocales{"en", "de", "fr", "it", "es", "cn", "ja", "ru", "pt", "pl"};
    std::string standardLocale = "en";
    float refreshInterval = -1;
    std::string saveFileName = "news.sv";
    std::string appid;
    std::string version = "010000";

    static inline engine::Single<NewsSystem> instance;

    static void Setup(RequestFocus request, LockFocus lock, OnButtonClick click);
    // Offers the news screen (start button) or, with show, opens the list.
    static void Activate(bool show);
    // Switches the news screen off and drops the pictures.
    static void Deactivate();
    static void ReleaseImages();
    static void Refresh();
    static bool IsReady();
    static void OnNewsShown();
    // Picks one entry (index < 0: at random) and loads its picture; GetSingleBanner gives it.
    static void LoadSingleBanner(int index);
    static const NewsEntry* GetSingleBanner();
    static void OnGetFocus();
    // Full path of a file of the news cache (a plain name only).
    static std::filesystem::path GetPath(const std::string& fileName);

    static NewsData& data();
    static const std::vector<NewsEntry>& entries() { return data().entries; }
    static const std::vector<BannerInfo>& banners() { return data().banners; }
    static const std::vector<BannerTexture>& bannerTextures() { return data().bannerTextures; }
    static int numNewNews() { return data().numNewNews; }
    static State state();
    static NewsMode mode() { return data().mode; }
    static const RequestFocus& callbackRequest();
    static const LockFocus& callbackLock();
    static const OnButtonClick& callbackClick();
    // The picture of a banner, or none while it is not loaded.
    static const engine::Texture* BannerPicture(const BannerInfo& banner);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void CreateNews();
    engine::Routine CreateNewsRoutine();
    engine::WebOptions RequestOptions(bool picture) const;
    bool IsWanted(long long date, const std::string& picName) const;
    void KeepWantedPictures();
    void StartServerLoad();
    void StartLoadImages();
    void SaveCache();
    void PruneCachedPictures();
    std::string PictureUrl(const std::string& picName) const;
    engine::Routine GetNewsFromServer();
    engine::Routine LoadImages();
    engine::Routine LoadImage(long long date, std::string picName);
    engine::Coroutine m_loadImages;
    std::vector<int> m_wanted;                // textures the screen shows now
    std::unordered_set<std::string> m_decoding;  // pictures being decoded
    std::unordered_set<std::string> m_noPicture; // tried, and none to show until something lands
    std::string m_lastCacheText;
};
