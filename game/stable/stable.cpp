/*
 * Runs the inside of the stable: a row of boxes along z, seen by a camera that moves between an
 * overview, single boxes and care games. Start builds the row, and Update then works out a state
 * from where the camera rests. EnterState answers a change of state by opening popups and
 * switching colliders, swipes and drags, so handlers often only need to send the camera somewhere.
 * StartStroking creates a care game and StopStroking ends it, leading on to the next stage of a
 * chain or starting the cooldown. Between stages m_chainRest holds the cooldown still owed, until
 * the chain ends or is left.
 */
#include "game/stable/stable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/navigation.h"
#include "engine/ui/selectable.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "game/core/game.h"
#include "game/core/marbis_utils.h"
#include "game/core/menu_controller.h"
#include "game/deco/gear_model.h"
#include "game/device/flurry_handler.h"
#include "game/framework/animation_queue.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_target.h"
#include "game/framework/click_behavior_zoom_to.h"
#include "game/framework/scene_object_linked_list.h"
#include "game/framework/swipe_behavior_zoom_to.h"
#include "game/horses/horse_manager.h"
#include "game/horses/horse_template.h"
#include "game/hud/ingame_ui.h"
#include "game/loca/loca_manager.h"
#include "game/save/xp.h"
#include "game/menus/info_text_popup.h"
#include "game/stable/coat_dirt.h"
#include "game/stable/minigame_button.h"
#include "game/stable/stable_paddock_button.h"

using engine::Log;

// Update prints these names through EnumToString when the state changes.
STALLORA_ENUM_NAMES(StableState, STALLORA_STABLE_STATES);

STALLORA_REFLECT(Stable) {
    t.Base<HouseInside>();
    t.Field("strokeTemplate", &Stable::strokeTemplate);
    t.Field("boxTemplate", &Stable::boxTemplate);
    t.Field("stableTemplates", &Stable::stableTemplates);
    t.Field("m_BoxOffsetX", &Stable::m_BoxOffsetX);
    t.Field("m_BoxOffsetZ", &Stable::m_BoxOffsetZ);
    t.Field("m_BoxWidth", &Stable::m_BoxWidth);
    t.Field("m_CameraDragSpeed", &Stable::m_CameraDragSpeed);
    t.Field("m_CameraDragMin", &Stable::m_CameraDragMin);
    t.Field("m_KeyPanSpeed", &Stable::m_KeyPanSpeed);
    t.Field("m_PaddockMaxHorses", &Stable::m_PaddockMaxHorses);
    t.Field("m_HorseCullDistance", &Stable::m_HorseCullDistance);
    t.Field("m_LightDistance", &Stable::m_LightDistance);
    t.Field("coatDirtMaterial", &Stable::coatDirtMaterial);
    t.Op("OnStartStroking", &Stable::OnStartStroking);
    t.Op("OnGoToPaddock", &Stable::OnGoToPaddock);
    t.Op("OnBringBackFromPaddock", &Stable::OnBringBackFromPaddock);
    // StopStroking is overloaded, so the cast is needed to pick the version without arguments.
    t.Op("StopStroking", static_cast<void (Stable::*)()>(&Stable::StopStroking));
}

namespace {
// Used both for the check that the scene exists and for the load, so the two cannot disagree.
const std::string kPaddockLevel = "_lvl_paddock";

// Accepts null and makes no call when the object is already in the wanted state, so UpdateCulling
// can ask for it every frame.
void SetActive(engine::GameObject* g, bool on) {
    if (g && g->activeSelf() != on) g->SetActive(on);
}

// Seconds between a resting horse's little movements (a shake, a pull at the hay).
constexpr float kFidgetMin = 9, kFidgetMax = 24;
} // namespace

// Null when the running level is not a stable or there is no level at all.
Stable* Stable::Running() {
    return dynamic_cast<Stable*>(Game::level.get());
}

// Reads the component on the template itself, not on a running game, so the list of care actions
// is available while nothing is being played.
StrokeMinigame* Stable::MinigameTemplate() const {
    return strokeTemplate ? strokeTemplate->GetComponent<StrokeMinigame>() : nullptr;
}

// Takes any index: one outside 0..maxBoxes-1 gives None instead of reading past the breed table.
HorseType Stable::BoxHorseType(int box) const {
    if (box < 0 || box >= maxBoxes) return HorseType::None;
    return m_BoxHorseTypes[static_cast<size_t>(box)];
}

// Reads the digits after the first underscore and ignores what follows them: "box_3" and "box_3x"
// both give 3. The result is -1 without an underscore, without a digit behind it, or for a number
// outside the row that was built.
int Stable::BoxNumberOf(const std::string& targetName) const {
    const size_t us = targetName.find('_');
    if (us == std::string::npos || us + 1 >= targetName.size()) return -1;
    int n = 0;
    size_t i = us + 1;
    for (; i < targetName.size() && std::isdigit(static_cast<unsigned char>(targetName[i])); ++i) {
        n = n * 10 + (targetName[i] - '0');
        // Stopping as soon as the number is too big also keeps a long run of digits from
        // overflowing the int.
        if (n >= maxBoxes) return -1;
    }
    // No digit was read, as in "box_a". Without this test n would still be 0 and the name would
    // pass for the first box.
    if (i == us + 1) return -1;
    if (n >= static_cast<int>(boxes.size())) return -1;
    return n;
}

// FillBox destroys the stable model of a horse that is out on the paddock or not owned, so callers
// must expect null and skip that box.
engine::GameObject* Stable::StableModelOf(int box) const {
    if (box < 0 || static_cast<size_t>(box) >= horses.size() || !horses[static_cast<size_t>(box)]) return nullptr;
    auto* tmpl = horses[static_cast<size_t>(box)]->GetComponent<HorseTemplate>();
    return tmpl && tmpl->horseStable ? tmpl->horseStable.get() : nullptr;
}

// ---------------------------------------------------------------- building

