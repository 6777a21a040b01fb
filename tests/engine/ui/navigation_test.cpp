// Keyboard and controller use of widgets, and how widgets move: focus order, reachability under
// dialogs, sliders and switches, widget scale, canvas groups, dialog motion and fitting.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/count_up_text.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation.h"
#include "engine/ui/panel_motion.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scale_to_fit.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_motion.h"
#include "support/widget_world.h"

using namespace engine;

namespace {

class NavigationTest : public stallora_test::WidgetWorld {
protected:
    Button* MakeButton(const std::string& name, GameObject* parent, float x, float y) {
        auto* b = Widget(name, parent, x, y, 200, 60)->AddComponent<Button>();
        b->AddListener([this, name] { pressed.push_back(name); });
        return b;
    }
    std::string Focused() const {
        GameObject* g = Navigation::selected();
        return g ? g->name : "";
    }
    std::vector<std::string> pressed;
};

TEST_F(NavigationTest, TabWalksReadingOrderArrowsGoByDirectionAndKeysPress) {
    // Two rows: A B on top, C D below; E alone at the bottom right.
    MakeButton("C", canvas, 100, 300);
    MakeButton("B", canvas, 400, 500);
    MakeButton("A", canvas, 100, 500);
    MakeButton("D", canvas, 400, 305); // a few units off the row still shares it
    MakeButton("E", canvas, 700, 100);
    Frames(1);
    std::vector<std::string> order;
    for (Selectable* s : Navigation::Reachable())
        order.push_back(s->gameObject()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "D", "E"}));

    // The first key only shows the focus, on the first widget.
    EXPECT_FALSE(Navigation::focusVisible());
    Key("Tab");
    EXPECT_TRUE(Navigation::focusVisible());
    EXPECT_EQ(Focused(), "A");
    Key("Tab");
    EXPECT_EQ(Focused(), "B");
    Key("Shift+Tab");
    Key("Shift+Tab");
    EXPECT_EQ(Focused(), "E") << "Shift+Tab wraps to the end";

    struct Step {
        const char* key;
        const char* to;
    };
    const Step steps[] = {{"Up", "D"}, {"Left", "C"}, {"Up", "A"}, {"Up", "A"}, {"Right", "B"}, {"Down", "D"}};
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(Focused(), s.to) << s.key;
    }
    Key("Return");
    Key("Space");
    EXPECT_EQ(pressed, (std::vector<std::string>{"D", "D"}));
    auto* d = Navigation::selected()->GetComponent<Button>();
    EXPECT_EQ(d->state(), Button::State::Pressed) << "a key press shows the pressed look for a moment";
    Seconds(0.2f);
    EXPECT_EQ(d->state(), Button::State::Highlighted) << "the focused button shows it";

    // The pointer hides the focus; the next key shows it again where it was.
    Input::FeedMouseMove({5, 5});
    Frames(1);
    EXPECT_FALSE(Navigation::focusVisible());
    EXPECT_EQ(d->state(), Button::State::Normal);
    Key("Down");
    EXPECT_EQ(Focused(), "D");
    EXPECT_TRUE(Navigation::focusVisible());
}

TEST_F(NavigationTest, AControllerMovesPressesAndRepeatsWhileHeld) {
    for (int i = 0; i < 5; ++i)
        MakeButton("Row" + std::to_string(i), canvas, 100, 600 - 100.0f * static_cast<float>(i));
    Frames(1);
    driver().Pad("Down"); // shows the focus
    EXPECT_EQ(Focused(), "Row0");
    driver().Pad("Down");
    EXPECT_EQ(Focused(), "Row1");
    driver().Pad("A");
    EXPECT_EQ(pressed, (std::vector<std::string>{"Row1"}));
    // Held down the stick steps once, then again after the repeat delay, then quickly.
    driver().Stick(0, -1, 1);
    EXPECT_EQ(Focused(), "Row2");
    driver().Stick(0, -0.9f, 40);
    EXPECT_EQ(Focused(), "Row4");
    EXPECT_TRUE(Navigation::BackPressed() == false);
    Input::FeedGamepadButton(GamepadButton::B, true);
    Frames(1);
    EXPECT_TRUE(Navigation::BackPressed());
    // With arrow navigation off (a world that steers with them) the D-pad leaves the focus.
    Navigation::SetArrowNavigation(false);
    driver().Pad("Up");
    EXPECT_EQ(Focused(), "Row4");
}

