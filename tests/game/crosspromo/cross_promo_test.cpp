// The cross promotion: its list format, the panel with its banners over the main menu, the gate
// every link passes, the back key, the input lock, the language fallback, and the banner element
// for other lists.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/platform/storage.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation.h"
#include "engine/ui/text.h"
#include "game/crosspromo/ad_scrollable_list_element.h"
#include "game/crosspromo/cross_promo.h"
#include "game/crosspromo/cross_promo_list.h"
#include "game/crosspromo/cross_promo_popup.h"
#include "game/crosspromo/cross_promo_ui.h"
#include "game/crosspromo/cross_promo_wrapper.h"
#include "game/framework/focus_manager.h"
#include "game/news/news_gui.h"
#include "game/news/served_game.h"

namespace {

// The file name is the last part of the address with its ending turned into .jpg, and the number
// after the question mark is the version. The cache joins the two, so version 17 of summer_sale
// becomes 17_summer_sale.jpg and a new version gets a file of its own.
TEST(CrossPromoList, NamesVersionsAndFormsComeFromWhereTheTextCameFrom) {
    std::string name;
    long long version = 0;
    ASSERT_TRUE(CrossPromoList::NameFromAddress("https://x.example/b/summer_sale.png?17", name, version));
    EXPECT_EQ(name, "summer_sale.jpg");
    EXPECT_EQ(version, 17);
    EXPECT_EQ(CrossPromoList::CacheFileName({"", "", name, version, 1}), "17_summer_sale.jpg");
    // A version must be there and be plain digits, so no query, v2 and -1 all fail, as does an
    // address with no slash or with nothing between the slash and the question mark. The path that
    // climbs towards a savegame must not yield a name either.
    for (const char* bad : {"https://x/a.png", "noslash?3", "https://x/../../savegame1.xml?3", "https://x/a.png?v2",
                            "https://x/a.png?-1", "https://x/?3"})
        EXPECT_FALSE(CrossPromoList::NameFromAddress(bad, name, version)) << bad;

    // Server lines are link | address, whatever else they carry; cache lines name their picture.
    auto server = CrossPromoList::Parse("4\nhttp://l1|https://x/p/a.png?2|../../savegame1.xml|9\n\n single \n"
                                        "http://l2|https://x/p/b.jpg?3\n",
                                        false);
    // The first line gives version 4. The empty line and the one without a separator are dropped,
    // yet the second banner has index 3: the index counts places in the list, not just the banners
    // kept.
    ASSERT_TRUE(server);
    EXPECT_EQ(server->version, 4);
    ASSERT_EQ(server->banners.size(), 2u);
    EXPECT_EQ(server->banners[0].name, "a.jpg");
    EXPECT_EQ(server->banners[0].version, 2);
    EXPECT_EQ(server->banners[1].index, 3);
    // A cache list carries its language behind the version. Its lines name the picture themselves,
    // so the name is checked here too: the line with ../x.png is dropped and one banner remains.
    auto cache = CrossPromoList::Parse("4|de\nhttp://l1|https://x/a.png?2|a.jpg|2\nhttp://l2|u|../x.png|3\n", true);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->language, "de");
    ASSERT_EQ(cache->banners.size(), 1u);
    EXPECT_FALSE(CrossPromoList::Parse("", false));
    // An error page delivered in place of the list must count as no list at all, and so must a
    // bare number with no lines after it.
    EXPECT_FALSE(CrossPromoList::Parse("<html><body>404</body></html>", false));
    EXPECT_FALSE(CrossPromoList::Parse("12345", false));

    // Each call goes one step down: a region falls back to its language, a language to English,
    // and English to nothing, which ends the search.
    EXPECT_EQ(CrossPromo::FallbackLanguage("de-de"), "de");
    EXPECT_EQ(CrossPromo::FallbackLanguage("de"), "en");
    EXPECT_EQ(CrossPromo::FallbackLanguage("en"), std::nullopt);
    EXPECT_EQ(CrossPromo::FallbackLanguage(""), std::nullopt);
}