void Stable::Start() {
    // Comes first because PlaceStartTarget and BuildBoxes both look breeds up in this table.
    m_BoxHorseTypes = kBoxHorseTypes;
    HouseInside::Start();
    FlurryHandler::LogEvent("enter_stable");
    cc = CameraControl::GetInstance();
    // Placed before the camera is set further down, so the view opens in front of the selected
    // horse's box without a trip along the aisle.
    PlaceStartTarget();
    BuildBoxes();
    if (cc && startCamera) cc->InstantlySetTarget(startCamera.get());
    // Distance from the first box to the last: four boxes of width 5 give 3 * 5 = 15. The max with
    // 1 keeps the unsigned subtraction from wrapping around when the row is empty.
    m_CameraDragMax = m_BoxWidth * static_cast<float>(std::max<size_t>(1, boxes.size()) - 1);
    SubscribePan(true);
    RefreshPaddockCount();
    // A new level tells what it opens here: the care actions of that level.
    IngameUI::levelOpens = [this](int level) { return CareActionsOpenedAt(level); };
    SaveData* save = Game::GetSaveData();
    if (save && !save->hasSeenStable) {
        save->hasSeenStable = true;
        ShowHint("NPC_FirstVisitStable");
    }
    // Until this is set Update does no more than its base class does. The handlers that leave the
    // stable clear it again for the same effect.
    m_built = true;
}

// Slides the overview target along z to the box of the selected horse, or to box 0 when no horse
// is selected or its breed is not in the table. Only z changes, so height and distance to the row
// stay as they were.
void Stable::PlaceStartTarget() {
    if (!startCamera) return;
    int box = 0;
    if (Horse* horse = HorseManager::GetHorse())
        for (int i = 0; i < maxBoxes; ++i)
            if (m_BoxHorseTypes[static_cast<size_t>(i)] == horse->horseType) box = i;
    engine::Transform& t = startCamera->gameObject()->transform();
    engine::Vector3 p = t.position();
    p.z = static_cast<float>(box) * m_BoxWidth;
    t.SetPosition(p);
}

// Creates, fills and links the boxes in three passes, because the links need the neighbours to
// exist. The lists sized here share one index, the box number, and must keep the same length. A
// box that could not be created stays null in its place, so code that walks the row has to check
// for it.
void Stable::BuildBoxes() {
    engine::GameObject* parent = nullptr;
    if (engine::Transform* t = transform().Find("_Stable")) parent = t->gameObject();
    if (!parent) parent = gameObject();
    // Capped at maxBoxes because FillBox indexes the breed table without a check of its own.
    const int count = std::min(HorseManager::GetNumHorses(), maxBoxes);
    boxes.assign(static_cast<size_t>(count), nullptr);
    horses.assign(static_cast<size_t>(count), nullptr);
    m_NameTags.assign(static_cast<size_t>(count), nullptr);
    m_fidgetIn.assign(static_cast<size_t>(count), 0);
    m_boxLights.assign(static_cast<size_t>(count), {});
    if (!boxTemplate) {
        Log::Error("the stable has no box template");
        return;
    }
    for (int i = 0; i < count; ++i) {
        engine::GameObject* box = engine::Instantiate(boxTemplate.get(), &parent->transform());
        if (!box) continue;
        // BoxNumberOf reads the number back out of this name and DeriveState knows a box by the
        // "box_" in it, so the three must change together.
        box->name = "box_" + std::to_string(i);
        box->transform().SetPosition({m_BoxOffsetX, 0, m_BoxOffsetZ + m_BoxWidth * static_cast<float>(i)});
        box->transform().SetRotation(engine::Euler(0, 180, 0));
        boxes[static_cast<size_t>(i)] = box;
        // Collected before FillBox adds a horse, so the list holds only lights that belong to the
        // box itself.
        for (engine::Light* light : box->GetComponentsInChildren<engine::Light>(true))
            m_boxLights[static_cast<size_t>(i)].push_back(engine::Ref<engine::Light>(light));
        if (engine::Transform* board = box->transform().Find("barn_nametag"))
            if (auto* tag = board->gameObject()->GetComponent<HorseNametag>()) {
                tag->SetHorseName("");
                m_NameTags[static_cast<size_t>(i)] = tag;
            }
    }
    for (int i = 0; i < count; ++i) FillBox(i);
    for (int i = 0; i < count; ++i) {
        engine::GameObject* box = boxes[static_cast<size_t>(i)].get();
        if (!box) continue;
        auto* swipe = box->AddComponent<SwipeBehaviorZoomTo>();
        swipe->overviewTarget = startCamera;
        auto* link = box->AddComponent<SceneObjectLinkedList>();
        // The row is linked as a ring. With 4 boxes, box 3 has (3 + 1) % 4 = 0 as its next and box
        // 0 has (0 + 3) % 4 = 3 as its previous. Adding count before taking 1 away keeps the index
        // from going negative, and a single box is linked to itself.
        link->next = boxes[static_cast<size_t>((i + 1) % count)];
        link->prev = boxes[static_cast<size_t>((i + count - 1) % count)];
    }
}

