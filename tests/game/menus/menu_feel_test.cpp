// How the menus behave for a player: dialogs that move, the main menu out of sight behind them,
// pages that close first, answers that reach the asker, one colour rule for answers, links that
// cannot be opened, and the settings page.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation.h"
#include "engine/ui/panel_motion.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_motion.h"
#include "game/loca/loca_manager.h"
#include "game/core/menu_controller.h"
#include "game/core/save_game_helper.h"
#include "engine/platform/storage.h"
#include "game/crosspromo/cross_promo_popup.h"
#include "game/crosspromo/cross_promo_ui.h"
#include "game/menus/options.h"
#include "game/menus/player_settings.h"
#include "game/menus/settings_screen.h"
#include "support/test_world.h"

namespace {

// Records which answer of a question it got.
class Asker : public engine::Behaviour {
public:
    // Keeps the order and any repeats, so an answer that arrives twice shows up as an extra entry.
    std::vector<std::string> answers;
    void Yes() { answers.push_back("yes"); }
    void No() { answers.push_back("no"); }
};
// Confirm is handed the asker object together with the plain strings "Yes" and "No", so the
// methods have to be registered under exactly those names.
STALLORA_REFLECT(Asker) {
    t.Op("Yes", &Asker::Yes);
    t.Op("No", &Asker::No);
}

// Starts each test in the main menu scene, with that menu as the current popup. The tests then
// open dialogs through the controller and step frames or seconds by hand, so a check can look at
// the moment before, during or after a fade.
class MenuFeel : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        LoadScene("_main");
        Seconds(2); // the main menu scene has faded in
        menu = MenuController::instance.get();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use the controller
        // without checking it again.
        ASSERT_NE(menu, nullptr);
        // Has to be taken now, while the main menu is the current popup. Later GetPopup() returns
        // whatever dialog is open on top.
        mainMenu = menu->GetPopup()->gameObject();
    }
    // An object without a CanvasGroup counts as fully opaque, so a check for a faded-out object
    // fails there instead of following a null pointer.
    static float Alpha(engine::GameObject* g) {
        auto* group = g->GetComponent<engine::CanvasGroup>();
        return group ? group->alpha : 1.0f;
    }
    // The path is followed down from the root's transform, with a slash between levels, as in
    // "Panel/OkButton". A path that leads nowhere gives null, so a caller that uses the result
    // directly relies on the prefab having that child.
    engine::GameObject* Child(engine::GameObject* root, const std::string& path) {
        engine::Transform* t = root->transform().Find(path);
        return t ? t->gameObject() : nullptr;
    }
    MenuController* menu = nullptr;
    engine::Ref<engine::GameObject> mainMenu;
};