// Serves lists and pictures from a local server and drives the real main menu against them. A test
// publishes its list with ServeList first and then calls Boot, because the menu asks for the list
// as it loads.
class CrossPromoTest : public stallora_test::ServedGame {
protected:
    std::string ListOf(int version, const std::string& lang, int count) {
        std::string text = std::to_string(version) + "\n";
        for (int i = 1; i <= count; ++i) {
            std::string pic = "crosspromotions/pics/app" + std::to_string(i) + "_" + lang + ".png";
            server.Serve(pic, Png(768, 256), "image/png");
            text += "https://example.org/" + lang + "/app" + std::to_string(i) + "|" + server.url(pic) + "?" +
                    std::to_string(version) + "\n";
        }
        return text;
    }
    // ListHits counts requests under this same path, so the two must be changed together.
    void ServeList(const std::string& lang, const std::string& text) {
        server.Serve("crosspromotions/stallora3d_" + lang + "_googleplay.txt", text);
    }
    int ListHits(const std::string& lang) { return server.hits("crosspromotions/stallora3d_" + lang + "_googleplay.txt"); }
    // Expects exactly this many banners in the UI, and so needs their list served beforehand. A
    // failed ASSERT in here leaves only Boot; the test itself runs on.
    void Boot(int banners) {
        UseServers(server.url("news.txt"), server.url("crosspromotions/"), "https://social.example/farm");
        LoadScene("_main");
        // The UI may not exist yet while the scene loads, so it is tested before its banners are
        // counted.
        ASSERT_TRUE(RunUntil([&] {
            return CrossPromo::loadingState() == CrossPromo::LoadingState::upToDate && ui() &&
                   static_cast<int>(ui()->banners.size()) == banners;
        }));
        Seconds(1.5f); // the menu scene fades in, and the fade takes the taps meanwhile
    }
    CrossPromoUI* ui() { return CrossPromoUI::instance.get(); }
    // Goes through the UI, so it can be used only once Boot has brought that up.
    CrossPromoPopup* gate() { return ui()->popup.get(); }
    // Takes a path below the CrossPromoUI object and needs the UI loaded. A path that is not found
    // fails the test but still returns the corner (0, 0), so the caller goes on without a null
    // pointer.
    engine::Vector2 Where(const std::string& path) {
        engine::GameObject* root = world().FindObject("CrossPromoUI");
        engine::Transform* t = root->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? engine::LocateOnScreen(*t->gameObject()).value_or(engine::Vector2(0)) : engine::Vector2(0);
    }
    void TapAt(engine::Vector2 p) { Tap(p.x, p.y); }
    void OpenPanel() {
        TapAt(Where("StartButton"));
        Frames(2);
        ASSERT_EQ(ui()->state, CrossPromo::State::full);
    }
    // The pointer is moved before the press so that the press lands on the target. The last frame
    // lets the game see the release before the test looks at the result.
    void Hold(engine::Vector2 p, float seconds) {
        engine::Input::FeedMouseMove(p);
        engine::Input::FeedMouseButton(0, true);
        Seconds(seconds);
        engine::Input::FeedMouseButton(0, false);
        Frames(1);
    }
};

