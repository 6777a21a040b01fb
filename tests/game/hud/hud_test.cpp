// The in-game HUD: what shows in which kind of scene, the values, and the effects of gains.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/count_up_text.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/sound_player.h"
#include "game/core/game.h"
#include "game/core/level.h"
#include "game/core/menu_controller.h"
#include "game/horses/horse_manager.h"
#include "game/horses/horse_template.h"
#include "game/hud/ingame_ui.h"
#include "game/hud/ui_burst.h"
#include "game/hud/ui_particle.h"
#include "game/menus/info_text_popup.h"
#include "game/save/save_data.h"
#include "game/ui/nui_progress_bar.h"
#include "support/test_world.h"

namespace {

TEST(HudValues, TheExperienceBarFillsFromOneLevelToTheNext) {
    struct Case {
        int xp;
        float bar;
    };
    // The cases fix where levels begin: 10, 40, 90 and 160. For 25 that is (25 - 10) / 30 = 0.5,
    // and for 125 it is (125 - 90) / 70 = 0.5. Exactly 40 already belongs to the next level, so
    // the bar starts again at 0 and never reads full.
    for (Case c : {Case{0, 0}, Case{25, 0.5f}, Case{39, 29 / 30.0f}, Case{40, 0}, Case{90, 0}, Case{125, 0.5f}})
        EXPECT_NEAR(IngameUI::XpProgress(c.xp), c.bar, 1e-5f) << c.xp;
}

class Hud : public stallora_test::TestWorld {
protected:
    // A new farm, its welcome hints read.
    void Arrive() {
        StartNewGame("en_US");
        Seconds(2);
        // Closes one hint per round and waits for the next to open. All six rounds run even when
        // no hint is up, so one that arrives late is caught too. Only info hints may be open here,
        // because the component is used without a null check.
        for (int i = 0; i < 6; ++i) {
            if (Popup* p = Menu().GetPopup()) p->gameObject()->GetComponent<InfoTextPopup>()->OnCloseSelf();
            Seconds(0.5f);
        }
        ASSERT_EQ(Menu().GetPopup(), nullptr);
        ASSERT_NE(hud(), nullptr);
    }
    // Looked up anew on each call, so no test holds on to a HUD that has been replaced.
    IngameUI* hud() { return IngameUI::instance.get(); }
    MenuController& Menu() { return *MenuController::instance; }
    SaveData& Save() { return *Game::GetSaveData(); }
    // The tests use 0 for the level rise, 1 for experience within a level and 2 for coins.
    UIBurst* Burst(int i) { return UIParticle::instance->m_ParticleSystems[static_cast<size_t>(i)].system.get(); }
    // Asks for the whole parent chain, so a part under a hidden parent counts as hidden. An empty
    // reference does as well.
    bool Shown(const engine::Ref<engine::GameObject>& g) { return g && g->activeInHierarchy(); }
    template <class T> bool Shown(const engine::Ref<T>& c) { return c && c->gameObject()->activeInHierarchy(); }
    // Empty when nothing has been played yet or the last entry has no clip.
    std::string LastSound() {
        const SoundPlayer::AudioClipEx* last = SoundPlayer::Instance()->lastPlayed();
        return last && last->clip ? last->clip->name : std::string();
    }
    // A scene logic object of a kind, registered as the running level.
    template <class L> L* RunLevel(LevelKind kind) {
        // Loads no scene: the farm's HUD stays, and only Game::level changes under it. The two
        // frames let the HUD notice. Earlier level objects are left in the world, but the HUD
        // follows the one registered last.
        engine::GameObject* g = engine::GameObject::Create("TestLevel");
        auto* level = g->AddComponent<L>();
        level->kind = kind;
        Game::level = level;
        Frames(2);
        return level;
    }
};

TEST_F(Hud, EachKindOfSceneShowsItsOwnParts) {
    Arrive();
    // The farm: menu buttons, no way back (it is the farm), the bars and values.
    EXPECT_TRUE(Shown(hud()->roundButtons));
    EXPECT_FALSE(Shown(hud()->backToFarmButton));
    EXPECT_TRUE(Shown(hud()->energyBar));
    EXPECT_TRUE(Shown(hud()->moneyDisplay));
    EXPECT_TRUE(Shown(hud()->m_FarmLabels));
    EXPECT_FALSE(Shown(hud()->paddockBar));

    struct Case {
        LevelKind kind;
        bool bars, back, round, hack, paddock;
    };
    // The first two kinds have the way back to the farm, the other two the close button in its
    // place. Of these four only the stable shows the paddock counter. All run as HouseInside, so
    // the differences come from the kind alone.
    const Case inside[] = {
        {LevelKind::HouseInside, true, true, true, false, false},
        {LevelKind::Stable, true, true, true, false, true},
        {LevelKind::SaddleHouse, true, false, true, true, false},
        {LevelKind::Riding, true, false, true, true, false},
    };
    for (const Case& c : inside) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        RunLevel<HouseInside>(c.kind);
        EXPECT_EQ(Shown(hud()->energyBar), c.bars);
        EXPECT_EQ(Shown(hud()->txtMoney), c.bars);
        EXPECT_EQ(Shown(hud()->backToFarmButton), c.back);
        EXPECT_EQ(Shown(hud()->roundButtons), c.round);
        EXPECT_EQ(Shown(hud()->hackCloseButton), c.hack);
        EXPECT_EQ(Shown(hud()->paddockBar), c.paddock);
        EXPECT_FALSE(Shown(hud()->m_FarmLabels));
    }