TEST_F(MenuFeel, DialogsFadeInAndOutOverAMainMenuThatStepsAside) {
    // Held as a Ref and not as a plain pointer, because the test goes on asking whether the popup
    // still exists after it was closed: yes right after ClosePopup, no once the fade has ended.
    engine::Ref<Popup> options = menu->ShowPopup(PopupType::Options);
    ASSERT_TRUE(options);
    // No frame has been stepped since ShowPopup, so this reads the very first state; a dialog that
    // started opaque would flash before its fade.
    EXPECT_LT(Alpha(options->gameObject()), 0.01f) << "it starts from nothing in the frame it opens";
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(Alpha(options->gameObject()), 1);
    EXPECT_FLOAT_EQ(Alpha(mainMenu.get()), 0) << "the title plate and buttons do not show through";
    EXPECT_FALSE(mainMenu->GetComponent<engine::CanvasGroup>()->blocksRaycasts);

    // Closing takes effect in the controller at once and on the screen later: GetPopup() already
    // answers with the main menu while the old dialog's object is still there fading.
    MenuController::ClosePopup();
    EXPECT_EQ(menu->GetPopup()->type, PopupType::MainMenu);
    ASSERT_TRUE(options) << "it fades out before it goes";
    EXPECT_FALSE(options->gameObject()->GetComponent<Options>()->enabled()) << "and does nothing meanwhile";
    EXPECT_FALSE(Options::isOpened());
    // A new options popup may open while the old one fades.
    Popup* again = menu->ShowPopup(PopupType::Options);
    ASSERT_NE(again, nullptr);
    Frames(1);
    // The first options popup was disabled by its closing and may still be on the screen. The
    // second one has to be enabled and filled in regardless, so the two must not share that state.
    EXPECT_TRUE(again->gameObject()->GetComponent<Options>()->enabled());
    EXPECT_EQ(again->gameObject()->GetComponent<Options>()->m_Buildnumber->text, "1.0.0 (build 1)");
    Seconds(0.4f);
    EXPECT_FALSE(options);
    MenuController::ClosePopup();
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(Alpha(mainMenu.get()), 1);

    // Motion runs while the game is paused, and not at all with reduced motion.
    Popup* notify = menu->Notify("paused");
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(Alpha(notify->gameObject()), 1);
    engine::Ref<Popup> closing = notify;
    // Set only after the notice has faded in, so that it affects the closing alone: the popup is
    // gone after a single frame, where the options popup above was given 0.4 seconds.
    engine::UiMotion::reducedMotion = true;
    MenuController::ClosePopup();
    Frames(1);
    EXPECT_FALSE(closing);
}

TEST_F(MenuFeel, TheBackKeyClosesAPageBeforeItsPopup) {
    Popup* p = menu->ShowPopup(PopupType::Options);
    Frames(1);
    auto* options = p->gameObject()->GetComponent<Options>();
    options->OpenCredits();
    Seconds(0.4f);
    Key("Escape");
    EXPECT_TRUE(Logged("close sub-screen by back button"));
    // The same popup is still on top, so the first Escape was used up by the credits page and did
    // not reach the dialog. Only the second one closes the popup.
    EXPECT_EQ(menu->GetPopup(), p);
    // The page fades out like a dialog and is switched off at the end, so activeSelf is read after
    // the fade.
    Seconds(0.4f);
    EXPECT_FALSE(options->m_CreditsScreen->activeSelf());
    Key("Escape");
    EXPECT_EQ(menu->GetPopup()->type, PopupType::MainMenu);

    // The delete question of the slot screen, too, and the controller's B is the same key. With a
    // farm in the first slot the slot screen opens instead of a new game.
    std::filesystem::copy_file(std::filesystem::path(STALLORA_TEST_DATA_DIR) / "saves" / "phone_full.xml",
                               dataDir() / "savegame1.xml");
    engine::Ref<Popup> slots = menu->ShowPopup(PopupType::LoadAndSave);
    Frames(1);
    engine::GameObject* question = Child(slots->gameObject(), "ConfirmDelete");
    ASSERT_NE(question, nullptr);
    // Calls the handler by name on the popup's object, which brings up the delete question without
    // pressing a button of a slot.
    slots->gameObject()->SendMessage("OnDeleteButton", EventInfo{nullptr, EventData{"", 0}});
    Seconds(0.4f);
    ASSERT_TRUE(question->activeSelf());
    // Escape has already logged this same line further up. Without emptying the log, the check
    // after the pad press could pass on the old entry.
    ClearLog();
    driver().Pad("B");
    EXPECT_TRUE(Logged("close sub-screen by back button"));
    Seconds(0.4f);
    EXPECT_FALSE(question->activeSelf());
    EXPECT_EQ(menu->GetPopup(), slots.get());
}

