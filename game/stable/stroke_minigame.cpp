/*
 * Runs one care action on a horse in its box: the player rubs zones on the horse until enough
 * distance has been covered. SetGameType must succeed first, since it builds the zones, tool and
 * effect that the later methods use. Drags and keys both end up in RubAt, which adds to
 * strokeDistance, and ApplyProgress turns that one number into the bar, the box model, the horse's
 * pose and the coat. Reaching maxStroke leads through OnGameFinished, which pays the rewards, to
 * EndGame. OnDestroy gives back what the game borrowed: the zoom behaviours, the focus, the
 * horse's animation and the overlay.
 */
#include "game/stable/stroke_minigame.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/core/game.h"
#include "game/core/marbis_utils.h"
#include "game/core/menu_controller.h"
#include "game/framework/animation_queue.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_target.h"
#include "game/framework/click_behavior_zoom_to.h"
#include "game/framework/click_ray_cast.h"
#include "game/framework/swipe_behavior_zoom_to.h"
#include "game/horses/horse_manager.h"
#include "game/horses/horse_template.h"
#include "game/hud/ingame_ui.h"
#include "game/audio/sound_player.h"
#include "engine/core/random.h"
#include "game/loca/loca_manager.h"
#include "game/menus/achievement_notices.h"
#include "game/menus/info_text_popup.h"
#include "game/save/save_data.h"
#include "game/stable/coat_dirt.h"
#include "game/stable/stable.h"
#include "game/stable/stroke_popup.h"
#include "game/ui/nui_progress_bar.h"

using engine::Log;

// Each quoted name ties a data key to a member, so renaming a string here breaks the content that
// uses it even though the code still compiles.
STALLORA_REFLECT(MinigameVariation) {
    t.Field("name", &MinigameVariation::name);
    t.Field("minigameType", &MinigameVariation::minigameType);
    t.Field("strokeEffect", &MinigameVariation::strokeEffect);
    t.Field("requiredXP", &MinigameVariation::requiredXP);
    t.Field("rewardXP", &MinigameVariation::rewardXP);
    t.Field("rewardEnergy", &MinigameVariation::rewardEnergy);
    t.Field("cooldownSeconds", &MinigameVariation::cooldownSeconds);
    t.Field("infoImage", &MinigameVariation::infoImage);
    t.Field("cameraName", &MinigameVariation::cameraName);
    t.Field("hitboxNames", &MinigameVariation::hitboxNames);
    t.Field("fingerFollowingModel", &MinigameVariation::fingerFollowingModel);
    t.Field("moveSensX", &MinigameVariation::moveSensX);
    t.Field("moveSensY", &MinigameVariation::moveSensY);
    t.Field("staticModelName", &MinigameVariation::staticModelName);
    t.Field("staticAni", &MinigameVariation::staticAni);
    t.Field("reverseAni", &MinigameVariation::reverseAni);
    t.Field("horseAnimSetName", &MinigameVariation::horseAnimSetName);
    t.Field("maxStroke", &MinigameVariation::maxStroke);
    t.Field("followUp", &MinigameVariation::followUp);
    t.Field("followUpType", &MinigameVariation::followUpType);
    t.Field("parentType", &MinigameVariation::parentType);
    t.Field("sound", &MinigameVariation::sound);
    t.Field("stopSoundOnFingerHalt", &MinigameVariation::stopSoundOnFingerHalt);
    t.Field("scratchFeetHack", &MinigameVariation::scratchFeetHack);
    t.Field("showInfoTextPopup", &MinigameVariation::showInfoTextPopup);
    t.Field("cleansCoat", &MinigameVariation::cleansCoat);
}

// Besides the fields, this registers OnInfoClicked by name and a check that walks all records, so
// mistakes in the data are reported as content errors instead of showing up in play.
STALLORA_REFLECT(StrokeMinigame) {
    t.Field("gameVariations", &StrokeMinigame::gameVariations);
    t.Field("soundDelay", &StrokeMinigame::soundDelay);
    t.Field("DEBUG", &StrokeMinigame::DEBUG);
    t.Op("OnInfoClicked", &StrokeMinigame::OnInfoClicked);
    // A follow-up chain that comes back on itself would never end; every follow-up needs a record.
    t.Check([](const StrokeMinigame& g, engine::ContentCheck& c) {
        // Records are looked up by type and the first match wins, so a second record of the same
        // type could never be reached.
        std::set<MinigameType> seen;
        for (const MinigameVariation& v : g.gameVariations) {
            if (!seen.insert(v.minigameType).second)
                c.Error("gameVariations", "two records for " + std::string(MinigameTypeName(v.minigameType)));
            // progress() divides by maxStroke, and a game with zero or less would count as won at
            // the first rub on a zone.
            if (v.maxStroke <= 0)
                c.Error("gameVariations", std::string(MinigameTypeName(v.minigameType)) + " needs no rubbing to win");
            // Walks the follow-ups from this record and remembers each type met. With A leading to
            // B and B back to A, the set holds A, then A and B, and the second A fails to insert,
            // which reports the loop and leaves the walk.
            std::set<MinigameType> chain{v.minigameType};
            for (const MinigameVariation* at = &v; at && at->followUp;) {
                const MinigameType next = at->followUpType;
                if (!chain.insert(next).second) {
                    c.Error("gameVariations", "the follow-up chain of " + std::string(MinigameTypeName(v.minigameType)) +
                                                  " comes back to " + std::string(MinigameTypeName(next)));
                    break;
                }
                // A missing record makes the pointer null, which is reported and also ends the
                // loop through its condition.
                at = g.FindVariation(next);
                if (!at)
                    c.Error("gameVariations", std::string(MinigameTypeName(next)) + " follows up but has no record");
            }
        }
    });
}

