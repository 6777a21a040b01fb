// Widgets in the headless world: layout, pointer routing, buttons, input fields, scroll views.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/render/draw2d.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/vertical_layout_group.h"
#include "support/widget_world.h"

using namespace engine;

namespace {

// Records the pointer events it gets.
class PointerProbe : public Component, public PointerHandler {
public:
    std::vector<std::string> seen;
    // While this is false, a drag that starts on the object is passed up to an ancestor that
    // accepts drags, although the presses still arrive here.
    bool drags = false;
    void OnPointerDown(const PointerEvent&) override { seen.push_back("down"); }
    void OnPointerUp(const PointerEvent&) override { seen.push_back("up"); }
    void OnPointerClick(const PointerEvent&) override { seen.push_back("click"); }
    bool HandlesDrag() const override { return drags; }
    void OnBeginDrag(const PointerEvent&) override { seen.push_back("beginDrag"); }
    void OnDrag(const PointerEvent&) override {
        // Repeated moves fold into one entry, so the expected lists do not depend on how many
        // steps a drag takes. Reading back() needs a non-empty list, which OnBeginDrag provides by
        // recording first.
        if (seen.back() != "drag") seen.push_back("drag");
    }
    void OnEndDrag(const PointerEvent&) override { seen.push_back("endDrag"); }
};

class WidgetsTest : public stallora_test::WidgetWorld {
protected:
    // Builds a 200 x 60 button whose listener adds one to the caller's counter. The lambda copies
    // the pointer, not the count, so the counter must live as long as the button can be clicked.
    Button* MakeButton(const std::string& name, GameObject* parent, float x, float y, int* clicks) {
        GameObject* g = Widget(name, parent, x, y, 200, 60);
        auto* b = g->AddComponent<Button>();
        b->AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Moves the pointer and pushes the button within one frame, then leaves it held. Pair it with
    // Release, or later steps start with the mouse still down.
    void Press(Vector2 p) {
        Input::FeedMouseMove(p);
        Input::FeedMouseButton(0, true);
        Frames(1);
    }
    // Feeds no position, so the release lands wherever the mouse was last moved. This lets a test
    // let go somewhere other than where it pressed.
    void Release() {
        Input::FeedMouseButton(0, false);
        Frames(1);
    }
    void MoveTo(Vector2 p) {
        Input::FeedMouseMove(p);
        Frames(1);
    }
};

TEST_F(WidgetsTest, RectLayoutAnchorsPivotStretchAndCanvasScale) {
    GameObject* panel = Widget("Panel", canvas, 0, 0, 0, 0);
    auto* rt = panel->GetComponent<RectTransform>();
    rt->anchorMin = {0.5f, 0.5f};
    rt->anchorMax = {0.5f, 0.5f};
    rt->pivot = {1, 0};
    rt->anchoredPosition = {10, -20};
    rt->sizeDelta = {200, 100};
    // Both anchors sit at the middle of the 1280 x 720 canvas, (640, 360). The pivot {1, 0} is the
    // panel's bottom-right corner, so the width extends to the left: x = 450 and y = 340.
    EXPECT_EQ(rt->canvasRect(), (Rect{640 + 10 - 200, 360 - 20, 200, 100}));

    GameObject* child = Widget("Child", panel, 0, 0, 0, 0);
    auto* crt = child->GetComponent<RectTransform>();
    crt->StretchToParent();
    crt->pivot = {0.5f, 0.5f};
    // With stretched anchors sizeDelta is added to the parent's size: 200 - 20 = 180 and 100 - 20
    // = 80. The centred pivot splits the loss evenly between opposite sides.
    crt->sizeDelta = {-20, -20}; // a 10 unit margin all round
    EXPECT_EQ(crt->canvasRect(), (Rect{450 + 10, 340 + 10, 180, 80}));

    // Twice the reference resolution doubles every pixel rectangle.
    Device::SetScreenSize(2560, 1440);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2);
    // The canvas rectangle (460, 350, 180, 80) times the scale of 2.
    EXPECT_EQ(crt->screenRect(), (Rect{920, 700, 360, 160}));
    // Wider than the reference: the blend of width and height keeps scale 1 at match 0.5.
    Device::SetScreenSize(2560, 360);
    // The width ratio is 2560 / 1280 = 2 and the height ratio 360 / 720 = 0.5. Their geometric
    // mean is 1, while a plain average would give 1.25.
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), 1, 1e-4);
}

