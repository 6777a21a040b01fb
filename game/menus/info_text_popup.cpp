/*
 * Shows a hint text with a portrait, holds a care minigame while it is explained, and pages
 * through newly met achievements. ShowAchievementsIfRequired moves the pending ids into Waiting(),
 * a list shared by all info popups. ShowNextAchievement takes one id off the front, and a
 * coroutine builds its row a frame later. OnCloseSelf goes on to the next id, and only when none
 * is left does it run the callback or close the popup.
 */
#include "game/menus/info_text_popup.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/loca/loca_manager.h"
#include "game/menus/achievement_notices.h"
#include "game/menus/helped_minigame.h"
#include "game/save/save_data.h"

STALLORA_ENUM_NAMES(Portrait, STALLORA_PORTRAITS);

STALLORA_REFLECT(InfoTextPopup) {
    t.Field("text", &InfoTextPopup::text);
    t.Field("portrait", &InfoTextPopup::portrait);
    t.Field("portraitStable", &InfoTextPopup::portraitStable);
    t.Field("portraitRiding", &InfoTextPopup::portraitRiding);
    t.Field("portraitSaddleHouse", &InfoTextPopup::portraitSaddleHouse);
    t.Field("portraitFarm", &InfoTextPopup::portraitFarm);
    t.Field("portraitPaddock", &InfoTextPopup::portraitPaddock);
    t.Field("elementTemplate", &InfoTextPopup::elementTemplate);
    t.Field("achievementContainer", &InfoTextPopup::achievementContainer);
    t.Op("OnCloseSelf", &InfoTextPopup::OnCloseSelf);
}

namespace {
// Achievements taken from the notices but not shown yet, oldest first.
std::vector<int>& Waiting() {
    // Static, so ids not shown yet outlive the popup that was paging through them; the next
    // ShowAchievementsIfRequired picks them up.
    static std::vector<int> ids;
    return ids;
}
} // namespace

STALLORA_STATIC_RESET({
    AchievementNotices::current = nullptr;
    Waiting().clear();
});

InfoTextPopup* InfoTextPopup::ShowPopup() {
    MenuController* menu = MenuController::instance.get();
    if (!menu) return nullptr;
    Popup* p = menu->ShowPopup(PopupType::InfoText, PopupBehavior::ReopenIfAlreadyPresent);
    return p ? p->gameObject()->GetComponent<InfoTextPopup>() : nullptr;
}

InfoTextPopup* InfoTextPopup::ShowMinigameMessage() {
    HelpedMinigame* game = HelpedMinigame::Running();
    if (!game) {
        engine::Log::Warning("ShowMinigameMessage: no care minigame runs, nothing to explain");
        return nullptr;
    }
    // Opened before the game is switched off: when no popup can open, the game keeps running.
    InfoTextPopup* info = ShowPopup();
    if (!info) return nullptr;
    info->strokeGame = game;
    game->SetEnabled(false);
    // The text key is put together from the type's name, so each care action to be explained needs
    // its own entry under that key.
    info->Setup(Portrait::Stable, "NPC_Minigame" + std::string(MinigameTypeName(game->CurrentMinigameType())));
    return info;
}

void InfoTextPopup::ShowAchievementsIfRequired() {
    AchievementNotices* notices = AchievementNotices::current;
    const std::vector<int> pending = notices ? notices->PendingIds() : std::vector<int>{};
    // The leftover list counts too: ids still waiting from an earlier popup are announced even
    // when nothing new is pending.
    if (pending.empty() && Waiting().empty()) {
        engine::Log::Info("no new achievements - popup is not necessary");
        return;
    }
    MenuController* menu = MenuController::instance.get();
    if (!menu) return;
    InfoTextPopup* info = nullptr;
    if (Popup* top = menu->GetPopup()) {
        // Another kind of dialog is up: the notice waits for a later chance.
        info = top->gameObject()->GetComponent<InfoTextPopup>();
        if (!info && top->carriesNotices) info = ShowPopup();
        // Leaving here, before the ids are moved, keeps them pending in the notices for the next
        // call.
        if (!info) return;
    } else {
        info = ShowPopup();
        if (!info) return;
    }
    // Skips ids that already wait: pending 3 and 5 with 5 waiting gives 5, 3. Ids already shown
    // have left the list and would be queued again if reported again.
    for (int id : pending)
        if (std::find(Waiting().begin(), Waiting().end(), id) == Waiting().end()) Waiting().push_back(id);
    // They wait here now, shown one by one.
    if (notices) notices->ClearPendingIds();
    info->ShowNextAchievement();
}

bool InfoTextPopup::ShowNextAchievement() {
    if (Waiting().empty()) return false;
    const int id = Waiting().front();
    Waiting().erase(Waiting().begin());
    if (text) text->text = LocaManager::GetString("ACHIEVEMENT_NOTIFY");
    SaveData* save = Game::GetSaveData();
    // For the first notice of this popup, when the save lists no completed achievement, the
    // tutorial text replaces the one set just above, so this has to come after it. Without a save
    // the plain text stays.
    if (m_achievementsShown == 0 && save &&
        (!save->achievementData || save->achievementData->completedAchievements.empty())) {
        engine::Log::Warning("first achievement");
        Setup(Portrait::Farm, "ACHIEVEMENT_TUTORIAL");
    }
    // OnCloseSelf reads this count to tell an achievement popup from a plain hint; a plain hint
    // never starts paging through the waiting ids.
    ++m_achievementsShown;
    // Only one row is shown at a time, so the previous one goes before the next is built.
    if (m_achievementRow)
        if (auto* w = engine::World::current()) w->Destroy(m_achievementRow.get());
    m_achievementRow = nullptr;
    StartCoroutine(AddAchievementRow(id));
    return true;
}

engine::Routine InfoTextPopup::AddAchievementRow(int id) {
    // One frame, not game time: the popup pauses the game, and a scaled wait would never end.
    co_await engine::NextFrame{};
    // Fetched after the wait, so notices cleared during that frame are seen as null here.
    AchievementNotices* notices = AchievementNotices::current;
    if (!elementTemplate || !achievementContainer || !notices) {
        engine::Log::Warningf("achievement {}: the info popup has no row to show it in", id);
        co_return;
    }
    engine::GameObject* row = engine::Instantiate(elementTemplate.get(), &achievementContainer->transform());
    m_achievementRow = row;
    if (row) notices->SetupElement(row, id);
}

void InfoTextPopup::Setup(Portrait who, const std::string& locaId) {
    // Set before the portrait check, so a popup without a portrait widget still gets its words.
    if (text) text->text = LocaManager::GetString(locaId);
    if (!portrait) return;
    switch (who) {
    case Portrait::Stable:
        portrait->texture = portraitStable;
        break;
    case Portrait::Riding:
        portrait->texture = portraitRiding;
        break;
    case Portrait::SaddleHouse:
        portrait->texture = portraitSaddleHouse;
        break;
    default:
        portrait->texture = portraitFarm;
        break;
    }
}

void InfoTextPopup::OnDisable() {
    if (strokeGame) strokeGame->SetEnabled(true);
    strokeGame = nullptr;
}

void InfoTextPopup::OnCloseSelf() {
    // Releases a held minigame at once; strokeGame is null afterwards, so a later OnDisable leaves
    // the game alone.
    OnDisable();
    // Continue goes on to the next achievement met at the same time.
    if (m_achievementsShown > 0 && ShowNextAchievement()) return;
    if (callback) {
        // Run from a copy, because the callback closes the popup and the member could be destroyed
        // or replaced while it is still executing.
        auto run = callback;
        run();
        return;
    }
    MenuController::ClosePopup();
}
