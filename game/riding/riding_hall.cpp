/*
 * Runs a riding scene: it keeps a catalogue of challenge templates, shows the overview, and puts a
 * course and a horse rig into the scene when a challenge starts. The catalogue is shared by all
 * halls and filled on first use, while the course, the horse and its camera belong to one hall.
 * StartChallenge clears the previous ride, builds the rig and then copies the course;
 * RemoveChallenge takes both away again. View and sound pass from the main camera to the rig while
 * it stands, and come back when it goes. A set challenge means that a ride is on, which is how
 * OnBack decides between leaving the scene and ending the ride.
 */
#include "game/riding/riding_hall.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/device/flurry_handler.h"
#include "game/framework/camera_control.h"
#include "game/menus/info_text_popup.h"
#include "game/riding/challenge_overview.h"
#include "game/riding/gate_challenge.h"
#include "game/riding/riding_horse.h"
#include "game/save/save_data.h"

using engine::Log;

STALLORA_REFLECT(RidingHall) {
    t.Base<HouseInside>();
    t.Field("challengeGroup", &RidingHall::challengeGroup);
    t.Field("walkArea", &RidingHall::walkArea);
    t.Field("horseTemplate", &RidingHall::horseTemplate);
    t.Field("firstVisitLocaId", &RidingHall::firstVisitLocaId);
    t.Field("m_BannerAppearAfterChallengesIndex", &RidingHall::m_BannerAppearAfterChallengesIndex);
    t.Op("OnEndRiding", &RidingHall::OnEndRiding);
    t.Op("OnBackButton", &RidingHall::OnBackButton);
}

namespace {
// The catalogue, indexed by challenge id; holes stay empty.
std::vector<engine::Ref<engine::GameObject>> s_catalogue;
// Kept apart from the list itself, so a search that found nothing is not repeated on every query.
bool s_loaded = false;

void EnsureCatalogue() {
    if (!s_loaded) RidingHall::FindChallenges();
}

// The main camera's camera and listener, switched together.
void SetMainCameraOn(bool on) {
    CameraControl* cc = CameraControl::GetInstance();
    if (!cc) return;
    if (auto* camera = cc->gameObject()->GetComponent<engine::Camera>()) camera->SetEnabled(on);
    if (auto* listener = cc->gameObject()->GetComponent<engine::AudioListener>()) listener->SetEnabled(on);
}
} // namespace

STALLORA_STATIC_RESET({
    RidingHall::ResetCatalogue();
    RidingHall::m_LastChallangeNum = 0;
    ChallengeOverviewPopup::lastChallengeIndex = -1;
    ChallengeOverviewPopup::lastChallengeGroup = ChallengeGroup::Ridinghall;
});

// Null when no level is loaded or the current one is not a riding hall, so callers must check.
RidingHall* RidingHall::Running() {
    return dynamic_cast<RidingHall*>(Game::level.get());
}

// ---------------------------------------------------------------- catalogue

// Goals outside the riding scenes (achievements) ask the catalogue through the save's lookup.
static const bool s_factsRegistered = [] {
    // Registered during static initialisation, but the catalogue is only searched when a lookup is
    // made. It uses GetChallengeTemplate rather than GetChallenge, so an unknown id returns false
    // without logging an error.
    ChallengeFactsLookup::SetDefault([](int id, ChallengeFacts& out) {
        engine::GameObject* t = RidingHall::GetChallengeTemplate(id);
        GateChallenge* c = t ? t->GetComponent<GateChallenge>() : nullptr;
        if (!c) return false;
        out.group = c->challengeGroup;
        out.targetTime = c->targetTimeSeconds;
        return true;
    });
    return true;
}();

void RidingHall::ResetCatalogue() {
    s_catalogue.clear();
    s_loaded = false;
}

void RidingHall::FindChallenges() {
    BuildCatalogue(engine::Resources::LoadAll(challengePath));
}