// Rebuilds one box from the current save; slot must be a valid index. An owned horse at home keeps
// its stable model, a horse not owned keeps its ghost, and one on the paddock keeps neither. It
// can run again for the same slot, as it does when a horse comes back from the paddock.
void Stable::FillBox(int slot) {
    engine::GameObject* box = boxes[static_cast<size_t>(slot)].get();
    if (!box) return;
    HorseNametag* tag = m_NameTags[static_cast<size_t>(slot)].get();
    if (horses[static_cast<size_t>(slot)]) {
        // Removed at once, so the old horse is gone before its replacement goes into the same box.
        engine::World::current()->DestroyImmediate(horses[static_cast<size_t>(slot)].get());
        horses[static_cast<size_t>(slot)] = nullptr;
    }
    const HorseType breed = m_BoxHorseTypes[static_cast<size_t>(slot)];
    const bool owned = HorseManager::IsHorseOwned(breed);
    HorseTemplate* tmpl = HorseManager::GetHorseTemplate(breed);
    if (!tmpl) {
        Log::Errorf("horse prefab not found for slot={}", slot);
        if (tag) SetActive(tag->gameObject(), false);
        return;
    }
    if (tag) {
        SetActive(tag->gameObject(), true);
        tag->SetHorseNum(this, breed);
    }
    engine::GameObject* copy = engine::Instantiate(tmpl->gameObject(), &box->transform());
    if (!copy) return;
    copy->transform().SetLocalPosition({0, 0, 0});
    copy->transform().SetRotation(engine::Euler(0, 180, 0));
    // Stored before the call to StableModelOf below, which finds the model through this list.
    horses[static_cast<size_t>(slot)] = copy;
    auto* inBox = copy->GetComponent<HorseTemplate>();

    engine::World* world = engine::World::current();
    // None of the cases below needs the riding model, so it goes for every horse.
    if (inBox->horseRide) world->DestroyImmediate(inBox->horseRide.get());
    const bool onPaddock = owned && IsHorseOnPaddock(breed);
    if (onPaddock || !owned) {
        if (inBox->horseStable) world->DestroyImmediate(inBox->horseStable.get());
        if (onPaddock && inBox->ghostHorse) world->DestroyImmediate(inBox->ghostHorse.get());
    } else if (inBox->ghostHorse) {
        world->DestroyImmediate(inBox->ghostHorse.get());
    }
    // Only an owned horse that is at home still has this model here; ghosts and empty boxes skip
    // animation, dirt and gear.
    if (engine::GameObject* model = StableModelOf(slot)) {
        // Neighbours do not breathe in step.
        if (auto* queue = model->GetComponent<AnimationQueue>()) queue->QueueAnimationSet("idle");
        if (auto* ani = model->GetComponent<engine::Animation>()) {
            // The start of the clip is spread over the row: with 4 boxes and a clip of 2 seconds,
            // slot 1 begins at 2 * 1 / 4 = 0.5 s.
            ani->Play("idle");
            if (engine::AnimationState* s = ani->GetState("idle"))
                s->time = s->length() * static_cast<float>(slot) / static_cast<float>(std::max<size_t>(1, boxes.size()));
        }
        if (CoatDirt* coat = CoatDirt::Attach(model, coatDirtMaterial))
            if (Horse* horse = HorseManager::GetHorseByType(breed)) coat->SetDirt(CoatDirtOf(*horse));
        // The horse wears its gear in the box too (culled with it).
        if (Horse* horse = HorseManager::GetHorseByType(breed))
            if (engine::GameObject* gear = GearModel::Build(inBox->pimpItemsTemplate.get(), model, &copy->transform())) {
                GearModel::ShowItems(gear, horse->equippedItems, false, model->GetComponent<engine::Animation>());
                // The box never re-dresses its horse (it is filled again instead): the gear
                // nobody wears and the breed's whole gear model need not stay in memory.
                GearModel::DropHidden(gear);
                // Must come after Build, which takes the gear from this template. A later FillBox
                // starts from a new copy of the whole horse, so nothing here needs it again.
                inBox->pimpItemsTemplate.Release();
                std::string ids;
                for (int id : horse->equippedItems) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
                Log::Infof("{} wears gear: {}", horse->horseName, ids);
            }
    }
    m_fidgetIn[static_cast<size_t>(slot)] = engine::Random::Range(kFidgetMin, kFidgetMax);
    RefreshBoxCare(slot);
}

// Puts the box's animated models, such as a trough that fills, at the end or the start of their
// clip: 1 while the action's cooldown runs, else 0, with reverseAni swapping the two. Without a
// horse they get the look of an action not played. A bad slot is ignored, so StopStroking can pass
// currentBoxNum unchecked.
void Stable::RefreshBoxCare(int slot) {
    StrokeMinigame* games = MinigameTemplate();
    if (!games || slot < 0 || static_cast<size_t>(slot) >= boxes.size() || !boxes[static_cast<size_t>(slot)]) return;
    Horse* horse = HorseManager::GetHorseByType(BoxHorseType(slot));
    for (const MinigameVariation& v : games->gameVariations) {
        if (v.staticModelName.empty()) continue;
        // Done while its chain rests after being played; the last stage's look stays until then.
        MinigameInfo* head = horse ? MinigameInfo::GetMinigameInfo(v.CooldownType(), *horse) : nullptr;
        // A later stage of a chain is judged by the chain's head, which owns the cooldown, so the
        // models of one chain change together.
        const bool done = head && head->cooldownSeconds > 0;
        float t = done ? 1.0f : 0.0f;
        if (v.reverseAni) t = 1 - t;
        games->SetBoxModelTime(boxes[static_cast<size_t>(slot)].get(), v, t);
    }
}

// The dirt is not stored but worked out: the share of coat-cleaning actions open to the player
// that are not on cooldown. With 4 of them open and 1 resting it is 3 / 4 = 0.75. When none is
// open the result is 0, which also avoids a division by zero. An action whose cooldown belongs to
// justDone counts as resting although that cooldown has not been started yet.
float Stable::CoatDirtOf(const Horse& horse, MinigameType justDone) const {
    StrokeMinigame* games = MinigameTemplate();
    SaveData* save = Game::GetSaveData();
    if (!games || !save) return 0;
    int open = 0, dirty = 0;
    for (const MinigameVariation& v : games->gameVariations) {
        if (!v.cleansCoat || v.requiredXP > save->m_xp) continue;
        ++open;
        const int head = static_cast<int>(v.CooldownType());
        // An action beyond the end of the horse's saved list has no cooldown to read and counts as
        // dirty.
        const bool resting = v.CooldownType() == justDone ||
                             (static_cast<size_t>(head) < horse.minigames.size() &&
                              horse.minigames[static_cast<size_t>(head)].cooldownSeconds > 0);
        if (!resting) ++dirty;
    }
    return open > 0 ? static_cast<float>(dirty) / static_cast<float>(open) : 0;
}