// Hit tests place widgets by walking down the tree; every widget must sit where screenRect says,
// through stretched parents, an object without a rectangle and a canvas inside a canvas.
TEST_F(WidgetsTest, TreeWalkPlacesWidgetsWhereScreenRectSays) {
    Device::SetScreenSize(1920, 1080);
    // The containers are made with false so that they are no pointer targets themselves. The check
    // beside each leaf expects null at points that can still lie inside a container.
    GameObject* panel = Widget("Panel", canvas, 0, 0, 0, 0, false);
    auto* prt = panel->GetComponent<RectTransform>();
    prt->anchorMin = {0.1f, 0.2f};
    prt->anchorMax = {0.9f, 0.8f};
    prt->sizeDelta = {-40, -40};
    // An off-centre pivot splits the 40 units unevenly, 10 on the left and 30 on the right, so a
    // walk that assumed a centred pivot would misplace everything below the panel.
    prt->pivot = {0.25f, 0.75f};
    GameObject* group = GameObject::Create("Group"); // no rectangle of its own
    group->transform().SetParent(&panel->transform(), false);
    std::vector<GameObject*> leaves = {Widget("A", panel, 20, 20, 50, 40), Widget("B", group, 700, 500, 60, 30)};
    GameObject* inner = Widget("Inner", panel, 300, 100, 400, 300, false);
    // This canvas has a reference resolution of its own, so the leaves below it show whether the
    // raycast and screenRect apply the same scale there.
    inner->AddComponent<Canvas>()->referenceResolution = {640, 360};
    leaves.push_back(Widget("C", inner, 10, 10, 50, 50));
    GameObject* deep = inner;
    for (int i = 0; i < 40; ++i) { // deeper than the chain canvasRect keeps on its stack
        deep = Widget("D" + std::to_string(i), deep, 1, 1, 0, 0, false);
        auto* rt = deep->GetComponent<RectTransform>();
        // Each level fills its parent less 2 units in width and height. Forty levels take 80 off
        // 400 x 300, and the remaining 320 x 220 still holds the last leaf at 100 to 130.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {-2, -2};
    }
    leaves.push_back(Widget("E", deep, 100, 100, 30, 30));
    for (GameObject* leaf : leaves) {
        Rect r = leaf->GetComponent<RectTransform>()->screenRect();
        // The expected rectangle comes from screenRect and the hit from the raycast, so the two
        // must agree: the centre finds the leaf, and one pixel past its right edge finds nothing.
        EXPECT_EQ(EventSystem::RaycastWidget(r.center()), leaf) << leaf->name;
        EXPECT_EQ(EventSystem::RaycastWidget({r.x + r.width + 1, r.center().y}), nullptr) << leaf->name;
    }
}

