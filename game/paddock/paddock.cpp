/*
 * Places the horses marked in the save on shuffled waypoints and lets them wander until a tap
 * selects one. The gesture handlers set up in Start just note positions, and Update works through
 * them in its own frame. A selected horse runs one action at a time: StartHorseAction records it
 * in m_HorseAction and hands over to the horse, EndHorseAction rewards and clears it, and
 * CloseHorseMenu drops it. Leaving goes through m_FadeToBlack, which takes over Update until the
 * next level is asked for.
 */
#include "game/paddock/paddock.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/atmo_sound_player.h"
#include "game/audio/music_theme.h"
#include "game/core/game.h"
#include "game/save/save_data.h"
#include "game/core/menu_controller.h"
#include "game/device/flurry_handler.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_target.h"
#include "game/horses/horse_manager.h"
#include "game/horses/horse_template.h"
#include "game/hud/ingame_ui.h"
#include "game/menus/info_text_popup.h"
#include "game/paddock/coin_drop.h"
#include "game/paddock/paddock_horse.h"
#include "game/paddock/paddock_wp.h"
#include "game/ui/fullscreen_rect.h"

using engine::Log;

STALLORA_REFLECT(Paddock) {
    t.Base<Level>();
    t.Field("m_WaypointParent", &Paddock::m_WaypointParent);
    t.Field("m_HorseGUIMenu", &Paddock::m_HorseGUIMenu);
    t.Field("m_PaddockHorseTemplate", &Paddock::m_PaddockHorseTemplate);
    t.Field("m_MinActionTime", &Paddock::m_MinActionTime);
    t.Field("m_MaxActionTime", &Paddock::m_MaxActionTime);
    t.Field("m_Apple", &Paddock::m_Apple);
    t.Field("m_AppleCam", &Paddock::m_AppleCam);
    t.Field("m_ApplePos", &Paddock::m_ApplePos);
    t.Field("m_AppleFeedScreenCenter", &Paddock::m_AppleFeedScreenCenter);
    t.Field("m_FadeToEndTime", &Paddock::m_FadeToEndTime);
    t.Field("m_PonyOffset", &Paddock::m_PonyOffset);
    t.Field("m_CanvasGUI", &Paddock::m_CanvasGUI);
    t.Field("m_BarImage", &Paddock::m_BarImage);
    t.Field("m_CoinDrop", &Paddock::m_CoinDrop);
    t.Field("m_AppleButton", &Paddock::m_AppleButton);
    t.Field("m_StrokeButton", &Paddock::m_StrokeButton);
    t.Field("m_AppleHint", &Paddock::m_AppleHint);
    t.Field("m_HorseNameText", &Paddock::m_HorseNameText);
    t.Field("m_DrinkWalkChance", &Paddock::m_DrinkWalkChance);
    t.Field("m_ViewArea", &Paddock::m_ViewArea);
    t.Field("m_AppleKeySpeed", &Paddock::m_AppleKeySpeed);
    t.Field("m_StallTimeout", &Paddock::m_StallTimeout);
    t.Op("OnHorseAction", &Paddock::OnHorseAction);
    t.Op("OnCloseHorseMenu", &Paddock::OnCloseHorseMenu);
    t.Op("OnBackButton", &Paddock::OnBackButton);
    // Horses wander between the plain waypoints: a paddock needs at least four of them.
    t.Check([](const Paddock& p, engine::ContentCheck& c) {
        // Uses the same test for a plain waypoint as PlaceHorses: no animation to play on reach. A
        // missing parent leaves the count at 0 and is reported by the same error.
        int plain = 0;
        if (p.m_WaypointParent)
            for (engine::Transform* child : p.m_WaypointParent->transform().children())
                if (auto* wp = child->gameObject()->GetComponent<PaddockWP>(); wp && wp->m_PlayAnimationOnReach.empty())
                    ++plain;
        if (plain < 4)
            c.Error("m_WaypointParent", "has " + std::to_string(plain) + " plain waypoints; a paddock needs at least 4");
    });
}