namespace {

// An empty name means that the record names no such object, so it finds nothing instead of being
// searched for.
engine::GameObject* FindDeep(engine::GameObject* root, const std::string& name) {
    return name.empty() ? nullptr : MarbisUtils::FindTransformInChildren(root, name);
}

// At least 1, because finger movement is divided by the screen size.
float ScreenW() {
    return static_cast<float>(std::max(1, engine::Device::screenWidth()));
}
float ScreenH() {
    return static_cast<float>(std::max(1, engine::Device::screenHeight()));
}

// Seconds to follow a new tool depth: quick enough to sit on the coat, slow enough not to jump.
constexpr float kToolDepthFollow = 0.08f;
// The tool sits this far in front of the surface it touches.
constexpr float kToolLift = 0.04f;
// The arrow keys and the stick move the tool this many screen heights a second.
constexpr float kKeyToolSpeed = 0.6f;
// Stick deflections up to this length are ignored, so a stick that does not rest exactly at zero
// does not rub by itself.
constexpr float kStickDeadZone = 0.3f;

} // namespace

// The pointer returned leads into gameVariations itself, so it must not be kept across a change to
// that list. A type without a record gives null and no log line, which suits callers that merely
// probe.
const MinigameVariation* StrokeMinigame::FindVariation(MinigameType type) const {
    for (const MinigameVariation& v : gameVariations)
        if (v.minigameType == type) return &v;
    return nullptr;
}

// For callers that need the record: same lookup, but a miss is logged.
const MinigameVariation* StrokeMinigame::GetVariation(MinigameType type) const {
    const MinigameVariation* v = FindVariation(type);
    if (!v) Log::Errorf("minigame type not found: {}", MinigameTypeName(type));
    return v;
}

// Lists the type and its follow-ups in playing order. The visited set ends the walk when a type
// returns, so A to B to A yields A, B. A type without a record yields an empty list.
std::vector<MinigameType> StrokeMinigame::Chain(MinigameType type) const {
    std::vector<MinigameType> out;
    std::set<MinigameType> visited;
    for (const MinigameVariation* v = FindVariation(type); v && visited.insert(v->minigameType).second;) {
        out.push_back(v->minigameType);
        if (!v->followUp) break;
        v = FindVariation(v->followUpType);
    }
    return out;
}

// Share of the needed rubbing done, from 0 to 1. A distance of 3 with maxStroke 4 gives 0.75, and
// 5 is capped at 1; without a usable record it stays 0.
float StrokeMinigame::progress() const {
    const MinigameVariation* v = currentVariation();
    if (!v || v->maxStroke <= 0) return 0;
    return std::min(strokeDistance / v->maxStroke, 1.0f);
}

MinigameType StrokeMinigame::CurrentMinigameType() const {
    const MinigameVariation* v = currentVariation();
    return v ? v->minigameType : MinigameType::NONE;
}

std::shared_ptr<engine::Texture> StrokeMinigame::CurrentInfoImage() const {
    const MinigameVariation* v = currentVariation();
    return v ? v->infoImage : nullptr;
}

// Answers from the flag settled in SetGameType, which can be false although the record asks for a
// follow-up, namely when the record names itself.
bool StrokeMinigame::followsUp() const {
    return m_followUp;
}

