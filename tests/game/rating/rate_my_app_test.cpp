// The rating question: counting starts, asking from the tenth on, the three answers and what they
// store, and the popup as the player meets it on the main menu.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "game/core/menu_controller.h"
#include "game/crosspromo/cross_promo_popup.h"
#include "game/crosspromo/cross_promo_ui.h"
#include "game/device/app_settings.h"
#include "game/device/flurry_handler.h"
#include "game/rating/rate_my_app.h"
#include "game/rating/rate_my_app_dialog.h"
#include "game/rating/rate_my_app_popup.h"
#include "support/test_world.h"

namespace {

// Addresses the game asked to have opened, in order. It is a global because the opener set by the
// static CatchLinks captures nothing and so cannot reach a field of the fixture.
std::vector<std::string> g_opened;

// Runs the game with a settings file that names a store page, since without one the question is
// held back. The starts counter lives in the prefs under RateMyApp::key, so a test can write it to
// jump straight to the start before the question.
class RatingTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        AppSettings::SetFile(STALLORA_TEST_DATA_DIR "/rate_settings.jsonc");
        g_opened.clear();
        CatchLinks();
    }
    void TearDown() override {
        // The settings file is set through a static call and would outlast this test's world, so
        // it is put back here.
        AppSettings::SetFile("");
        TestWorld::TearDown();
    }
    // Returning true reports the link as opened, so the game carries on as if a browser had come
    // up. It is called again after each Restart.
    static void CatchLinks() {
        engine::Device::SetUrlOpener([](const std::string& url) {
            g_opened.push_back(url);
            return true;
        });
    }
    // One start of the game as the counter sees it: a fresh run with the analytics and the
    // counter, no menus. True when it asked the question.
    bool StartOnce() {
        // The data folder survives the restart, and with it the count from the start before. The
        // log is cleared afterwards, or the question of an earlier start would still match below.
        // The analytics object is created before the counter, whose events it has to record.
        Restart();
        CatchLinks();
        ClearLog();
        engine::GameObject::Create("Analytics")->AddComponent<FlurryHandler>();
        engine::GameObject::Create("RateMyApp")->AddComponent<RateMyApp>();
        Frames(1);
        return Logged("^rate my app: show rating popup now!!!$");
    }
    // Reads the events back from the file in the data folder and is content with one match
    // anywhere in it. The count() test comes before at(), which throws on a missing key.
    bool HasEvent(const std::string& key, const std::string& value) {
        for (auto& e : FlurryHandler::ReadEvents(dataDir() / FlurryHandler::fileName))
            if (e.event == "ratemyapp" && e.parameters.count(key) && e.parameters.at(key) == value) return true;
        return false;
    }
    // Takes the way the popup's answer takes: a message by name to the object "RateMyApp", with a
    // std::string inside the any. That object must exist, so call StartOnce first.
    void Answer(const std::string& message) {
        engine::GameObject::Find("RateMyApp")->SendMessage("OnRateMyAppButtonResult", std::any(message));
    }
};

// From the tenth start on the question comes at every start until it is answered: one quit
// while it shows (or a start that could not store its count) never loses it.
TEST_F(RatingTest, TheQuestionComesFromTheTenthStartUntilItIsAnswered) {
    for (int start = 1; start <= 12; ++start) {
        SCOPED_TRACE(start);
        EXPECT_EQ(StartOnce(), start >= 10);
        EXPECT_TRUE(Logged("^rate my app: starts=" + std::to_string(start) + "$"));
        EXPECT_TRUE(HasEvent("starts", std::to_string(start)));
    }
    EXPECT_EQ(engine::Prefs::GetInt(RateMyApp::key), 12);
    Answer("2");
    EXPECT_FALSE(StartOnce());
}

// Edited counters: the top of the range stays there, a negative one counts from the start.
TEST_F(RatingTest, AnEditedCounterNeitherOverflowsNorAsks) {
    struct Case {
        int stored, after;
        bool asked;
    };
    const Case cases[] = {{2147483647, 2147483647, false}, {2147483646, 2147483647, false}, {-5, 1, false}, {-2147483647 - 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::Prefs::SetInt(RateMyApp::key, c.stored);
        EXPECT_EQ(StartOnce(), c.asked);
        EXPECT_EQ(engine::Prefs::GetInt(RateMyApp::key), c.after);
    }
}

TEST_F(RatingTest, EachAnswerIsStoredAndCounted) {
    struct Case {
        const char* message;
        int stored;
        const char* state;
    };
    // Storing 999 puts the counter past ten for good, as later starts only raise it; storing 0
    // begins a new round of ten. The whole text has to match: "1x" is not read as 1, and like any
    // other unknown answer it counts as a reminder for later.
    const Case cases[] = {{"2", 999, "do not ask again"}, {"1", 999, "rate it now"}, {"0", 0, "remind me later"},
                          {"7", 0, "unknown"},            {"", 0, "unknown"},         {"1x", 0, "unknown"}};
    StartOnce();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Starts from 10, the count at which the question is asked, so that both 0 and 999 show as
        // a change.
        engine::Prefs::SetInt(RateMyApp::key, 10);
        Answer(c.message);
        EXPECT_EQ(engine::Prefs::GetInt(RateMyApp::key), c.stored);
        EXPECT_TRUE(HasEvent("buttonstate", c.state));
        EXPECT_TRUE(Logged(std::string("^rate my app button result: ") + c.message + "$"));
    }
}