TEST_F(MenuFeel, AnswersReachTheAskerAfterTheQuestionClosed) {
    engine::GameObject* g = engine::GameObject::Create("Asker");
    auto* asker = g->AddComponent<Asker>();
    struct Case {
        const char* button;
        const char* answer;
    };
    // Both answers run through the same asker, one question after the other, so an answer left
    // over from the first question would show in the second round.
    for (const Case& c : {Case{"YesButton", "yes"}, Case{"NoButton", "no"}}) {
        Popup* q = menu->Confirm("Really?", g, "Yes", "No");
        ASSERT_NE(q, nullptr);
        Seconds(0.4f);
        auto* button = Child(q->gameObject(), std::string("Panel/") + c.button)->GetComponent<engine::Button>();
        // The list grows over both rounds, so the checks compare with its length before the press:
        // 0 in the first round, 1 in the second.
        const size_t before = asker->answers.size();
        button->Press();
        button->Press(); // a second press while it closes
        EXPECT_EQ(asker->answers.size(), before) << "the answer comes once the question has closed";
        Frames(2);
        // Two presses must give one answer: the length is exactly one more than before, not two.
        // The answer also does not wait for the fade, as only two frames have passed.
        ASSERT_EQ(asker->answers.size(), before + 1);
        EXPECT_EQ(asker->answers.back(), c.answer);
        EXPECT_EQ(menu->GetPopup()->type, PopupType::MainMenu);
        Seconds(0.4f);
    }
    // Looks at the whole list once more after the last wait, which catches a second answer that
    // came late, after the check inside the loop.
    EXPECT_EQ(asker->answers, (std::vector<std::string>{"yes", "no"})) << "each answer once";
}

TEST_F(MenuFeel, EveryQuestionHasTheSafeAnswerInOneColourAndPlace) {
    Popup* confirm = menu->ShowPopup(PopupType::Confirm);
    // The slot screen is only loaded as a resource and not opened, which is enough to read the
    // colours, positions and focus of its delete question.
    Popup* slots = engine::Resources::Load<Popup>("popups/PopupLoadAndSave");
    ASSERT_TRUE(confirm && slots);
    struct Question {
        engine::GameObject* panel;
        bool destroys;
    };
    const Question questions[] = {{Child(confirm->gameObject(), "Panel"), false},
                                  {Child(slots->gameObject(), "ConfirmDelete/Panel"), true}};
    // The colour is read from the button's "Face" child, not from the button object itself.
    auto face = [&](engine::GameObject* panel, const char* button) {
        return Child(panel, std::string(button) + "/Face")->GetComponent<engine::Image>()->color;
    };
    auto x = [&](engine::GameObject* panel, const char* button) {
        return Child(panel, button)->GetComponent<engine::RectTransform>()->anchoredPosition.x;
    };
    // The "No" colour of the first question is the reference that every question in the list is
    // held to. A new question added to the list is compared with it as well.
    const engine::Color safe = face(questions[0].panel, "NoButton");
    for (const Question& q : questions) {
        ASSERT_NE(q.panel, nullptr);
        EXPECT_EQ(face(q.panel, "NoButton"), safe);
        // A larger x means that "No" stands to the right of "Yes".
        EXPECT_GT(x(q.panel, "NoButton"), x(q.panel, "YesButton"));
        EXPECT_TRUE(Child(q.panel, "NoButton")->GetComponent<engine::Button>()->defaultFocus);
        engine::Color yes = face(q.panel, "YesButton");
        EXPECT_NE(yes, safe);
        // One comparison covers both kinds: it must be true for the delete question, where red
        // outweighs green, and false for the ordinary one.
        EXPECT_EQ(yes.r > yes.g, q.destroys) << "red for a question that destroys, green otherwise";
    }
}

