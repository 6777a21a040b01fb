// The popup stack, the menu buttons, the back key and the button relay, on the real main scene.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/level.h"
#include "game/core/menu_controller.h"
#include "game/crosspromo/cross_promo_wrapper.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_target.h"
#include "game/framework/highlight.h"
#include "game/menus/info_text_popup.h"
#include "game/save/save_data.h"
#include "game/save/save_game_manager.h"
#include "game/ui/event_listener.h"
#include "game/ui/fullscreen_rect.h"
#include "support/test_world.h"

namespace {

// A receiver of relayed button presses.
class TestReceiver : public engine::Behaviour {
public:
    int presses = 0;
    // Holds the user data of the latest press, so a test can tell which listener sent it.
    EventData last;
    void OnPressed(const EventInfo& info) {
        ++presses;
        last = info.userData;
    }
};
// Listeners name their callback as a string, so the method has to be registered under that name to
// be reachable.
STALLORA_REFLECT(TestReceiver) {
    t.Op("OnPressed", &TestReceiver::OnPressed);
}

// Starts each test on the loaded main scene with the main menu as the only popup. That popup
// counts in popupCount, so one further popup makes 2. Tests open popups through the controller and
// step frames where a close or a scene change is deferred.
class Menus : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        LoadScene("_main");
        Frames(3); // the main menu scene loads and opens the main menu
        // The pointer belongs to the running world, so a test that calls Restart must fetch it
        // again before using the helpers.
        menu = MenuController::instance.get();
        ASSERT_NE(menu, nullptr);
    }
    // Returns the loaded template, not an open popup. A flag set on it applies to popups of that
    // type opened afterwards.
    Popup* Template(PopupType type) { return engine::Resources::Load<Popup>(PopupResourceName(type)); }
    // Presses a menu button of the given name, as its EventListener would.
    void PressMenuButton(const std::string& name) {
        // The controller tells menu buttons apart by the name of the calling object, so a bare
        // object with the right name is enough. HandleEvent is called directly, without a pointer
        // press or a canvas.
        engine::GameObject* button = engine::GameObject::Create(name);
        auto* l = button->AddComponent<EventListener>();
        l->target = menu->gameObject();
        l->callback = "OnUpdateMenu";
        l->HandleEvent();
    }
    MenuController* menu = nullptr;
};

TEST_F(Menus, MainMenuSceneOpensTheMainMenuInTheMenuState) {
    ASSERT_NE(menu->GetPopup(), nullptr);
    EXPECT_EQ(menu->GetPopup()->type, PopupType::MainMenu);
    EXPECT_FALSE(menu->isIngame);
    EXPECT_EQ(Game::GetMenuController(), menu);
    EXPECT_TRUE(CrossPromoWrapper::isButtonVisible());
}

TEST_F(Menus, BehavioursActOnlyOnTheTopOfTheStack) {
    ASSERT_NE(menu->ShowPopup(PopupType::Options), nullptr);
    // By default a type that is already on top is refused: the call returns null and the stack
    // stays as it is.
    EXPECT_EQ(menu->ShowPopup(PopupType::Options), nullptr);
    EXPECT_TRUE(Logged("skipping popup request, popup is already active"));
    EXPECT_EQ(menu->popupCount(), 2);

    // The check for the same type on top also wins over ClosePrevious: nothing is closed and
    // nothing is opened.
    EXPECT_EQ(menu->ShowPopup(PopupType::Options, PopupBehavior::ClosePrevious), nullptr);
    EXPECT_EQ(menu->popupCount(), 2);

    // The Ref turns false once the popup is destroyed, which a raw pointer could not show.
    // Reopening takes the first popup off the stack at once, so the count is 3 and not 4, but its
    // object is only checked as gone after a frame.
    engine::Ref<Popup> first = menu->ShowPopup(PopupType::InfoText);
    Popup* second = menu->ShowPopup(PopupType::InfoText, PopupBehavior::ReopenIfAlreadyPresent);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    EXPECT_EQ(menu->GetPopup(), second);
    EXPECT_EQ(menu->popupCount(), 3);
    Frames(1);
    EXPECT_FALSE(first);

    // The main menu further down does not count as "already present".
    EXPECT_NE(menu->ShowPopup(PopupType::MainMenu, PopupBehavior::CloseIfAlreadyPresent), nullptr);
    EXPECT_EQ(menu->ShowPopup(PopupType::MainMenu, PopupBehavior::CloseIfAlreadyPresent), nullptr);
    EXPECT_TRUE(Logged("popup already there, closing it"));
    EXPECT_EQ(menu->GetPopup(), second);
}