// The dirt the selected horse will have once this action is done, known before the game has ended.
// A stage of a chain is first turned into the action that owns its cooldown, because CoatDirtOf
// compares by that; a type without a variation is used as it stands.
float Stable::CoatDirtAfter(MinigameType type) const {
    Horse* horse = HorseManager::GetHorse();
    StrokeMinigame* games = MinigameTemplate();
    const MinigameVariation* v = games ? games->FindVariation(type) : nullptr;
    return horse ? CoatDirtOf(*horse, v ? v->CooldownType() : type) : 0;
}

// ---------------------------------------------------------------- every frame

StableState Stable::DeriveState() const {
    // The state is worked out afresh rather than set by handlers, and the order of the tests
    // decides: a camera under way comes first, then an open info text, the overview, a box, a
    // running game, the temporary target and last a name board.
    if (!cc) return StableState::None;
    CameraTarget* target = cc->currentTarget.get();
    if (!target || !cc->IsAtTarget(target)) return StableState::Moving;
    // An info text on top holds the old state, so EnterState does not open or close dialogs
    // underneath it. A change that happened meanwhile is noticed once the text is closed.
    if (MenuController* menu = MenuController::instance.get())
        if (Popup* top = menu->GetPopup(); top && top->type == PopupType::InfoText) return state;
    const std::string& name = target->gameObject()->name;
    if (target == startCamera.get()) return StableState::RoomOverview;
    // A box target outside the row is no box to stand at.
    if (name.find("box_") != std::string::npos) return BoxNumberOf(name) >= 0 ? StableState::AtBox : StableState::None;
    // Asked before the temporary target, so a care game seen through that target still counts as a
    // game.
    if (strokeGame) return StableState::StrokeGameActive;
    if (target == cc->tempTarget.get()) return StableState::TempTarget;
    if (name.find("barn_nametag") != std::string::npos) return StableState::RenameHorse;
    return StableState::None;
}

void Stable::Update() {
    HouseInside::Update();
    if (!m_built) return;
    // Being left: the camera is reset for the next scene under the black, and where it rests then
    // says nothing about the stable.
    if (Game::level.get() != this) return;
    // Looked for again while it is missing, because without it DeriveState can only answer None.
    if (!cc) cc = CameraControl::GetInstance();
    // Done ahead of the rest, so the keys, swipes and fidgets below already work with the new
    // state.
    const StableState next = DeriveState();
    if (next != state) {
        // Said once when it happens, not every frame the camera rests there.
        if (next == StableState::None && cc && cc->currentTarget)
            Log::Errorf("cannot determine state for cameratarget={}", cc->currentTarget->gameObject()->name);
        Log::Infof("change state: {} -> {}", engine::EnumToString(state), engine::EnumToString(next));
        // Assigned before EnterState, so code that runs from there and asks for the state finds
        // the new one.
        state = next;
        EnterState(next);
    }
    MenuController* menu = MenuController::instance.get();
    Popup* top = menu ? menu->GetPopup() : nullptr;
    // With no dialog up (a care game's overlay is none) the keys are the stable's, not the HUD's.
    engine::Navigation::SetSceneFocus(!top || top->type == PopupType::Strokegame);
    if (state == StableState::RoomOverview && !top) UpdateOverviewKeys();
    // The rubbing that won a game is no swipe to the next box: swiping waits for the finger.
    if (state == StableState::AtBox && !SwipeBehaviorZoomTo::isEnabled && SwipeAllowed())
        SwipeBehaviorZoomTo::isEnabled = true;
    UpdateCulling();
    UpdateIdleFidgets();
}

void Stable::UpdateOverviewKeys() {
    using engine::Input;
    // The arrow keys, the D-pad and the stick walk the aisle: a desktop player need not drag.
    float keys = 0;
    if (Input::GetKey(engine::KeyCode::Right) || Input::GetButton(engine::GamepadButton::DpadRight)) keys += 1;
    if (Input::GetKey(engine::KeyCode::Left) || Input::GetButton(engine::GamepadButton::DpadLeft)) keys -= 1;
    // The stick counts only when arrows and D-pad add up to 0, which is also the case when left
    // and right are held together. The threshold of 0.3 keeps a stick near its centre from making
    // the view creep.
    if (keys == 0 && std::fabs(Input::GetAxis(engine::GamepadAxis::LeftX)) > 0.3f)
        keys = Input::GetAxis(engine::GamepadAxis::LeftX);
    // Scaled by the frame time, so the pace does not depend on the frame rate: at a speed of 5,
    // half a second of holding the key moves the view by 2.5.
    if (keys != 0) Pan(keys * m_KeyPanSpeed * engine::Time::deltaTime);
    // Enter, Space and A open the box in front, as a tap on it does.
    if (!engine::Navigation::sceneHasFocus() || engine::EventSystem::focused()) return;
    // Reached only when the scene has the key focus and no widget holds it, so a press that
    // belongs to a button does not open a box as well.
    if (Input::GetKeyDown(engine::KeyCode::Return) || Input::GetKeyDown(engine::KeyCode::Space) ||
        Input::GetButtonDown(engine::GamepadButton::A))
        OpenBoxInView();
}

// The box nearest to the overview target, by the same box * width rule as PlaceStartTarget: at
// width 5 a z of 7.6 gives lround(1.52) = 2. The result is kept inside the row. It is -1 without a
// target, without boxes or with a width that cannot be divided by.
int Stable::BoxInView() const {
    if (!startCamera || boxes.empty() || m_BoxWidth <= 0) return -1;
    const float z = startCamera->gameObject()->transform().position().z;
    const int n = static_cast<int>(std::lround(z / m_BoxWidth));
    return std::clamp(n, 0, static_cast<int>(boxes.size()) - 1);
}