// Works in two passes: the first drops unusable templates and finds the largest id, the second
// places the rest by id. Ids 0, 2 and 5 give six slots, with 1, 3 and 4 empty.
void RidingHall::BuildCatalogue(const std::vector<engine::GameObject*>& templates) {
    s_catalogue.clear();
    s_loaded = true;
    std::vector<std::pair<int, engine::GameObject*>> found;
    int largest = -1;
    for (engine::GameObject* t : templates) {
        if (!t) continue;
        auto* c = t->GetComponent<GateChallenge>();
        if (!c) {
            Log::Errorf("challenge has no GateChallange component attached: {}", t->name);
            continue;
        }
        // The upper bound also limits the list's size, since one large id would otherwise stretch
        // it.
        if (c->id < 0 || c->id > kMaxChallengeId) {
            Log::Errorf("challenge {} has the id {}, outside 0..{}: left out", t->name, c->id, kMaxChallengeId);
            continue;
        }
        found.emplace_back(c->id, t);
        largest = std::max(largest, c->id);
    }
    // With nothing found the largest id is still -1, which makes the size 0.
    s_catalogue.assign(static_cast<size_t>(largest + 1), nullptr);
    for (auto& [id, t] : found) {
        auto& slot = s_catalogue[static_cast<size_t>(id)];
        // The first template in load order keeps the slot.
        if (slot) {
            Log::Errorf("challenges {} and {} share the id {}: the second is left out", slot->name, t->name, id);
            continue;
        }
        slot = t;
    }
    Log::Infof("riding challenges: {} in a catalogue of {}", found.size(), s_catalogue.size());
}

// This is the largest id plus one, holes included, so a loop up to it must expect null templates.
int RidingHall::GetNumChallenges() {
    EnsureCatalogue();
    return static_cast<int>(s_catalogue.size());
}

engine::GameObject* RidingHall::GetChallengeTemplate(int index) {
    EnsureCatalogue();
    if (index < 0 || static_cast<size_t>(index) >= s_catalogue.size()) return nullptr;
    return s_catalogue[static_cast<size_t>(index)].get();
}

// Returns the component on the shared template, not on a course in the scene. StartChallenge makes
// the copy that is ridden.
GateChallenge* RidingHall::GetChallenge(int id) {
    engine::GameObject* t = GetChallengeTemplate(id);
    GateChallenge* c = t ? t->GetComponent<GateChallenge>() : nullptr;
    if (!c) Log::Errorf("challenge is null: {}", id);
    return c;
}

// ---------------------------------------------------------------- scene

void RidingHall::Start() {
    HouseInside::Start();
    FlurryHandler::LogEvent("enter_riding_hall");
    if (CameraControl* cc = CameraControl::GetInstance()) mainCamera = cc->gameObject()->GetComponent<engine::Camera>();
    EnsureCatalogue();
}

void RidingHall::Update() {
    HouseInside::Update();
    // Waits until the fade from black is over; the flag keeps it to one time per hall.
    if (!popupInitialized && fadeFromBlackComplete) {
        popupInitialized = true;
        FirstPopup();
    }
}

void RidingHall::FirstPopup() {
    SaveData* save = Game::GetSaveData();
    const size_t group = static_cast<size_t>(challengeGroup);
    // Without a save, a slot for this group or a text to show, the introduction is skipped and the
    // overview opens at once.
    if (!save || group >= save->hasSeenRiding.size() || save->hasSeenRiding[group] || firstVisitLocaId.empty()) {
        ShowChallengeOverview();
        return;
    }
    if (InfoTextPopup* info = InfoTextPopup::ShowPopup()) {
        info->Setup(Portrait::Riding, firstVisitLocaId);
        engine::Ref<RidingHall> self(this);
        // The popup calls this later, so it holds a Ref and checks it before using the hall.
        info->callback = [self] {
            if (self) self->ShowChallengeOverview();
        };
    } else {
        ShowChallengeOverview();
    }
    // Marked as seen when the introduction is shown, without waiting for it to be closed.
    save->hasSeenRiding[group] = true;
    // These groups share one introduction: seeing it in one of them marks slots 2 and 4 to 8
    // together. The size check allows for a shorter list in the save.
    if (challengeGroup == ChallengeGroup::Freeride ||
        (static_cast<int>(challengeGroup) >= 4 && static_cast<int>(challengeGroup) <= 8))
        for (size_t g : {2, 4, 5, 6, 7, 8})
            if (g < save->hasSeenRiding.size()) save->hasSeenRiding[g] = true;
    Game::Save();
}

// Closes the open popup first, then asks for the overview to be reopened even if it is already
// there.
void RidingHall::ShowChallengeOverview() {
    MenuController::ClosePopup();
    if (MenuController* menu = MenuController::instance.get())
        menu->ShowPopup(PopupType::ChallengeOverview, PopupBehavior::ReopenIfAlreadyPresent);
}

