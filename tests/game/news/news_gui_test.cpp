// The news screen in the main menu with the built-in news: the start button's slide, the list's
// scrolling, the parental gate's hold in every way a finger can hold it, the back key, the menu's
// calls, and the news cards popup.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/core/menu_controller.h"
#include "game/loca/loca_manager.h"
#include "game/menus/news_popup.h"
#include "game/news/news_gui.h"
#include "game/news/news_system.h"
#include "game/news/parental_popup.h"
#include "game/ui/event_listener.h"
#include "game/ui/gui_scaling.h"
#include "game/news/served_game.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

class NewsGuiTest : public stallora_test::ServedGame {
protected:
    void SetUp() override {
        ServedGame::SetUp();
        LoadScene("_main");
        Frames(3);
        gui = NewsGUI::instance.get();
        ASSERT_NE(gui, nullptr);
        gate = gui->gameObject()->GetComponent<ParentalPopup>();
        ASSERT_NE(gate, nullptr);
    }
    // A point of the virtual canvas (top-left origin) on the screen (pixels, bottom-left origin).
    Vector2 Screen(Vector2 v) { return {v.x * GuiScaling::factor(), GuiScaling::realHeight() - v.y * GuiScaling::factor()}; }
    Vector2 Centre(const engine::Rect& r) { return Screen({r.x + r.width / 2, r.y + r.height / 2}); }
    void OpenList() {
        NewsSystem::Activate(true);
        Seconds(1);
        ASSERT_EQ(NewsGUI::state, GuiState::news);
    }
    void OpenGate() {
        OpenList();
        gui->RequestLink("https://example.org/news", false);
        Seconds(0.6f);
        ASSERT_TRUE(gate->show);
    }
    Vector2 Ok() { return Centre(gate->OkRectOnCanvas()); }
    void Hold(Vector2 p, float seconds) {
        Input::FeedMouseMove(p);
        Input::FeedMouseButton(0, true);
        Seconds(seconds);
        Input::FeedMouseButton(0, false);
        Frames(1);
    }
    NewsGUI* gui = nullptr;
    ParentalPopup* gate = nullptr;
};

TEST_F(NewsGuiTest, TheStartButtonSlidesInAMomentAfterTheMenuOffersIt) {
    EXPECT_EQ(NewsGUI::state, GuiState::start);
    Seconds(0.8f);
    EXPECT_LE(gui->counterBtnPos(), 0); // not drawn yet
    Seconds(0.8f);
    EXPECT_EQ(gui->counterBtnPos(), 1);
    EXPECT_EQ(NewsSystem::numNewNews(), 4);
    Vector2 p = Centre(gui->StartButtonRect());
    Tap(p.x, p.y);
    EXPECT_EQ(NewsGUI::state, GuiState::news);
    EXPECT_TRUE(Logged("\"ShowNews\""));
    EXPECT_EQ(NewsSystem::numNewNews(), 0);
    // Another popup in the menu switches the screen off; back on the main menu it is offered again.
    MenuController::instance->ShowPopup(PopupType::Options);
    EXPECT_EQ(NewsGUI::state, GuiState::off);
    MenuController::ClosePopup();
    EXPECT_EQ(NewsGUI::state, GuiState::start);
}

TEST_F(NewsGuiTest, ADragScrollsTheListAndOpensNoLink) {
    OpenList();
    const float before = gui->scrolling();
    Vector2 from = Centre(gui->BannerRect(1));
    Drag(from.x, from.y, from.x, from.y + 240, 12);
    EXPECT_LT(gui->scrolling(), before - 100);
    EXPECT_EQ(NewsGUI::state, GuiState::news);
    EXPECT_TRUE(gui->pendingLink().empty());
    // The flick coasts and stops, within the list's bounds.
    Seconds(1.5f);
    const float rest = gui->scrolling();
    Seconds(0.5f);
    EXPECT_EQ(gui->scrolling(), rest);
    EXPECT_GE(gui->scrolling(), -(gui->ContentHeight() - GuiScaling::scaledHeight()));
    // A tap on a banner asks the gate for that banner's link.
    for (int i = 0; i < static_cast<int>(NewsSystem::entries().size()); ++i) {
        engine::Rect r = gui->BannerRect(i);
        if (r.y < 100 || r.y + r.height > GuiScaling::scaledHeight()) continue;
        Vector2 p = Centre(r);
        Tap(p.x, p.y);
        EXPECT_EQ(NewsGUI::state, GuiState::popup);
        EXPECT_EQ(gui->pendingLink(), NewsSystem::entries()[static_cast<size_t>(i)].link);
        break;
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(NewsGuiTest, AShortFeedStaysCentred) {
    NewsSystem::data().entries.resize(1);
    OpenList();
    const float centred = (GuiScaling::scaledHeight() - gui->ContentHeight()) / 2;
    EXPECT_FLOAT_EQ(gui->scrolling(), centred);
    Vector2 from = Centre(gui->BannerRect(0));
    Drag(from.x, from.y, from.x, from.y + 200, 10);
    EXPECT_FLOAT_EQ(gui->scrolling(), centred);
}

TEST_F(NewsGuiTest, TheGateOpensTheLinkOnlyAfterAnUnbrokenHold) {
    OpenGate();
    Hold(Ok(), 4.9f); // too short
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(gate->confirmCounter, gate->confirmDuration);

    // Sliding off the button resets the count even while the finger stays down.
    Input::FeedMouseMove(Ok());
    Input::FeedMouseButton(0, true);
    Seconds(3);
    Input::FeedMouseMove(Ok() + Vector2(0, 200));
    Frames(2);
    EXPECT_EQ(gate->confirmCounter, gate->confirmDuration);
    Input::FeedMouseMove(Ok());
    Seconds(3);
    Input::FeedMouseButton(0, false);
    Frames(1);
    EXPECT_TRUE(opened.empty());

    // A second finger on the button is ignored; its letting go changes nothing.
    Input::FeedTouch(3, TouchPhase::Began, Ok());
    Frames(1);
    EXPECT_EQ(gate->fingerIndex, 3);
    Input::FeedTouch(4, TouchPhase::Began, Ok());
    Seconds(2);
    Input::FeedTouch(4, TouchPhase::Ended, Ok());
    Seconds(2);
    EXPECT_EQ(gate->fingerIndex, 3);
    EXPECT_LT(gate->confirmCounter, 1.5f);
    Seconds(1.2f);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/news");
    EXPECT_EQ(NewsGUI::state, GuiState::news); // back to the list it came from
    Input::FeedTouch(3, TouchPhase::Ended, Ok());
    Frames(1);

    // Held through one frame that stalled for five and a half seconds: it passes.
    gui->RequestLink("https://example.org/stall", false);
    Seconds(0.6f);
    Input::FeedMouseMove(Ok());
    Input::FeedMouseButton(0, true);
    Frames(1);
    runtime().Step(5.5f);
    Frames(1);
    Input::FeedMouseButton(0, false);
    Frames(1);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], "https://example.org/stall");
}