TEST_F(MenuFeel, ALinkThatCannotBeOpenedShowsItsAddressToCopy) {
    // Every attempt to open a link now fails at once, which leads to the notice with the address
    // without starting a mail program or browser.
    engine::Device::SetUrlOpener([](const std::string&) { return false; });
    std::string clipboard;
    engine::Device::SetClipboardHandler([&](const std::string& t) {
        clipboard = t;
        return true;
    });
    Popup* p = menu->ShowPopup(PopupType::Options);
    Frames(1);
    p->gameObject()->GetComponent<Options>()->OpenContact();
    Frames(1);
    // The mail link leaves the game: only through the grown-up gate, which says where it leads.
    CrossPromoPopup* gate = CrossPromoUI::instance ? CrossPromoUI::instance->popup.get() : nullptr;
    ASSERT_TRUE(gate && gate->IsActive());
    ASSERT_TRUE(gate->textDestination);
    EXPECT_NE(gate->textDestination->text.find("support@stallora.example"), std::string::npos);
    // The press is never released, so the gate sees one long hold. After 5.2 seconds it has
    // closed, the link has been tried and the failure notice is on top.
    gate->OnDown();
    Seconds(5.2f);
    EXPECT_FALSE(gate->IsActive());
    Popup* notice = menu->GetPopup();
    ASSERT_EQ(notice->type, PopupType::Notify);
    engine::GameObject* link = Child(notice->gameObject(), "Panel/Link");
    ASSERT_TRUE(link && link->activeSelf());
    // The address stands alone, with no scheme such as "mailto:" in front, since the copy button
    // puts this same text on the clipboard.
    EXPECT_EQ(Child(link, "Address")->GetComponentInChildren<engine::Text>()->text, "support@stallora.example");
    // This lookup names no path, so it relies on the message being found before the texts of the
    // link row.
    EXPECT_EQ(notice->gameObject()->GetComponentInChildren<engine::Text>(true)->text,
              LocaManager::GetString("LINK_FAILED_MAIL"));
    Seconds(0.4f);
    Child(link, "CopyButton")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(clipboard, "support@stallora.example");

    // A failure the desktop reports later is shown the same way.
    MenuController::ClosePopup();
    engine::Device::ReportFailedUrl("https://stallora.example/privacy");
    Frames(1);
    ASSERT_EQ(menu->GetPopup()->type, PopupType::Notify);
    EXPECT_EQ(Child(menu->GetPopup()->gameObject(), "Panel/Link/Address")->GetComponentInChildren<engine::Text>()->text,
              "https://stallora.example/privacy");
}

// A message longer than the dialog's box (the full-disk message with the kept-save line, and the
// same with a link row) makes the dialog taller: the text keeps clear of the header, the link row
// and the OK button.
TEST_F(MenuFeel, ALongMessageMakesItsDialogTallerInsteadOfRunningIntoItsButton) {
    // Made by the game's own helper from a write that failed for lack of space, so the test
    // measures the real wording even after that wording changes.
    const std::string full = SaveGameHelper::SaveFailureText(
        engine::StorageError{engine::StorageStep::Write, std::make_error_code(std::errc::no_space_on_device), ""}, true);
    // The comparisons are strict, so boxes that only touch do not overlap: with one from y 0 to
    // 100 and the next from 100 to 140, the test 100 < 100 is false.
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (bool withLink : {false, true}) {
        SCOPED_TRACE(withLink);
        Popup* p = withLink ? menu->NotifyLink(full, "https://stallora.example") : menu->Notify(full);
        ASSERT_NE(p, nullptr);
        Seconds(1);
        // Uses canvas rects because the compared boxes may sit under different parents, where
        // local positions could not be compared. A path that is not found gives a default rect.
        auto rectOf = [&](const std::string& path) {
            engine::GameObject* g = Child(p->gameObject(), path);
            return g ? g->GetComponent<engine::RectTransform>()->canvasRect() : engine::Rect{};
        };
        auto* text = Child(p->gameObject(), "Panel/Text")->GetComponent<engine::Text>();
        const engine::Rect box = rectOf("Panel/Text");
        // The height a text needs depends on where its lines break, so it is asked for at the
        // box's own width. The 0.5 allows for rounding: a box 99.6 high still passes for a text
        // that needs 100.
        EXPECT_GE(box.height + 0.5f, text->PreferredSize(box.width).y) << "the text fits its box";
        EXPECT_FALSE(overlap(box, rectOf("Panel/OkButton")));
        EXPECT_FALSE(overlap(box, rectOf("Panel/Header")));
        if (withLink) {
            EXPECT_FALSE(overlap(box, rectOf("Panel/Link")));
        }
        MenuController::ClosePopup();
        Seconds(1);
    }
}

