// The news list: sections, merge by app id and language, staging (a late rejection changes
// nothing), hostile picture names, numbers that are no numbers, and the cache text.
#include <gtest/gtest.h>

#include "engine/platform/storage.h"
#include "game/news/news_data.h"
#include "support/test_world.h"

namespace {

// A list with the given links and banner lines of the google section.
std::string List(long long date, const std::string& links, const std::string& banners, const std::string& dateLang = "") {
    return "*version\n010000\n*date\n" + std::to_string(date) + dateLang + "\n*links\n[ios]\nen|x|http://x|1\n[google]\n" +
           links + "[amazon]\n*banner\n" + banners;
}
// A server-form banner line available on google.
std::string Banner(long long date, const std::string& lang, const std::string& app, const std::string& pic, int pos = 0) {
    return std::to_string(date) + "|" + lang + "|" + app + "|" + pic + "|" + std::to_string(pos) + "|0|0|0|1|0|0\n";
}

class NewsDataTest : public stallora_test::TestWorld {
protected:
    NewsData Fresh(const std::string& lang = "en") {
        NewsData d;
        d.appid = "stallora3d";
        d.systemLangid = lang;
        return d;
    }
};

TEST_F(NewsDataTest, FeedLanguageIsTheLanguagePartLowerCased) {
    const std::vector<std::string> supported{"en", "de", "fr", "cn", "ja"};
    struct Case {
        const char* locale;
        const char* lang;
    } cases[] = {{"de_DE", "de"}, {"DE-at", "de"}, {"fr_FR.UTF-8", "fr"}, {"zh-Hans", "cn"}, {"zh_TW", "cn"},
                 {"jp", "ja"},    {"sv_SE", "en"}, {"", "en"},            {"en_US", "en"}};
    for (auto& c : cases) EXPECT_EQ(NewsData::FeedLanguage(c.locale, supported, "en"), c.lang) << c.locale;
}

TEST_F(NewsDataTest, EntriesAreFilteredMergedByLanguageAndSorted) {
    NewsData d = Fresh("de");
    std::string links = "en|stallora3d|http://own|50\n"   // the game itself: never listed
                        "en|pony|http://pony/en|10\n"
                        "de|pony|http://pony/de|10\n"     // takes the English line's place
                        "en|bakery|http://bakery|30\n"
                        "en|zero|http://zero|0\n"         // priority 0: not listed
                        "en|word|http://word|high\n"      // not a number: skipped
                        "fr|farm|http://farm/fr|40\n"     // another language: not listed
                        "en|nobanner|http://nb|5\n"       // no banner line: dropped at the end
                        "short|line\n";
    std::string banners = Banner(3, "en", "pony", "pony_en.png") + Banner(3, "de", "pony", "pony_de.png") +
                          Banner(3, "de", "pony", "pony_old.png").replace(0, 1, "2") + // older: no change
                          Banner(3, "en", "bakery", "sheet.png", 3) + Banner(3, "en", "stallora3d", "own.png") +
                          "3|en|bakery|x.png|notanumber|0|0|0|1\n" + "3|en|pony|p.png|0|1|1|1|0\n"; // google flag 0
    ASSERT_TRUE(d.Update(List(5, links, banners), BannerSource::server));
    d.FinishUpdate();
    EXPECT_TRUE(Logged("NewsSystem: entry without banner!"));
    ASSERT_EQ(d.entries.size(), 2u);
    EXPECT_EQ(d.entries[0].appid, "bakery"); // higher priority first
    EXPECT_EQ(d.entries[1].appid, "pony");
    EXPECT_EQ(d.entries[1].link, "http://pony/de");
    const BannerInfo* pony = d.BannerOf(d.entries[1]);
    ASSERT_NE(pony, nullptr);
    EXPECT_EQ(pony->picName, "pony_de.png");
    const BannerInfo* sheet = d.BannerOf(d.entries[0]);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rect.y, -512); // stripe 3 of the sheet: rows 512..767
    EXPECT_EQ(sheet->rect.width, 1024);
    EXPECT_EQ(d.numNewNews, 2);
    EXPECT_EQ(d.bannerTextures.size(), 2u);
}

TEST_F(NewsDataTest, RejectedTextsChangeNothing) {
    NewsData d = Fresh("de");
    const std::string good = List(5, "en|pony|http://pony|10\n", Banner(5, "en", "pony", "pony.png"));
    ASSERT_TRUE(d.Update(good, BannerSource::server));
    d.FinishUpdate();
    const std::string before = d.CacheText();
    const std::string newer = "en|bakery|http://bakery|10\n";
    const std::string rejected[] = {
        "",
        "*ver",
        "*version\n010000\n*date\n9\n",                                            // sections missing
        "*verzion\n010000\n*date\n9\n*links\n[google]\n*banner\n",                 // section name
        "*version\n020000\n*date\n9\n*links\n[google]\n*banner\n",                 // version
        List(5, newer, ""),                                                        // date not newer
        List(4, newer, ""),                                                        // older
        List(9, newer, "", "|fr"),                                                 // another language
        List(9, newer, "", "|"),                                                   // empty language
        "*version\n010000\n*date\nnine\n*links\n[google]\n" + newer + "*banner\n", // date not a number
        "*version\n010000\n*date\n9\n*links\n[ios]\n" + newer + "*banner\n",       // no google section
        // The banner section comes last: its fault used to leave the merged entries and the date.
        "*version\n010000\n*date\n9\n*links\n[google]\n" + newer + "*banners?\n" + Banner(9, "en", "bakery", "b.png"),
    };
    for (const std::string& text : rejected) {
        EXPECT_FALSE(d.Update(text, BannerSource::server)) << text;
        EXPECT_EQ(d.dateNews, 5) << text;
        EXPECT_EQ(d.CacheText(), before) << text;
    }
}