// Prepares the whole game from the record and the breed's template. On false the game must not be
// played: the record, the template, its zones or their copy was missing, and the zoom behaviours
// have not been switched off yet.
bool StrokeMinigame::SetGameType(MinigameType type, HorseTemplate* horseTemplate, CameraTarget* box) {
    const MinigameVariation* v = GetVariation(type);
    if (!v) {
        Log::Errorf("the care game {} has no record: it is not played and earns nothing", MinigameTypeName(type));
        return false;
    }
    // The record is kept as its index in gameVariations, obtained by subtracting the address of
    // the first element.
    m_current = static_cast<int>(v - gameVariations.data());
    currentBox = box;
    Log::Infof("minigame is active: {}", MinigameTypeName(type));
    if (!horseTemplate || !horseTemplate->strokeGameStuff) {
        Log::Errorf("the horse in the box has no stroke-game zones: {} is not played", MinigameTypeName(type));
        return false;
    }

    // The breed's zones and cameras, laid over the horse (this object stands where it stands).
    hitboxesAndCameras = engine::Instantiate(horseTemplate->strokeGameStuff.get(), &transform());
    // Local position, rotation and scale are reset so that the zones lie exactly over this object,
    // whatever pose the template was saved with.
    if (!hitboxesAndCameras) return false;
    hitboxesAndCameras->transform().SetLocalPosition({0, 0, 0});
    hitboxesAndCameras->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    hitboxesAndCameras->transform().SetLocalScale({1, 1, 1});
    // Camera poses are written for a horse facing +z; they turn with the horse.
    const engine::Quaternion turn = transform().rotation();
    const float yaw = transform().eulerAngles().y;
    // This changes the fresh copy, so the turn is added just once. For a horse turned by 90, a
    // camera with rotation.y 10 ends at 100, and its offset swings round by the same turn.
    for (CameraTarget* ct : hitboxesAndCameras->GetComponentsInChildren<CameraTarget>(true)) {
        ct->rotation.y += yaw;
        ct->offset = turn * ct->offset;
    }
    engine::GameObject* camObject = FindDeep(hitboxesAndCameras.get(), v->cameraName);
    hitboxParent = FindDeep(hitboxesAndCameras.get(), "hitboxes");
    hitboxes.clear();
    // All zones go off first and the ones this action names go on afterwards. In the other order
    // the named zones would be switched off again, and without this step rubbing any part of the
    // horse would count.
    hitboxesAndCameras->VisitTree(true, [](engine::GameObject& g) {
        if (g.GetComponent<engine::BoxCollider>()) g.SetActive(false);
        return true;
    });
    for (const std::string& name : v->hitboxNames) {
        engine::GameObject* zone = FindDeep(hitboxesAndCameras.get(), name);
        // A zone that the breed lacks is skipped with a warning; the action stays playable on the
        // zones that were found.
        if (!zone) {
            Log::Warningf("{}: the breed has no zone {}", MinigameTypeName(type), name);
            continue;
        }
        zone->SetActive(true);
        hitboxes.push_back(engine::Ref<engine::GameObject>(zone));
    }

    if (v->strokeEffect) strokeEffect = engine::Instantiate(v->strokeEffect.get(), &transform());
    if (v->fingerFollowingModel) {
        fingerFollowingModel = engine::Instantiate(v->fingerFollowingModel.get(), &transform());
        if (fingerFollowingModel) {
            // Parked far below and inactive until PlaceTool has a real position for it, so it does
            // not flash up at the origin.
            fingerFollowingModel->transform().SetPosition({0, -100, 0});
            fingerFollowingModel->SetActive(false);
        }
    }
    engine::GameObject* boxObject = box ? box->gameObject() : nullptr;
    // The box model's clip is started with speed 0 because ApplyProgress sets its time by hand. A
    // reversed clip begins at 1 and runs down to 0.
    if (!v->staticModelName.empty()) {
        staticModelAni = StaticModel(boxObject, *v, true);
        if (staticModelAni) {
            staticModelAni->Play(STROKE_ANIM_NAME, engine::PlayMode::StopAll);
            if (engine::AnimationState* s = staticModelAni->GetState(STROKE_ANIM_NAME)) {
                s->speed = 0;
                s->time = v->reverseAni ? 1.0f : 0.0f;
            }
        }
    }
    SetEmission(false);

    // A missing camera is logged but does not stop the game; the view then stays where it was.
    if (CameraControl* control = CameraControl::GetInstance()) {
        if (camObject) control->SetTarget(camObject);
        else Log::Errorf("{}: the breed has no camera {}", MinigameTypeName(type), v->cameraName);
    }

    // The explanation is due when the play count for this type is still 0 and the record wants it.
    // Start shows it, so this must be settled before Start runs.
    m_showHelp = MinigameInfo::GetNumPlayedAll(type) == 0 && v->showInfoTextPopup;
    m_followUp = v->followUp;
    // A record that follows itself would restart for ever, so the flag is dropped here. Longer
    // loops are left to the content check above.
    if (m_followUp && v->followUpType == v->minigameType) {
        Log::Info("follow up type is the same as the minigame type, which will result in an endless loop. "
                  "skipping followup");
        m_followUp = false;
    }

    if (horseTemplate->horseStable) {
        horseAnimQueue = horseTemplate->horseStable->GetComponent<AnimationQueue>();
        horseAni = horseTemplate->horseStable->GetComponent<engine::Animation>();
        m_coat = horseTemplate->horseStable->GetComponent<CoatDirt>();
    }
    // The old queue is cleared before the action's sets go in, otherwise they would wait behind
    // it. With scratchFeetHack three sets are queued, and the middle one, "_clean", is the one
    // whose time ApplyProgress drives with the rubbing.
    if (horseAnimQueue && !v->horseAnimSetName.empty()) {
        horseAnimQueue->ClearQueue();
        if (v->scratchFeetHack) {
            horseAnimQueue->QueueAnimationSet(v->horseAnimSetName + "_up");
            horseAnimQueue->QueueAnimationSet(v->horseAnimSetName + "_clean");
            horseAnimQueue->QueueAnimationSet(v->horseAnimSetName + "_down");
        } else {
            horseAnimQueue->QueueAnimationSet(v->horseAnimSetName);
        }
        horseAnimQueue->SkipAnimation();
    }

    // The whole chain starts from the beginning: every stage's box model is reset.
    for (MinigameType t : Chain(type))
        if (const MinigameVariation* stage = FindVariation(t); stage && !stage->staticModelName.empty())
            SetStaticModelTime(boxObject, *stage, stage->reverseAni ? 1.0f : 0.0f);

    // Start and end values for the coat are fixed now, so ApplyProgress can blend between them
    // without asking the stable on each move.
    if (m_coat && v->cleansCoat) m_coatDirtAtStart = m_coat->dirt;
    if (Stable* stable = Stable::Running()) m_coatDirtAfter = stable->CoatDirtAfter(v->minigameType);

    // These switches are static and so reach beyond this object: a rub must not also zoom the
    // camera. OnDestroy turns them on again.
    ClickBehaviorZoomTo::isEnabled = false;
    SwipeBehaviorZoomTo::isEnabled = false;
    // The tool waits at about the distance of the part it works on.
    if (camObject)
        if (auto* ct = camObject->GetComponent<CameraTarget>(); ct && !hitboxes.empty())
            m_toolDistance = std::max(0.3f, glm::length(hitboxes.front()->transform().position() - ct->GetPosition()) - 0.1f);
    return true;
}