TEST_F(RatingTest, RemindMeLaterAsksTenStartsLaterAndRatingEndsTheQuestions) {
    // One start short: StartOnce raises 9 to 10 and the question comes. "0" then sets the counter
    // to 0, nine starts bring it to 9 in silence and the next one asks again. "1" sets 999, and
    // twelve more starts end at 1011.
    engine::Prefs::SetInt(RateMyApp::key, 9);
    ASSERT_TRUE(StartOnce());
    Answer("0");
    for (int start = 1; start <= 9; ++start) EXPECT_FALSE(StartOnce()) << start;
    ASSERT_TRUE(StartOnce()) << "the tenth start after remind me later";
    Answer("1");
    for (int start = 1; start <= 12; ++start) EXPECT_FALSE(StartOnce()) << start;
    EXPECT_EQ(engine::Prefs::GetInt(RateMyApp::key), 1011);
}

TEST_F(RatingTest, WithoutAStorePageStartsAreCountedButNothingIsAsked) {
    AppSettings::SetFile(STALLORA_TEST_DATA_DIR "/no_store_settings.jsonc");
    engine::Prefs::SetInt(RateMyApp::key, 9);
    EXPECT_TRUE(StartOnce()); // it is the tenth start ...
    EXPECT_TRUE(Logged("no store page address is set; the rating question is not shown"));
    EXPECT_FALSE(RateMyAppDialog::instance) << "... but nothing is asked";
    EXPECT_EQ(engine::Prefs::GetInt(RateMyApp::key), 10);
}

// Rate now hands the address to the desktop's opener: only a plain https page with a plain id.
TEST_F(RatingTest, OnlyAnHttpsStorePageWithAPlainIdIsAccepted) {
    struct Case {
        const char* base;
        const char* id;
        bool ok;
    };
    // Base and id are judged separately, and one bad half is enough to refuse. The scheme may be
    // in capitals, a port is allowed, and the id may hold dots and underscores. Refused are other
    // schemes, an empty host, a user name before the host, spaces, control characters and bytes
    // outside ASCII. An id with & or = would add a parameter of its own to the query.
    const Case cases[] = {
        {"https://store.stallora.example/app?id=", "stallora3d", true},
        {"HTTPS://store.example:8443/details?id=", "com.stallora.game_3d", true},
        {"http://store.stallora.example/app?id=", "stallora3d", false},
        {"file:///etc/passwd?id=", "x", false},
        {"javascript:alert(1)//", "x", false},
        {"https://", "x", false},
        {"https:///app?id=", "x", false},
        {"https://user@evil.example/?id=", "x", false},
        {"https://store.example/app?id=", "", false},
        {"https://store.example/app?id=", "a&b=c", false},
        {"https://store.example/app?id=", "x y", false},
        {"https://store.example/app id=", "x", false},
        {"https://store.example/\n?id=", "x", false},
        {"https://store.example/\x7f?id=", "x", false},
        {"https://store.example/caf\xc3\xa9?id=", "x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(RateMyApp::IsStorePageUrl(c.base, c.id), c.ok) << c.base << c.id;
}

// The question on the main menu, answered each way the player can.
TEST_F(RatingTest, ThePopupOpensOverTheMainMenuAndAnswersThroughTheReceiver) {
    struct Case {
        const char* act;  // a button to tap, or "Escape"
        int stored;
        bool storeOpened;
    };
    const Case cases[] = {{"PopupRateMyApp/Panel/RateNowButton", 999, true},
                          {"PopupRateMyApp/Panel/IgnoreButton", 999, false},
                          {"PopupRateMyApp/Panel/RemindButton", 0, false},
                          {"Escape", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        Restart();
        CatchLinks();
        g_opened.clear();
        engine::Prefs::SetInt(RateMyApp::key, 9);
        LoadScene("_main");
        Seconds(3);
        MenuController* menu = MenuController::instance.get();
        ASSERT_NE(menu, nullptr);
        Popup* top = menu->GetPopup();
        ASSERT_TRUE(top && top->type == PopupType::RateMyApp);
        EXPECT_EQ(menu->popupCount(), 2) << "above the main menu";
        EXPECT_EQ(engine::Time::timeScale, 0.0f);
        auto* view = top->gameObject()->GetComponent<RateMyAppPopup>();
        ASSERT_TRUE(view && view->title && view->ignoreLabel);
        EXPECT_EQ(view->title->text, "Do you like Stallora 3D?");
        EXPECT_EQ(view->ignoreLabel->text, "No, thanks");

        if (std::string(c.act) == "Escape")
            Key("Escape");
        else
            ASSERT_TRUE(TapObject(c.act));
        Seconds(1);
        if (c.storeOpened) {
            // The store page leaves the game: only once a grown-up held the gate.
            EXPECT_TRUE(g_opened.empty());
            CrossPromoPopup* gate = CrossPromoUI::instance ? CrossPromoUI::instance->popup.get() : nullptr;
            ASSERT_TRUE(gate && gate->IsActive());
            EXPECT_EQ(gate->textDestination->text, "Leads to: store.stallora.example");
            gate->OnDown();
            Seconds(5.2f);
        }
        EXPECT_EQ(engine::Prefs::GetInt(RateMyApp::key), c.stored);
        EXPECT_EQ(g_opened, c.storeOpened ? std::vector<std::string>{"https://store.stallora.example/app?id=stallora3d"}
                                          : std::vector<std::string>{});
        ASSERT_TRUE(menu->GetPopup());
        EXPECT_EQ(menu->GetPopup()->type, PopupType::MainMenu);
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
    }
}

} // namespace
