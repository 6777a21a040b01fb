// Every screen of the game laid out at small, tall, wide and very wide windows, at the smallest
// and the largest text size, in English and German: no text runs out of its box, nothing the
// player reads or presses lies outside the window, and the HUD's parts keep clear of each other.
// Measured from the laid-out widgets and the font's metrics; nothing is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/render/draw2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/world_anchor.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/hud/world_to_screen.h"
#include "game/news/news_gui.h"
#include "game/ui/gui_scaling.h"
#include "game/menus/player_settings.h"
#include "game/ui/popup.h"
#include "support/test_world.h"

namespace {

struct Window {
    int width, height;
};
constexpr Window kWindows[] = {{800, 600}, {600, 900}, {1280, 720}, {2560, 1080}};

// Walks up the parents and puts each name in front, so the root comes first and there is no
// leading slash, as in "PopupMainMenu/OptionsButton". The endings in `apart` are compared with
// these paths.
std::string PathOf(engine::GameObject* g) {
    std::string path = g->name;
    for (engine::Transform* t = g->transform().parent(); t; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

// Each edge may lie up to `slack` pixels outside, which forgives rounding: with 1.5 a left edge at
// -1.5 still counts as inside and one at -2 does not.
bool Inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 1.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

// Rectangles must share more than one pixel in both directions, so neighbours that merely touch
// pass. Of two boxes 100 wide, the one at x 0 is clear of one at x 99 (99 < 99 fails) but not of
// one at x 98.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width - 1 && b.x < a.x + a.width - 1 && a.y < b.y + b.height - 1 &&
           b.y < a.y + a.height - 1;
}

// The part of its rectangle a text's lines take, as its alignment places them.
engine::Rect DrawnRect(engine::Text& text, const engine::Rect& r, float scale) {
    const engine::Vector2 need = text.DrawnSize(r, scale);
    // The alignment counts row by row from the top left: the remainder by 3 gives the column, the
    // quotient the row. Value 5 gives fx 1 and fy 0.5, right and middle; the top row has fy 1
    // because y points up here.
    const int a = static_cast<int>(text.alignment);
    const float fx = static_cast<float>(a % 3) / 2, fy = 1 - static_cast<float>(a / 3) / 2;
    // Text that needs more than its box is cut to the box, so that its overflow, a fault of its
    // own in CheckNow, does not count as an overlap too.
    const float w = std::min(need.x, r.width), h = std::min(need.y, r.height);
    return {r.x + (r.width - w) * fx, r.y + (r.height - h) * fy, w, h};
}

// The bracketed form has to stay in step with the pattern in Fault, which removes it to recognise
// a fault already seen at another size.
std::string Describe(const engine::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
    return buf;
}

// Collects layout faults over many screens instead of failing at the first, so one run lists them
// all. A test fills `apart`, brings up a screen, calls CheckEverySize for it and ends with
// ExpectNoFaults; without that last call nothing collected would fail the test.
class Layout : public stallora_test::TestWorld {
protected:
    // Pairs of widgets (by path ending) that must not overlap where both show.
    std::vector<std::pair<std::string, std::string>> apart;

    // The faults of what is on screen now, at every window and text size; `where` names the screen.
    void CheckEverySize(const std::string& where) {
        for (Window w : kWindows)
            for (int step : {0, PlayerSettings::kTextSizes - 1}) {
                engine::Device::SetScreenSize(w.width, w.height);
                engine::Text::textScale = PlayerSettings::TextScale(step);
                Frames(2);
                CheckNow(where + " " + std::to_string(w.width) + "x" + std::to_string(w.height) + " text " +
                         std::to_string(step));
            }
        // Screen size and text scale are global and outlive this call, so they are put back before
        // the test taps or opens anything further.
        engine::Device::SetScreenSize(1280, 720);
        engine::Text::textScale = 1;
        Frames(1);
    }

    // One walk over the graphics reports those that leave the window or outgrow their box, and
    // gathers `shown` and `pressables` on the way. The overlap checks then compare these lists
    // pair by pair.
    void CheckNow(const std::string& where) {
        const engine::Rect window{0, 0, static_cast<float>(engine::Device::screenWidth()),
                                  static_cast<float>(engine::Device::screenHeight())};
        std::vector<std::pair<std::string, engine::Rect>> shown;
        // Buttons of one dialog (or of the HUD) never lie over each other.
        struct Pressable {
            engine::GameObject* object;
            const void* owner;
            engine::Rect rect;
        };
        std::vector<Pressable> pressables;
        engine::EventSystem::ForEachGraphic(
            [&](engine::Graphic& g, const engine::Rect& r, float scale, const engine::Rect* clip) {
                if (g.groupAlpha < 0.01f || g.color.a < 0.01f) return;
                engine::GameObject* o = g.gameObject();
                const std::string path = PathOf(o);
                auto* text = dynamic_cast<engine::Text*>(&g);
                // Entered before the early returns below, so `apart` can also name plain graphics
                // that are neither text nor button. A text counts only with the area of its lines,
                // so an empty margin of its box may lie over a neighbour.
                shown.emplace_back(path, text ? DrawnRect(*text, r, scale) : r);
                const bool pressable = o->GetComponent<engine::Selectable>() != nullptr;
                // An object goes in once, through the graphic GetComponent finds. Buttons clipped
                // by a scroll view stay out, since their full rectangles may reach under other
                // buttons where nothing of them shows.
                if (pressable && !clip && o->GetComponent<engine::Graphic>() == &g) {
                    const void* owner = o->GetComponentInParent<Popup>();
                    if (!owner) owner = o->GetComponentInParent<engine::Canvas>();
                    pressables.push_back({o, owner, r});
                }
                if (text && text->text.empty()) return;
                if (!text && !pressable) return;
                // Parked far outside: hidden (a sign whose building is out of view).
                if (r.x + r.width < -1000 || r.y + r.height < -1000) return;
                // Boards fixed to the 3D scene (a box's name plate) may lie out of view.
                if (o->GetComponentInParent<engine::WorldAnchor>()) return;
                // What a scroll view cuts is meant to be cut; the view itself must show.
                if (!Inside(clip ? Intersection(r, *clip) : r, window) || (clip && !Inside(*clip, window)))
                    Fault(where, path + " leaves the window " + Describe(r));
                if (text) {
                    // Measured against the whole box, not its clipped part, so a text half
                    // scrolled out of view is not reported for that. Needing 102 in a box 100 wide
                    // is a fault; 101 is within the slack.
                    engine::Vector2 need = text->DrawnSize(r, scale);
                    if (need.x > r.width + 1.5f || need.y > r.height + 1.5f)
                        Fault(where, path + " \"" + text->text.substr(0, 40) + "\" needs " +
                                         std::to_string(static_cast<int>(need.x)) + "x" +
                                         std::to_string(static_cast<int>(need.y)) + " in " + Describe(r));
                }
            });
        for (size_t i = 0; i < pressables.size(); ++i)
            for (size_t j = i + 1; j < pressables.size(); ++j) {
                const Pressable &a = pressables[i], &b = pressables[j];
                // A button nested in another is expected to lie over it, and stacked dialogs have
                // different owners, so neither pair is compared.
                if (a.owner != b.owner || a.object->transform().IsChildOf(&b.object->transform()) ||
                    b.object->transform().IsChildOf(&a.object->transform()))
                    continue;
                if (Overlap(a.rect, b.rect))
                    Fault(where, PathOf(a.object) + " " + Describe(a.rect) + " overlaps " + PathOf(b.object) + " " +
                                     Describe(b.rect));
            }
        // The news feed's start button, drawn over the main menu.
        if (NewsGUI* news = NewsGUI::instance.get(); news && news->isActiveAndEnabled() && news->counterBtnPos() > 0) {
            // The start button's rectangle is in virtual canvas units with y down from the top,
            // the others are window pixels with y up. At 1280x720 the factor is 0.9375, so a
            // button at y 100 and 50 high gets y = 720 - 150 * 0.9375 = 579.375.
            const float k = GuiScaling::factor();
            const engine::Rect g = news->StartButtonRect();
            const engine::Rect r{g.x * k, window.height - (g.y + g.height) * k, g.width * k, g.height * k};
            shown.emplace_back("NewsStartButton", r);
            if (!Inside(r, window)) Fault(where, "NewsStartButton leaves the window " + Describe(r));
        }
        // A popup over another hides the one below: nothing of it peeks out.
        if (MenuController* menu = MenuController::instance.get())
            for (auto& p : menu->popups)
                if (p && p.get() != menu->GetPopup())
                    for (engine::Graphic* g : p->gameObject()->GetComponentsInChildren<engine::Graphic>())
                        if (g->gameObject()->activeInHierarchy() && g->groupAlpha * g->color.a > 0.01f) {
                            Fault(where, PathOf(g->gameObject()) + " shows under " + menu->GetPopup()->gameObject()->name);
                            break;
                        }
        // "PaddockBar" matches the bar itself but not "PaddockBar/Count" below it. The size test
        // comes first because the subtraction would wrap around for a path shorter than the tail.
        auto ends = [](const std::string& path, const std::string& tail) {
            return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
        };
        // A pair with a side that is not on screen yields nothing, so one list serves all screens;
        // after renaming a widget its ending here has to follow, or the pair is no longer
        // compared.
        for (auto& [a, b] : apart)
            for (auto& [pa, ra] : shown)
                if (ends(pa, a))
                    for (auto& [pb, rb] : shown)
                        if (ends(pb, b) && Overlap(ra, rb))
                            Fault(where, pa + " " + Describe(ra) + " overlaps " + pb + " " + Describe(rb));
    }

    void Fault(const std::string& where, const std::string& what) {
        // Once per widget and kind of fault, whatever the window.
        static const std::regex places(R"( \([^)]*\)| needs [0-9x]+ in)");
        // The key is the message without its numbers: Bar "Hi" needs 120x30 in (0,0 100x20)
        // becomes Bar "Hi". Only the first sighting is kept, with the screen, window and text size
        // it was found at.
        if (m_seen.insert(std::regex_replace(what, places, "")).second) m_faults.push_back(where + ": " + what);
    }

    void ExpectNoFaults() {
        std::string all;
        for (auto& f : m_faults)
            all += "\n  " + f;
        EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " layout faults:" << all;
    }

    void Arrive(const std::string& locale) {
        StartNewGame(locale);
        Seconds(2);
    }
    // At most eight rounds, so a popup that keeps coming back cannot hang the test. The pause
    // gives a following popup time to come up before the next look.
    void CloseAll() {
        for (int i = 0; i < 8 && MenuController::instance->GetPopup(); ++i) {
            MenuController::ClosePopup();
            Seconds(0.6f);
        }
    }
    void Visit(const std::string& level) {
        CloseAll();
        Game::LoadLevel(level);
        Seconds(2);
    }

    std::vector<std::string> m_faults;
    std::set<std::string> m_seen;
};

// Takes the locale as its parameter. It is a class of its own so that tests on plain Layout run
// once, not once for each language.
class LayoutIn : public Layout, public ::testing::WithParamInterface<const char*> {};

TEST_P(LayoutIn, EveryScreenFitsEveryWindowAndTextSize) {
    apart = {{"HorsePanel/Face", "MoneyDisplay/Face"},
             {"HorsePanel/Face", "MoneyDisplay/Amount"},
             {"MoneyDisplay/Face", "ShittyHackCloseButton/Face"},
             {"MoneyDisplay/Face", "RoundButtons/OptionsButton"},
             {"HorsePanel/Face", "RoundButtons/AchievementButton"},
             {"HorsePanel/Face", "RoundButtons/DecorationButton"},
             {"PaddockBar", "BackToFarmButton"},
             {"PaddockButton/Face/Label", "PaddockButton/Face/Count"},
             {"PaddockBar/Count", "PaddockBar/Fence"},
             {"TitlePlate/Title", "TitlePlate/Horseshoe"},
             {"TitlePlate/Title", "TitlePlate/HorseshoeRight"},
             {"NewsStartButton", "PopupMainMenu/OptionsButton"},
             {"NewsStartButton", "PopupMainMenu/NewsButton"},
             {"PopupInfoText/Panel/Text", "PopupInfoText/Panel/ContinueButton"},
             {"PopupInfoText/Panel/Text", "PopupInfoText/Panel/Header"},
             {"PopupInfoText/Panel/Text", "PopupInfoText/Panel/Portrait"}};
    engine::Device::SetLocaleOverride(GetParam());
    LoadScene("_main");
    Seconds(3);
    CheckEverySize("main menu");
    Arrive(GetParam());
    // The welcome hints over the farm, one after the other.
    for (int i = 0; i < 4 && MenuController::instance->GetPopup(); ++i) {
        CheckEverySize("farm hint " + std::to_string(i));
        MenuController::ClosePopup();
        Seconds(0.6f);
    }
    CheckEverySize("farm");
    for (const char* level : {"_lvl_stable", "_lvl_paddock", "_lvl_ridinghallselection", "_lvl_saddlehouse"}) {
        Visit(level);
        // Popups the level opens on arrival are measured before they are closed, up to four of
        // them, and the level itself after that.
        for (int i = 0; i < 4 && MenuController::instance->GetPopup(); ++i) {
            CheckEverySize(std::string(level) + " popup " + std::to_string(i));
            MenuController::ClosePopup();
            Seconds(0.6f);
        }
        CheckEverySize(level);
        if (std::string(level) == "_lvl_stable") {
            // The first box's care buttons, and a care game under way.
            ASSERT_TRUE(TapObject("box_0/Click"));
            Seconds(2);
            CheckEverySize("stable box");
            ASSERT_TRUE(TapObject("ButtonStroke"));
            Seconds(1.5f);
            CheckEverySize("care game help");
            MenuController::ClosePopup();
            Seconds(1);
            CheckEverySize("care game");
        }
    }
    Visit("_lvl_farm");
    // Visit closes popups before it loads the farm, so this second call is for those the farm
    // opens.
    CloseAll();
    for (PopupType type : {PopupType::MainMenu, PopupType::LoadAndSave, PopupType::Options, PopupType::Decoration,
                           PopupType::Achievements, PopupType::Notify, PopupType::Confirm, PopupType::InfoText,
                           PopupType::InfoImage, PopupType::RateMyApp}) {
        // A type that ShowPopup turns down is passed over without a fault.
        if (!MenuController::instance->ShowPopup(type)) continue;
        Seconds(0.6f);
        CheckEverySize("popup " + PopupTypeName(type));
        CloseAll();
    }
    // Dialogs over dialogs: a message over the shop, a question over the farm slots.
    for (auto [below, above] : {std::pair{PopupType::Decoration, PopupType::Notify},
                                std::pair{PopupType::LoadAndSave, PopupType::Confirm},
                                std::pair{PopupType::Achievements, PopupType::InfoText}}) {
        MenuController::instance->ShowPopup(below);
        Seconds(0.6f);
        MenuController::instance->ShowPopup(above);
        Seconds(0.6f);
        CheckEverySize("popup " + PopupTypeName(above) + " over " + PopupTypeName(below));
        CloseAll();
    }
    ExpectNoFaults();
}

// The farm's overview shows every building with its sign in a tall window as in a wide one.
TEST_F(Layout, TheFarmOverviewShowsEveryBuildingSignAtEveryWindow) {
    Arrive("en_US");
    CloseAll();
    for (Window w : kWindows) {
        engine::Device::SetScreenSize(w.width, w.height);
        Frames(2);
        std::vector<WorldToScreen*> signs;
        for (WorldToScreen* s : engine::World::current()->FindObjectsOfType<WorldToScreen>())
            if (s->gameObject()->activeInHierarchy()) signs.push_back(s);
        // A missing sign has to stop the test here, since the loop below would just check fewer of
        // them and pass.
        ASSERT_EQ(signs.size(), 5u);
        for (WorldToScreen* s : signs) {
            EXPECT_TRUE(s->onScreen()) << s->gameObject()->name << " at " << w.width << "x" << w.height;
            // The sign's own flag is not enough: its whole rectangle has to lie in the window as
            // well.
            const engine::Rect r = s->gameObject()->GetComponent<engine::RectTransform>()->screenRect();
            EXPECT_TRUE(Inside(r, {0, 0, static_cast<float>(w.width), static_cast<float>(w.height)}))
                << s->gameObject()->name << " at " << w.width << "x" << w.height << " " << Describe(r);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutIn, ::testing::Values("en_US", "de_DE"));

} // namespace