// -1 means not counted yet; UpdateHorseNum then counts the save.
STALLORA_STATIC_RESET({ Paddock::m_HorsesOnPaddock = -1; });

namespace {
void SetActive(engine::GameObject* g, bool on) {
    if (g && g->activeSelf() != on) g->SetActive(on);
}

bool PopupOpen() {
    MenuController* menu = MenuController::instance.get();
    return menu && menu->GetPopup();
}

int CountFromSave() {
    SaveData* save = Game::GetSaveData();
    if (!save || !save->horses) return 0;
    int n = 0;
    for (const Horse& h : *save->horses) n += h.m_IsOnPaddock ? 1 : 0;
    return n;
}
} // namespace

Paddock* Paddock::Running() {
    return dynamic_cast<Paddock*>(Game::level.get());
}

// ---------------------------------------------------------------- the HUD count

void Paddock::UpdateHorseNum() {
    // The recount goes by the marks in the save, so it includes horses that PlaceHorses found no
    // room for.
    if (m_HorsesOnPaddock < 0) m_HorsesOnPaddock = CountFromSave();
    IngameUI::SetHorsesOnPaddockTxt(std::to_string(m_HorsesOnPaddock) + " / " + std::to_string(m_PaddockMaxHorses));
}

void Paddock::SendHorseToPaddock() {
    // At -1 the recount already includes the horse.
    if (m_HorsesOnPaddock >= 0) ++m_HorsesOnPaddock;
    UpdateHorseNum();
}

// ---------------------------------------------------------------- start

void Paddock::Start() {
    Level::Start();
    Game::SetRenderDistances();
    // Has to come before PlaceHorses, which picks the starting places from m_Waypoints.
    PaddockWP::CollectConnections(m_WaypointParent.get());
    m_Waypoints = PaddockWP::Connections();
    PlaceHorses();
    ShowMenu(false);
    for (engine::Button* b : {m_AppleButton.get(), m_StrokeButton.get()}) {
        if (!b) continue;
        b->interactable = true;
        if (engine::Transform* badge = b->transform().Find("Badge")) SetActive(badge->gameObject(), false);
    }
    m_NextActionTimer = 0;
    if (auto* atmo = gameObject()->GetComponentInChildren<AtmoSoundPlayer>()) atmo->SetActive(true);
    ShowApple(false);
    FlurryHandler::LogEvent("enter_paddock");
    UpdateEnergy();
    SaveData* save = Game::GetSaveData();
    if (save && !m_Horses.empty() && !save->hasSeenPaddockInteractMessage) {
        // Marked and saved before the popup opens, so the message does not come back even if the
        // game is quit while it is up.
        save->hasSeenPaddockInteractMessage = true;
        Game::Save();
        ShowTutorial("TUTORIAL_PADDOCK_3");
    }
    ShowBarFrame(false);
    SetBarPercent(0);
    if (m_CoinDrop) m_CoinDrop->DropCoins();
    // Drops the tally made by PlaceHorses, which covers the horses actually standing here; the
    // next UpdateHorseNum counts the save instead.
    m_HorsesOnPaddock = -1;
    if (MenuController* menu = MenuController::instance.get(); menu && menu->musicTheme) menu->musicTheme->FadeIn();

    engine::GestureHandlers h;
    h.fingerUp = [this](const engine::FingerEvent& e) {
        // A tap, not the end of a look around; and not on the buttons.
        if (e.index == 0 && !e.dragged && !engine::EventSystem::IsPointerOverWidget(e.position))
            m_releases.push_back(e.position);
    };
    // The drag just notes where the finger is: UpdateApple tests the feeding area and LateUpdate
    // moves the model there.
    h.dragMove = [this](const engine::FingerEvent& e) {
        if (e.index != 0 || !appleShown() || m_HorseAction != "apple") return;
        m_appleHeld = true;
        m_appleScreen = e.position;
    };
    m_fingers = engine::Gestures::Subscribe(std::move(h));
    // Update skips wandering and taps until this is set, so no horse sets off before the places
    // and handlers are ready.
    m_started = true;
}