// Finds the record's model in the box and its Animation. With add, a missing component is created
// and the clip is registered as STROKE_ANIM_NAME unless that state exists already, so repeated
// calls do not add it twice. Null means there is no model or no component.
engine::Animation* StrokeMinigame::StaticModel(engine::GameObject* box, const MinigameVariation& v, bool add) {
    engine::GameObject* model = FindDeep(box, v.staticModelName);
    if (!model) {
        Log::Warningf("{}: the box has no model {}", MinigameTypeName(v.minigameType), v.staticModelName);
        return nullptr;
    }
    auto* ani = model->GetComponent<engine::Animation>();
    if (!ani && add) ani = model->AddComponent<engine::Animation>();
    if (!ani) return nullptr;
    if (add && !ani->GetState(STROKE_ANIM_NAME) && v.staticAni) ani->AddClip(v.staticAni, STROKE_ANIM_NAME);
    return ani;
}

// Poses a box model at time t without letting it run: the clip has to be playing to have an
// effect, speed 0 holds it still, and Sample applies the pose at once instead of at the next
// animation update.
void StrokeMinigame::SetStaticModelTime(engine::GameObject* box, const MinigameVariation& v, float t) {
    engine::Animation* ani = StaticModel(box, v, true);
    if (!ani) return;
    engine::AnimationState* s = ani->GetState(STROKE_ANIM_NAME);
    if (!s) return;
    if (!ani->IsPlaying(STROKE_ANIM_NAME)) ani->Play(STROKE_ANIM_NAME, engine::PlayMode::StopAll);
    s->speed = 0;
    s->time = t;
    ani->Sample();
}

// Fetches the overlay and its widgets. Without a menu the pointers stay empty and the game still
// works, because each use of them is checked.
void StrokeMinigame::Start() {
    MenuController* menu = MenuController::instance.get();
    if (Popup* overlay = menu ? menu->ShowPopup(PopupType::Strokegame, PopupBehavior::ReopenIfAlreadyPresent) : nullptr) {
        progressBar = overlay->gameObject()->GetComponentInChildren<NUI_ProgressBar>(true);
        infoButton = overlay->gameObject()->GetComponentInChildren<engine::Button>(true);
        m_overlay = overlay;
    }
    if (progressBar) progressBar->SetProgres(0);
    // From here on OnEnable and OnDisable may switch the overlay. The state is applied once right
    // away, in case the component was disabled in the meantime.
    m_started = true;
    ShowOverlay(isActiveAndEnabled());
    // The first time anyone plays this action, it is explained (and the game waits meanwhile).
    if (m_showHelp) InfoTextPopup::ShowMinigameMessage();
}

// The handlers capture this object, so the subscription is held in m_gestures and dropped in
// OnDisable.
void StrokeMinigame::OnEnable() {
    engine::GestureHandlers h;
    h.dragBegin = [this](const engine::FingerEvent& e) { OnDragBegin(e); };
    h.dragMove = [this](const engine::FingerEvent& e) { OnDragMove(e); };
    h.dragEnd = [this](const engine::FingerEvent& e) { OnDragEnd(e); };
    m_gestures = engine::Gestures::Subscribe(std::move(h));
    // Before Start the overlay is not there yet; Start shows it.
    if (m_started) ShowOverlay(true);
}

// Undoes what an unfinished rub leaves behind. A drag may be cut off here without its end event
// ever arriving, so emission, focus and sound are all ended in this place too.
void StrokeMinigame::OnDisable() {
    m_gestures = {};
    if (m_started) ShowOverlay(false);
    SetEmission(false);
    if (hasFocus) {
        hasFocus = false;
        FocusManager::ReleaseFocus(this);
    }
    if (auto* source = gameObject()->GetComponent<engine::AudioSource>()) source->Stop();
}

// Only hides or shows the two widgets; the popup itself stays open until OnDestroy closes it.
void StrokeMinigame::ShowOverlay(bool show) {
    if (progressBar) progressBar->gameObject()->SetActive(show);
    if (infoButton) infoButton->gameObject()->SetActive(show);
}