    // An interior that asks for nothing shows nothing of it.
    auto* bare = RunLevel<HouseInside>(LevelKind::HouseInside);
    // Cleared after the level has already run for two frames, so the HUD has to follow the flags
    // while it runs and not only on arrival.
    bare->showProgressBars = bare->showBackToFarmButton = bare->showMainMenuButton = false;
    Frames(1);
    EXPECT_FALSE(Shown(hud()->energyBar));
    EXPECT_FALSE(Shown(hud()->xpBar));
    EXPECT_FALSE(Shown(hud()->txtMoney));
    EXPECT_FALSE(Shown(hud()->backToFarmButton));
    EXPECT_FALSE(Shown(hud()->roundButtons));

    // In the riding hall without bars they come up for the results and the overview only.
    auto* hall = RunLevel<HouseInside>(LevelKind::Riding);
    hall->showProgressBars = false;
    Frames(1);
    EXPECT_FALSE(Shown(hud()->xpBar));
    engine::GameObject* results = engine::GameObject::Create("Results");
    auto* popup = results->AddComponent<Popup>();
    popup->type = PopupType::ChallengeResults;
    // Put straight into the controller's list instead of being opened through it: the HUD only
    // needs to find a popup of this type there. Taking it out again is enough to hide the bars.
    Menu().popups.emplace_back(popup);
    Frames(1);
    EXPECT_TRUE(Shown(hud()->xpBar));
    Menu().popups.pop_back();
    Frames(1);
    EXPECT_FALSE(Shown(hud()->xpBar));

    // The paddock: its counter, and neither menu nor way back.
    RunLevel<Level>(LevelKind::Paddock);
    // This level is a plain Level without the interior's flags, so the kind alone decides what
    // shows.
    EXPECT_TRUE(Shown(hud()->paddockBar));
    EXPECT_FALSE(Shown(hud()->roundButtons));
    EXPECT_FALSE(Shown(hud()->backToFarmButton));
    IngameUI::SetHorsesOnPaddockTxt("3/4");
    EXPECT_EQ(hud()->txtPaddock->text, "3/4");
}