TEST_F(Menus, FlagsReplaceThePopupOnTopAndPauseAndResumeTime) {
    // With this flag on the template, opening a Confirm first closes whatever popup is on top. The
    // stack goes from main menu and Notify to main menu and Confirm, still 2.
    Template(PopupType::Confirm)->closeLastPopup = true;
    menu->ShowPopup(PopupType::Notify);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    menu->ShowPopup(PopupType::Confirm);
    EXPECT_EQ(menu->popupCount(), 2); // the Notify was replaced, the main menu stays
    menu->ShowPopup(PopupType::Notify);
    // Closing a paused popup above another paused one resumes time all the same.
    MenuController::ClosePopup();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);

    // pauseOnClose overrides the usual resume: time stays at 0 after the popup has gone.
    Template(PopupType::Notify)->pauseOnClose = true;
    menu->ShowPopup(PopupType::Notify);
    MenuController::ClosePopup();
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
}

TEST_F(Menus, MissingTemplatesAndEmptyStacksOnlyLog) {
    EXPECT_EQ(menu->ShowPopup(PopupType::EnterSaveGameName), nullptr);
    EXPECT_TRUE(Logged("popup prefab file not found: EnterSaveGameName"));
    EXPECT_TRUE(Logged("popup not found: EnterSaveGameName"));
    // The first close takes the main menu, the only popup; the second finds the stack empty and
    // just logs.
    MenuController::ClosePopup();
    MenuController::ClosePopup();
    EXPECT_TRUE(Logged("no popup to close"));
    EXPECT_EQ(menu->GetPopup(), nullptr);
}

TEST_F(Menus, NotifyFillsTheFirstTextAndCloseButtonsWaitAFrame) {
    Popup* p = menu->Notify("Hello farm");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject()->GetComponentInChildren<engine::Text>(true)->text, "Hello farm");
    // Notify follows the same rule as ShowPopup, so a second one is refused while the first is on
    // top.
    EXPECT_EQ(menu->Notify("again"), nullptr);
    engine::GameObject* caller = engine::GameObject::Create("CloseButton");
    // This caller sits in no popup, so the request falls to the popup on top. It is carried out a
    // frame later, which is why the Notify is still there in the next check.
    menu->OnClosePopup(EventInfo{caller->AddComponent<EventListener>(), {}});
    EXPECT_EQ(menu->GetPopup(), p);
    Frames(1);
    EXPECT_EQ(menu->GetPopup()->type, PopupType::MainMenu);
}

// The close waits a frame; a popup opened in between stays, the one that asked goes.
TEST_F(Menus, CloseButtonsCloseTheirOwnPopup) {
    engine::Ref<Popup> notify = menu->Notify("Hello farm");
    ASSERT_TRUE(notify);
    // This listener is a child of the Notify, and that is how the controller knows which popup
    // asked to close. With Options opened in between, the stack is main menu, Notify, Options;
    // after the frame the middle one is gone and 2 remain.
    auto* closeButton = notify->gameObject()->GetComponentInChildren<EventListener>();
    ASSERT_NE(closeButton, nullptr);
    menu->OnClosePopup(EventInfo{closeButton, {}});
    engine::Ref<Popup> options = menu->ShowPopup(PopupType::Options);
    Frames(1);
    // It left the stack; its picture fades out before the object goes.
    EXPECT_NE(menu->GetPopup(), notify.get());
    Seconds(0.3f);
    EXPECT_FALSE(notify);
    ASSERT_TRUE(options);
    EXPECT_EQ(menu->GetPopup(), options.get());
    EXPECT_EQ(menu->popupCount(), 2);

    // Asked twice before the frame ends (a double click): it closes once, nothing below it does.
    auto* optionsButton = options->gameObject()->GetComponentInChildren<EventListener>();
    // If the second request fell through to whatever is on top by then, the main menu would close
    // as well and GetPopup would return null.
    menu->OnClosePopup(EventInfo{optionsButton, {}});
    menu->OnClosePopup(EventInfo{optionsButton, {}});
    Frames(1);
    Seconds(0.3f);
    EXPECT_FALSE(options);
    ASSERT_NE(menu->GetPopup(), nullptr);
    EXPECT_EQ(menu->GetPopup()->type, PopupType::MainMenu);
}