// Walks the whole way of a link: start button, panel, banner, gate, hold. The addresses in opened
// show whether one got out, and it must stay empty until a full hold of five seconds.
TEST_F(CrossPromoTest, ThePanelShowsTheBannersAndItsLinksPassTheGate) {
    ServeList("en", ListOf(3, "en", 2));
    Boot(2);
    EXPECT_EQ(ui()->state, CrossPromo::State::start);
    EXPECT_TRUE(ui()->objNewCounter->activeSelf());
    // Both banners are new to this player, so the badge says 2.
    EXPECT_EQ(ui()->textNewCounter->text, "2");
    OpenPanel();
    EXPECT_TRUE(CrossPromoWrapper::isCrossPromoOpen());
    EXPECT_TRUE(FocusManager::IsLocked());
    EXPECT_TRUE(NewsGUI::hide);
    EXPECT_FALSE(ui()->objNewCounter->activeSelf()); // opening the panel clears the badge
    ASSERT_TRUE(RunUntil([&] { return ui()->banners[0].loaded; }, 100)); // decoded away from the frames
    // A tap right after opening does nothing.
    ui()->OnClickObject(ui()->banners[0].obj.get());
    // The click went straight to the handler, so it is the panel's own delay that refused it, not
    // a tap that missed.
    EXPECT_FALSE(gate()->IsActive());
    Seconds(0.8f);
    // Each banner's object is found in the group under the banner's name.
    TapAt(Where("Panel/Frame/List/Group/" + ui()->banners[0].name));
    ASSERT_TRUE(gate()->IsActive());
    EXPECT_TRUE(opened.empty());

    const engine::Vector2 hold = Where("Gate/Panel/HoldButton");
    Hold(hold, 4.9f); // let go too early
    EXPECT_TRUE(opened.empty());
    // The countdown is back at 5: a broken hold leaves nothing behind for the next one to add to.
    EXPECT_EQ(gate()->textCounter->text, "5");
    // Sliding off the button is letting go.
    engine::Input::FeedMouseMove(hold);
    engine::Input::FeedMouseButton(0, true);
    Seconds(3);
    // The pointer leaves in ten steps of 30, 300 in all, as a finger slides. With the 3 seconds
    // before and the 3 after, the button is down for over 6 seconds, so only leaving the target
    // can explain that nothing opens.
    for (int i = 1; i <= 10; ++i) {
        engine::Input::FeedMouseMove(hold + engine::Vector2(0, 30.0f * static_cast<float>(i)));
        Frames(1);
    }
    Seconds(3);
    engine::Input::FeedMouseButton(0, false);
    Frames(1);
    EXPECT_TRUE(opened.empty());
    // Held through a frame that stalled for six seconds: the hold still counts.
    engine::Input::FeedMouseMove(hold);
    engine::Input::FeedMouseButton(0, true);
    // This frame lets the gate see the press, so that the hold has begun when the single step of 6
    // seconds arrives. The release follows a frame later for the same reason.
    Frames(1);
    runtime().Step(6.0f);
    Frames(1);
    engine::Input::FeedMouseButton(0, false);
    Frames(1);
    // One hold opens one link, and the gate closes itself afterwards.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/en/app1");
    EXPECT_FALSE(gate()->IsActive());

    // The social button goes through the gate too.
    TapAt(Where("Panel/Frame/SocialButton"));
    EXPECT_TRUE(gate()->IsActive());
    // The gate appears in the same place for each link, so the position found earlier still fits.
    Hold(hold, 5.2f);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], "https://social.example/farm");
}

// Enter or the controller's A held on the gate's hold button opens the link, as a finger does;
// the gate names the host.
TEST_F(CrossPromoTest, TheGateHoldsWithEnterOrA) {
    ServeList("en", ListOf(3, "en", 1));
    Boot(1);
    OpenPanel();
    Seconds(0.8f);
    TapAt(Where("Panel/Frame/List/Group/" + ui()->banners[0].name));
    ASSERT_TRUE(gate()->IsActive());
    EXPECT_EQ(gate()->textDestination->text, "Leads to: example.org");
    // The gate selects its hold button by itself, so keyboard and controller need no navigation
    // first.
    EXPECT_EQ(engine::Navigation::selected(), gate()->holdButton.get());
    engine::Input::FeedKey(engine::KeyCode::Return, true);
    Seconds(3);
    engine::Input::FeedKey(engine::KeyCode::Return, false);
    Frames(2);
    EXPECT_TRUE(opened.empty());
    // Three seconds with Enter do not count towards the hold with A below, which has to last the
    // full five by itself.
    EXPECT_EQ(gate()->textCounter->text, "5");
    engine::Input::FeedGamepadButton(engine::GamepadButton::A, true);
    Seconds(5.3f);
    engine::Input::FeedGamepadButton(engine::GamepadButton::A, false);
    Frames(2);
    ASSERT_EQ(opened, std::vector<std::string>{"https://example.org/en/app1"});
}