TEST_F(MenuFeel, SettingsAreStoredAppliedAndSurviveARestart) {
    Popup* p = menu->ShowPopup(PopupType::Options);
    Frames(1);
    auto* options = p->gameObject()->GetComponent<Options>();
    options->OpenSettings();
    Frames(1);
    auto* screen = options->m_SettingsScreen->GetComponent<SettingsScreen>();
    ASSERT_NE(screen, nullptr);
    // Stops here when a control is not hooked up in the prefab. The three size buttons are needed
    // because the test uses the indexes 0 and 2.
    ASSERT_TRUE(screen->masterSlider && screen->musicSlider && screen->effectsSlider && screen->musicValue &&
                screen->motionToggle && screen->fullscreenToggle && screen->textSizeButtons.size() == 3);
    EXPECT_EQ(screen->musicValue->text, "100 %");
    // The sliders run in percent and the volumes from 0 to 1, so 40 becomes "40 %" and 0.4. The
    // three sliders get different values so that one wired to the wrong volume is noticed.
    screen->musicSlider->SetValue(40);
    screen->effectsSlider->SetValue(70);
    screen->masterSlider->SetValue(90);
    EXPECT_EQ(screen->musicValue->text, "40 %");
    EXPECT_FLOAT_EQ(engine::AudioListener::musicVolume, 0.4f);
    EXPECT_FLOAT_EQ(engine::AudioListener::effectsVolume, 0.7f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.9f);
    // The button's place in the list is the size index: button 2 has to give the same scale as
    // TextScale(2), and only the chosen button wears the chosen colour.
    screen->textSizeButtons[2]->Press();
    EXPECT_FLOAT_EQ(engine::Text::textScale, PlayerSettings::TextScale(2));
    EXPECT_EQ(screen->textSizeButtons[2]->targetGraphic->color, screen->chosenFace);
    EXPECT_EQ(screen->textSizeButtons[0]->targetGraphic->color, screen->otherFace);
    // The toggle is changed by pressing the button on the same object, the way a player does it,
    // and not by setting its value.
    screen->motionToggle->gameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(engine::UiMotion::reducedMotion);
    screen->fullscreenToggle->gameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(engine::Device::fullscreen()) << "without a window the wish is kept";
    Frames(1);

    // From here on only static values are read. The popup, page and controller pointers taken
    // before the restart must not be used any more.
    Restart();
    LoadScene("_main");
    Frames(2);
    EXPECT_FLOAT_EQ(engine::AudioListener::musicVolume, 0.4f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.9f);
    EXPECT_FLOAT_EQ(engine::Text::textScale, PlayerSettings::TextScale(2));
    EXPECT_TRUE(engine::UiMotion::reducedMotion);
    EXPECT_TRUE(PlayerSettings::fullscreen());
    engine::Device::NoteFullscreen(false);

    // Values from a hand-edited settings file stay in range.
    engine::Prefs::SetFloat(PlayerSettings::PREF_VOLUME_EFFECTS, 7);
    // Both values are written straight to the preferences, past the sliders, so the page's own
    // limits cannot help. A volume of 7 reads back as 1 and a size index of -3 as 0.
    engine::Prefs::SetInt(PlayerSettings::PREF_TEXT_SIZE, -3);
    EXPECT_FLOAT_EQ(PlayerSettings::effectsVolume(), 1);
    EXPECT_EQ(PlayerSettings::textSize(), 0);
}

} // namespace