// Uses the box's own click handler, so keys and taps take one path. The dialog does not open here
// but when Update finds the camera at rest at the box.
void Stable::OpenBoxInView() {
    const int n = BoxInView();
    if (n < 0 || !boxes[static_cast<size_t>(n)]) return;
    Log::Infof("open the box in view: {}", n);
    if (auto* zoom = boxes[static_cast<size_t>(n)]->GetComponent<ClickBehaviorZoomTo>()) zoom->OnUserClick();
}

// The pause set by StopStroking must be over and the finger lifted. Update asks again while the
// camera stands at a box, so swiping comes back by itself.
bool Stable::SwipeAllowed() const {
    return engine::Time::time >= m_noSwipeUntil && !engine::Input::GetMouseButton(0);
}

// Only the distance along z counts, since the row runs that way; horses and lights have separate
// ranges. The horse is switched off inside its box, so the box stays visible and StableModelOf
// still finds the model, which is then not active in the hierarchy.
void Stable::UpdateCulling() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const float z = cam->transform().position().z;
    for (size_t i = 0; i < horses.size(); ++i) {
        engine::GameObject* horse = horses[i].get();
        if (!horse || !boxes[i]) continue;
        // Out of sight along the row: no drawing, no skinning, no animation.
        const bool near = std::fabs(boxes[i]->transform().position().z - z) < m_HorseCullDistance;
        SetActive(horse, near);
    }
    for (size_t i = 0; i < m_boxLights.size() && i < boxes.size(); ++i) {
        if (!boxes[i]) continue;
        const bool lit = std::fabs(boxes[i]->transform().position().z - z) < m_LightDistance;
        for (const auto& light : m_boxLights[i])
            if (light && light->enabled() != lit) light->SetEnabled(lit);
    }
}

// One countdown per box, which stands still while the horse is culled or is the one in the running
// care game.
void Stable::UpdateIdleFidgets() {
    for (size_t i = 0; i < m_fidgetIn.size(); ++i) {
        engine::GameObject* model = StableModelOf(static_cast<int>(i));
        if (!model || !model->activeInHierarchy()) continue;
        if (strokeGame && static_cast<int>(i) == currentBoxNum) continue;
        m_fidgetIn[i] -= engine::Time::deltaTime;
        if (m_fidgetIn[i] > 0) continue;
        // Drawn before the check whether the horse is free, so a busy horse is asked again after
        // another full wait and not on the next frame.
        m_fidgetIn[i] = engine::Random::Range(kFidgetMin, kFidgetMax);
        auto* queue = model->GetComponent<AnimationQueue>();
        const AnimationSet* now = queue ? queue->GetCurrentSet() : nullptr;
        // Only a resting horse fidgets; one that is being cared for keeps at it.
        if (!queue || !queue->queue().empty() || (now && now->identifier != "idle")) continue;
        // Both sets are queued before the skip, so the fidget can follow at once instead of
        // waiting for the running animation. The idle set behind it brings the horse back to the
        // only set from which it may fidget again.
        queue->QueueAnimationSet("fidget");
        queue->QueueAnimationSet("idle");
        queue->SkipAnimation();
    }
}

// ---------------------------------------------------------------- states

void Stable::EnterState(StableState s) {
    // Swipes and drags are switched off first and turned on again only by the states that want
    // them, so nothing is carried over from the state before.
    SwipeBehaviorZoomTo::isEnabled = false;
    SubscribePan(false);
    MenuController* menu = MenuController::instance.get();
    switch (s) {
    case StableState::Moving:
        // The pointer is kept on purpose: the camera may be on its way to the name board, where
        // RenameHorse needs it.
        if (m_CurrentNameTag) {
            m_CurrentNameTag->ActivateNameTag(false);
            m_CurrentNameTag->ActivateOKButton(false, true);
        }
        // The box's dialogs belong to the box left behind: they would act on the next one's horse.
        if (menu)
            if (Popup* top = menu->GetPopup();
                top && (top->type == PopupType::MinigameSelection || top->type == PopupType::HorseOnPaddock)) {
                Log::Infof("close {} popup", top->type == PopupType::MinigameSelection ? "minigame" : "paddock");
                MenuController::ClosePopup();
                // The button was part of the popup that has just been closed.
                m_StablePaddockButton = nullptr;
            }
        break;
    case StableState::RoomOverview:
        SubscribePan(true);
        Log::Info("restore boxes colliders after swiping up from a box");
        // The care dialog of a box switches these off; in the overview the boxes must be open to
        // taps again.
        SetBoxCollidersEnabled(true);
        break;
    case StableState::AtBox: {
        // Stays off while the finger that ended a care game is still down; Update turns it on
        // later.
        SwipeBehaviorZoomTo::isEnabled = SwipeAllowed();
        CameraTarget* target = cc ? cc->currentTarget.get() : nullptr;
        const int n = target ? BoxNumberOf(target->gameObject()->name) : -1;
        if (n < 0) break; // derived as None before it gets here
        Log::Infof("selecting box: {}", n);
        const HorseType breed = BoxHorseType(n);
        HorseManager::SelectHorseByType(breed);
        // Both values stay set after the camera has left: StartStroking and the paddock handlers
        // act on the box last stood at.
        currentBox = target;
        currentBoxNum = n;
        const bool owned = HorseManager::IsHorseOwned(breed);
        Log::Infof("box empty={}", owned ? "False" : "True");
        // A box without an owned horse opens no dialog, though it already counts as the current
        // box.
        if (!owned || !menu) break;
        if (IsHorseOnPaddock(breed)) {
            menu->ShowPopup(PopupType::HorseOnPaddock, PopupBehavior::ReopenIfAlreadyPresent);
            break;
        }
        Popup* popup = menu->ShowPopup(PopupType::MinigameSelection, PopupBehavior::ReopenIfAlreadyPresent);
        // While the care buttons show, a tap on a box must not count as a click to zoom to it. The
        // overview, the end of a game and the back button switch the tap areas on again.
        SetBoxCollidersEnabled(false);
        m_CurrentNameTag = m_NameTags[static_cast<size_t>(n)];
        if (m_CurrentNameTag) m_CurrentNameTag->ActivateNameTag(true);
        m_StablePaddockButton =
            popup ? popup->gameObject()->GetComponentInChildren<StablePaddockButton>(true) : nullptr;
        if (popup) StartCoroutine(FocusCareButtons(engine::Ref<Popup>(popup)));
        // A goal the last care game met was kept while the game's own overlay was up.
        InfoTextPopup::ShowAchievementsIfRequired();
        break;
    }
    case StableState::RenameHorse:
        if (m_CurrentNameTag) {
            m_CurrentNameTag->ActivateNameTag(true);
            m_CurrentNameTag->ActivateOKButton(true, true);
        }
        if (cc) cc->SetTarget(gameObject());
        break;
    default:
        break;
    }
}