void Paddock::PlaceHorses() {
    m_HorsesOnPaddock = 0;
    m_Horses.clear();
    SaveData* save = Game::GetSaveData();
    // Each horse needs a plain waypoint of its own to start on.
    std::vector<PaddockWP*> plain;
    for (const auto& wp : m_Waypoints)
        if (wp && wp->m_PlayAnimationOnReach.empty()) plain.push_back(wp.get());
    // The shuffle of the starting places: each further waypoint takes a random place and the one
    // standing there moves to the end.
    std::vector<PaddockWP*> order;
    for (PaddockWP* wp : plain) {
        if (order.empty()) {
            order.push_back(wp);
            continue;
        }
        const size_t r = engine::Random::Index(order.size());
        order.push_back(order[r]);
        order[r] = wp;
    }
    // One horse per starting waypoint: with 6 allowed and 4 plain waypoints, 4 horses get a place.
    const size_t room = std::min<size_t>(m_PaddockMaxHorses, order.size());
    if (!save || !save->horses || !m_PaddockHorseTemplate) return;
    bool toldFull = false;
    for (const Horse& record : *save->horses) {
        if (!record.m_IsOnPaddock) continue;
        if (m_Horses.size() >= room) {
            if (!toldFull && room < m_PaddockMaxHorses)
                Log::Warningf("the paddock has {} places for horses: the others stay out of sight", room);
            toldFull = true;
            break;
        }
        HorseTemplate* tmpl = HorseManager::GetHorseTemplate(record.horseType);
        if (!tmpl) {
            Log::Error("horse prefab not found!");
            continue;
        }
        engine::GameObject* walker = engine::Instantiate(m_PaddockHorseTemplate.get(), &gameObject()->transform());
        if (!walker) continue;
        walker->name = "PaddockHorse_" + std::string(HorseTypeName(record.horseType));
        walker->SetActive(true);
        engine::GameObject* breed = engine::Instantiate(tmpl->gameObject(), &walker->transform());
        auto* horse = walker->GetComponent<PaddockHorse>();
        // A walker needs both its breed model and its PaddockHorse. If either is missing it is
        // removed again, together with what was put below it, and takes up no place.
        if (!breed || !horse) {
            engine::World::current()->DestroyImmediate(walker);
            continue;
        }
        breed->transform().SetLocalPosition({0, 0, 0});
        breed->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
        horse->Init(this);
        walker->transform().SetRotation(engine::Euler({0, static_cast<float>(engine::Random::Range(0, 360)), 0}));
        if (record.horseType == HorseType::PremiumPony) horse->SetCameraOffset(m_PonyOffset);
        // m_Horses grows with successful placements alone, so its size is the next free entry of
        // `order`, and the room test above keeps it below order.size(). A skipped record leaves no
        // gap.
        horse->SetTo(order[m_Horses.size()]);
        m_Horses.emplace_back(horse);
        ++m_HorsesOnPaddock;
    }
}

// ---------------------------------------------------------------- every frame

