// The news feed in the running game: built-in news without a server and no request at all, a
// server's list and pictures cached for offline play, every server fault leaving the frames
// running and the feed as it was, and hostile names that never touch a file outside the cache.
#include <gtest/gtest.h>

#include "engine/platform/storage.h"
#include "engine/platform/web.h"
#include "game/crosspromo/cross_promo.h"
#include "game/device/picture_cache.h"
#include "game/core/menu_controller.h"
#include "game/news/news_gui.h"
#include "game/news/news_system.h"
#include "game/news/served_game.h"

namespace fs = std::filesystem;

namespace {

using stallora_test::LoopbackServer;

class NewsSystemTest : public stallora_test::ServedGame {
protected:
    void Boot() {
        LoadScene("_main");
        Frames(3);
    }
    bool ReadyAndShown() { return NewsSystem::IsReady(); }
    int LoadedPictures() {
        int n = 0;
        for (auto& t : NewsSystem::bannerTextures()) n += t.texture ? 1 : 0;
        return n;
    }
};

TEST_F(NewsSystemTest, WithoutAServerTheBuiltInNewsShowAndNothingIsAsked) {
    const uint64_t before = engine::Web::requestsStarted();
    Boot();
    ASSERT_TRUE(RunUntil([] { return NewsSystem::IsReady(); }, 60));
    EXPECT_EQ(NewsGUI::state, GuiState::start); // the main menu offers the news
    EXPECT_EQ(NewsSystem::entries().size(), 4u);
    EXPECT_EQ(NewsSystem::numNewNews(), 4); // the first start: all of them are new
    NewsSystem::Activate(true);
    Frames(120);
    EXPECT_EQ(NewsSystem::numNewNews(), 0);
    EXPECT_EQ(LoadedPictures(), 4);
    EXPECT_FALSE(CrossPromo::initialized());
    EXPECT_EQ(engine::Web::requestsStarted(), before);
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
    // German players get the German items.
    Restart();
    engine::Device::SetLocaleOverride("de_DE");
    std::filesystem::remove_all(engine::Storage::CacheDir("news"));
    Boot();
    ASSERT_TRUE(RunUntil([] { return NewsSystem::IsReady(); }, 60));
    ASSERT_FALSE(NewsSystem::entries().empty());
    EXPECT_EQ(NewsSystem::entries()[0].langid, "de");
    EXPECT_EQ(engine::Web::requestsStarted(), before);
}

TEST_F(NewsSystemTest, AServersListAndPicturesAreCachedForOfflinePlay) {
    server.Serve("news.txt", NewsList(100, {{"pony", "pony.png"}, {"bakery", "bakery.jpg"}}));
    server.Serve("pony.png", Png(768, 256), "image/png");
    server.Serve("bakery.jpg", Png(768, 256, {0.2f, 0.6f, 0.3f, 1}), "image/jpeg");
    UseServer();
    Boot();
    ASSERT_TRUE(RunUntil([] { return NewsSystem::IsReady(); }));
    ASSERT_EQ(NewsSystem::entries().size(), 2u);
    EXPECT_EQ(NewsSystem::entries()[0].appid, "pony");
    NewsSystem::Activate(true);
    ASSERT_TRUE(RunUntil([&] { return LoadedPictures() == 2; }));
    EXPECT_TRUE(fs::exists(engine::Storage::CacheDir("news") / "pony.png"));
    EXPECT_TRUE(fs::exists(engine::Storage::CacheDir("news") / "bakery.png")); // stored as PNG
    EXPECT_TRUE(fs::exists(engine::Storage::CacheDir("news") / "news.sv"));

    // Offline, with the default refresh interval: the cached pictures show, nothing is asked.
    Again();
    UseServers("https://news.invalid/news.txt", "");
    engine::Device::SetReachabilityOverride(false);
    const uint64_t before = engine::Web::requestsStarted();
    const int hits = server.hits("pony.png");
    Boot();
    ASSERT_TRUE(RunUntil([] { return NewsSystem::IsReady(); }, 60));
    ASSERT_EQ(NewsSystem::entries().size(), 2u);
    NewsSystem::Activate(true);
    ASSERT_TRUE(RunUntil([&] { return LoadedPictures() == 2; }, 60));
    EXPECT_EQ(engine::Web::requestsStarted(), before);
    EXPECT_EQ(server.hits("pony.png"), hits);
}

TEST_F(NewsSystemTest, PicturesThatNeverArrivedAreAskedForAgain) {
    server.Serve("news.txt", NewsList(100, {{"pony", "pony.png"}}));
    server.ServeFault("pony.png", LoopbackServer::Fault::missing);
    UseServer();
    Boot();
    ASSERT_TRUE(RunUntil([] { return NewsSystem::IsReady(); }));
    NewsSystem::Activate(true);
    ASSERT_TRUE(RunUntil([&] { return server.hits("pony.png") >= 1 && NewsSystem::IsReady(); }));
    Frames(10);
    const int asked = server.hits("pony.png");
    Again();
    Boot();
    NewsSystem::Activate(true);
    EXPECT_TRUE(RunUntil([&] { return server.hits("pony.png") > asked; }));
}

TEST_F(NewsSystemTest, NoServerFaultHoldsAFrameOrChangesTheFeed) {
    using F = LoopbackServer::Fault;
    struct Case {
        F fault;
        bool onList; // the list itself, else the picture
        bool lasting;
    };
    const Case cases[] = {{F::stall, true, true},        {F::trickle, true, true},  {F::oversize, true, false},
                          {F::drop, true, false},        {F::redirectLoop, true, false}, {F::notPicture, false, false},
                          {F::hugePicture, false, false}, {F::stall, false, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        std::string list = "news" + std::to_string(n) + ".txt", pic = "pic" + std::to_string(n) + ".png";
        const std::string& faulty = c.onList ? list : pic;
        if (c.onList) {
            server.ServeFault(list, c.fault);
        } else {
            server.Serve(list, NewsList(100 + n, {{"pony", pic}}));
            server.ServeFault(pic, c.fault);
        }
        ++n;
        Again();
        // A lasting fault must outlast the main menu's first load (seconds under the sanitizers on
        // a busy machine), or it is over before the frames it should not hold are run.
        server.SetFaultLimit(std::chrono::seconds(c.lasting ? 14 : 4));
        engine::Web::defaults().lowSpeedTime = c.lasting ? 12.0f : 1.0f;
        engine::Web::defaults().totalTimeout = c.lasting ? 12.5f : 1.5f;
        fs::remove_all(engine::Storage::CacheDir("news"));
        UseServers(server.url(list), "");
        Boot();
        if (!c.onList) NewsSystem::Activate(true);
        if (c.lasting) {
            ASSERT_TRUE(RunUntil([&] { return server.inFault(faulty) > 0; }, 500));
            // Frames go on while the server holds its answer back; a held frame would see the
            // whole fault pass in one.
            int during = 0;
            for (; server.inFault(faulty) > 0 && during < 2000; ++during) Frames(1);
            EXPECT_GE(during, 3) << "a frame waited for the server";
        }
        ASSERT_TRUE(RunUntil([&] { return NewsSystem::IsReady() && (c.onList || server.hits(pic) > 0); }));
        if (c.onList) {
            // The built-in news stay.
            EXPECT_EQ(NewsSystem::entries().size(), 4u);
        } else {
            ASSERT_EQ(NewsSystem::entries().size(), 1u);
            EXPECT_FALSE(fs::exists(engine::Storage::CacheDir("news") / pic));
        }
        EXPECT_TRUE(Logged("web request .* failed: "));
    }
}

// 50,000 entries (megabytes, under the body cap): parsed on a worker, the highest priorities kept,
// and the cached list the next start reads offline is as short.
TEST_F(NewsSystemTest, AHugeListIsParsedAwayFromTheFramesAndCapped) {
    std::string links, banners;
    for (int i = 0; i < 50000; ++i) {
        std::string app = "app" + std::to_string(i);
        links += "en|" + app + "|https://example.org/" + app + "|" + std::to_string(1 + i % 997) + "\n";
        banners += "100|en|" + app + "|pony.png|0|1|1|1|1|1|1\n";
    }
    const std::string list = "*version\n010000\n*date\n100\n*links\n[google]\n" + links + "*banner\n" + banners;
    ASSERT_GT(list.size(), 3000000u);
    server.Serve("news.txt", list);
    server.Serve("pony.png", Png(768, 256), "image/png");
    UseServers(server.url("news.txt"), "");
    engine::Web::defaults().maxBytes = size_t{4} << 20;
    engine::Web::defaults().totalTimeout = 10;
    Boot();
    ASSERT_TRUE(RunUntil([] { return NewsSystem::IsReady() && NewsSystem::entries().size() > 4; }));
    EXPECT_EQ(NewsSystem::entries().size(), NewsData::kMaxEntries);
    EXPECT_EQ(NewsSystem::entries().front().priority, 997);
    EXPECT_EQ(NewsSystem::entries().back().priority, 997 - static_cast<int>(NewsData::kMaxEntries / 50) + 1);
    EXPECT_NE(NewsData::lastParseThread(), std::this_thread::get_id());
    EXPECT_TRUE(Logged("has 50000 entries; the 200 of the highest priority are kept"));
    // Offline the next start reads the short cache.
    Again();
    UseServers("https://news.invalid/news.txt", "");
    engine::Device::SetReachabilityOverride(false);
    Boot();
    ASSERT_TRUE(RunUntil([] { return NewsSystem::IsReady(); }));
    EXPECT_EQ(NewsSystem::entries().size(), NewsData::kMaxEntries);
    EXPECT_LT(fs::file_size(engine::Storage::CacheDir("news") / "news.sv"), 64u * 1024);
}

// A thousand pictures: the cache keeps its count, and only the pictures on screen stay in memory;
// pictures far larger than a banner are refused before they are decoded.
TEST_F(NewsSystemTest, AThousandPicturesFillNoMoreThanTheCacheAndTheScreen) {
    std::string links, banners;
    const std::string picture = Png(64, 32);
    for (int i = 0; i < 1000; ++i) {
        std::string app = "app" + std::to_string(i), pic = i == 3 ? "giant.png" : "p" + std::to_string(i) + ".png";
        links += "en|" + app + "|https://example.org/" + app + "|" + std::to_string(1000 - i) + "\n";
        banners += "100|en|" + app + "|" + pic + "|0|1|1|1|1|1|1\n";
        server.Serve(pic, picture, "image/png");
    }
    server.Serve("giant.png", Png(2048, 2048), "image/png");
    server.Serve("news.txt", "*version\n010000\n*date\n100\n*links\n[google]\n" + links + "*banner\n" + banners);
    UseServers(server.url("news.txt"), "");
    engine::Web::defaults().maxBytes = size_t{4} << 20;
    Boot();
    ASSERT_TRUE(RunUntil([] { return NewsSystem::IsReady(); }, 6000));
    ASSERT_EQ(NewsSystem::entries().size(), NewsData::kMaxEntries);
    int files = 0;
    for (auto& f : fs::directory_iterator(engine::Storage::CacheDir("news"))) files += f.path().extension() == ".png";
    EXPECT_LE(files, static_cast<int>(PictureCache::kMaxPictures));
    EXPECT_GE(files, 50);
    EXPECT_FALSE(fs::exists(engine::Storage::CacheDir("news") / "giant.png"));
    EXPECT_TRUE(Logged("giant.png.* more than"));
    NewsSystem::Activate(true);
    ASSERT_TRUE(RunUntil([&] { return LoadedPictures() > 0; }));
    Frames(30);
    EXPECT_LE(LoadedPictures(), 12) << "only the banners on screen and near it";
    NewsSystem::Deactivate();
    Frames(2);
    EXPECT_EQ(LoadedPictures(), 0);
}

// Quit while a picture is still downloading, start offline: the pictures that landed show.
TEST_F(NewsSystemTest, PicturesThatLandedBeforeAQuitShowOfflineAtTheNextStart) {
    server.Serve("news.txt", NewsList(100, {{"pony", "pony.png"}, {"bakery", "bakery.png"}, {"slow", "slow.png"}}));
    server.Serve("pony.png", Png(768, 256), "image/png");
    server.Serve("bakery.png", Png(768, 256), "image/png");
    server.ServeFault("slow.png", LoopbackServer::Fault::stall);
    server.SetFaultLimit(std::chrono::seconds(10));
    engine::Web::defaults().totalTimeout = 12;
    UseServers(server.url("news.txt"), "");
    Boot();
    NewsSystem::Activate(true);
    ASSERT_TRUE(RunUntil([&] { return server.inFault("slow.png") > 0; }, 3000));
    const fs::path dir = engine::Storage::CacheDir("news");
    EXPECT_TRUE(fs::exists(dir / "pony.png"));
    EXPECT_TRUE(fs::exists(dir / "bakery.png"));
    Again(); // quit in the middle of the download
    server.Release();
    UseServers("https://news.invalid/news.txt", "");
    engine::Device::SetReachabilityOverride(false);
    Boot();
    NewsSystem::Activate(true);
    ASSERT_TRUE(RunUntil([&] { return LoadedPictures() == 2; }, 600));
    EXPECT_TRUE(fs::exists(dir / "pony.png"));
    EXPECT_TRUE(fs::exists(dir / "bakery.png"));
    EXPECT_EQ(NewsSystem::entries().size(), 3u);
}

TEST_F(NewsSystemTest, HostileNamesAndListsTouchNoFileOutsideTheCache) {
    const fs::path data = dataDir();
    fs::create_directories(data / "cache");
    const std::vector<fs::path> sentinels = {data / "savegame1.xml", data / "savegame2.xml.bak", data / "notes.png",
                                             data / "cache" / "loose.png", scratchDir() / "outside.png"};
    for (auto& f : sentinels) std::ofstream(f) << "keep me " << f.filename().string();
    const char* names[] = {"../savegame1.xml", "../../" , "../notes.png", "../cache/loose.png", "/etc/passwd.png",
                           "..%2Fnotes.png",   "savegame1.xml", "prefs.json", "a/../../notes.png", "good.png"};
    std::vector<std::pair<std::string, std::string>> apps;
    int i = 0;
    for (const char* n : names) apps.emplace_back("app" + std::to_string(i++), n);
    server.Serve("news.txt", NewsList(100, apps));
    server.Serve("good.png", Png(768, 256), "image/png");
    for (const char* n : names)
        if (std::string(n) != "good.png") server.Serve(n, Png(8, 8), "image/png");
    // The cross-promotion list: cache-shaped lines with names, traversal in addresses, bad versions.
    const std::string base = server.url("crosspromotions/");
    server.Serve("crosspromotions/stallora3d_en_googleplay.txt",
                 "7\nhttps://example.org/a|" + base + "p/good.png?3\n"
                 "https://example.org/b|" + base + "p/x.png?1|../../savegame1.xml|99\n"
                 "https://example.org/c|" + base + "p/../../savegame1.png?2\n"
                 "https://example.org/d|" + base + "p/..\\savegame2.xml.bak?4\n"
                 "https://example.org/e|" + base + "p/noext?5\n"
                 "https://example.org/f|" + base + "p/v.png?abc\n"
                 "https://example.org/g|file:///etc/passwd.png?6\n");
    server.Serve("crosspromotions/p/good.png", Png(768, 256), "image/png");
    server.Serve("crosspromotions/p/x.png", Png(768, 256), "image/png");
    server.Serve("savegame1.png", Png(768, 256), "image/png");
    UseServer();
    Boot();
    NewsSystem::Activate(true);
    ASSERT_TRUE(RunUntil([&] {
        return NewsSystem::IsReady() && CrossPromo::loadingState() == CrossPromo::LoadingState::upToDate && LoadedPictures() >= 1;
    }));
    // A second list drops every banner: their pictures are deleted, inside the cache only.
    server.Serve("crosspromotions/stallora3d_en_googleplay.txt", "8\n\n\n\n\n");
    Again();
    Boot();
    ASSERT_TRUE(RunUntil([&] { return CrossPromo::dataVersion() == 8; }));
    Frames(5);
    for (auto& f : sentinels) {
        ASSERT_TRUE(fs::exists(f)) << f;
        std::ifstream in(f);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "keep me " + f.filename().string()) << f;
    }
    // Everything the game wrote besides its own settings and analytics lies in the cache folders.
    for (auto& e : fs::recursive_directory_iterator(data)) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), data);
        bool own = rel == "prefs.json" || rel == "analytics.jsonl" || rel.begin()->string() == "cache";
        bool sentinel = std::find(sentinels.begin(), sentinels.end(), e.path()) != sentinels.end();
        EXPECT_TRUE(own || sentinel) << rel;
        if (rel.begin()->string() == "cache" && !sentinel) {
            auto kind = std::next(rel.begin())->string();
            EXPECT_TRUE(kind == "news" || kind == "crosspromo") << rel;
        }
    }
    EXPECT_TRUE(fs::exists(engine::Storage::CacheDir("news") / "good.png"));
}

} // namespace