// The index is the challenge id, as the catalogue is laid out by id. An unknown or locked
// challenge returns before anything is removed, so a ride in progress goes on.
void RidingHall::StartChallenge(int index) {
    GateChallenge* c = GetChallenge(index);
    if (!c) return;
    SaveData* save = Game::GetSaveData();
    // Having no save counts as locked.
    if (c->needsUnlock && (!save || !save->IsChallengeUnlocked(c->id))) {
        Log::Warningf("challenge {} is locked", c->id);
        return;
    }
    m_LastChallangeNum = index;
    // Must come before BuildRig, which overwrites the horse reference; the old rig could then no
    // longer be found and removed.
    RemoveChallenge();
    BuildRig();
    engine::GameObject* course = engine::Instantiate(c->gameObject(), &transform());
    challenge = course ? course->GetComponent<GateChallenge>() : nullptr;
    // Also undoes the rig built just above, so a course without gates ends back at the overview
    // with the main camera on.
    if (!challenge || challenge->gates().empty()) {
        Log::Errorf("challenge {} cannot be ridden: it has no gates", index);
        RemoveChallenge();
        ShowChallengeOverview();
        return;
    }
    Log::Infof("challenge {} started", index);
}

// The main camera is switched off only at the very end, so each early return leaves the scene with
// a working view.
void RidingHall::BuildRig() {
    if (!horseTemplate) {
        Log::Error("the riding scene has no horse template");
        return;
    }
    engine::GameObject* rig = engine::Instantiate(horseTemplate.get(), &transform());
    if (!rig) return;
    horse = rig->GetComponentInChildren<RidingHorse>(true);
    if (!horse) {
        Log::Error("the horse template has no RidingHorse");
        // The copy has no horse for RemoveRig to find it by, so it has to go here.
        engine::World::current()->DestroyImmediate(rig);
        return;
    }
    horseCamera = horse->gameObject()->GetComponentInChildren<engine::Camera>(true);
    if (horseCamera) horseCamera->SetEnabled(true);
    horse->walkArea = walkArea;
    SetMainCameraOn(false);
}

void RidingHall::RemoveRig() {
    if (horse) {
        engine::Transform* root = horse->transform().parent();
        // The horse may be the rig's root or sit directly under it. If its parent is the hall, the
        // horse itself is the root; destroying the parent would take the hall with it.
        engine::GameObject* g = root && root != &transform() ? root->gameObject() : horse->gameObject();
        engine::World::current()->DestroyImmediate(g);
    }
    horse = nullptr;
    horseCamera = nullptr;
    // Runs even when there was no horse, so calling this twice does no harm.
    SetMainCameraOn(true);
}

void RidingHall::RemoveChallenge() {
    if (challenge) engine::World::current()->DestroyImmediate(challenge->gameObject());
    challenge = nullptr;
    RemoveRig();
}

void RidingHall::OnEndRiding(const EventInfo&) {
    RemoveChallenge();
    ShowChallengeOverview();
}

// Goes by the challenge started last, which StartChallenge records.
bool RidingHall::ShouldBannerAppear() const {
    return std::find(m_BannerAppearAfterChallengesIndex.begin(), m_BannerAppearAfterChallengesIndex.end(),
                     m_LastChallangeNum) != m_BannerAppearAfterChallengesIndex.end();
}

void RidingHall::OnBack() {
    MenuController* menu = MenuController::instance.get();
    // No ride is on, so going back leaves the scene for the selection that fits this hall's group,
    // or for the farm if none does.
    if (!challenge) {
        Popup* top = menu ? menu->GetPopup() : nullptr;
        if (top && top->type == PopupType::ChallengeResults) {
            Log::Error("TODO: check if this can happen at all...");
            ShowChallengeOverview();
            return;
        }
        MenuController::ClosePopup();
        if (IsFreerideGroup(challengeGroup))
            Game::ShowFreerideSelection();
        else if (IsOutdoorGroup(challengeGroup))
            Game::ShowOutdoorSelection();
        else if (challengeGroup == ChallengeGroup::Ridinghall)
            Game::ShowRidinghallSelection();
        else
            Game::ShowFarmOverview();
        return;
    }
    // The banner comes up in place of ending the ride: the course and the rig stay until something
    // else removes them.
    if (ShouldBannerAppear() && menu) {
        menu->ShowPopup(PopupType::BannerShowjumping);
        return;
    }
    MenuController::ClosePopup();
    RemoveChallenge();
    ShowChallengeOverview();
}

void RidingHall::OnBackButton(const EventInfo&) {
    OnBack();
}

// Gives view and sound back to the main camera and switches the horse's camera off, then removes
// the course before the base class does its own cleanup.
void RidingHall::OnDestroy() {
    SetMainCameraOn(true);
    if (horseCamera) horseCamera->SetEnabled(false);
    if (challenge) engine::World::current()->DestroyImmediate(challenge->gameObject());
    challenge = nullptr;
    HouseInside::OnDestroy();
}