void Paddock::Update() {
    Level::Update();
    const float dt = engine::Time::deltaTime;
    // During the fade wandering, taps and the apple stand still. Unscaled time lets the fade
    // finish even when the game's time scale is 0.
    if (m_FadeToBlack) {
        m_FadeToCurrentTime += engine::Time::unscaledDeltaTime;
        const float alpha = m_FadeToEndTime > 0 ? std::min(m_FadeToCurrentTime / m_FadeToEndTime, 1.0f) : 1.0f;
        FullscreenRect::SetFadeAlpha(alpha);
        // alpha stays at 1 if further frames run before the next level takes over; m_fadeDone
        // keeps the load from being asked for again.
        if (alpha >= 1 && !m_fadeDone) {
            m_fadeDone = true;
            if (m_FadeToLoadStable) Game::LoadLevel("_lvl_stable");
            else Game::ShowFarmOverview();
        }
        m_releases.clear();
        return;
    }
    if (!m_started || !fadeFromBlackComplete || !CameraControl::GetInstance()) {
        // Taps made before the paddock is ready are dropped; kept, they could select a horse as
        // soon as the fade ends.
        m_releases.clear();
        return;
    }
    // Undoes the hiding done by ShowTutorial once the popup is closed.
    if (m_CanvasGUI && !m_CanvasGUI->activeSelf() && !PopupOpen()) m_CanvasGUI->SetActive(true);
    if (m_Horses.empty()) {
        m_releases.clear();
        return;
    }
    bool anyMoving = false;
    for (const auto& h : m_Horses) anyMoving = anyMoving || (h && h->IsMoving());
    // The pause runs down while nothing walks, no report is outstanding and no horse is selected,
    // so the next horse sets off after the last one has arrived.
    if (!anyMoving && m_Waiting < 1 && !m_SelectedHorse) {
        m_NextActionTimer -= dt;
        if (m_NextActionTimer < 0) StartWalk();
    }
    // A walk whose report never came (or a resume that lost it) must not end the wandering.
    m_noWalkFor = anyMoving || m_SelectedHorse ? 0 : m_noWalkFor + dt;
    if (m_noWalkFor > m_StallTimeout && m_Waiting > 0) {
        Log::Warningf("no horse walked for {:.0f} s with {} walks unreported: wandering goes on", m_noWalkFor,
                      m_Waiting);
        m_Waiting = 0;
        m_NextActionTimer = 0;
        m_noWalkFor = 0;
    }
    // Taps count while no horse is selected and no popup is open; otherwise they are dropped
    // below. The loop stops as soon as a message has led to a selection, so further taps of the
    // same frame do not reach another horse.
    if (!m_SelectedHorse && !PopupOpen())
        if (engine::Camera* cam = engine::Camera::main())
            for (engine::Vector2 p : m_releases) {
                engine::RaycastHit hit;
                if (!engine::Physics::Raycast(cam->ScreenPointToRay(p), hit)) continue;
                if (hit.collider) hit.collider->gameObject()->SendMessage("OnMouseUp");
                if (m_SelectedHorse) break;
            }
    m_releases.clear();
    UpdateApple();
}

void Paddock::UpdateApple() {
    if (!m_SelectedHorse || !appleShown() || m_HorseAction != "apple") return;
    // Without a mouse: the arrow keys or the left stick carry the apple.
    engine::Vector2 dir{0, 0};
    if (engine::Input::GetKey(engine::KeyCode::Left)) dir.x -= 1;
    if (engine::Input::GetKey(engine::KeyCode::Right)) dir.x += 1;
    if (engine::Input::GetKey(engine::KeyCode::Up)) dir.y += 1;
    if (engine::Input::GetKey(engine::KeyCode::Down)) dir.y -= 1;
    dir.x += engine::Input::GetAxis(engine::GamepadAxis::LeftX);
    dir.y += engine::Input::GetAxis(engine::GamepadAxis::LeftY);
    // The threshold keeps a stick resting slightly off centre from carrying the apple away. Keys
    // and stick are summed first: one key alone has length 1 and passes, while left and right
    // together cancel out.
    if (glm::length(dir) > 0.2f) {
        const float w = static_cast<float>(engine::Device::screenWidth()), h = static_cast<float>(engine::Device::screenHeight());
        m_appleScreen += dir * m_AppleKeySpeed * engine::Time::unscaledDeltaTime;
        m_appleScreen = {std::clamp(m_appleScreen.x, 0.0f, w), std::clamp(m_appleScreen.y, 0.0f, h)};
        m_appleHeld = true;
    }
    // The feeding test runs just in frames where finger, keys or stick carried the apple, so one
    // that appears inside the area is not eaten by itself.
    if (!m_appleHeld) return;
    m_appleHeld = false;
    engine::Camera* cam = AppleCamera();
    if (!cam) return;
    const engine::Vector3 v = cam->ScreenToViewportPoint({m_appleScreen.x, m_appleScreen.y, 1});
    const engine::Rect& r = m_AppleFeedScreenCenter;
    // Compared in viewport units, so the area does not depend on the resolution: with x = 0.4 and
    // width = 0.2, v.x must lie strictly between 0.4 and 0.6.
    if (v.x > r.x && v.x < r.x + r.width && v.y > r.y && v.y < r.y + r.height) {
        // Hidden before the horse eats: without a shown apple UpdateApple returns early, so the
        // same apple is not fed twice.
        ShowApple(false);
        m_SelectedHorse->EatApple();
    }
}