// Toggles the emission of the particle systems rather than the effect object, which is activated
// on first use and then left active. Play is skipped for a system already playing, since RubAt
// calls this on every move over a zone.
void StrokeMinigame::SetEmission(bool on) {
    if (!strokeEffect) return;
    if (!strokeEffect->activeSelf()) strokeEffect->SetActive(true);
    for (engine::ParticleSystem* ps : strokeEffect->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        ps->emissionEnabled = on;
        if (on && !ps->isPlaying()) ps->Play();
    }
}

// Only the first finger rubs. Whether the drag belongs to a widget is decided once, at its start
// position, and holds until the drag ends, even if the finger slides off the widget onto the
// horse.
void StrokeMinigame::OnDragBegin(const engine::FingerEvent& e) {
    if (e.index != 0) return;
    // A drag that starts on the overlay's widgets is theirs.
    m_dragOverWidget = engine::EventSystem::IsPointerOverWidget(e.startPosition);
    if (m_dragOverWidget || m_finished) return;
    Log::Info("requesting stroke focus");
    FocusManager::RequestFocus(this, FocusPriority::InteractiveObject);
}

// Rubbing counts from the first time the focus is granted, since RubAt adds distance only while
// gameActive is set. Ending a drag returns the focus but leaves gameActive on; OnDestroy clears
// it.
void StrokeMinigame::OnGetFocus() {
    Log::Info("got stroke focus");
    hasFocus = true;
    gameActive = true;
    const MinigameVariation* v = currentVariation();
    auto* source = gameObject()->GetComponent<engine::AudioSource>();
    if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
    if (v) source->clip = v->sound;
    source->loop = true;
}

void StrokeMinigame::OnDragMove(const engine::FingerEvent& e) {
    if (e.index != 0 || m_dragOverWidget || m_finished) return;
    RubAt(e.position, e.delta);
}

// The one place where rubbing counts, shared by fingers and keys. Position and delta are in
// pixels.
void StrokeMinigame::RubAt(engine::Vector2 position, engine::Vector2 delta) {
    const MinigameVariation* v = currentVariation();
    if (!v) return;
    m_pointer = position;
    engine::GameObject* under = ClickRayCast::GetObjectUnderPoint(position.x, position.y);
    // The hit is compared with the common parent "hitboxes", not with single zones. Which parts
    // count is decided by the zones SetGameType left active.
    const bool overZone = under && hitboxParent && under == hitboxParent.get();
    // GetHitInfo takes no point, so it has to be read after the cast above and before another one.
    const ClickHitInfo& hit = ClickRayCast::GetHitInfo();
    // The tool follows the pointer beside the horse too; only its depth needs a hit on a zone.
    if (gameActive && fingerFollowingModel) {
        m_toolSway += engine::Vector2(delta.x / ScreenW(), delta.y / ScreenH());
        PlaceTool(position, overZone, hit.distance);
    }
    if (!overZone) {
        if (DEBUG) Log::Info("stroke outside of dog");
        SetEmission(false);
        return;
    }
    if (gameActive) {
        if (strokeEffect) strokeEffect->transform().SetPosition(hit.point + hit.normal * kToolLift);
        SetEmission(true);
        // Movement is measured in fractions of the screen, so a resolution change does not alter
        // the effort. On a screen 2000 by 1000, moving 200 right gives 0.1, and moving 100 up also
        // gives 0.1.
        const float dx = delta.x / ScreenW(), dy = delta.y / ScreenH();
        strokeDistance += std::sqrt(dx * dx + dy * dy);
        fingerMoved = true;
    }
    // Progress is shown before the win is tested, so the bar and the models reach their end state
    // on the last stroke.
    ApplyProgress();
    if (strokeDistance >= v->maxStroke) OnGameFinished();
}

// Also runs for drags that began on a widget, so that m_dragOverWidget does not carry over into
// the next drag.
void StrokeMinigame::OnDragEnd(const engine::FingerEvent& e) {
    if (e.index != 0) return;
    m_dragOverWidget = false;
    SetEmission(false);
    if (hasFocus) {
        hasFocus = false;
        FocusManager::ReleaseFocus(this);
    }
}

// Puts the tool on the ray through the pointer at m_toolDistance and turns it along the view.
// Called from RubAt and each frame from Update, so it must cope with being called twice in a
// frame.
void StrokeMinigame::PlaceTool(engine::Vector2 screen, bool overZone, float hitDistance) {
    engine::Camera* cam = engine::Camera::main();
    const MinigameVariation* v = currentVariation();
    if (!cam || !fingerFollowingModel || !v) return;
    // The pointer's offset from the centre, scaled: 1 keeps the tool under the pointer.
    const engine::Vector2 centre(ScreenW() * 0.5f, ScreenH() * 0.5f);
    // With a width of 1000, moveSensX 0.5 and the pointer at 800, the tool goes to 500 + 300 * 0.5
    // = 650. Values below 1 keep it nearer the middle.
    const engine::Vector2 at = centre + engine::Vector2((screen.x - centre.x) * v->moveSensX, (screen.y - centre.y) * v->moveSensY);
    const engine::Ray ray = cam->ScreenPointToRay(at);
    // The depth closes in on the surface by a share of the gap: a frame of 0.016 s moves it 0.016
    // / 0.08 = a fifth of the way, and frames of 0.08 s or longer all of it. Off the zones the
    // last depth is kept, so the tool does not jump to the background.
    if (overZone && hitDistance > 0) {
        const float target = std::max(0.25f, hitDistance - kToolLift);
        const float k = std::min(1.0f, engine::Time::unscaledDeltaTime / kToolDepthFollow);
        m_toolDistance += (target - m_toolDistance) * k;
    }
    if (!fingerFollowingModel->activeSelf()) fingerFollowingModel->SetActive(true);
    // The tool leans a little into the stroke and comes back upright when it rests.
    const float roll = std::clamp(-m_toolSway.x * 240.0f, -18.0f, 18.0f);
    // Sway is the recent movement in screen fractions. The roll above reaches its limit of 18 at a
    // sideways sway of 0.075, the pitch its limit of 12 at an upward or downward sway of 0.06.
    const float pitch = std::clamp(m_toolSway.y * 200.0f, -12.0f, 12.0f);
    const engine::Quaternion facing = engine::LookRotation(ray.direction, cam->transform().up());
    fingerFollowingModel->transform().SetPositionAndRotation(ray.GetPoint(m_toolDistance),
                                                             facing * engine::Euler(pitch, 0, roll));
}