TEST_F(Hud, ValuesFollowTheSaveAndTheIconTheActiveHorsesBreed) {
    Arrive();
    Save().AddMoney(7);
    Save().m_xp = 25;
    Save().GetActiveHorse()->SetEnergy(50);
    // Gives the coin display time to count up; read sooner, it could still be on the way to 7.
    Seconds(2);
    EXPECT_NEAR(hud()->energyBar->GetProgress(), 0.5f, 1e-5f);
    // 25 experience lies halfway between 10 and 40, which also makes it level 1.
    EXPECT_NEAR(hud()->xpBar->GetProgress(), 0.5f, 1e-5f);
    EXPECT_EQ(hud()->txtLevel->text, "1");
    EXPECT_EQ(hud()->txtMoney->text, "7") << "counted up to the coins";
    HorseTemplate* brown = HorseManager::GetHorseTemplate(HorseType::BigBrownHorse);
    ASSERT_NE(brown, nullptr);
    EXPECT_EQ(hud()->horseTypeIcon->texture, brown->iconTexture);

    // A stale slot number (older saves' migration leaves them) does not change the breed shown.
    Save().activeHorseSlot = 2;
    Horse* pony = Save().GetActiveHorse();
    ASSERT_EQ(pony->horseType, HorseType::PremiumPony);
    // Slot 0 belongs to the brown horse. A HUD that found the template through the horse's slot
    // would now show the brown icon, so it has to go by the horse's breed.
    pony->slot = 0;
    Frames(2);
    EXPECT_EQ(hud()->horseTypeIcon->texture, HorseManager::GetHorseTemplate(HorseType::PremiumPony)->iconTexture);
    EXPECT_NE(hud()->horseTypeIcon->texture, brown->iconTexture);
}

TEST_F(Hud, GainsSoundBlinkAndBurst) {
    Arrive();
    // Experience within the level: its sound and the small burst.
    Save().AddXp(5);
    // Counted from 0, these 5 points stay below the first level at 10. The 10 added further down
    // make 15 and cross it.
    Frames(2);
    EXPECT_EQ(LastSound(), "sounds/gain_xp.wav");
    EXPECT_TRUE(Burst(1)->playing());
    EXPECT_FALSE(Burst(0)->playing());
    // Lets the first burst and its sound end before the level rise is checked.
    Seconds(2);
    // Into the next level: the fanfare, the big burst and the star blinking.
    Save().AddXp(10);
    Frames(2);
    EXPECT_EQ(LastSound(), "sounds/level_up.wav");
    EXPECT_TRUE(Burst(0)->playing());
    bool starHid = false;
    // The icon switches on and off while blinking, so a single look could miss it. Every frame is
    // sampled, and one hidden frame is enough.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        starHid = starHid || !hud()->xpIcon->activeSelf();
    }
    EXPECT_TRUE(starHid);
    // However the blink went, it must end with the icon visible.
    Seconds(4);
    EXPECT_TRUE(hud()->xpIcon->activeSelf());

    // Energy: its sound.
    Save().GetActiveHorse()->SetEnergy(30);
    Frames(2);
    EXPECT_EQ(LastSound(), "sounds/gain_energy.wav");

    // Two coin gains a second apart: overlapping blinks, and at the end both are seen again.
    Save().AddMoney(2);
    Frames(2);
    EXPECT_TRUE(Burst(2)->playing());
    // The second gain arrives while the first blink may still be running. If a blink restored the
    // state it found, it could find the icon hidden and leave it that way for good, which is why
    // icon and text are both checked at the end.
    Seconds(1);
    Save().AddMoney(2);
    bool coinHid = false;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        coinHid = coinHid || !hud()->moneyIcon->activeSelf();
    }
    EXPECT_TRUE(coinHid);
    Seconds(4);
    EXPECT_TRUE(hud()->moneyIcon->activeSelf());
    EXPECT_TRUE(hud()->txtMoney->gameObject()->activeSelf());
}