void Paddock::LateUpdate() {
    // The apple stays where the finger holds it while the camera moves.
    if (!appleShown()) return;
    engine::Camera* cam = AppleCamera();
    if (!cam) return;
    // m_ApplePos.z serves as the distance from the camera, while its x and y are shares of the
    // screen that give the starting place in StartHorseAction.
    m_Apple->transform().SetPosition(cam->ScreenToWorldPoint({m_appleScreen.x, m_appleScreen.y, m_ApplePos.z}));
    const engine::Vector3 e = cam->transform().eulerAngles();
    // Relative to the camera the apple is tilted by 15 degrees and swings 20 either way around 30,
    // so between 10 and 50 degrees, once in about 4.8 s (2 pi / 1.3).
    m_Apple->transform().SetRotation(engine::Euler({e.x + 15, e.y + 30 + 20 * std::sin(engine::Time::time * 1.3f), 0}));
}

// ---------------------------------------------------------------- walks

float Paddock::RandomPause() const {
    return engine::Random::Range(m_MinActionTime, m_MaxActionTime);
}

void Paddock::StartWalk() {
    PaddockHorse* horse = m_Horses[engine::Random::Index(m_Horses.size())].get();
    if (!horse) {
        m_NextActionTimer = RandomPause();
        return;
    }
    // Now and then to the trough for a drink, else to a plain waypoint.
    const bool drink = engine::Random::Value() < m_DrinkWalkChance;
    // A horse that has a current waypoint gets its target from there; for one without, PaddockWP
    // looks for a target starting from the horse itself.
    auto pick = [horse](const std::string& kind) {
        PaddockWP* from = horse->GetCurrentWP();
        return from ? from->GetRandomTarget(kind) : PaddockWP::GetRandomTargetFromHorse(horse, kind);
    };
    PaddockWP* target = drink ? pick("drink") : nullptr;
    // Reached when no drink was wanted or no drinking place was found, so a missing trough does
    // not stop the wandering.
    if (!target) target = pick("");
    if (!target) {
        m_NextActionTimer = RandomPause();
        return;
    }
    // The callback holds a checked reference and not a bare `this`, since the report may come
    // after the paddock is gone. The pause is not set here: m_Waiting holds back the next walk
    // until HorseReachedWaypoint sets the timer.
    horse->MoveTo(target, [paddock = engine::Ref<Paddock>(this)] {
        if (paddock) paddock->HorseReachedWaypoint();
    });
    ++m_Waiting;
}

void Paddock::HorseReachedWaypoint() {
    // The next pause starts when the last outstanding walk has reported. The floor at 0 takes in a
    // report that arrives after Update gave the walk up, which would otherwise leave the count at
    // -1.
    if (--m_Waiting <= 0) {
        m_Waiting = 0;
        m_NextActionTimer = RandomPause();
    }
}

// ---------------------------------------------------------------- selection and actions

void Paddock::HorseSelected(PaddockHorse* horse) {
    if (horse && m_SelectedHorse) return;
    CameraControl* cc = CameraControl::GetInstance();
    if (!horse) {
        m_Paused = false;
        PaddockHorse* was = m_SelectedHorse.get();
        m_SelectedHorse = nullptr;
        if (was) was->PauseMove(false);
        ShowMenu(false);
        return;
    }
    m_Paused = true;
    if (cc && horse->m_HorseCamera) cc->SetTarget(horse->m_HorseCamera->gameObject());
    horse->PauseMove(true);
    // Makes this horse the active one in HorseManager: GetHorse reads its name just below, and
    // EndHorseAction later credits the energy through the same call.
    if (horse->m_HorseTemplate) HorseManager::SelectHorseByType(horse->m_HorseTemplate->horseType);
    m_SelectedHorse = horse;
    if (m_HorseNameText)
        if (Horse* record = HorseManager::GetHorse()) m_HorseNameText->text = record->horseName;
    ShowMenu(true);
    SaveData* save = Game::GetSaveData();
    if (save && !save->hasSeenPaddockReturnMessage) {
        save->hasSeenPaddockReturnMessage = true;
        Game::Save();
        ShowTutorial("TUTORIAL_PADDOCK_2");
    }
}