// Works on the whole row and not just on the current box, so the neighbours cannot be tapped
// either.
void Stable::SetBoxCollidersEnabled(bool on) {
    for (const auto& box : boxes) {
        if (!box) continue;
        // The box's own tap area: colliders of the box object and its "Click" part, not the name
        // board's or the horse's.
        if (auto* c = box->GetComponent<engine::BoxCollider>()) c->SetEnabled(on);
        if (engine::Transform* click = box->transform().Find("Click"))
            for (auto* c : click->gameObject()->GetComponentsInChildren<engine::BoxCollider>(true)) c->SetEnabled(on);
    }
}

// The subscription lives in m_pan: emptying it ends the drag, and subscribing again replaces the
// old handler instead of adding a second.
void Stable::SubscribePan(bool on) {
    if (!on) {
        m_pan = {};
        return;
    }
    engine::GestureHandlers h;
    h.dragMove = [this](const engine::FingerEvent& e) { OnPanMove(e); };
    m_pan = engine::Gestures::Subscribe(std::move(h));
}

// Only the first finger drags. The distance is taken as a share of the screen width, so resolution
// does not matter: at a drag speed of 20, moving 100 of 1000 pixels to the left gives -20 * -100 /
// 1000 = +2. The minus sign moves the view against the finger, as if the row were being pulled.
void Stable::OnPanMove(const engine::FingerEvent& e) {
    if (state != StableState::RoomOverview || e.index != 0) return;
    const float w = static_cast<float>(std::max(1, engine::Device::screenWidth()));
    Pan(-m_CameraDragSpeed * e.delta.x / w);
}

// Shared by finger, keys and stick, so the limits hold for all three. The clamp needs
// m_CameraDragMin not to be above m_CameraDragMax, which is 0 for a row of one box.
void Stable::Pan(float dz) {
    if (!startCamera) return;
    engine::Transform& t = startCamera->gameObject()->transform();
    engine::Vector3 p = t.position();
    p.z = std::clamp(p.z + dz, m_CameraDragMin, m_CameraDragMax);
    t.SetPosition(p);
}

// ---------------------------------------------------------------- minigames

void Stable::OnStartStroking(const EventInfo& info) {
    // The action to start is read from the button that sent the event, so the caller has to sit on
    // the same object as its MinigameButton.
    auto* button = info.caller ? info.caller->gameObject()->GetComponent<MinigameButton>() : nullptr;
    if (!button) {
        Log::Error("a care action was started by something that is no care-action button");
        return;
    }
    if (strokeGame) return;
    // Starting another action leaves a chain that still waits for its next stage. Its cooldown has
    // to begin now, because the end of the new game overwrites m_chainRest.
    SettleChainRest();
    // Remembered before the game takes the camera away; StopStroking and a failed start send it
    // back here.
    lastCamTarget = cc ? cc->currentTarget : nullptr;
    MenuController::ClosePopup();
    StartStroking(button->minigameType);
}

// FollowUp calls this too, so it cannot count on a button or an open popup. For a later stage
// lastCamTarget is still the one from the first, because StopStroking keeps it when a stage
// follows.
void Stable::StartStroking(MinigameType type) {
    if (m_CurrentNameTag) m_CurrentNameTag->ActivateNameTag(true);
    if (!strokeTemplate || !currentBox) {
        Log::Error("no box or no minigame to start");
        return;
    }
    engine::GameObject* game = engine::Instantiate(strokeTemplate.get(), &currentBox->gameObject()->transform());
    if (!game) return;
    game->transform().SetLocalPosition({0, 0, 0});
    game->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    strokeGame = game->GetComponent<StrokeMinigame>();
    HorseTemplate* horse = nullptr;
    // The cast turns a negative box number into a huge one, so this single comparison covers both
    // ends. Without a horse SetGameType receives null.
    if (static_cast<size_t>(currentBoxNum) < horses.size() && horses[static_cast<size_t>(currentBoxNum)])
        horse = horses[static_cast<size_t>(currentBoxNum)]->GetComponent<HorseTemplate>();
    if (!strokeGame || !strokeGame->SetGameType(type, horse, currentBox.get())) {
        // Nothing to play: the game goes without reward or cooldown, the camera back to the box.
        engine::World::current()->Destroy(game);
        strokeGame = nullptr;
        SetBoxCollidersEnabled(true);
        if (cc) {
            cc->UseTempTargetNow();
            if (lastCamTarget) cc->SetTarget(lastCamTarget->gameObject());
        }
        lastCamTarget = nullptr;
    }
}

// The version that can be called by name: a follow-up stage may start, and the stop does not count
// as going back.
void Stable::StopStroking() {
    StopStroking(false, false);
}

