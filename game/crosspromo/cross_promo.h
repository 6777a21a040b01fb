#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"
#include "engine/core/routine.h"
#include "game/crosspromo/cross_promo_list.h"

namespace engine {
class Texture;
}

enum class PlatformID { undef = 0, ios = 1, google = 2, amazon = 3, opera = 4, samsung = 5, windows = 6, windowsPhone = 7 };

// Banners for the makers' other games: one list per app, language and store platform on the
// cross-promotion server, pictures downloaded once into the cache folder under a versioned name,
// the list cached too so the banners are there offline, refreshed at start and periodically.
// One scene object carries the class-level state.
class CrossPromo : public engine::Behaviour {
public:
    // The screen's state.
    enum class State { hide = 0, start = 1, full = 2 };
    enum class LoadingState { init = 0, loadingServerList = 1, loadingBanner = 2, upToDate = 3 };

    using StandardDelegate = std::function<void()>;
    using RequestFocusDelegate = std::function<void(StandardDelegate onLocked)>;

    struct Options {
        std::string id;      // this game's app id at the server
        std::string baseUrl; // the lists' base address, ending in "crosspromotions/"
        PlatformID platform = PlatformID::google;
        bool parentalMode = true;
        std::filesystem::path pathSaveFile;
        std::string language;
        float refreshInterval = -1;
        bool fadeMode = false;
        bool setCanvasOrder = true;
        // Open, the panel lies over everything, the popups (110) and the fade overlay (100) too.
        int canvasOrderFull = 120, canvasOrderStandard = 5;
        std::string textStartButton, textTitleBanner, textParentPopup, textParentButton;
        std::string urlFacebookBrowser, urlFacebookApp;
        RequestFocusDelegate requestFocusCallback;
        StandardDelegate releaseFocusCallback;
        StandardDelegate onButtonClickCallback;
    };

    struct BannerInfo {
        std::string name, originalURL;
        bool local = false;
        long long version = 0;
        std::string link;
        int index = -1;
        bool isNew = false;
    };

    struct BannerData {
        std::shared_ptr<engine::Texture> sprite;
        std::string name, link;
        bool isNew = false;
    };

    static inline engine::Single<CrossPromo> instance;

    static bool Init(const Options& options);
    static void SetState(State state);
    // One banner at random with its cached picture: its name, or empty when there is none.
    static std::string LoadSingleBanner(std::shared_ptr<engine::Texture>& picture, std::string& link);
    // Every banner with its picture; clears their "new" marks.
    static std::vector<BannerData> GetBannerData();
    static void OnFacebook();
    // The panel was opened: no banner counts as new any more.
    static void OnPanelOpened();

    static const std::vector<BannerInfo>& banners();
    static bool initialized();
    static bool parentalMode();
    static LoadingState loadingState();
    static long long dataVersion();
    static const std::string& languageUsed();
    static const Options* options();
    // Where a banner's picture is cached; none for a name the cache refuses.
    static std::optional<std::filesystem::path> PicturePath(const BannerInfo& banner);
    static int Compare(const BannerInfo& a, const BannerInfo& b);
    // The language tried after this one: "de-de" -> "de" -> "en" -> none.
    static std::optional<std::string> FallbackLanguage(const std::string& language);
    static std::string ListUrl(const Options& options, const std::string& language);

    enum class Verdict { accepted, rejected, unchanged };
    // Reads a list (from the cache with local); an unchanged list of the language in use is
    // neither taken nor a reason to try another language.
    static Verdict ParseData(const std::string& text, bool local, const std::string& language);
    // The same for a list already parsed (none: rejected).
    static Verdict ApplyList(const std::optional<CrossPromoList>& list, bool local, const std::string& language);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartLoad();
    engine::Routine ReadCacheThenLoad();
    engine::Routine LoadServerList();
    engine::Routine DownloadBanner();
    engine::Coroutine m_load, m_download;
};
