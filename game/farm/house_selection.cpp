#include "game/farm/house_selection.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "game/audio/atmo_sound_player.h"
#include "game/audio/music_theme.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/crosspromo/cross_promo_wrapper.h"
#include "game/device/flurry_handler.h"
#include "game/farm/house.h"
#include "game/framework/camera_control.h"
#include "game/horses/horse_manager.h"
#include "game/menus/info_text_popup.h"
#include "game/save/save_data.h"
#include "game/ui/fullscreen_rect.h"

STALLORA_REFLECT(HouseSelection) {
    t.Base<Level>();
    t.Field("houses", &HouseSelection::houses);
    t.Field("saddleHouseLockGfx", &HouseSelection::saddleHouseLockGfx);
    t.Op("CheckMessagePopups", &HouseSelection::CheckMessagePopups);
}

namespace {
MusicTheme* Music() {
    MenuController* menu = MenuController::instance.get();
    return menu ? menu->musicTheme.get() : nullptr;
}

bool AnyPopupOpen() {
    MenuController* menu = MenuController::instance.get();
    return menu && menu->GetPopup();
}

// The breeds every farm has (the two starters too), added on arrival when missing, with the names
// the log gives them.
struct BackFill {
    HorseType type;
    const char* label;
};
constexpr BackFill kBackFill[] = {
    {HorseType::BigBrownHorse, "brown horse"}, {HorseType::BigWhiteHorse, "white horse"},
    {HorseType::PremiumPony, "pony"},       {HorseType::Appaloosa, "appaloosa"},
    {HorseType::ShireHorse, "shirehorse"},  {HorseType::Clydesdale, "clydesdale"},
    {HorseType::Quarterhorse, "quarterhorse"}, {HorseType::Mustang, "mustang"},
    {HorseType::Knabstrupper, "Knabstrupper"}, {HorseType::Unicorn, "Unicorn"},
    {HorseType::Tinker, "Tinker"},          {HorseType::Halloween18, "Halloween18"},
    {HorseType::Christmas18, "Christmas18"}};
} // namespace

void HouseSelection::Start() {
    Level::Start();
    FlurryHandler::LogEvent("enter_house_selection");
    CrossPromoWrapper::Show(false);
    reachedHouse = false;
    cc = CameraControl::instance.ref();
    if (auto* atmo = gameObject()->GetComponentInChildren<AtmoSoundPlayer>()) atmo->SetActive(true);
    CheckMessagePopups();
    if (MusicTheme* music = Music()) music->FadeIn();
    if (cc)
        if (auto* camera = cc->gameObject()->GetComponent<engine::Camera>())
            camera->clearFlags = engine::CameraClearFlags::Skybox;
}

void HouseSelection::CheckMessagePopups() {
    if (MenuController* menu = MenuController::instance.get()) menu->ShowIngameUi();
    queuedPopups.clear();
    SaveData* save = Game::GetSaveData();
    bool changed = false;
    if (save) {
        if (!save->hasSeenWelcomeMessage) {
            queuedPopups.push_back("WELCOME_MSG");
            // How the farm is used goes with the welcome, so a new player is never stuck.
            queuedPopups.push_back("WELCOME_CONTROLS_MSG");
            save->hasSeenWelcomeMessage = true;
            changed = true;
        } else if (save->m_money > 0 && !save->hasSeenShopMessage) {
            queuedPopups.push_back("SADDLEHOUSE_SHOP_MSG");
            save->hasSeenShopMessage = true;
            changed = true;
        }
        // A save of the one free horse gets the second; one that has it already gets no double.
        if (save->horses && save->horses->size() == 1 && !HorseManager::HasHorse(HorseType::BigWhiteHorse)) {
            HorseManager::AddHorse(HorseType::BigWhiteHorse);
            queuedPopups.push_back("FREE_HORSE_ENABLED");
            changed = true;
        }
        // Only what fits: a record past the horse limit would be refused at the next start.
        for (const BackFill& b : kBackFill) {
            if (HorseManager::HasHorse(b.type) || HorseManager::IsBreedWithheld(b.type)) continue;
            if (!save->CanAddHorse()) {
                engine::Log::Warningf("the savegame holds {} horses, the most it can; {} is not added",
                                      SaveData::kMaxHorses, b.label);
                break;
            }
            engine::Log::Warningf("adding {} to savegame", b.label);
            if (HorseManager::AddHorse(b.type)) changed = true;
        }
    }
    // A re-run (the decoration popup asks for one) takes over what the running routine has not
    // shown yet; it walks its own copy, so emptying the queue here cannot pull the list from
    // under it.
    if (!m_messages.done()) StopCoroutine(m_messages);
    std::vector<std::string> ids = m_unshown;
    ids.insert(ids.end(), queuedPopups.begin(), queuedPopups.end());
    m_unshown.clear();
    if (!ids.empty() && isActiveAndEnabled()) m_messages = StartCoroutine(ShowMessagePopups(std::move(ids)));
    if (save && save->saddleHouseUnlocked) {
        engine::Log::Info("hiding lock gfx on saddlehouse...");
        if (saddleHouseLockGfx) saddleHouseLockGfx->SetActive(false);
    }
    if (changed) Game::Save();
}

