// Fonts, text layout and the immediate-mode Gui.
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/render/draw2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/test_world.h"

using namespace engine;

namespace {

class TextTest : public stallora_test::TestWorld {};

TEST_F(TextTest, FontsComeFromFontconfigWithFallback) {
    auto deco = Font::FromName("Comfortaa:Bold");
    ASSERT_TRUE(deco->valid());
    EXPECT_EQ(deco->resolvedFamily(), "Comfortaa");
    EXPECT_NE(deco->file().find("Comfortaa-Bold"), std::string::npos);
    auto wide = Font::Get("Noto Sans");
    EXPECT_TRUE(wide->HasCharacter(U'Ж'));
    EXPECT_TRUE(wide->HasCharacter(U'ß'));
    EXPECT_TRUE(wide->HasCharacter(U'λ'));

    auto missing = Font::Get("No Such Family 123");
    EXPECT_TRUE(Logged("not installed|not found"));
    // Whatever fontconfig offers instead still measures sensibly.
    EXPECT_GT(missing->Measure("abc", 20).x, 0);
}

TEST_F(TextTest, Utf8DecodingSurvivesBrokenBytes) {
    EXPECT_EQ(DecodeUtf8("aé€😀"), (std::u32string{U'a', U'é', U'€', U'😀'}));
    EXPECT_EQ(DecodeUtf8("a\xff"
                         "b"),
              (std::u32string{U'a', 0xFFFD, U'b'}));
    EXPECT_EQ(DecodeUtf8("\xe2\x82"), (std::u32string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("Grüße ✓")), "Grüße ✓");
    EXPECT_EQ(Utf8Length("Grüße"), 5u);
}

TEST_F(TextTest, LayoutBreaksWrapsAndAligns) {
    auto f = Font::Get("Noto Sans");
    const int px = 20;
    float lh = f->LineHeight(px);
    Rect box{100, 100, 400, 200};
    auto lines = [&](const std::vector<Font::Placed>& g) {
        std::set<float> tops;
        for (auto& p : g)
            tops.insert(p.rect.y + p.rect.height);
        return tops.size();
    };
    EXPECT_EQ(lines(f->Layout("one\ntwo\nthree", px, box, TextAnchor::UpperLeft, false)), 3u);
    // Wrapped at the box width: a long sentence takes several lines, none wider than the box.
    std::string longText = "the quick brown fox jumps over the lazy dog and runs across the meadow";
    auto wrapped = f->Layout(longText, px, {0, 0, 150, 400}, TextAnchor::UpperLeft, true);
    EXPECT_GE(lines(wrapped), 3u);
    for (auto& g : wrapped)
        EXPECT_LE(g.rect.x, 150);
    EXPECT_EQ(lines(f->Layout(longText, px, {0, 0, 150, 400}, TextAnchor::UpperLeft, false)), 1u);

    struct Case {
        TextAnchor a;
        float expectLeft; // where the text's left edge goes (width w)
        float expectTop;  // top of the first line
    };
    Vector2 size = f->Measure("Hi", px);
    float w = size.x;
    const Case cases[] = {
        {TextAnchor::UpperLeft, 100, 300},
        {TextAnchor::UpperRight, 500 - w, 300},
        {TextAnchor::MiddleCenter, 300 - w / 2, 200 + lh / 2},
        {TextAnchor::LowerLeft, 100, 100 + lh},
    };
    for (const Case& c : cases) {
        auto g = f->Layout("Hi", px, box, c.a, false);
        ASSERT_EQ(g.size(), 2u);
        EXPECT_NEAR(g[0].rect.x, c.expectLeft, 1.5f) << static_cast<int>(c.a);
        EXPECT_NEAR(g[0].rect.y + g[0].rect.height, c.expectTop, 1.5f) << static_cast<int>(c.a);
    }
}

// A word wider than its label (a long German word) is never cut inside: the text shrinks until
// it fits, as an unwrapped line does; text that fits keeps its size.
TEST_F(TextTest, AWordWiderThanItsLabelShrinksRatherThanBreakingInside) {
    auto* label = GameObject::Create("Label")->AddComponent<Text>();
    label->fontSize = 17;
    const Rect box{0, 0, 64, 80};
    Draw2D& out = Draw2D::Get();
    struct Case {
        const char* text;
        bool wrap;
        bool shrinks;
    } cases[] = {{"Kardätsche", true, true}, {"Hufe kratzen", true, false}, {"Zur Koppel", false, true},
                 {"Feed", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->text = c.text;
        label->wrap = c.wrap;
        const size_t before = out.vertices().size();
        label->Draw(out, box, 1);
        float minY = 1e9f, maxY = -1e9f, maxX = -1e9f, minX = 1e9f;
        for (size_t i = before; i < out.vertices().size(); ++i) {
            const Vector2 p = out.vertices()[i].position;
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        ASSERT_GT(out.vertices().size(), before);
        EXPECT_LE(maxX - minX, box.width + 0.5f);
        const float lineHeight = label->UsedFont().LineHeight(17);
        if (c.shrinks) {
            EXPECT_LT(maxY - minY, lineHeight * 1.3f) << "one line, whole words";
            EXPECT_GT(label->UsedFont().Measure(c.text, 17).x, box.width) << "at its own size it would not fit";
        } else {
            // Its own size: the first glyph is as tall as at 17 pixels.
            EXPECT_GT(maxY - minY, lineHeight * 0.5f);
        }
    }
}

// Wrapped lines that would run below their box (a longer translation) shrink until they fit,
// down to a readable floor; what fits keeps its size.
TEST_F(TextTest, WrappedLinesTooTallForTheirBoxShrink) {
    auto* label = GameObject::Create("Label")->AddComponent<Text>();
    label->fontSize = 17;
    label->text = "Groom, curry, comb or brush your horses a hundred times in the stable";
    Font& f = label->UsedFont();
    const Rect box{0, 0, 200, 44};
    ASSERT_GT(f.Measure(label->text, 17, box.width).y, box.height) << "at its own size it would not fit";
    EXPECT_LE(label->DrawnSize(box, 1).y, box.height + 0.5f);
    EXPECT_LE(label->DrawnSize(box, 1).x, box.width + 0.5f);
    const Rect roomy{0, 0, 200, 400};
    EXPECT_FLOAT_EQ(label->DrawnSize(roomy, 1).y, f.Measure(label->text, 17, roomy.width).y);
}

TEST_F(TextTest, RequestCharactersFillsTheAtlas) {
    auto f = Font::Get("Noto Sans", "Bold");
    EXPECT_EQ(f->atlas(31), nullptr);
    f->RequestCharacters("abcÄÖÜ0123456789", 31);
    const Texture* atlas = f->atlas(31);
    ASSERT_NE(atlas, nullptr);
    const auto& g = f->GetGlyph(U'Ä', 31);
    EXPECT_TRUE(g.present);
    EXPECT_GT(g.width, 0);
    // The glyph's part of the atlas has ink.
    int ink = 0;
    for (int y = 0; y < static_cast<int>(g.height); ++y)
        for (int x = 0; x < static_cast<int>(g.width); ++x)
            if (atlas
                    ->GetPixel(static_cast<int>(g.uv.x * atlas->width()) + x,
                               static_cast<int>(g.uv.y * atlas->height()) + y)
                    .a > 0.5f)
                ++ink;
    EXPECT_GT(ink, 20);

    // Big glyphs outgrow the first atlas: it grows in place and earlier glyphs keep their ink.
    auto inkOf = [&](char32_t c, int px) {
        const Texture* a = f->atlas(px);
        const auto& gl = f->GetGlyph(c, px);
        int n = 0;
        for (int y = 0; y < static_cast<int>(gl.height); ++y)
            for (int x = 0; x < static_cast<int>(gl.width); ++x)
                if (a->GetPixel(static_cast<int>(gl.uv.x * a->width() + 0.5f) + x,
                                static_cast<int>(gl.uv.y * a->height() + 0.5f) + y)
                        .a > 0.5f)
                    ++n;
        return n;
    };
    f->RequestCharacters("A", 96);
    const Texture* big = f->atlas(96);
    int inkA = inkOf(U'A', 96);
    int firstHeight = big->height();
    f->RequestCharacters("BCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 96);
    EXPECT_EQ(f->atlas(96), big);
    EXPECT_GT(big->height(), firstHeight);
    EXPECT_EQ(inkOf(U'A', 96), inkA);
}

// Glyphs asked for "soon" are made after frames are shown, a few at a time, not at the request.
TEST_F(TextTest, GlyphsAskedForSoonAreMadeOverTheNextFrames) {
    auto f = Font::Get("Noto Sans", "Regular");
    f->RequestCharactersSoon("äöüßÄÖÜ", 29);
    EXPECT_EQ(f->atlas(29), nullptr) << "nothing made at the request";
    EXPECT_TRUE(Font::PreparePending(0)) << "no time: all still waiting";
    for (int i = 0; i < 300 && Font::PreparePending(0); ++i)
        Frames(1); // each frame prepares some after it is shown
    EXPECT_FALSE(Font::PreparePending(0));
    ASSERT_NE(f->atlas(29), nullptr);
    EXPECT_TRUE(f->GetGlyph(U'ß', 29).present);
}

// Runs immediate-mode code from OnGUI like the game does.
class GuiProbe : public Component {
public:
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

class GuiTest : public stallora_test::TestWorld {
protected:
    GuiProbe* probe = nullptr;
    int clicks = 0;
    void SetUp() override {
        TestWorld::SetUp();
        probe = GameObject::Create("Probe")->AddComponent<GuiProbe>();
    }
};

TEST_F(GuiTest, ButtonClicksOnlyWhenPressedAndReleasedOnIt) {
    // GUI units start top-left: (100, 100, 200, 50) covers screen y 570..620 at 720 high.
    probe->draw = [&] {
        if (Gui::Button({100, 100, 200, 50}, "Go")) ++clicks;
    };
    Tap(150, 600);
    EXPECT_EQ(clicks, 1);
    Tap(150, 100);
    EXPECT_EQ(clicks, 1);
    // Pressed outside, released inside: no click.
    Input::FeedMouseMove({10, 10});
    Input::FeedMouseButton(0, true);
    Frames(1);
    Input::FeedMouseMove({150, 600});
    Input::FeedMouseButton(0, false);
    Frames(2);
    EXPECT_EQ(clicks, 1);
    // A finger works too.
    Input::FeedTouch(0, TouchPhase::Began, {150, 600});
    Frames(1);
    Input::FeedTouch(0, TouchPhase::Ended, {150, 600});
    Frames(1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(GuiTest, MatrixGroupsAndFixedSizeStyles) {
    // A virtual canvas at half scale: (100, 100, 200, 50) lands at screen (50..150, 645..670).
    GuiStyle fixed = Gui::defaultButton();
    fixed.fixedWidth = 40;
    fixed.fixedHeight = 40;
    int grouped = 0;
    probe->draw = [&] {
        Gui::matrix = glm::scale(Matrix4(1), Vector3(0.5f, 0.5f, 1));
        if (Gui::Button({100, 100, 200, 50}, "Scaled")) ++clicks;
        Gui::BeginGroup({400, 400, 100, 100});
        // Inside the group, but cut off by its edge beyond 100 units.
        if (Gui::Button({0, 0, 300, 300}, "", &fixed)) ++grouped;
        if (Gui::Button({50, 0, 300, 100}, "")) ++grouped;
        Gui::EndGroup();
        Gui::matrix = Matrix4(1);
    };
    Tap(140, 660);
    EXPECT_EQ(clicks, 1);
    Tap(250, 600); // outside the scaled button
    EXPECT_EQ(clicks, 1);
    // Group origin at (400, 400) GUI = (200, 200) screen from the top; fixed 40 x 40 = 20 x 20 px.
    Tap(210, 720 - 210);
    EXPECT_EQ(grouped, 1);
    Tap(222, 720 - 222); // beyond the fixed size, inside the original rectangle
    EXPECT_EQ(grouped, 1);
    Tap(240, 720 - 210); // second button, inside the group
    EXPECT_EQ(grouped, 2);
    Tap(260, 720 - 210); // second button, but past the group's clip
    EXPECT_EQ(grouped, 2);
}

TEST_F(GuiTest, LabelsBoxesAndPicturesDraw) {
    auto tex = std::make_shared<Texture>(4, 2);
    size_t quads = 0;
    probe->draw = [&] {
        size_t before = Draw2D::Get().quadCount();
        Gui::Label({10, 10, 300, 40}, "Hello");
        Gui::Box({10, 60, 300, 40}, "");
        Gui::DrawTexture({10, 110, 100, 100}, tex.get(), ScaleMode::ScaleToFit);
        quads = Draw2D::Get().quadCount() - before;
    };
    Frames(1);
    EXPECT_EQ(quads, 5u + 1 + 1);
    // ScaleToFit keeps the picture's 2:1 shape, centred.
    const auto& v = Draw2D::Get().vertices();
    const Vertex2D& last = v[v.size() - 2]; // top-right corner of the picture quad
    EXPECT_NEAR(last.position.x, 110, 0.01);
    EXPECT_NEAR(last.position.y, 720 - 135, 0.01);
}

} // namespace

namespace {

TEST_F(GuiTest, KeysAndTheControllerMoveOverButtonsAndPressThem) {
    std::vector<std::string> pressed;
    probe->draw = [&] {
        // A close button top right, two cards side by side below it.
        if (Gui::Button({1000, 40, 80, 80}, "x")) pressed.push_back("close");
        if (Gui::Button({100, 300, 300, 200}, "left")) pressed.push_back("left");
        if (Gui::Button({500, 300, 300, 200}, "right")) pressed.push_back("right");
    };
    Frames(2);
    EXPECT_EQ(Gui::focusedButton(), -1) << "no focus before a key";
    Key("Tab");
    EXPECT_EQ(Gui::focusedButton(), 0) << "the first in reading order: the close button at the top";
    Key("Tab");
    EXPECT_EQ(Gui::focusedButton(), 1);
    driver().Pad("Right");
    EXPECT_EQ(Gui::focusedButton(), 2);
    driver().Pad("A");
    Key("Return");
    EXPECT_EQ(pressed, (std::vector<std::string>{"right", "right"}));
    Key("Shift+Tab");
    Key("Shift+Tab");
    EXPECT_EQ(Gui::focusedButton(), 0);
    Input::FeedMouseMove({5, 5});
    Frames(1);
    EXPECT_EQ(Gui::focusedButton(), -1) << "the pointer hides it";

    // Widgets and immediate-mode buttons share one focus: a widget button below the cards comes
    // after them in reading order, and a screen that stops drawing buttons leaves the widgets.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* w = GameObject::Create("Widget");
    w->transform().SetParent(&canvas->transform(), false);
    auto* rt = w->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {100, 40};
    rt->sizeDelta = {200, 60};
    w->AddComponent<Image>();
    w->AddComponent<Button>();
    Frames(1);
    for (int i = 0; i < 4; ++i) // the first shows the focus again, on the close button
        Key("Tab");
    EXPECT_EQ(Navigation::selected(), w);
    EXPECT_EQ(Gui::focusedButton(), -1);
    Key("Tab");
    EXPECT_EQ(Gui::focusedButton(), 0) << "Tab wraps round to the first button";
    probe->draw = nullptr;
    Frames(2);
    Key("Tab");
    EXPECT_EQ(Gui::focusedButton(), -1);
    EXPECT_EQ(Navigation::selected(), w);
}

} // namespace