TEST_F(WidgetsTest, PointerEventsGoToTheNearestHandlerAbove) {
    // A plain picture inside a panel that handles pointers; drags go to the outer list.
    GameObject* list = Widget("List", canvas, 0, 0, 600, 600);
    auto* listProbe = list->AddComponent<PointerProbe>();
    // Only the list accepts drags. The panel's probe keeps the default, so one gesture is split:
    // the press goes to the panel and the drag to the list.
    listProbe->drags = true;
    GameObject* panel = Widget("Panel", list, 100, 100, 200, 200);
    auto* panelProbe = panel->AddComponent<PointerProbe>();
    // The icon has no handler. It covers 150 to 200 on both axes, so the points at 170 hit it
    // first and the events have to climb to the panel.
    Widget("Icon", panel, 50, 50, 50, 50);
    Frames(1);

    Tap(170, 170); // on the icon
    EXPECT_EQ(panelProbe->seen, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(listProbe->seen.empty());

    panelProbe->seen.clear();
    Drag(170, 170, 170, 260, 4);
    EXPECT_EQ(panelProbe->seen, (std::vector<std::string>{"down", "up"})) << "a drag is no click";
    EXPECT_EQ(listProbe->seen, (std::vector<std::string>{"beginDrag", "drag", "endDrag"}));
}

TEST_F(WidgetsTest, ButtonClickLooksAndInteractable) {
    int clicks = 0;
    Button* b = MakeButton("Ok", canvas, 100, 100, &clicks);
    GameObject* receiver = GameObject::Create("Receiver");
    auto* ps = receiver->AddComponent<ParticleSystem>();
    ps->Play();
    // A second way to react to a click, next to the listener: an object and the name of an
    // operation. The particles are started beforehand so that stopping them can be seen.
    b->onClick.push_back({receiver, "Stop"});
    Frames(1);
    auto* img = b->gameObject()->GetComponent<Image>();

    MoveTo({150, 120});
    EXPECT_EQ(b->state(), Button::State::Highlighted);
    Press({150, 120});
    EXPECT_EQ(b->state(), Button::State::Pressed);
    // The state is read straight after the press, the tint one frame later, so the test does not
    // require both to change in the same frame.
    Frames(1);
    EXPECT_EQ(img->tint, b->pressedColor);
    Release();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ps->isPlaying()) << "onClick sends the operation to its target";

    // Released elsewhere: no click.
    Press({150, 120});
    // Only queued here. Release runs the frame, so the move and the button going up are handled
    // together.
    Input::FeedMouseMove({600, 600});
    Release();
    EXPECT_EQ(clicks, 1);

    b->interactable = false;
    Tap(150, 120);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->state(), Button::State::Disabled);
    EXPECT_EQ(img->tint, b->disabledColor);
}

TEST_F(WidgetsTest, PressedPictureSwapsInAndOut) {
    int clicks = 0;
    Button* b = MakeButton("Pic", canvas, 0, 0, &clicks);
    // The textures have equal sizes but are separate objects, and the shared pointers compare by
    // identity, so the checks can tell which one is shown.
    auto normal = std::make_shared<Texture>(2, 2), pressed = std::make_shared<Texture>(2, 2);
    auto* img = b->gameObject()->GetComponent<Image>();
    img->sprite = normal;
    b->pressedSprite = pressed;
    Frames(1);
    Press({10, 10});
    Frames(1);
    EXPECT_EQ(img->sprite, pressed);
    Release();
    Frames(1);
    // The button has to put back the sprite the image had before the press.
    EXPECT_EQ(img->sprite, normal);
}

TEST_F(WidgetsTest, TopmostWidgetTakesThePointerAndKeepsItFromTheWorld) {
    int under = 0, over = 0;
    MakeButton("Under", canvas, 100, 100, &under);
    GameObject* top = GameObject::Create("Top");
    // The higher sorting order puts this canvas in front. Its button spans x 150 to 350 and the
    // lower one 100 to 300, so x = 200 hits both and x = 120 only the lower one.
    top->AddComponent<Canvas>()->sortingOrder = 5;
    MakeButton("Over", top, 150, 100, &over);
    Frames(1);
    Tap(200, 120); // both cover this point
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Tap(120, 120); // only the lower one
    EXPECT_EQ(under, 1);

    EXPECT_TRUE(EventSystem::IsPointerOverWidget({120, 120}));
    EXPECT_FALSE(EventSystem::IsPointerOverWidget({900, 600}));
    Press({120, 120});
    // The mouse is pointer -1, while a touch is asked for by its finger number, as with 3 below.
    // Capture lasts from the press to the release.
    EXPECT_TRUE(EventSystem::IsPointerCaptured(-1));
    Release();
    EXPECT_FALSE(EventSystem::IsPointerCaptured(-1));
    EXPECT_EQ(under, 2);
    // A finger works like the mouse.
    Input::FeedTouch(3, TouchPhase::Began, {120, 120});
    Frames(1);
    EXPECT_TRUE(EventSystem::IsPointerCaptured(3));
    Input::FeedTouch(3, TouchPhase::Ended, {120, 120});
    Frames(1);
    EXPECT_EQ(under, 3);
    // An inactive widget catches nothing.
    top->SetActive(false);
    // The same point that reached the upper button before now falls through to the lower one,
    // because switching off the canvas takes its children along.
    Tap(200, 120);
    EXPECT_EQ(under, 4);
}