// Derives everything visible from progress(), so calling it again with the same distance changes
// nothing.
void StrokeMinigame::ApplyProgress() {
    const MinigameVariation* v = currentVariation();
    if (!v) return;
    const float p = progress();
    if (progressBar) progressBar->SetProgres(p);
    if (staticModelAni)
        if (engine::AnimationState* s = staticModelAni->GetState(STROKE_ANIM_NAME)) {
            // A reversed clip at progress 0.25 stands at time 0.75. The time is the progress
            // itself here, while the horse's clip below is scaled by its length.
            s->time = v->reverseAni ? 1 - p : p;
            staticModelAni->Sample();
        }
    // The horse's clip is driven only while the "clean" set is current, so the lifting and
    // lowering sets before and after it play at their own pace.
    if (v->scratchFeetHack && horseAnimQueue && horseAni) {
        const AnimationInstance* now = horseAnimQueue->GetCurrentAnim();
        if (now && now->animName.find("clean") != std::string::npos)
            if (engine::AnimationState* s = horseAni->GetState(v->horseAnimSetName + "_clean")) {
                s->time = p * s->length();
                if (s->speed != 0)
                    Log::Error("anim set speed MUST be set to 0 for clean anis when using scratchFeetHack");
            }
    }
    // A straight blend: starting at 0.8 with 0.2 as the goal, half the rubbing leaves the coat at
    // 0.5.
    if (m_coat && v->cleansCoat) m_coat->SetDirt(m_coatDirtAtStart + (m_coatDirtAfter - m_coatDirtAtStart) * p);
}

// Sums arrow keys, D-pad and stick into one direction no longer than 1. Opposite keys cancel out,
// and zero means that nothing is held.
engine::Vector2 StrokeMinigame::KeyDirection() const {
    // Not while a text field has the keyboard.
    if (engine::EventSystem::focused()) return {0, 0};
    using engine::Input;
    engine::Vector2 d{0, 0};
    if (Input::GetKey(engine::KeyCode::Left) || Input::GetButton(engine::GamepadButton::DpadLeft)) d.x -= 1;
    if (Input::GetKey(engine::KeyCode::Right) || Input::GetButton(engine::GamepadButton::DpadRight)) d.x += 1;
    if (Input::GetKey(engine::KeyCode::Up) || Input::GetButton(engine::GamepadButton::DpadUp)) d.y += 1;
    if (Input::GetKey(engine::KeyCode::Down) || Input::GetButton(engine::GamepadButton::DpadDown)) d.y -= 1;
    const engine::Vector2 stick(Input::GetAxis(engine::GamepadAxis::LeftX), Input::GetAxis(engine::GamepadAxis::LeftY));
    if (glm::length(stick) > kStickDeadZone) d += stick;
    const float len = glm::length(d);
    // Only longer sums are shortened: Left and Up give (-1, 1), which becomes about (-0.71, 0.71),
    // so diagonals are not faster. A stick held halfway keeps its 0.5 and moves the tool more
    // slowly.
    return len > 1 ? d / len : d;
}

// Start point for the keys: the first zone as the camera sees it, or the middle of the screen when
// that zone is missing, behind the camera or out of view.
engine::Vector2 StrokeMinigame::ZoneOnScreen() const {
    engine::Camera* cam = engine::Camera::main();
    if (cam && !hitboxes.empty() && hitboxes.front()) {
        const engine::Vector3 p = cam->WorldToScreenPoint(hitboxes.front()->transform().position());
        if (p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= ScreenW() && p.y <= ScreenH()) return {p.x, p.y};
    }
    return {ScreenW() * 0.5f, ScreenH() * 0.5f};
}