TEST_F(Menus, PlayButtonMarksTheFirstPressAndNeedsTheStartButton) {
    PressMenuButton("PlayButton");
    EXPECT_EQ(engine::Prefs::GetInt(MenuController::PLAYER_PREF_FIRST_PLAY_BUTTON), 1);
    EXPECT_EQ(menu->GetPopup()->type, PopupType::LoadAndSave);
    MenuController::ClosePopup();
    // The first press logged its message, so the log is emptied to let the check below see the
    // second press alone.
    ClearLog();
    PressMenuButton("PlayButton");
    EXPECT_FALSE(Logged("adjust io first play button click"));
    MenuController::ClosePopup();

    // Play works only while the cross-promotion button is shown; with it hidden the press is
    // ignored and the main menu stays on top.
    CrossPromoWrapper::Show(false);
    PressMenuButton("PlayButton");
    EXPECT_EQ(menu->GetPopup()->type, PopupType::MainMenu);
    PressMenuButton("NoSuchButton");
    EXPECT_TRUE(Logged("unknown menu button clicked"));
}

// An unreadable slot is refused; whichever way the player backs out, the menu works as before.
TEST_F(Menus, RefusingAnUnreadableSlotLeavesTheMenuAsItWas) {
    for (const char* wayOut : {"CloseButton", "Escape"}) {
        SCOPED_TRACE(wayOut);
        // The slot file and its backup are both spoilt, so there is no readable copy to fall back
        // on. They are written before Play is pressed, so the list meets them already broken.
        for (const char* file : {"savegame1.xml", "savegame1.xml.bak"})
            std::ofstream(dataDir() / file) << "not a farm";
        PressMenuButton("PlayButton");
        ASSERT_EQ(menu->GetPopup()->type, PopupType::LoadAndSave);
        Frames(1);
        ASSERT_TRUE(TapObject("Slot1"));
        EXPECT_TRUE(Logged("savegame savegame1.xml cannot be read and cannot be played"));
        EXPECT_EQ(menu->GetPopup()->type, PopupType::LoadAndSave);
        if (std::string(wayOut) == "Escape")
            Key("Escape");
        else
            ASSERT_TRUE(TapObject("CloseButton"));
        Frames(2);
        ASSERT_EQ(menu->GetPopup()->type, PopupType::MainMenu);
        EXPECT_EQ(menu->popupCount(), 1);

        // Play needs the cross-promotion button, so this press also proves that the button is
        // showing again after the player backed out.
        PressMenuButton("PlayButton");
        ASSERT_EQ(menu->GetPopup()->type, PopupType::LoadAndSave) << "Play is ignored";
        // Takes the slot list away first, because Escape asks about leaving only when the main
        // menu is on top.
        MenuController::ClosePopup();
        Key("Escape");
        ASSERT_EQ(menu->GetPopup()->type, PopupType::Confirm) << "Escape no longer asks before leaving";
        menu->GetPopup()->gameObject()->transform().Find("Panel/YesButton")->gameObject()
            ->GetComponent<engine::Button>()->Press();
        Frames(2);
        EXPECT_TRUE(engine::Device::quitRequested()) << "Yes no longer leaves";
        Restart(); // the program ended; the next way out starts it again
        LoadScene("_main");
        Frames(3);
        // Restart ended the old world, and PressMenuButton reads this member, so it must point to
        // the new controller before the next pass.
        menu = MenuController::instance.get();
    }
}

// A slot file spoilt after the list was read is refused the same way, not played on nothing.
TEST_F(Menus, ASlotSpoiltAfterTheListWasReadIsRefused) {
    SaveData record;
    // A valid record comes first so that the list reads a good slot; both copies are spoilt only
    // after that, between the reading and the tap.
    ASSERT_TRUE(SaveGameManager::WriteSaveGame(record, "savegame1.xml"));
    PressMenuButton("PlayButton");
    Frames(1);
    for (const char* file : {"savegame1.xml", "savegame1.xml.bak"})
        std::ofstream(dataDir() / file) << "not a farm";
    ASSERT_TRUE(TapObject("Slot1"));
    EXPECT_EQ(Game::GetSaveData(), nullptr);
    EXPECT_FALSE(menu->isIngame);
    EXPECT_EQ(menu->GetPopup()->type, PopupType::LoadAndSave);
    EXPECT_TRUE(CrossPromoWrapper::isButtonVisible());
    // A scene change needs a frame to show, so a load started by mistake would have become visible
    // by now.
    Frames(2);
    EXPECT_EQ(world().activeScene(), "_lvl_mainmenu");
}