TEST_F(NavigationTest, ADialogTakesTheFocusAndGivesItBack) {
    MakeButton("Menu", canvas, 100, 100);
    MakeButton("Other", canvas, 100, 300);
    Frames(1);
    Key("Tab");
    Key("Tab");
    ASSERT_EQ(Focused(), "Menu");

    // A dialog: a full-screen dim that keeps pointers from everything below, and two buttons.
    GameObject* dialog = Widget("Dialog", canvas, 0, 0, 1280, 720);
    MakeButton("Yes", dialog, 400, 300);
    Button* no = MakeButton("No", dialog, 700, 300);
    no->defaultFocus = true;
    Frames(1);
    EXPECT_EQ(Focused(), "No") << "the dialog's default, not the first in reading order";
    std::vector<std::string> reach;
    for (Selectable* s : Navigation::Reachable())
        reach.push_back(s->gameObject()->name);
    EXPECT_EQ(reach, (std::vector<std::string>{"Yes", "No"}));
    Key("Tab");
    Key("Tab");
    EXPECT_EQ(Focused(), "No") << "Tab stays inside the dialog";

    // A canvas group that blocks no pointers lets the screen below be reached again.
    auto* group = dialog->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Frames(1);
    EXPECT_EQ(Focused(), "Menu") << "back where it was before the dialog";
    group->blocksRaycasts = true;
    group->interactable = false;
    Frames(1);
    EXPECT_TRUE(Navigation::Reachable().empty()) << "covered, and the dialog's buttons cannot be used";
    World::current()->DestroyImmediate(dialog);
    Frames(1);
    EXPECT_EQ(Focused(), "Menu");

    // A disabled button is skipped.
    canvas->transform().Find("Other")->gameObject()->GetComponent<Button>()->interactable = false;
    Key("Tab");
    EXPECT_EQ(Focused(), "Menu");
}

TEST_F(NavigationTest, SliderFollowsPointerAndKeysAndSwitchFlips) {
    GameObject* g = Widget("Volume", canvas, 100, 100, 400, 40);
    auto* slider = g->AddComponent<Slider>();
    slider->maxValue = 100;
    slider->wholeNumbers = true;
    slider->keyStep = 10;
    GameObject* fill = Widget("Fill", g, 0, 0, 0, 0);
    slider->fillRect = fill->GetComponent<RectTransform>();
    std::vector<float> seen;
    slider->AddListener([&](float v) { seen.push_back(v); });
    Frames(1);

    Tap(200, 120); // a quarter along
    EXPECT_FLOAT_EQ(slider->value, 25);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.25f);
    Drag(200, 120, 900, 120, 5); // past the end
    EXPECT_FLOAT_EQ(slider->value, 100);

    Key("Tab");
    ASSERT_EQ(Navigation::selected(), g);
    Key("Left");
    Key("Left");
    EXPECT_FLOAT_EQ(slider->value, 80);
    EXPECT_EQ(Navigation::selected(), g) << "Left and Right move the slider, not the focus";
    EXPECT_EQ(seen.back(), 80);
    slider->SetValue(-5);
    EXPECT_FLOAT_EQ(slider->value, 0);

    Button* button = MakeButton("Switch", canvas, 100, 400);
    auto* toggle = button->gameObject()->AddComponent<Toggle>();
    int flips = 0;
    toggle->AddListener([&](bool) { ++flips; });
    Frames(1);
    Tap(150, 420);
    EXPECT_TRUE(toggle->isOn);
    toggle->SetIsOn(false, false);
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(flips, 1) << "a quiet change tells no one";
}

TEST_F(NavigationTest, ScalesShrinkWidgetsAboutTheirPivotAndPointersFollowOnlyRealScale) {
    GameObject* panel = Widget("Panel", canvas, 200, 100, 400, 200);
    auto* rt = panel->GetComponent<RectTransform>();
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {400, 200}; // centre at (400, 200)
    Button* inside = MakeButton("Inside", panel, 0, 0);
    Frames(1);
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(rt->canvasRect(), (Rect{200, 100, 400, 200})) << "the layout is unchanged";
    EXPECT_EQ(rt->screenRect(), (Rect{300, 150, 200, 100}));
    // The child at the panel's lower-left corner moves in with it and shrinks.
    EXPECT_EQ(inside->gameObject()->GetComponent<RectTransform>()->screenRect(), (Rect{300, 150, 100, 30}));
    Tap(320, 160);
    EXPECT_EQ(pressed.size(), 1u);
    Tap(250, 120); // where it was before the scale
    EXPECT_EQ(pressed.size(), 1u);

    // A drawn-only scale (motion) leaves pointers where the layout is.
    panel->transform().SetLocalScale({1, 1, 1});
    rt->motionScale = 0.2f;
    Tap(250, 120);
    EXPECT_EQ(pressed.size(), 2u);

    // A fully transparent group still keeps pointers from what lies below; one that blocks
    // none lets them through.
    rt->motionScale = 1;
    auto* group = panel->AddComponent<CanvasGroup>();
    group->alpha = 0;
    EXPECT_EQ(EventSystem::HandlerOf(EventSystem::RaycastWidget({250, 120})), inside->gameObject());
    group->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::RaycastWidget({250, 120}), nullptr);
}