// 50,000 banner lines keep the first few hundred; sixty giant pictures are refused before they
// are decoded, so nothing is cached and the open panel holds no picture.
TEST_F(CrossPromoTest, HugeListsAndGiantPicturesAreCapped) {
    // The sixty giants come first so that they fall within the 200 lines kept. The remaining 140
    // places go to lines whose pictures the server does not have.
    std::string text = "5\n";
    const std::string giant = Png(2048, 2048);
    for (int i = 0; i < 60; ++i) {
        std::string pic = "crosspromotions/pics/giant" + std::to_string(i) + ".png";
        server.Serve(pic, giant, "image/png");
        text += "https://example.org/g" + std::to_string(i) + "|" + server.url(pic) + "?5\n";
    }
    const std::string missing = server.url("p/n");
    for (int i = 0; i < 50000; ++i) text += "https://e.x/a" + std::to_string(i) + "|" + missing + std::to_string(i) + ".png?5\n";
    ASSERT_GT(text.size(), 2500000u);
    ServeList("en", text);
    // 4 << 20 is 4,194,304 bytes, room for the whole list, so that the cap on lines decides here
    // and not the limit on downloads.
    engine::Web::defaults().maxBytes = size_t{4} << 20;
    UseServers(server.url("news.txt"), server.url("crosspromotions/"), "");
    LoadScene("_main");
    // Boot would wait for banners in the UI, and none can appear here, so the test waits for the
    // list's version instead.
    ASSERT_TRUE(RunUntil([&] { return CrossPromo::dataVersion() == 5; }));
    EXPECT_EQ(CrossPromo::banners().size(), CrossPromoList::kMaxBanners);
    EXPECT_TRUE(Logged("more banner lines than the 200 kept"));
    // Each giant is asked for once (refused for what it is, not retried).
    ASSERT_TRUE(RunUntil([&] { return server.hits("crosspromotions/pics/giant59.png") > 0; }, 4000));
    Frames(5);
    EXPECT_TRUE(Logged("giant0.png.* more than"));
    EXPECT_EQ(server.hits("crosspromotions/pics/giant0.png"), 1);
    int files = 0;
    // Only pictures are counted, because the saved list, crosspromo.sav, lies in the same folder.
    for (auto& f : std::filesystem::directory_iterator(engine::Storage::CacheDir("crosspromo")))
        files += f.path().extension() == ".jpg" || f.path().extension() == ".png";
    EXPECT_EQ(files, 0);
    // The data still holds 200 banners, but none without a picture reaches the UI.
    EXPECT_TRUE(ui()->banners.empty());
    // The cache the next start reads is as short.
    EXPECT_LT(std::filesystem::file_size(engine::Storage::CacheDir("crosspromo") / "crosspromo.sav"), 200u * 1024);
}

// Three layers lie over each other: the gate, the panel and the menu. Each press may be used up by
// the topmost one only; if it went further, closing the gate would also close the panel or leave
// the game.
TEST_F(CrossPromoTest, OneEscapeClosesOneThingAndNeverQuitsWithIt) {
    ServeList("en", ListOf(3, "en", 1));
    Boot(1);
    OpenPanel();
    Seconds(0.8f);
    ui()->ShowGate("https://example.org/x");
    Key("Escape");
    EXPECT_TRUE(Logged("Crosspromo should close"));
    EXPECT_FALSE(gate()->IsActive());
    EXPECT_EQ(ui()->state, CrossPromo::State::full);
    EXPECT_FALSE(engine::Device::quitRequested());
    Key("Escape");
    EXPECT_EQ(ui()->state, CrossPromo::State::start);
    EXPECT_FALSE(CrossPromoWrapper::isCrossPromoOpen());
    EXPECT_FALSE(FocusManager::IsLocked());
    EXPECT_FALSE(engine::Device::quitRequested());
    // Then the main menu's own rule: leaving is asked first.
    Key("Escape");
    EXPECT_TRUE(Logged("ask before leaving the game"));
    EXPECT_FALSE(engine::Device::quitRequested());
}