TEST_F(Menus, BackKeyInTheMenu) {
    menu->ShowPopup(PopupType::Options);
    Key("Escape");
    // Logged matches a regular expression, hence the escaped brackets.
    EXPECT_TRUE(Logged("Android back key \\(escape\\)"));
    EXPECT_TRUE(Logged("close popup in menu and open the mainmenu popup again"));
    ASSERT_NE(menu->GetPopup(), nullptr);
    EXPECT_EQ(menu->GetPopup()->type, PopupType::MainMenu);
    // A count of 1 shows that the reopened main menu is not stacked on top of an older one.
    EXPECT_EQ(menu->popupCount(), 1);

    // (An open cross-promotion panel takes the press first: see the cross-promotion tests.)
    // Leaving is asked first; the back key on the question answers No.
    Key("Escape");
    EXPECT_TRUE(Logged("ask before leaving the game"));
    ASSERT_EQ(menu->GetPopup()->type, PopupType::Confirm);
    EXPECT_FALSE(engine::Device::quitRequested());
    Key("Escape");
    EXPECT_EQ(menu->GetPopup()->type, PopupType::MainMenu);
    EXPECT_FALSE(Logged("quit app by back button"));

    Key("Escape");
    ASSERT_EQ(menu->GetPopup()->type, PopupType::Confirm);
    // The scene's fade from black holds while the question pauses the game; Yes still answers.
    ASSERT_TRUE(TapObject("PopupConfirm/Panel/YesButton"));
    Frames(2);
    EXPECT_TRUE(Logged("quit app by back button"));
    EXPECT_TRUE(engine::Device::quitRequested());
}

TEST_F(Menus, BackKeyInGameClosesPopupsAndLetsInfoTextsContinue) {
    // Switches the controller to its in-game handling of the back key but leaves the main menu
    // popup on the stack, which is why it is on top again once Options closes.
    menu->HideMainMenu();
    menu->ShowPopup(PopupType::Options);
    Key("Escape");
    EXPECT_TRUE(Logged("close popup by back button"));
    EXPECT_EQ(menu->GetPopup()->type, PopupType::MainMenu);

    InfoTextPopup* info = InfoTextPopup::ShowPopup();
    ASSERT_NE(info, nullptr);
    int continued = 0;
    // Without a callback the continue button closes the popup itself. With one set, the press
    // calls it and leaves the closing to it, so the popup is still on top afterwards.
    info->callback = [&] { ++continued; };
    Key("Escape");
    EXPECT_TRUE(Logged("continue button on infotext popup"));
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(menu->GetPopup()->type, PopupType::InfoText); // the callback decides when it closes
}