// Ends the running game in one of three ways. A won stage with a follow-up keeps the camera target
// and waits for the next stage. An ordinary end starts the cooldown the game orders. With goBack
// that order is dropped, and only a rest owed by earlier stages is started.
void Stable::StopStroking(bool ignoreFollowUp, bool goBack) {
    if (m_CurrentNameTag) m_CurrentNameTag->ActivateNameTag(true);
    const bool followUp = strokeGame && !ignoreFollowUp && strokeGame->followsUp();
    if (lastCamTarget && cc) {
        cc->UseTempTargetNow();
        if (!followUp) {
            cc->SetTarget(lastCamTarget->gameObject());
            lastCamTarget = nullptr;
        }
    }
    if (!strokeGame) return;
    // Longer than a swipe lasts, so the last rub of the game is none.
    m_noSwipeUntil = engine::Time::time + engine::Gestures::kSwipeMaxTime + 0.1;
    // All the game's answers are taken before it goes.
    const MinigameType next = strokeGame->currentVariation() ? strokeGame->currentVariation()->followUpType
                                                             : MinigameType::NONE;
    const CooldownOrder cooldown = strokeGame->TakeCooldownOrder();
    engine::World::current()->Destroy(strokeGame->gameObject());
    strokeGame = nullptr;
    if (followUp) {
        // Won a stage: whatever happens now, the chain has paid out and its head rests.
        m_chainRest = cooldown;
        StartCoroutine(FollowUp(next));
    } else {
        SetBoxCollidersEnabled(true);
        if (!goBack) {
            // The order of this last stage stands for the chain, so the one kept from earlier
            // stages is dropped rather than started as well.
            m_chainRest = {};
            StrokeMinigame::StartCooldown(cooldown);
        } else {
            SettleChainRest();
        }
    }
    // Has to follow the start of the cooldown, because the look of the box and the dirt on the
    // coat are both read from the cooldowns.
    RefreshBoxCare(currentBoxNum);
    if (engine::GameObject* model = StableModelOf(currentBoxNum))
        if (auto* coat = model->GetComponent<CoatDirt>())
            if (Horse* horse = HorseManager::GetHorseByType(BoxHorseType(currentBoxNum))) coat->SetDirt(CoatDirtOf(*horse));
}

// Takes a Ref because the popup may be closed during the two frames of waiting, which the check
// after them catches. A selection already inside the popup is left alone.
engine::Routine Stable::FocusCareButtons(engine::Ref<Popup> popup) {
    // Once the buttons know whether they are open: the keys start on the first open care action,
    // not on the HUD above it.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (!popup) co_return;
    engine::GameObject* selected = engine::Navigation::selected();
    if (selected && selected->transform().IsChildOf(&popup->transform())) co_return;
    for (engine::Selectable* s : engine::Navigation::Reachable())
        if (s->transform().IsChildOf(&popup->transform()) && s->gameObject()->GetComponent<MinigameButton>()) {
            // Passing on the current value leaves the focus mark as visible or as hidden as it
            // was.
            engine::Navigation::Select(s->gameObject(), engine::Navigation::focusVisible());
            co_return;
        }
}

// During this pause there is no game but m_chainRest is set. The back button can cancel the wait,
// and SettleChainRest then starts the cooldown the chain owes.
engine::Routine Stable::FollowUp(MinigameType type) {
    co_await engine::WaitForSeconds{1.0f};
    StartStroking(type);
}

// Clearing the order afterwards makes a second call do nothing, so the several ways out of a chain
// can call this without knowing of each other.
void Stable::SettleChainRest() {
    if (!m_chainRest.valid()) return;
    Log::Infof("the chain of {} was left after a won stage", MinigameTypeName(m_chainRest.type));
    StrokeMinigame::StartCooldown(m_chainRest);
    m_chainRest = {};
}

// ---------------------------------------------------------------- paddock

bool Stable::IsHorseOnPaddock(HorseType type) const {
    Horse* horse = HorseManager::GetHorseByType(type);
    return horse && horse->m_IsOnPaddock;
}

int Stable::HorsesOnPaddock() const {
    SaveData* save = Game::GetSaveData();
    if (!save || !save->horses) return 0;
    int n = 0;
    // A horse of a breed this version does not know is kept in the save but never shown.
    for (const Horse& h : *save->horses) n += h.m_IsOnPaddock && h.IsKnownBreed() ? 1 : 0;
    return n;
}

// The text does not follow the save by itself, so this must be called after a horse's
// m_IsOnPaddock has changed.
void Stable::RefreshPaddockCount() {
    IngameUI::SetHorsesOnPaddockTxt(std::to_string(HorsesOnPaddock()) + " / " + std::to_string(m_PaddockMaxHorses));
}

// The checks come before any change, so a full paddock or a scene that does not exist leaves horse
// and save as they were. A horse that is already out skips the limit and the save, and the press
// just loads the paddock.
void Stable::OnGoToPaddock(const EventInfo&) {
    const HorseType breed = BoxHorseType(currentBoxNum);
    Horse* horse = HorseManager::GetHorseByType(breed);
    if (!horse) return;
    // The paddock shows this many; a save that has more out keeps them, but none joins them.
    if (!horse->m_IsOnPaddock && HorsesOnPaddock() >= m_PaddockMaxHorses) {
        Log::Infof("the paddock is full ({} horses): {} stays in", HorsesOnPaddock(), HorseTypeName(breed));
        ShowHint("STABLE_PADDOCK_FULL");
        return;
    }
    if (!engine::Content::SceneExists(kPaddockLevel)) {
        // Sending a horse out to a paddock that is not there would leave its box empty for good.
        Log::Warningf("the scene {} is not there yet", kPaddockLevel);
        ShowHint("COMING_SOON_PADDOCK");
        return;
    }
    if (!horse->m_IsOnPaddock) {
        // Set and saved before the level is loaded, so the paddock starts from a save in which
        // this horse is out.
        horse->m_IsOnPaddock = true;
        Game::Save();
        RefreshPaddockCount();
    }
    // The camera goes over to the paddock's targets now: no state of this stable any more.
    m_built = false;
    Game::LoadLevel(kPaddockLevel);
}