// The panel is hidden without being closed first, so hiding has to undo what opening did: the
// input lock and the hidden news. Unlike closing, it takes the start button away as well.
TEST_F(CrossPromoTest, HidingTheOpenPanelGivesTheInputBack) {
    ServeList("en", ListOf(3, "en", 1));
    Boot(1);
    OpenPanel();
    CrossPromoWrapper::Show(false);
    EXPECT_EQ(ui()->state, CrossPromo::State::hide);
    EXPECT_FALSE(CrossPromoWrapper::isCrossPromoOpen());
    EXPECT_FALSE(FocusManager::IsLocked());
    EXPECT_FALSE(NewsGUI::hide);
    EXPECT_FALSE(CrossPromoWrapper::isButtonVisible());
}

// The numbers of two languages say nothing about each other: the English list has 9 and the German
// one 5. Comparing them would keep the English list for good.
TEST_F(CrossPromoTest, VersionsAreComparedWithinOneLanguage) {
    engine::Device::SetLocaleOverride("de_DE");
    server.ServeFault("crosspromotions/stallora3d_de_googleplay.txt", stallora_test::LoopbackServer::Fault::missing);
    ServeList("en", ListOf(9, "en", 2));
    Boot(2); // no German list: the English one
    EXPECT_EQ(CrossPromo::languageUsed(), "en");
    // A German list with a lower number than the English one still takes its place.
    ServeList("de", ListOf(5, "de", 1));
    Again();
    Boot(1);
    EXPECT_EQ(CrossPromo::languageUsed(), "de");
    EXPECT_EQ(CrossPromo::dataVersion(), 5);
    // Unchanged: kept, and no reason to ask for the English list.
    const int english = ListHits("en");
    Again();
    Boot(1);
    EXPECT_EQ(CrossPromo::languageUsed(), "de");
    EXPECT_EQ(ListHits("en"), english);
    EXPECT_EQ(ui()->banners[0].link, "https://example.org/de/app1");
}

// The element picks its banner at random, so the test compares the log and the gate with the
// element's own name and link, not with a fixed one.
TEST_F(CrossPromoTest, TheListElementShowsARandomBannerAndOpensItBehindTheGate) {
    auto* templ = engine::Resources::Load("crosspromo/AdScrollableListElement");
    ASSERT_NE(templ, nullptr);
    // Without banners it stays hidden and says why.
    LoadScene("_main");
    Frames(2);
    auto* lonely = engine::Instantiate(templ)->GetComponent<AdScrollableListElement>();
    EXPECT_FALSE(lonely->Populate());
    EXPECT_TRUE(Logged("no news entries. cannot show banner in scrollable list"));
    EXPECT_FALSE(lonely->gameObject()->activeSelf());

    ServeList("en", ListOf(3, "en", 2));
    Again();
    Boot(2);
    // Loaded anew after Again instead of using the pointer from before it.
    templ = engine::Resources::Load("crosspromo/AdScrollableListElement");
    engine::GameObject* list = engine::GameObject::Create("SomeList");
    // The parent is a plain object outside the promotion's own panel, as in other lists, yet the
    // click must still end at the shared gate.
    auto* element = engine::Instantiate(templ, &list->transform())->GetComponent<AdScrollableListElement>();
    ASSERT_TRUE(element->Populate());
    EXPECT_TRUE(element->gameObject()->activeSelf());
    EXPECT_TRUE(element->m_Banner->texture);
    EXPECT_EQ(element->m_ForeGround->text, "More games from us");
    element->OnClicked();
    EXPECT_TRUE(Logged("ad banner clicked"));
    EXPECT_TRUE(Logged("\"AdBannerClicked\".*\"App\":\"" + element->bannerName()));
    ASSERT_TRUE(gate()->IsActive());
    EXPECT_EQ(gate()->link, element->link());
    EXPECT_TRUE(opened.empty());
}

} // namespace