engine::Routine HouseSelection::ShowMessagePopups(std::vector<std::string> ids) {
    // Repeated ids show once, at their first place.
    std::vector<std::string> unique;
    for (const std::string& id : ids)
        if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
    std::string list;
    for (const std::string& id : unique) list += (list.empty() ? "" : ", ") + id;
    engine::Log::Infof("ShowMessagePopups: {}", list);
    m_unshown = unique;
    while (!m_unshown.empty()) {
        // Whatever else is open (a popup of another scene part) goes first.
        if (AnyPopupOpen()) co_await engine::WaitUntil{[] { return !AnyPopupOpen(); }};
        const std::string id = m_unshown.front();
        if (InfoTextPopup* info = InfoTextPopup::ShowPopup()) info->Setup(Portrait::Farm, id);
        m_unshown.erase(m_unshown.begin());
        co_await engine::NextFrame{};
    }
}

House* HouseSelection::HouseInView() const {
    if (!cc) return nullptr;
    for (const engine::Ref<House>& h : houses) {
        if (!h) continue;
        auto* target = h->gameObject()->GetComponent<CameraTarget>();
        if (target && (cc->currentTarget.get() == target || cc->nextTarget.get() == target)) return h.get();
    }
    return nullptr;
}

void HouseSelection::Update() {
    Level::Update();
    if (!fadeFromBlackComplete || !cc || Game::level.get() != this) return;
    // The picture darkens as the camera nears a house, so its scene loads under black; a house
    // whose scene is not there yet keeps the picture, since the camera comes back out of it.
    House* inView = HouseInView();
    const bool open = !inView || inView->IsOpen();
    const float x = 1.0f - cc->GetOverviewFactor();
    FullscreenRect::SetFadeAlpha(open ? x : 0.0f);
    if (x < 1) {
        reachedHouse = false;
        return;
    }
    if (reachedHouse) {
        FullscreenRect::SetFadeAlpha(0);
        return;
    }
    for (const engine::Ref<House>& h : houses) {
        if (!h) continue;
        auto* target = h->gameObject()->GetComponent<CameraTarget>();
        if (target && cc->IsAtTarget(target)) {
            reachedHouse = true;
            OnReachedHouse(h.get());
            return;
        }
    }
}

void HouseSelection::OnReachedHouse(House* house) {
    engine::Log::Infof("reached house: {}", house->levelName);
    if (house->levelName.empty()) {
        engine::Log::Error("this house has no level assigned");
        if (cc) cc->Overview();
        return;
    }
    auto* link = house->gameObject()->GetComponent<InAppConnection>();
    const bool rideSelection = link && link->inAppType == InAppType::Pony;
    if (rideSelection) engine::Log::Info("clicked house is rideselection");
    if (link && link->inAppType == InAppType::Outdoor) engine::Log::Info("clicked house is outdoorselection");
    if (!link && house->levelName == "_lvl_saddlehouse") engine::Log::Info("checking saddlehouse. unlocked=True");
    if (!house->IsOpen()) {
        engine::Log::Warningf("the scene {} of this house is not there yet", house->levelName);
        StartCoroutine(ShowComingSoon(house));
        return;
    }
    Game::LoadLevel(house->levelName);
    if (!rideSelection)
        if (MusicTheme* music = Music()) music->FadeOut();
}

engine::Routine HouseSelection::ShowComingSoon(engine::Ref<House> house) {
    // After the hints of the arrival, if any are open.
    if (AnyPopupOpen()) co_await engine::WaitUntil{[] { return !AnyPopupOpen(); }};
    InfoTextPopup* info = InfoTextPopup::ShowPopup();
    if (!info) {
        if (cc) cc->Overview();
        co_return;
    }
    info->Setup(Portrait::Farm, house ? house->comingSoonLocaId : "COMING_SOON");
    engine::Ref<CameraControl> camera = cc;
    info->callback = [camera] {
        MenuController::ClosePopup();
        if (camera) camera->Overview();
    };
}