TEST_F(NewsDataTest, HostilePictureNamesAreRefusedInEveryForm) {
    const char* hostile[] = {"../savegame1.xml", "../../etc/passwd.png", "/tmp/x.png", "sub/dir.png", "..png",
                             ".hidden.png",      "savegame1.xml",        "prefs.json", "a\\b.png",    "a b.png",
                             "x.png\n",          "",                     "noext"};
    for (BannerSource src : {BannerSource::server, BannerSource::saved, BannerSource::resource}) {
        for (const char* name : hostile) {
            NewsData d = Fresh();
            std::string line = src == BannerSource::saved ? "5|en|pony|" + std::string(name) + "|0|1\n"
                                                          : Banner(5, "en", "pony", name);
            ASSERT_TRUE(d.Update(List(5, "en|pony|http://pony|10|1\n", line), src)) << name;
            EXPECT_TRUE(d.banners.empty()) << name;
        }
    }
    std::string longName(engine::Storage::kMaxCacheName, 'a');
    longName.replace(longName.size() - 4, 4, ".png");
    EXPECT_TRUE(engine::Storage::IsSafeCacheName(longName));
    EXPECT_FALSE(engine::Storage::IsSafeCacheName("a" + longName));
}

TEST_F(NewsDataTest, TheFormOfBannerLinesFollowsTheSource) {
    // A server line shaped like a cache line ("1" = saved) is read in the server form: its
    // sixth field is the ios flag, and without the google flag it is not used.
    NewsData d = Fresh();
    ASSERT_TRUE(d.Update(List(5, "en|pony|http://pony|10\n", "5|en|pony|pony.png|0|1\n"), BannerSource::server));
    EXPECT_TRUE(d.banners.empty());
    NewsData c = Fresh();
    ASSERT_TRUE(c.Update(List(5, "en|pony|http://pony|10|1\n", "5|en|pony|pony.png|0|2\n"), BannerSource::saved));
    ASSERT_EQ(c.banners.size(), 1u);
    EXPECT_EQ(c.banners[0].source, BannerSource::server);
}

TEST_F(NewsDataTest, SeenMarksSurviveUnchangedEntriesAndNewLinksComeNew) {
    NewsData d = Fresh();
    const std::string banners = Banner(5, "en", "pony", "pony.png") + Banner(5, "en", "bakery", "bakery.png");
    ASSERT_TRUE(d.Update(List(5, "en|pony|http://pony|10\nen|bakery|http://bakery|5\n", banners), BannerSource::server));
    d.FinishUpdate();
    EXPECT_TRUE(d.MarkAllSeen());
    EXPECT_FALSE(d.MarkAllSeen());
    ASSERT_TRUE(d.Update(List(6, "en|pony|http://pony|10\nen|bakery|http://bakery/v2|5\n", banners), BannerSource::server));
    d.FinishUpdate();
    ASSERT_EQ(d.entries.size(), 2u);
    EXPECT_FALSE(d.entries[0].isNew); // pony: same language and link
    EXPECT_TRUE(d.entries[1].isNew);  // bakery: a new link
    EXPECT_EQ(d.numNewNews, 1);
}

TEST_F(NewsDataTest, BannersNoEntryUsesArePruned) {
    NewsData d = Fresh();
    ASSERT_TRUE(d.Update(List(5, "en|pony|http://pony|10\nen|bakery|http://b|5\n",
                              Banner(5, "en", "pony", "pony.png") + Banner(5, "en", "bakery", "bakery.png")),
                         BannerSource::server));
    d.FinishUpdate();
    ASSERT_TRUE(d.Update(List(6, "en|pony|http://pony|10\n", Banner(6, "en", "pony", "pony.png")), BannerSource::server));
    d.FinishUpdate();
    ASSERT_EQ(d.banners.size(), 1u);
    EXPECT_EQ(d.bannerTextures.size(), 1u);
}

// A picture still to come is written as "1" like one that arrived: the next start takes the file
// on disk when it is there (and never deletes it), and fetches it again when it is not.
TEST_F(NewsDataTest, TheCacheWritesPicturesStillToComeAsSaved) {
    NewsData d = Fresh("de");
    ASSERT_TRUE(d.Update(List(5, "en|pony|http://pony|10\nen|bakery|http://b|5\n",
                              Banner(5, "en", "pony", "pony.png") + Banner(5, "en", "bakery", "bakery.png")),
                         BannerSource::server));
    d.FinishUpdate();
    d.bannerTextures[1].source = BannerSource::saved; // bakery's picture arrived
    const std::string cache = d.CacheText();
    EXPECT_NE(cache.find("5|en|pony|pony.png|0|1\n"), std::string::npos) << cache;
    EXPECT_NE(cache.find("5|en|bakery|bakery.png|0|1\n"), std::string::npos) << cache;
    EXPECT_NE(cache.find("*date\n5|de\n"), std::string::npos) << cache;
    // Read back as the cache: the same data.
    NewsData again = Fresh("de");
    ASSERT_TRUE(again.Update(cache, BannerSource::saved));
    again.FinishUpdate();
    EXPECT_EQ(again.CacheText(), cache);
    // Under another device language the cache is refused at its date line.
    NewsData fr = Fresh("fr");
    EXPECT_FALSE(fr.Update(cache, BannerSource::saved));
}

} // namespace