// A hint opened as a scene starts pauses the game: the scene still fades in from black, and the
// dark overlay does not take the hint's clicks.
TEST_F(Menus, AHintAtSceneStartNeitherFreezesTheFadeNorLosesItsClicks) {
    ASSERT_TRUE(FullscreenRect::instance);
    // Makes sure the overlay is still nearly opaque when the hint opens; on a finished fade the
    // tap below would prove nothing.
    ASSERT_GT(FullscreenRect::instance->color.a, 200); // the menu scene has just begun its fade
    ASSERT_NE(InfoTextPopup::ShowPopup(), nullptr);
    Frames(2);
    ASSERT_TRUE(TapObject("ContinueButton"));
    EXPECT_EQ(menu->GetPopup()->type, PopupType::MainMenu) << "the overlay took the click";

    ASSERT_NE(InfoTextPopup::ShowPopup(), nullptr);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    // timeScale is 0 for this whole stretch, so a fade counted in scaled time could not reach an
    // alpha of 0.
    Seconds(1.5f);
    EXPECT_EQ(FullscreenRect::instance->color.a, 0) << "the fade froze under the paused hint";
    ASSERT_TRUE(TapObject("ContinueButton"));
    EXPECT_EQ(menu->GetPopup()->type, PopupType::MainMenu);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(Menus, LoadingTheMainSceneAgainKeepsOneSetOfPersistentObjects) {
    world().LoadScene("_main");
    Frames(3);
    // The controller that was there first stays and the newcomer is dropped, so pointers taken
    // before the reload remain good.
    EXPECT_EQ(world().FindObjectsOfType<MenuController>(true).size(), 1u);
    EXPECT_EQ(world().FindObjectsOfType<Game>(true).size(), 1u);
    int overlays = 0;
    // The comparison adds 1 for a root with that name and 0 for the others.
    for (engine::GameObject* root : world().RootObjects()) overlays += root->name == "FadeOverlay";
    EXPECT_EQ(overlays, 1) << "the copy of a manager's persistent tree goes whole";
    EXPECT_EQ(MenuController::instance.get(), menu);
    EXPECT_TRUE(Logged("a second MenuController was created"));
    ClearLog();
    Key("Escape");
    int backKeys = 0;
    // Logged tells whether a message appeared but not how often, so the lines are counted here by
    // plain text search, with unescaped brackets.
    for (const std::string& line : logLines())
        if (line.find("Android back key (escape)") != std::string::npos) ++backKeys;
    EXPECT_EQ(backKeys, 1) << "only one controller handles the back key";
}

TEST_F(Menus, TheBackKeyDecidesByTheKindOfTheRunningScene) {
    EXPECT_EQ(Level::RunningKind(), LevelKind::HouseInside) << "the main menu scene";
    menu->HideMainMenu();
    // An open popup would take the back key first. With the stack empty and the menu hidden, the
    // press gets as far as the scene's kind.
    MenuController::ClosePopup();
    // A scene of any class that says it is the farm: the back key there goes home.
    struct Case {
        LevelKind kind;
        bool goesHome;
    } cases[] = {{LevelKind::Farm, true}, {LevelKind::Paddock, false}, {LevelKind::None, false}};
    for (const Case& c : cases) {
        engine::GameObject* scene = engine::GameObject::Create("Scene");
        // The object is made inactive before the component is added, so the Level does not wake
        // with its kind still unset. The test then registers it in Game::level itself.
        scene->SetActive(false);
        Level* level = scene->AddComponent<Level>();
        level->kind = c.kind;
        Game::level = level;
        ClearLog();
        Key("Escape");
        EXPECT_EQ(Logged("back button in farm: go back to mainmenu"), c.goesHome) << static_cast<int>(c.kind);
        // The farm case sends the controller back towards the main menu, so the in-game state is
        // restored before the next kind is tried.
        menu->HideMainMenu();
    }
}

TEST_F(Menus, FloatingLabelsHideWhileAPopupIsOpen) {
    ASSERT_TRUE(Game::level);
    engine::GameObject* sign = engine::GameObject::Create("Sign");
    sign->transform().SetParent(&Game::level->transform());
    engine::GameObject* labelObject = engine::GameObject::Create("SignLabel");
    auto* text = labelObject->AddComponent<engine::Text>();
    // Two switches are involved: the text component's enabled flag, cleared here, and the active
    // flag of its object, which the popup turns off and on.
    text->SetEnabled(false); // out of view: its highlight hid the text
    sign->AddComponent<Highlight>()->uitext = text;
    sign->SetActive(false); // inactive highlights count too
    menu->ShowPopup(PopupType::Options);
    EXPECT_FALSE(labelObject->activeSelf());
    MenuController::ClosePopup();
    EXPECT_TRUE(labelObject->activeSelf());
    // The text was disabled before the popup opened, so closing the popup must enable it as well
    // as activate its object, and not merely restore what was there before.
    EXPECT_TRUE(text->enabled());
}

TEST_F(Menus, EventListenerFindsItsTargetByNameAndChecksTheKind) {
    engine::GameObject* receiverObject = engine::GameObject::Create("Receiver");
    auto* receiver = receiverObject->AddComponent<TestReceiver>();
    engine::GameObject* button = engine::GameObject::Create("Button");
    auto* l = button->AddComponent<EventListener>();
    l->targetByUniqueName = "Receiver";
    l->callback = "OnPressed";
    l->eventType = CustomEvent::ButtonUp;
    l->userData = {"slot", 2};

    // The kind does not match ButtonUp, so the receiver is not called and the refusal is logged.
    l->HandleEvent(CustomEvent::ButtonDown);
    EXPECT_EQ(receiver->presses, 0);
    EXPECT_TRUE(Logged("^cannot handle event$"));
    l->HandleEvent(CustomEvent::ButtonUp);
    EXPECT_EQ(receiver->presses, 1);
    EXPECT_EQ(receiver->last.intData, 2);
    EXPECT_EQ(receiver->last.stringData, "slot");
    // The listener was given only a name; once it has found the object it keeps it in target.
    EXPECT_EQ(l->target.get(), receiverObject);

    l->callback = "NoSuchOperation";
    // The mismatched event above logged the same message, which would satisfy the next check by
    // itself.
    ClearLog();
    l->HandleEvent();
    EXPECT_TRUE(Logged("cannot handle event"));
}

TEST_F(Menus, BackKeyWithoutPopupSkipsARunningCameraFade) {
    CameraControl* cc = CameraControl::GetInstance();
    ASSERT_NE(cc, nullptr) << "the main scene's camera";
    // A pending nextTarget is what marks a camera fade as running, and skipping the fade clears
    // it. The main menu is closed next, since an open popup would take the key instead.
    cc->nextTarget = engine::GameObject::Create("Target")->AddComponent<CameraTarget>();
    MenuController::ClosePopup();
    Key("Escape");
    EXPECT_TRUE(Logged("skipping camera fade by back button"));
    EXPECT_FALSE(cc->nextTarget);
}

TEST_F(Menus, PointerPressesReachTheListenersOfTheirKind) {
    engine::GameObject* receiverObject = engine::GameObject::Create("Receiver");
    auto* receiver = receiverObject->AddComponent<TestReceiver>();
    engine::GameObject* canvas = engine::GameObject::Create("TestCanvas");
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 200; // above the fade overlay
    // Builds an 80 by 80 widget anchored to one corner of the canvas. The callers place them at x
    // 100, 300 and 500; steps of 200 exceed the width of 80, so a tap can hit only one of them.
    auto makeWidget = [&](const char* name, float x, CustomEvent kind, bool withButton) {
        engine::GameObject* g = engine::GameObject::Create(name);
        g->SetActive(false); // fields first, then it wakes
        g->transform().SetParent(&canvas->transform(), false);
        auto* rect = g->AddComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = {x, 60};
        rect->sizeDelta = {80, 80};
        g->AddComponent<engine::Image>();
        if (withButton) g->AddComponent<engine::Button>();
        auto* l = g->AddComponent<EventListener>();
        l->target = receiverObject;
        l->callback = "OnPressed";
        l->eventType = kind;
        // Sends the widget's own kind along with the press, so the receiver shows which sort of
        // listener fired.
        l->userData.intData = static_cast<int>(kind);
        g->SetActive(true);
        return g;
    };
    makeWidget("DownOnly", 100, CustomEvent::ButtonDown, false);
    engine::GameObject* disabled = makeWidget("Disabled", 300, CustomEvent::ButtonClick, true);
    disabled->GetComponent<engine::Button>()->interactable = false;
    makeWidget("Clicker", 500, CustomEvent::ButtonClick, true);
    Frames(1);

    ASSERT_TRUE(TapObject("DownOnly"));
    // A tap is a press and a release, yet this listener answers to the press alone, so the count
    // goes up by one.
    EXPECT_EQ(receiver->presses, 1);
    EXPECT_EQ(receiver->last.intData, static_cast<int>(CustomEvent::ButtonDown));
    // The tap itself succeeds, but a Button that is not interactable keeps the click from its
    // listener, so the count stays at 1.
    ASSERT_TRUE(TapObject("Disabled"));
    EXPECT_EQ(receiver->presses, 1);
    ASSERT_TRUE(TapObject("Clicker"));
    EXPECT_EQ(receiver->presses, 2);
    EXPECT_EQ(receiver->last.intData, static_cast<int>(CustomEvent::ButtonClick));
    // HandleEvent logs this message when the kind is wrong, so its absence shows that listeners
    // are not even called for events of another kind.
    EXPECT_FALSE(Logged("cannot handle event"));
}

} // namespace