// Gains made while a dialog hides the HUD are shown when it comes back; a save's first gain
// never counts as a level rise.
TEST_F(Hud, GainsWaitForTheHudAndAFreshSaveStartsWithoutALevelRise) {
    // Does not use Arrive, since the experience must be added before the HUD has compared this
    // save with anything.
    StartNewGame("en_US");
    Save().AddXp(200); // level 4 at once, before the HUD has seen this save
    Seconds(2);
    ASSERT_NE(Menu().GetPopup(), nullptr) << "the welcome hint hides the HUD";
    EXPECT_FALSE(Burst(0)->playing());
    // Each hint closed may bring up another, so this goes on until none is left.
    while (Popup* p = Menu().GetPopup()) {
        p->gameObject()->GetComponent<InfoTextPopup>()->OnCloseSelf();
        Seconds(0.5f);
    }
    bool small = false, big = false;
    // Collects both bursts over 30 frames, because the waiting gain may show on any of the first
    // ones and a wrong big burst could come later than the small one.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        small = small || Burst(1)->playing();
        big = big || Burst(0)->playing();
    }
    EXPECT_TRUE(small) << "the waiting gain is shown";
    EXPECT_FALSE(big) << "no level rise for the first gain";

    InfoTextPopup::ShowPopup();
    Frames(2);
    EXPECT_FALSE(hud()->isActiveAndEnabled());
    // The same gain takes two paths: the coin burst belongs to UIParticle and plays at once, while
    // the blink belongs to the inactive HUD and has to wait until the dialog closes.
    Save().AddMoney(3);
    Frames(2);
    EXPECT_TRUE(Burst(2)->playing()) << "coins burst over the dialog";
    MenuController::ClosePopup();
    bool coinHid = false;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        coinHid = coinHid || !hud()->moneyIcon->activeSelf();
    }
    EXPECT_TRUE(coinHid) << "the coin blink waited for the HUD";
}

using HudWidgets = stallora_test::TestWorld;

TEST_F(HudWidgets, TheProgressBarSetsItsWidthOnceStartedAndGlides) {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* bar = engine::GameObject::Create("Bar");
    bar->transform().SetParent(&canvas->transform(), false);
    bar->AddComponent<engine::RectTransform>();
    engine::GameObject* fill = engine::GameObject::Create("Fill");
    fill->transform().SetParent(&bar->transform(), false);
    auto* fillRect = fill->AddComponent<engine::RectTransform>();
    // Both anchors share one point, so sizeDelta.x is the fill's whole width and can be compared
    // directly.
    fillRect->anchorMin = fillRect->anchorMax = {0, 0.5f};
    auto* progress = bar->AddComponent<NUI_ProgressBar>();
    progress->m_BarObject = fill;
    progress->m_MaxWidth = 200;
    // The value is dropped, not kept for later: after the first frame the bar has to be set again.
    progress->SetProgres(0.7f);
    EXPECT_EQ(progress->GetProgress(), 0) << "ignored until the bar has started";
    Frames(1);
    progress->SetProgres(0.25f);
    // 0.25 of the maximum width of 200.
    EXPECT_FLOAT_EQ(fillRect->sizeDelta.x, 50);
    // 1.5 * 200 = 300, wider than the bar, so a caller that wants a limit has to apply it before
    // the call.
    progress->SetProgres(1.5f);
    EXPECT_FLOAT_EQ(fillRect->sizeDelta.x, 300) << "values are not clamped";
    // Zero switches the fill object off instead of giving it a width of 0.
    progress->SetProgres(0);
    EXPECT_FALSE(fill->activeSelf()) << "an empty bar shows no sliver";

    // From here on the drawn value trails behind. GetProgress returns the target at once, while
    // shownProgress is what the fill has reached: strictly between 0 and 1 after three frames, and
    // settled at the full 200 later.
    progress->smoothTime = 0.4f;
    progress->SetProgres(1);
    EXPECT_EQ(progress->GetProgress(), 1);
    Frames(3);
    EXPECT_GT(progress->shownProgress(), 0);
    EXPECT_LT(progress->shownProgress(), 1);
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(fillRect->sizeDelta.x, 200);
}

TEST_F(HudWidgets, ABurstThrowsItsPicturesAndEndsWithTheirLives) {
    engine::GameObject* g = engine::GameObject::Create("Burst");
    g->AddComponent<engine::RectTransform>();
    auto* burst = g->AddComponent<UIBurst>();
    burst->count = 9;
    burst->maxLifetime = 0.8f;
    burst->Play();
    EXPECT_EQ(burst->liveCount(), 9u);
    // A second Play adds nine more pictures and leaves the first nine alone, which makes 18.
    burst->Play();
    EXPECT_EQ(burst->liveCount(), 18u) << "bursts overlap";
    // Longer than the 0.8 seconds that the longest picture can live, so both bursts must be over.
    Seconds(1);
    EXPECT_FALSE(burst->playing());
}

} // namespace