TEST_F(WidgetsTest, InputFieldFocusTypingLimitAndEndEdit) {
    GameObject* g = Widget("Field", canvas, 100, 100, 300, 50);
    auto* field = g->AddComponent<InputField>();
    GameObject* label = Widget("Text", g, 0, 0, 300, 50, false);
    field->textComponent = label->AddComponent<Text>();
    field->characterLimit = 5;
    Frames(1);

    Input::FeedText("ignored");
    Frames(1);
    // Typing before the field has focus is dropped, not kept for later.
    EXPECT_EQ(field->text, "");
    Tap(150, 120);
    EXPECT_TRUE(field->isFocused());
    // Six characters against a limit of five, so the last one is cut. The accented letter takes
    // two bytes in UTF-8, so the accepted text is six bytes long.
    Input::FeedText("Ponyé!");
    Frames(1);
    EXPECT_EQ(field->text, "Ponyé") << "five characters, not five bytes";
    // Must remove the whole two-byte letter. Taking off a single byte would leave broken UTF-8
    // behind.
    Key("Backspace");
    EXPECT_EQ(field->text, "Pony");
    // A prefix test: while the field has focus the label may show something after the text. Once
    // editing ends it must match exactly.
    EXPECT_EQ(field->textComponent->text.rfind("Pony", 0), 0u);
    Key("Return");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->textComponent->text, "Pony");

    // A press elsewhere takes the keyboard away; a read-only field never gets it.
    Tap(150, 120);
    EXPECT_TRUE(field->isFocused());
    Tap(900, 600);
    EXPECT_FALSE(field->isFocused());
    field->editable = false;
    Tap(150, 120);
    EXPECT_FALSE(field->isFocused());
}

TEST_F(WidgetsTest, ScrollListLaysOutDragsGlidesAndSpringsBack) {
    GameObject* view = Widget("View", canvas, 100, 100, 300, 200);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Widget("Content", view, 0, 0, 0, 0, false);
    auto* crt = content->GetComponent<RectTransform>();
    // The content is as wide as the view and hangs from its top edge, with the pivot on top. It
    // therefore grows downwards, and a positive anchoredPosition.y moves it up to reveal later
    // rows.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    auto* list = content->AddComponent<VerticalLayoutGroup>();
    list->spacing = 10;
    list->paddingTop = list->paddingBottom = 5;
    list->fitHeight = true;
    int clicks = 0;
    for (int i = 0; i < 10; ++i)
        MakeButton("Row" + std::to_string(i), content, 0, 0, &clicks)
            ->gameObject()
            ->GetComponent<RectTransform>()
            ->sizeDelta.y = 50;
    scroll->content = crt;
    Frames(1);
    // 10 rows of 50, 9 gaps of 10, padding 5 + 5.
    EXPECT_FLOAT_EQ(crt->canvasRect().height, 600);
    Rect row0 = content->transform().GetChild(0)->gameObject()->GetComponent<RectTransform>()->canvasRect();
    Rect row1 = content->transform().GetChild(1)->gameObject()->GetComponent<RectTransform>()->canvasRect();
    // The view spans y 100 to 300, so the first row starts 5 units of padding below 300. The
    // layout also widens the rows from 200 to the view's 300.
    EXPECT_FLOAT_EQ(row0.y + row0.height, 300 - 5);
    EXPECT_FLOAT_EQ(row0.width, 300);
    EXPECT_FLOAT_EQ(row0.y - (row1.y + row1.height), 10);

    // Rows outside the view are clipped away from the pointer.
    EXPECT_EQ(EventSystem::RaycastWidget({200, 90}), nullptr);

    // A drag that starts on a row scrolls the list and does not click the row.
    Drag(200, 150, 200, 250, 5);
    EXPECT_EQ(clicks, 0);
    float afterDrag = crt->anchoredPosition.y;
    // The pointer moves 100 units up. Asking for more than 60 shows that the content follows
    // without fixing how much of the movement counts.
    EXPECT_GT(afterDrag, 60);
    Frames(10);
    EXPECT_GT(crt->anchoredPosition.y, afterDrag) << "inertia carries it on";
    Seconds(3);
    // The furthest position is content height minus view height, 600 - 200 = 400.
    EXPECT_LE(crt->anchoredPosition.y, 400 + 0.5f);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0);

    // The wheel over the list scrolls it, within the bounds.
    scroll->SetVerticalNormalizedPosition(1);
    Input::FeedMouseMove({200, 150});
    Input::FeedScroll(-2);
    Frames(1);
    // Two wheel steps down move the content 120 units, so one step is 60.
    EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 120);
    // Ten steps up would take it to 120 - 600 = -480, so it has to stop at the top.
    Input::FeedScroll(10);
    Frames(1);
    EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 0);

    // Dragged past the top, it springs back to 0.
    scroll->SetVerticalNormalizedPosition(1);
    Drag(200, 250, 200, 100, 5);
    EXPECT_LT(crt->anchoredPosition.y, 0);
    Seconds(2);
    EXPECT_NEAR(crt->anchoredPosition.y, 0, 0.5f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
}