// A grown-up on the keyboard or a controller holds Enter or A: a short hold opens nothing, an
// unbroken five seconds opens the link; the gate names where it leads.
TEST_F(NewsGuiTest, TheGateHoldsWithEnterOrTheControllersA) {
    OpenGate();
    EXPECT_EQ(gate->destination, "example.org");
    auto holdKey = [&](bool pad, float seconds) {
        pad ? Input::FeedGamepadButton(engine::GamepadButton::A, true) : Input::FeedKey(engine::KeyCode::Return, true);
        Seconds(seconds);
        pad ? Input::FeedGamepadButton(engine::GamepadButton::A, false) : Input::FeedKey(engine::KeyCode::Return, false);
        Frames(2);
    };
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad);
        holdKey(pad, 3);
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(gate->show);
        EXPECT_GE(gate->confirmCounter, gate->confirmDuration);
    }
    holdKey(true, 5.3f);
    ASSERT_EQ(opened, std::vector<std::string>{"https://example.org/news"});
    EXPECT_FALSE(gate->show);
}

// A link the game will not hand on (a server's list may hold anything) is said so after the hold.
TEST_F(NewsGuiTest, ALinkRefusedAfterTheHoldIsSaidSo) {
    OpenList();
    gui->RequestLink("javascript:alert(1)", false);
    Seconds(0.6f);
    ASSERT_TRUE(gate->show);
    EXPECT_EQ(gate->destination, "");
    Hold(Ok(), 5.3f);
    Frames(2);
    EXPECT_TRUE(opened.empty());
    Popup* notice = MenuController::instance->GetPopup();
    ASSERT_TRUE(notice && notice->type == PopupType::Notify);
    EXPECT_EQ(notice->gameObject()->GetComponentInChildren<engine::Text>(true)->text, LocaManager::GetString("LINK_REFUSED"));
}

TEST_F(NewsGuiTest, TheGatesCloseButtonAndTheBackKeyLeadBack) {
    OpenGate();
    engine::Rect popup = gate->PopupRect();
    engine::Rect close = gate->CloseRect();
    Vector2 p = Screen({popup.x + close.x + close.width / 2, popup.y + close.y + close.height / 2});
    Tap(p.x, p.y);
    EXPECT_TRUE(Logged("\"CloseParentalPopup\""));
    EXPECT_EQ(NewsGUI::state, GuiState::news);
    EXPECT_TRUE(opened.empty());

    gui->RequestLink("https://example.org/x", false);
    Frames(2);
    Key("Escape");
    EXPECT_TRUE(Logged("hide parental popup by back button"));
    EXPECT_EQ(NewsGUI::state, GuiState::news);
    Key("Escape");
    EXPECT_TRUE(Logged("hide news by back button"));
    EXPECT_EQ(NewsGUI::state, GuiState::start);
    EXPECT_FALSE(engine::Device::quitRequested());
    EXPECT_TRUE(opened.empty());
}

TEST_F(NewsGuiTest, TheNewsCardsPageRoundAndAPopupWithoutCardsIgnoresTheButtons) {
    engine::GameObject* button = engine::GameObject::Create("NewsButton");
    auto* l = button->AddComponent<EventListener>();
    l->target = MenuController::instance->gameObject();
    l->callback = "OnUpdateMenu";
    l->HandleEvent();
    Frames(2);
    Popup* top = MenuController::instance->GetPopup();
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->type, PopupType::News);
    auto* news = top->gameObject()->GetComponent<NewsPopup>();
    ASSERT_EQ(news->cardCount(), 5);
    EXPECT_EQ(news->m_NewsHeadline->text, "Welcome to Stallora 3D");
    news->OnPrevNews();
    EXPECT_EQ(news->m_CurrentNews, 4);
    news->OnNextNews();
    EXPECT_EQ(news->m_CurrentNews, 0);
    for (int i = 0; i < 5; ++i) news->OnNextNews();
    EXPECT_EQ(news->m_CurrentNews, 0);

    engine::GameObject* empty = engine::GameObject::Create("EmptyNews");
    auto* none = empty->AddComponent<NewsPopup>();
    Frames(1);
    none->OnNextNews();
    none->OnPrevNews();
    EXPECT_EQ(none->m_CurrentNews, 0);
}

} // namespace