// Makes held keys act like a dragging finger: the first press asks for the focus, holding rubs,
// and letting go stops the emission and returns the focus.
void StrokeMinigame::UpdateKeyRubbing() {
    const engine::Vector2 dir = KeyDirection();
    if (dir == engine::Vector2(0, 0)) {
        if (m_keyRubbing) {
            // Keys let go: as a finger that lifts.
            m_keyRubbing = false;
            SetEmission(false);
            if (hasFocus) {
                hasFocus = false;
                FocusManager::ReleaseFocus(this);
            }
        }
        return;
    }
    if (!m_keyRubbing) {
        // The tool starts on the part it works on, not where the mouse happened to rest.
        if (!m_keyUsed) m_pointer = ZoneOnScreen();
        // m_keyUsed stays set, so only the very first press jumps to the zone. Later presses go on
        // from where the pointer was left.
        m_keyUsed = m_keyRubbing = true;
        FocusManager::RequestFocus(this, FocusPriority::InteractiveObject);
    }
    // Based on the height for both axes, so the tool moves equally fast on screen in each
    // direction. At height 1000 and a frame of 0.02 s the step is 0.6 * 1000 * 0.02 = 12 pixels.
    const float step = kKeyToolSpeed * ScreenH() * engine::Time::deltaTime;
    engine::Vector2 to = m_pointer + dir * step;
    // Clamped before the delta is taken, so pushing against the screen edge yields no movement and
    // earns no progress.
    to.x = std::clamp(to.x, 0.0f, ScreenW());
    to.y = std::clamp(to.y, 0.0f, ScreenH());
    RubAt(to, to - m_pointer);
}

// Per frame: keys first, then the mouse, then the tool's pose, and last the sound, which depends
// on whether RubAt counted a movement since the previous frame.
void StrokeMinigame::Update() {
    if (!m_finished) UpdateKeyRubbing();
    // A mouse that moves carries the tool even before a button goes down.
    const engine::Vector2 mouse = engine::Input::mousePosition();
    // Only a mouse that has moved takes over the pointer, so a resting mouse does not pull the
    // tool away from the keys. A negative x stands for no position yet, and a mouse outside the
    // screen is ignored.
    if (!m_finished && fingerFollowingModel && (mouse != m_lastMouse || m_pointer.x < 0)) {
        m_lastMouse = mouse;
        if (mouse.x >= 0 && mouse.y >= 0 && mouse.x <= ScreenW() && mouse.y <= ScreenH()) m_pointer = mouse;
    }
    // Repeated even when nothing moves, because the camera may still be travelling and the depth
    // still closing in.
    if (!m_finished && fingerFollowingModel && m_pointer.x >= 0) {
        engine::GameObject* under = ClickRayCast::GetObjectUnderPoint(m_pointer.x, m_pointer.y);
        const bool overZone = under && hitboxParent && under == hitboxParent.get();
        PlaceTool(m_pointer, overZone, ClickRayCast::GetHitInfo().distance);
    }
    // The lean fades to 2 percent in a second whatever the frame rate: two steps of 0.5 s each
    // multiply by about 0.141, and together that is 0.02 again.
    m_toolSway *= std::pow(0.02f, engine::Time::unscaledDeltaTime);

    // The tool sound plays while the player rubs and stops shortly after the finger rests.
    if (fingerMoved) soundCounter = 0;
    else soundCounter += engine::Time::deltaTime;
    const MinigameVariation* v = currentVariation();
    auto* source = gameObject()->GetComponent<engine::AudioSource>();
    if (v && source && !Game::isSoundMuted()) {
        // With soundDelay 0.2, pauses shorter than 0.2 s do not interrupt the loop. Without
        // stopSoundOnFingerHalt a started loop runs on until OnDisable or OnDestroy stops it.
        if (v->stopSoundOnFingerHalt && soundCounter >= soundDelay && source->isPlaying()) {
            source->Stop();
        } else if (v->sound && soundCounter < soundDelay && !source->isPlaying()) {
            source->clip = v->sound;
            source->loop = true;
            source->Play();
        }
    }
    // Cleared only after the sound step has read it; the next counted rub sets it again.
    fingerMoved = false;
}

// Pays out once. strokeDistance stays above the goal after the win, so without the m_finished
// guard every further move would reward the player again.
void StrokeMinigame::OnGameFinished() {
    if (m_finished) return;
    m_finished = true;
    const MinigameVariation* v = currentVariation();
    Log::Info("stroke game finished");
    SaveData* save = Game::GetSaveData();
    Horse* horse = HorseManager::GetHorse();
    // With no record, save or horse there is nothing to credit, but the game must still end.
    if (!v || !save || !horse) {
        EndGame();
        return;
    }
    if (MinigameInfo* info = MinigameInfo::GetMinigameInfo(v->minigameType, *horse)) ++info->numPlayed;
    const int index = static_cast<int>(v->minigameType);
    BaseAchievementData* counts = HorseManager::GetCurrentHorseAchievementData();
    // The type's number is the position in the counter list. A list that is too short is logged,
    // and the other rewards are still paid.
    if (counts && index >= 0 && static_cast<size_t>(index) < counts->strokeGameCounts.size()) {
        ++counts->strokeGameCounts[static_cast<size_t>(index)];
    } else {
        Log::Errorf("error accessing strokeGameCounts in saveData.achievementData at index: {} exception:{}", index,
                    counts ? " the list holds " + std::to_string(counts->strokeGameCounts.size()) + " counters"
                           : " no achievement record");
    }
    // The gain is measured around SetEnergy instead of being read from the record, so the praise
    // names what the horse really received.
    const float energyBefore = horse->energy();
    horse->SetEnergy(horse->energy() + static_cast<float>(v->rewardEnergy));
    save->AddXp(v->rewardXP);
    Cheer(*v, static_cast<int>(std::lround(horse->energy() - energyBefore)));
    if (m_coat && v->cleansCoat) m_coat->SetDirt(m_coatDirtAfter);

    // Shown once per save. The flag is saved before the popup opens, and this path ends the game
    // directly, without the achievement step.
    if (horse->energy() >= Horse::MAX_ENERGY && !save->hasSeenEnergyFullMessage) {
        save->hasSeenEnergyFullMessage = true;
        Game::Save();
        if (InfoTextPopup* info = InfoTextPopup::ShowPopup()) info->Setup(Portrait::Stable, "NPC_Start_RidingHall");
        EndGame();
        return;
    }
    StartCoroutine(AchievementStep());
}