void Paddock::StartHorseAction(const std::string& action) {
    // A request is ignored without a selected horse, while another action runs, or once the fade
    // out has begun.
    if (!m_SelectedHorse || !m_HorseAction.empty() || m_FadeToBlack) return;
    PaddockHorse* horse = m_SelectedHorse.get();
    CameraControl* cc = CameraControl::GetInstance();
    auto look = [cc](const engine::Ref<CameraTarget>& target) {
        if (cc && target) cc->SetTarget(target->gameObject());
    };
    if (action == "apple") {
        SetMenuInteractable(false);
        const float w = static_cast<float>(engine::Device::screenWidth());
        const float h = static_cast<float>(engine::Device::screenHeight());
        m_appleScreen = {m_ApplePos.x * w, m_ApplePos.y * h};
        ShowApple(true);
        look(horse->m_FeedCamera);
    } else if (action == "roll") {
        look(horse->m_RollCamera);
    } else if (action == "stroke") {
        SetMenuInteractable(false);
        ShowBarFrame(true);
        look(horse->m_StrokeCamera);
    } else if (action == "hayrack") {
        SetMenuInteractable(false);
    } else if (action == "stable") {
        SetMenuInteractable(false);
        // The mark is cleared and saved before the fade, so the horse stays off the paddock even
        // if the game quits meanwhile. It also has to precede UpdateHorseNum, whose recount at -1
        // must leave this horse out.
        if (horse->m_HorseTemplate)
            if (Horse* record = HorseManager::GetHorseByType(horse->m_HorseTemplate->horseType))
                record->m_IsOnPaddock = false;
        if (cc) cc->Overview();
        Game::Save();
        m_FadeToBlack = true;
        m_FadeToCurrentTime = 0;
        m_FadeToLoadStable = true;
        if (m_HorsesOnPaddock > 0) --m_HorsesOnPaddock;
        UpdateHorseNum();
    } else {
        Log::Warningf("unknown paddock action: {}", action);
        return;
    }
    // Set before the horse starts, because EndHorseAction ignores an end that arrives while
    // m_HorseAction is empty. An unknown action has returned by now and so does not block later
    // ones.
    m_HorseAction = action;
    horse->StartAction(action);
}

void Paddock::EndHorseAction(PaddockHorse* horse) {
    // A late end of a cancelled action, or of another horse, is no end of this one.
    if (!horse || horse != m_SelectedHorse.get() || m_HorseAction.empty()) return;
    SetMenuInteractable(true);
    CameraControl* cc = CameraControl::GetInstance();
    const std::string action = m_HorseAction;
    if (action == "apple") ShowApple(false);
    if (action == "stroke") ShowBarFrame(false);
    if ((action == "apple" || action == "roll" || action == "stroke") && cc && horse->m_HorseCamera)
        cc->SetTarget(horse->m_HorseCamera->gameObject());
    if (Horse* active = HorseManager::GetHorse()) {
        active->SetEnergy(active->energy() + m_EnergyPercentPerAction);
        Game::Save();
    }
    Log::Infof("paddock action done: {}", action);
    m_HorseAction.clear();
    for (engine::Button* b : {m_AppleButton.get(), m_StrokeButton.get()})
        if (b) b->interactable = true;
}

void Paddock::CloseHorseMenu() {
    if (m_FadeToBlack) return;
    // The horse is cancelled first, as HorseSelected(nullptr) lets go of it. With the name cleared
    // and the selection gone, an end that arrives later fails the guard in EndHorseAction.
    if (m_SelectedHorse) m_SelectedHorse->CancelAction();
    m_HorseAction.clear();
    HorseSelected(nullptr);
    if (CameraControl* cc = CameraControl::GetInstance()) cc->Overview();
    ShowApple(false);
    SetMenuInteractable(true);
    ShowBarFrame(false);
}