TEST_F(WidgetsTest, ImagesDrawRoundedPanelsAndPictureParts) {
    Device::SetScreenSize(2560, 1440); // canvas scale 2
    GameObject* panel = Widget("Panel", canvas, 10, 10, 100, 50);
    panel->GetComponent<Image>()->cornerRadius = 12;
    // Made with false so that the RawImage added next is the only thing drawn for this object. The
    // vertex count below relies on one quad for each widget.
    GameObject* raw = Widget("Raw", canvas, 200, 10, 64, 64, false);
    auto* ri = raw->AddComponent<RawImage>();
    ri->texture = std::make_shared<Texture>(8, 8);
    ri->uvRect = {0.5f, 0, 0.5f, 1};
    Frames(1);
    const auto& v = Draw2D::Get().vertices();
    // Two quads of six vertices each: the panel fills 0 to 5 and the raw picture 6 to 11.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].position, Vector2(20, 20));
    EXPECT_FLOAT_EQ(v[0].radius, 24) << "corner radius in canvas units, scaled to pixels";
    EXPECT_EQ(Draw2D::Get().batches().back().texture, ri->texture.get());
    EXPECT_EQ(v[6].uv, Vector2(0.5f, 1)); // bottom-left corner samples the picture's bottom row
    // The horizontal range of uvRect starts at 0.5 and is 0.5 wide, so the right edge samples at
    // 1.
    EXPECT_EQ(v[7].uv, Vector2(1, 1));
}

TEST_F(WidgetsTest, TapByNameFindsWidgetCentres) {
    int clicks = 0;
    MakeButton("Named", canvas, 400, 300, &clicks);
    Frames(1);
    ASSERT_TRUE(TapObject("Canvas/Named"));
    EXPECT_EQ(clicks, 1);
    // The centre of the button: 400 + 200 / 2 and 300 + 60 / 2.
    EXPECT_EQ(Input::mousePosition(), Vector2(500, 330));
}

TEST_F(WidgetsTest, SampleSceneButtonsReact) {
    LoadScene("sample");
    Frames(2);
    auto* sparks = GameObject::Find("Sparks")->GetComponent<ParticleSystem>();
    EXPECT_TRUE(sparks->isPlaying());
    ASSERT_TRUE(TapObject("UI/Button Bar/Sparks Off"));
    EXPECT_FALSE(sparks->isPlaying());
    ASSERT_TRUE(TapObject("UI/Button Bar/Sparks On"));
    EXPECT_TRUE(sparks->isPlaying());
    // 48 px touch targets at 1280 x 720.
    for (auto* b : world().FindObjectsOfType<Button>()) {
        // The shorter side decides, measured in screen pixels after canvas scaling.
        Rect r = b->gameObject()->GetComponent<RectTransform>()->screenRect();
        EXPECT_GE(std::min(r.width, r.height), 48) << b->name();
    }
    EXPECT_TRUE(errorLines().empty());
}

} // namespace
