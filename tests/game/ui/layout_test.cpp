// Every screen of the game laid out at small, tall, wide and very wide windows, at the smallest
// and the largest text size, in English and German: no text runs out of its box, nothing the
// player reads or presses lies outside the window, and the HUD's parts keep clear of each other.
// Measured from the laid-out widgets and the font's metrics; nothing is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/render/draw2d.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/world_anchor.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/hud/world_to_screen.h"
#include "game/menus/player_settings.h"
#include "game/ui/popup.h"
#include "support/test_world.h"

namespace {

struct Window {
    int width, height;
};
constexpr Window kWindows[] = {{800, 600}, {600, 900}, {1280, 720}, {2560, 1080}};

std::string PathOf(engine::GameObject* g) {
    std::string path = g->name;
    for (engine::Transform* t = g->transform().parent(); t; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 1.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width - 1 && b.x < a.x + a.width - 1 && a.y < b.y + b.height - 1 &&
           b.y < a.y + a.height - 1;
}

std::string Describe(const engine::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
    return buf;
}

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
        engine::Device::SetScreenSize(1280, 720);
        engine::Text::textScale = 1;
        Frames(1);
    }

    void CheckNow(const std::string& where) {
        const engine::Rect window{0, 0, static_cast<float>(engine::Device::screenWidth()),
                                  static_cast<float>(engine::Device::screenHeight())};
        std::vector<std::pair<std::string, engine::Rect>> shown;
        engine::EventSystem::ForEachGraphic(
            [&](engine::Graphic& g, const engine::Rect& r, float scale, const engine::Rect* clip) {
                if (g.groupAlpha < 0.01f || g.color.a < 0.01f) return;
                engine::GameObject* o = g.gameObject();
                const std::string path = PathOf(o);
                shown.emplace_back(path, r);
                auto* text = dynamic_cast<engine::Text*>(&g);
                const bool pressable = o->GetComponent<engine::Selectable>() != nullptr;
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
                    engine::Vector2 need = text->DrawnSize(r, scale);
                    if (need.x > r.width + 1.5f || need.y > r.height + 1.5f)
                        Fault(where, path + " \"" + text->text.substr(0, 40) + "\" needs " +
                                         std::to_string(static_cast<int>(need.x)) + "x" +
                                         std::to_string(static_cast<int>(need.y)) + " in " + Describe(r));
                }
            });
        auto ends = [](const std::string& path, const std::string& tail) {
            return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
        };
        for (auto& [a, b] : apart)
            for (auto& [pa, ra] : shown)
                if (ends(pa, a))
                    for (auto& [pb, rb] : shown)
                        if (ends(pb, b) && Overlap(ra, rb))
                            Fault(where, pa + " " + Describe(ra) + " overlaps " + pb + " " + Describe(rb));
    }

    void Fault(const std::string& where, const std::string& what) {
        if (m_seen.insert(what.substr(0, what.find(" ("))).second) m_faults.push_back(where + ": " + what);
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

class LayoutIn : public Layout, public ::testing::WithParamInterface<const char*> {};

TEST_P(LayoutIn, EveryScreenFitsEveryWindowAndTextSize) {
    apart = {{"HorsePanel/Face", "MoneyDisplay/Face"}, {"HorsePanel/Face", "MoneyDisplay/Amount"}};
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
        for (int i = 0; i < 4 && MenuController::instance->GetPopup(); ++i) {
            CheckEverySize(std::string(level) + " popup " + std::to_string(i));
            MenuController::ClosePopup();
            Seconds(0.6f);
        }
        CheckEverySize(level);
    }
    Visit("_lvl_farm");
    CloseAll();
    for (PopupType type : {PopupType::MainMenu, PopupType::LoadAndSave, PopupType::Options, PopupType::Decoration,
                           PopupType::Achievements, PopupType::Notify, PopupType::Confirm, PopupType::InfoText,
                           PopupType::InfoImage, PopupType::RateMyApp}) {
        if (!MenuController::instance->ShowPopup(type)) continue;
        Seconds(0.6f);
        CheckEverySize("popup " + PopupTypeName(type));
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
        ASSERT_EQ(signs.size(), 5u);
        for (WorldToScreen* s : signs) {
            EXPECT_TRUE(s->onScreen()) << s->gameObject()->name << " at " << w.width << "x" << w.height;
            const engine::Rect r = s->gameObject()->GetComponent<engine::RectTransform>()->screenRect();
            EXPECT_TRUE(Inside(r, {0, 0, static_cast<float>(w.width), static_cast<float>(w.height)}))
                << s->gameObject()->name << " at " << w.width << "x" << w.height << " " << Describe(r);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutIn, ::testing::Values("en_US", "de_DE"));

} // namespace