TEST_F(NavigationTest, PanelMotionRunsOnUnscaledTimeAndSnapsWithReducedMotion) {
    GameObject* screen = Widget("Screen", canvas, 0, 0, 1280, 720);
    GameObject* panel = Widget("Panel", screen, 300, 200, 600, 300);
    screen->SetActive(false);
    auto* motion = screen->AddComponent<PanelMotion>();
    Time::timeScale = 0; // a paused game
    screen->SetActive(true);
    auto* group = screen->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0) << "nothing shows before the motion";
    auto* prt = panel->GetComponent<RectTransform>();
    EXPECT_LT(prt->motionScale, 1);
    Seconds(0.1f);
    EXPECT_GT(motion->progress(), 0.2f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(motion->progress(), 1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FLOAT_EQ(prt->motionScale, 1);

    int done = 0;
    motion->Hide([&] { ++done; });
    EXPECT_FALSE(group->blocksRaycasts) << "a closing screen catches nothing";
    Frames(2);
    EXPECT_EQ(done, 0);
    Seconds(0.3f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(motion->hidden());

    UiMotion::reducedMotion = true;
    motion->Show();
    EXPECT_FLOAT_EQ(group->alpha, 1);
    PanelMotion::HideAndDeactivate(screen);
    EXPECT_FALSE(screen->activeSelf());
}

TEST(ScaleToFit, ShrinksToTheRoomNeverGrows) {
    struct Case {
        Vector2 size, room;
        float scale;
    };
    const Case cases[] = {
        {{600, 300}, {1280, 720}, 1.0f},  // fits
        {{940, 540}, {783, 1175}, 0.7819f}, // a narrow window: width decides
        {{940, 540}, {1478, 624}, 0.9185f}, // a wide, low one: height decides
        {{0, 0}, {100, 100}, 1.0f},       // nothing to fit
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ScaleToFit::FitScale(c.size, c.room, {24, 64}), c.scale, 1e-3f) << c.size.x << "x" << c.size.y;
}

TEST_F(NavigationTest, ScriptDriverPressesControllerButtonsAndChords) {
    EXPECT_FALSE(driver().Pad("Banana"));
    EXPECT_FALSE(driver().Key("Shift+Banana"));
    Input::FeedGamepadButton(GamepadButton::Start, true);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown(GamepadButton::Start));
    Frames(1);
    EXPECT_FALSE(Input::GetButtonDown(GamepadButton::Start));
    EXPECT_TRUE(Input::GetButton(GamepadButton::Start));
    Input::FeedGamepadAxis(GamepadAxis::LeftY, 3);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis(GamepadAxis::LeftY), 1) << "axes are clamped";
    EXPECT_TRUE(driver().Run("pad B\nstick 0.5 -1 3\nkey Shift+Tab\n", "pads"));
    EXPECT_FALSE(driver().Run("stick up\n", "pads"));
}

} // namespace

namespace {

TEST_F(NavigationTest, CountersCountToTheirValueOnUnscaledTime) {
    GameObject* g = Widget("Coins", canvas, 10, 10, 200, 40);
    auto* text = g->AddComponent<Text>();
    auto* counter = g->AddComponent<CountUpText>();
    counter->suffix = " coins";
    counter->SetValue(5, false);
    EXPECT_EQ(text->text, "5 coins");
    std::vector<long long> steps;
    counter->onStep = [&](long long v) { steps.push_back(v); };
    Time::timeScale = 0; // a paused game's results still count
    counter->SetValue(1005);
    Frames(3);
    EXPECT_GT(counter->shown(), 5);
    EXPECT_LT(counter->shown(), 1005);
    Seconds(1.5f);
    EXPECT_EQ(text->text, "1005 coins");
    EXPECT_FALSE(counter->counting());
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end())) << "it only goes up on the way to a higher value";
    EXPECT_EQ(steps.back(), 1005);

    // Downwards too, and at once with reduced motion.
    UiMotion::reducedMotion = true;
    counter->SetValue(7);
    EXPECT_EQ(text->text, "7 coins");
}

} // namespace