void Paddock::BackToFarm() {
    if (m_FadeToBlack) return;
    // With a horse selected, going back leads one step, to the overview of the paddock; the next
    // call starts the fade to the farm.
    if (m_SelectedHorse) {
        if (m_HorseAction.empty()) SetMenuInteractable(true);
        CloseHorseMenu();
        return;
    }
    m_FadeToBlack = true;
    m_FadeToCurrentTime = 0;
    m_FadeToLoadStable = false;
}

void Paddock::OnBack() {
    if (m_FadeToBlack) return;
    if (m_SelectedHorse) CloseHorseMenu();
    else BackToFarm();
}

void Paddock::OnHorseAction(const EventInfo& info) {
    std::string action = info.userData.stringData;
    // The event's own string wins; if it is empty the caller's is taken, so the action name can
    // sit on either.
    if (action.empty() && info.caller) action = info.caller->userData.stringData;
    StartHorseAction(action);
}

void Paddock::OnCloseHorseMenu(const EventInfo&) {
    CloseHorseMenu();
}

void Paddock::OnBackButton(const EventInfo&) {
    OnBack();
}

void Paddock::SetBarPercent(float value) {
    if (!m_BarImage) return;
    engine::Transform& t = m_BarImage->transform();
    const engine::Vector3 s = t.localScale();
    // Input outside 0 to 1 is clamped, and y and z keep their scale: 0.5 gives an x scale of
    // 0.483, and both 1 and 1.5 give 0.966.
    t.SetLocalScale({std::clamp(value, 0.0f, 1.0f) * 0.966f, s.y, s.z});
}

// ---------------------------------------------------------------- helpers

void Paddock::ShowMenu(bool show) {
    for (const auto& part : m_HorseGUIMenu) SetActive(part.get(), show);
}

void Paddock::SetMenuInteractable(bool on) {
    for (const auto& part : m_HorseGUIMenu) {
        if (!part) continue;
        for (engine::Button* b : part->GetComponentsInChildren<engine::Button>(true)) {
            // Closing the menu stays possible while an action runs.
            if (b->gameObject()->name == "CloseButton") continue;
            b->interactable = on;
        }
    }
}

bool Paddock::appleShown() const {
    return m_Apple && m_Apple->activeSelf();
}

void Paddock::ShowApple(bool show) {
    SetActive(m_Apple.get(), show);
    SetActive(m_AppleHint.get(), show);
    if (m_AppleCam) m_AppleCam->SetEnabled(show);
    m_appleHeld = false;
    // Puts the apple at m_appleScreen right away, so it does not wait at its former place for the
    // next LateUpdate. StartHorseAction therefore sets m_appleScreen before it calls this.
    if (show) LateUpdate();
}

void Paddock::ShowBarFrame(bool show) {
    // Switches the bar's parent, so frame and bar come and go together.
    if (m_BarImage)
        if (engine::Transform* frame = m_BarImage->transform().parent()) SetActive(frame->gameObject(), show);
}

void Paddock::ShowTutorial(const std::string& locaId) {
    if (InfoTextPopup* info = InfoTextPopup::ShowPopup()) {
        info->Setup(Portrait::Stable, locaId);
        // Hidden just when a popup did open; Update shows it again once the popup is closed.
        SetActive(m_CanvasGUI.get(), false);
    }
}

engine::Camera* Paddock::AppleCamera() const {
    // UpdateApple and LateUpdate both ask here, so the apple is placed and tested for feeding
    // through the same camera.
    return m_AppleCam ? m_AppleCam.get() : engine::Camera::main();
}

void Paddock::OnDestroy() {
    // The gesture handlers capture `this`, so the subscription ends before the rest is taken down.
    m_fingers = {};
    if (m_SelectedHorse) m_SelectedHorse->CancelAction();
    // The connections are shared statically and would otherwise keep entries for this scene's
    // waypoints after it is gone.
    PaddockWP::Connections().clear();
    Level::OnDestroy();
}