// The flag is cleared before FillBox, which reads it to decide which models to keep. EnterState is
// called by hand because the camera has not moved: the state is still AtBox, and Update reacts
// only to changes.
void Stable::OnBringBackFromPaddock(const EventInfo&) {
    Horse* horse = HorseManager::GetHorseByType(BoxHorseType(currentBoxNum));
    if (!horse || !horse->m_IsOnPaddock) return;
    horse->m_IsOnPaddock = false;
    Game::Save();
    RefreshPaddockCount();
    MenuController::ClosePopup();
    FillBox(currentBoxNum);
    // The box is no longer empty: the care actions open as on arrival.
    EnterState(StableState::AtBox);
}

// ---------------------------------------------------------------- back and hints

void Stable::ShowHint(const std::string& locaId) {
    if (InfoTextPopup* info = InfoTextPopup::ShowPopup()) info->Setup(Portrait::Stable, locaId);
}

// RenameHorse shows this tag and the back button closes it, until the camera arrives at another
// owned horse's box and that box's tag takes its place.
void Stable::SetNameTag(HorseNametag* tag) {
    m_CurrentNameTag = tag;
}

// Handles one step per press, in this order: refuse under a dialog of another kind, show a
// one-time hint, end the running game, return to the overview, and last leave for the farm.
void Stable::OnBack() {
    // Another kind of dialog (options, a hint, the help picture) is open: the press is its own.
    MenuController* menu = MenuController::instance.get();
    if (Popup* top = menu ? menu->GetPopup() : nullptr;
        top && top->type != PopupType::MinigameSelection && top->type != PopupType::HorseOnPaddock &&
        top->type != PopupType::Strokegame) {
        Log::Info("blocked OnBack because popup is open");
        RefuseBack();
        return;
    }
    SaveData* save = Game::GetSaveData();
    // The hints wait until one of the two flags is set, and each uses up one press of the button:
    // first the paddock, on a later press the name tag. Their flags are saved at once, so a hint
    // is not repeated after a restart.
    if (save && (save->hasSeenEnergyFullMessage || save->hasSeenStablePaddockMessage)) {
        if (!save->hasSeenStablePaddockMessage) {
            ShowHint("TUTORIAL_PADDOCK_1");
            save->hasSeenStablePaddockMessage = true;
            Game::Save();
            return;
        }
        if (!save->hasSeenStableNameTagMessage) {
            ShowHint("STABLE_NAMETAG_MSG");
            save->hasSeenStableNameTagMessage = true;
            Game::Save();
            return;
        }
    }
    if (strokeGame) {
        Log::Info("stop stroking by back button");
        // The first argument rules out a next stage, the second keeps the game that was cut short
        // from starting its own cooldown.
        StopStroking(true, true);
        return;
    }
    // States away from the overview lead back to it; the others, the overview among them, leave
    // the stable.
    switch (state) {
    case StableState::Moving:
    case StableState::AtBox:
    case StableState::TempTarget:
    case StableState::RenameHorse:
        // Moved to the selected horse's box before the camera sets off, so the overview opens in
        // front of the box that was left.
        PlaceStartTarget();
        if (state == StableState::RenameHorse && m_CurrentNameTag) {
            m_CurrentNameTag->OnBack();
            m_CurrentNameTag->ActivateOKButton(false, true);
        }
        // A follow-up waiting to start is cancelled; its chain rests as if played out.
        StopAllCoroutines();
        SettleChainRest();
        MenuController::ClosePopup();
        SetBoxCollidersEnabled(true);
        if (cc) {
            cc->UseTempTargetNow();
            if (startCamera) cc->SetTarget(startCamera->gameObject());
        }
        break;
    default:
        // The camera goes over to the farm's targets now: no state of this stable any more.
        m_built = false;
        Game::ShowFarmOverview();
        break;
    }
}

void Stable::OnDisable() {
    // The drag handler holds a pointer to this stable, so it is dropped as soon as the stable is
    // switched off.
    m_pan = {};
    engine::Navigation::SetSceneFocus(false);
    // Leaving the stable while a follow-up waits (the home button) leaves its chain too.
    SettleChainRest();
    HouseInside::OnDisable();
}

// Builds the line that names the care actions opening at exactly this level, or an empty string
// when there are none. The level comes from the experience an action needs: 90 gives floor(sqrt(90
// / 10)) = 3. Actions that need no experience are open from the start and are not announced.
std::string Stable::CareActionsOpenedAt(int level) const {
    StrokeMinigame* games = MinigameTemplate();
    if (!games) return {};
    std::string names;
    for (const MinigameVariation& v : games->gameVariations) {
        // Chain heads only: their stages open with them.
        if (v.parentType != MinigameType::NONE || v.requiredXP <= 0 || XP::GetLevelFromXp(v.requiredXP) != level) continue;
        std::string id = "MINIGAME_BUTTON_" + std::string(MinigameTypeName(v.minigameType));
        // Text ids are in capitals, so a type named Groom gives MINIGAME_BUTTON_GROOM. The
        // unsigned char matters because toupper is undefined for negative values.
        std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        names += (names.empty() ? "" : ", ") + LocaManager::GetString(id);
    }
    if (names.empty()) return {};
    std::string line = LocaManager::GetString("CHEER_LEVEL_OPENS");
    // 7 is the length of the placeholder. A translation without it is returned unchanged, with no
    // action names in it.
    if (const size_t at = line.find("%NAMES%"); at != std::string::npos) line.replace(at, 7, names);
    return line;
}

void Stable::OnDestroy() {
    m_pan = {};
    // The callback set in Start captures this stable and must not outlive it.
    IngameUI::levelOpens = nullptr;
    // Both switches are static and so outlast the stable, and EnterState may have left swiping
    // turned off.
    ClickBehaviorZoomTo::isEnabled = true;
    SwipeBehaviorZoomTo::isEnabled = true;
    HouseInside::OnDestroy();
}