// Fills the praise text and shows it in the HUD. Without an energy gain, a line that speaks only
// of XP is chosen.
void StrokeMinigame::Cheer(const MinigameVariation& v, int energyGained) {
    // A moment of praise: the gains themselves fly to the HUD's bars.
    static constexpr int kCheerLines = 6;
    const std::string title = LocaManager::GetString("CHEER_CARE_" + std::to_string(engine::Random::Range(1, kCheerLines + 1)));
    std::string line = LocaManager::GetString(energyGained > 0 ? "CHEER_CARE_GAINS" : "CHEER_CARE_GAINS_XP");
    // Replaces the first occurrence of a placeholder; a text without it stays as it is.
    auto put = [&line](const std::string& key, int value) {
        if (const size_t at = line.find(key); at != std::string::npos) line.replace(at, key.size(), std::to_string(value));
    };
    put("%XP%", v.rewardXP);
    put("%ENERGY%", energyGained);
    IngameUI::Cheer(title, line);
    SoundPlayer::Play(ESound::RidingGotStar);
}

// Stops play at once, then waits for the achievement notices before the game ends. The tool is
// hidden here because it is a separate object that disabling this component does not hide.
engine::Routine StrokeMinigame::AchievementStep() {
    SetEnabled(false);
    if (fingerFollowingModel) fingerFollowingModel->SetActive(false);
    SetEmission(false);
    if (AchievementNotices* notices = AchievementNotices::current) co_await notices->UpdateAchievements(true);
    // EndGame may destroy this object, so what follows must not touch its members; the call below
    // is static.
    EndGame();
    InfoTextPopup::ShowAchievementsIfRequired();
}

// The stable takes over only if this is the game it is running, since ending it there also settles
// what comes next.
void StrokeMinigame::EndGame() {
    if (Stable* stable = Stable::Running(); stable && stable->strokeGame.get() == this) {
        stable->StopStroking();
        return;
    }
    // Without a stable (a test bench), the game just goes.
    if (auto* w = engine::World::current()) w->Destroy(gameObject());
}

// Returns type and seconds by value, so the order can still be carried out after this game is
// gone. Without a record the order is empty, and StartCooldown ignores it.
CooldownOrder StrokeMinigame::TakeCooldownOrder() const {
    const MinigameVariation* v = currentVariation();
    if (!v) return {};
    return {v->CooldownType(), v->cooldownSeconds};
}

void StrokeMinigame::StartCooldown() {
    StartCooldown(TakeCooldownOrder());
}

// Sets the rest on the horse that is current when this is called. The value replaces any remaining
// rest instead of adding to it; an invalid order or a missing horse changes nothing.
void StrokeMinigame::StartCooldown(const CooldownOrder& order) {
    if (!order.valid()) return;
    Horse* horse = HorseManager::GetHorse();
    if (!horse) return;
    if (MinigameInfo* info = MinigameInfo::GetMinigameInfo(order.type, *horse)) {
        info->cooldownSeconds = order.seconds;
        Log::Infof("cooldown of {}: {} seconds", MinigameTypeName(order.type), order.seconds);
    }
}

void StrokeMinigame::OnInfoClicked(const EventInfo&) {
    StrokePopup::ShowHelpPicture();
}

void StrokeMinigame::OnDestroy() {
    if (auto* source = gameObject()->GetComponent<engine::AudioSource>()) source->Stop();
    gameActive = false;
    ClickBehaviorZoomTo::isEnabled = true;
    SwipeBehaviorZoomTo::isEnabled = true;
    // The horse outlives the game, so it is sent back to "idle" rather than left in the action's
    // pose.
    if (horseAnimQueue) {
        horseAnimQueue->QueueAnimationSet("idle");
        horseAnimQueue->SkipAnimation();
    }
    if (strokeEffect) {
        if (auto* w = engine::World::current()) w->Destroy(strokeEffect.get());
        strokeEffect = nullptr;
    }
    // Needed when the game is torn down in the middle of a rub, so the focus is not left with an
    // object that no longer exists.
    if (hasFocus) FocusManager::ReleaseFocus(this);
    hasFocus = false;
    // The overlay belongs to this game, also when another dialog lies over it now.
    if (m_overlay) MenuController::ClosePopup(m_overlay.get());
}
