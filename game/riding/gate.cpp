/*
 * Judges how the horse takes the gates of a course and builds those gates from templates. A plain
 * Gate checks position, gait and angle on each update; a JumpGate judges the landing in EndJump
 * and lets its poles fall when the jump fails. Both report through passedCorrectly and
 * passedWrong, and once either is set their Update does nothing more. Awake disables the
 * component, so a gate has to be enabled before its Update can judge. GateWrapper puts a copy of
 * its template in its own place and then destroys its own object.
 */
#include "game/riding/gate.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/log.h"
#include "game/core/game.h"
#include "game/core/marbis_utils.h"
#include "game/riding/riding_horse.h"

using engine::Log;
using engine::Vector3;

STALLORA_REFLECT(Gate) {
    t.Field("triggerBox", &Gate::triggerBox);
    t.Field("allowedWalkTypes", &Gate::allowedWalkTypes);
    t.Field("messageLocaId", &Gate::messageLocaId);
    t.Field("soundPassedGate", &Gate::soundPassedGate);
    t.Field("soundFailedGate", &Gate::soundFailedGate);
    t.Field("arrowsToGate", &Gate::arrowsToGate);
    t.Field("angleRange", &Gate::angleRange);
}

STALLORA_REFLECT(TumbleAnimObject) {
    t.Field("animObject", &TumbleAnimObject::animObject);
    t.Field("animName", &TumbleAnimObject::animName);
}

STALLORA_REFLECT(JumpGate) {
    t.Base<Gate>();
    t.Field("landingZone", &JumpGate::landingZone);
    t.Field("tumbleObjects", &JumpGate::tumbleObjects);
    t.Field("tumbleSound", &JumpGate::tumbleSound);
    t.Field("obstacle", &JumpGate::obstacle);
}

STALLORA_REFLECT(GateWrapper) {
    t.Field("gateTemplate", &GateWrapper::gateTemplate);
}

namespace {
// Heading in degrees around the vertical axis, 0 along +z and 90 along +x: a forward of (1, 0, 0)
// gives atan2(1, 0), a quarter turn.
float Yaw(const engine::Quaternion& q) {
    Vector3 f = q * Vector3(0, 0, 1);
    return std::atan2(f.x, f.z) / engine::Deg2Rad;
}
} // namespace

// ---------------------------------------------------------------- gate

void Gate::Awake() {
    // Only the current gate of a course judges.
    SetEnabled(false);
}

// Looks the horse up on first use and keeps it; while none is found each call searches again.
// Callers must be ready for null.
RidingHorse* Gate::Horse() const {
    if (!m_horse)
        if (engine::World* w = engine::World::current()) m_horse = w->FindObjectOfType<RidingHorse>();
    return m_horse.get();
}

void Gate::SetArrowsVisible(bool visible) {
    if (arrowsToGate) MarbisUtils::SetActiveRecursively(arrowsToGate.get(), visible);
}

bool Gate::InBox(const engine::BoxCollider* box, const Vector3& point) {
    if (!box) return false;
    // The point is taken into the box's own space, so a turned or scaled gate needs no extra care.
    // A size of 4 along x accepts -2 to 2 around the centre, both ends included.
    const Vector3 local = box->transform().InverseTransformPoint(point) - box->center;
    const Vector3 half = box->size * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

bool Gate::IsInTrigger() const {
    RidingHorse* h = Horse();
    return h && InBox(triggerBox.get(), h->GetControllerPos());
}

bool Gate::IsAngleCorrect() const {
    RidingHorse* h = Horse();
    if (!h) return false;
    // DeltaAngle takes the short way round, so headings of 350 and 10 degrees differ by 20, not
    // 340. The range holds to either side, and a horse coming from behind is about 180 off.
    const float diff = std::abs(engine::DeltaAngle(Yaw(transform().rotation()), Yaw(h->transform().rotation())));
    return diff <= angleRange;
}

// An empty list allows no gait at all; WalkType::All in the list allows every one, as long as the
// horse has a run mode.
bool Gate::IsCurrentRunModeAllowed() const {
    RidingHorse* h = Horse();
    const RunMode* m = h ? h->runMode() : nullptr;
    if (!m) return false;
    for (WalkType w : allowedWalkTypes)
        if (w == WalkType::All || w == m->walkType) return true;
    return false;
}

void Gate::Update() {
    if (passedCorrectly || passedWrong) return;
    if (IsInTrigger()) {
        const bool first = !enteredTrigger;
        enteredTrigger = true;
        const bool gait = IsCurrentRunModeAllowed(), angle = IsAngleCorrect();
        if (gait && angle) {
            passedCorrectly = true;
            return;
        }
        // Once on the way in: the rider may still correct either inside the gate.
        if (first && !angle) Log::Warning("GATE: angle is wrong");
        if (first && !gait) {
            const RunMode* m = Horse() ? Horse()->runMode() : nullptr;
            std::string expected;
            for (WalkType w : allowedWalkTypes) expected += (expected.empty() ? "" : ", ") + engine::EnumToString(w);
            Log::Warningf("GATE: wrong gait: expected {} but rode {}", expected.empty() ? "none" : expected,
                          m ? engine::EnumToString(m->walkType) : "None");
        }
    } else if (enteredTrigger) {
        // Failure is decided only on leaving the box: the horse was inside and at no check had
        // gait and angle right together. A gate never entered stays undecided.
        passedWrong = true;
    }
}

// ---------------------------------------------------------------- jump

void JumpGate::Awake() {
    Gate::Awake();
    // The jump's solid parts stop a horse on the ground and let a jumping one over.
    if (obstacle) {
        const int layer = 12;
        obstacle->VisitTree(true, [&](engine::GameObject& g) {
            if (g.GetComponent<engine::Collider>()) g.SetLayer(layer);
            return true;
        });
    }
}

// The gait isn't asked for here; it counts only at the landing, in EndJump.
bool JumpGate::CanJumpNow() const {
    return IsInTrigger() && IsAngleCorrect();
}

// Replaces the plain gate's check completely. All it catches is a horse that reaches the landing
// zone on the ground without having landed a jump here; real jumps are left to EndJump.
void JumpGate::Update() {
    if (passedCorrectly || passedWrong) return;
    RidingHorse* h = Horse();
    if (!h) return;
    if (!hasLanded && !h->IsJumping() && InBox(landingZone.get(), h->GetControllerPos())) {
        Log::Errorf("passed without jumping: {}", gameObject()->name);
        passedWrong = true;
        Tumble();
    }
}

// To be called at touchdown, because the horse's place and gait at this moment decide the result.
// Landing outside the zone or in a gait not allowed brings the poles down.
void JumpGate::EndJump() {
    Log::Info("end jump");
    hasLanded = true;
    RidingHorse* h = Horse();
    if (h && InBox(landingZone.get(), h->GetControllerPos()) && IsCurrentRunModeAllowed()) {
        passedCorrectly = true;
        Log::Info("LANDING CORRECT!");
    } else {
        passedWrong = true;
        Log::Info("LANDING WRONG!");
        Tumble();
    }
}

void JumpGate::Tumble() {
    // Update and EndJump can both lead here, and the sound and the fall must come only once.
    if (m_fallen) return;
    m_fallen = true;
    if (!tumbleSound)
        Log::Error("no tumble sound specified");
    else if (!Game::isSoundMuted())
        tumbleSound->Play();
    for (TumbleAnimObject& t : tumbleObjects) {
        engine::Animation* a = t.animObject.get();
        if (!a) {
            Log::Error("anim object is not set or anim name is empty");
            continue;
        }
        if (!t.animName.empty() && a->GetState(t.animName))
            a->Play(t.animName);
        else
            a->Play();
    }
    // Fallen poles lie on the ground and no longer stop anyone.
    if (obstacle)
        obstacle->VisitTree(true, [&](engine::GameObject& g) {
            // This tests for a name that begins with "Pole": "Pole2" matches, "LongPole" doesn't.
            // FallPoles picks its poles by the same rule, but only among the obstacle's direct
            // children.
            if (g.name.rfind("Pole", 0) == 0)
                for (auto* c : g.GetComponents<engine::Collider>()) c->SetEnabled(false);
            return true;
        });
    // The fall worked out in code stands in only where no tumble animations are assigned.
    if (obstacle && tumbleObjects.empty()) StartCoroutine(FallPoles());
}

engine::Routine JumpGate::FallPoles() {
    struct Fall {
        // Held as a Ref and tested on each frame, since a pole may be destroyed while the fall is
        // under way.
        engine::Ref<engine::GameObject> pole;
        Vector3 from, to;
        engine::Quaternion rotFrom, rotTo;
    };
    std::vector<Fall> falls;
    int n = 0;
    for (engine::Transform* c : obstacle->transform().children()) {
        if (c->gameObject()->name.rfind("Pole", 0) != 0) continue;
        Fall f{c->gameObject(), c->localPosition(), c->localPosition(), c->localRotation(), c->localRotation()};
        // Down to the sand, pushed on along the way the horse came, one end first.
        f.to.y = 0.055f;
        // Each further pole rolls 0.25 further, so they don't land on one another: 0.35, 0.60,
        // 0.85. The turn alternates between -5 and 7 degrees.
        f.to.z += 0.35f + 0.25f * static_cast<float>(n);
        f.rotTo = engine::Euler(0, n % 2 ? 7.0f : -5.0f, 0) * f.rotFrom;
        falls.push_back(f);
        ++n;
    }
    const float length = 0.45f;
    for (float t = 0; t < length;) {
        // Capped at the full length, so the last step has u at exactly 1 and the poles end on
        // their targets whatever the frame rate.
        t = std::min(length, t + engine::Time::deltaTime);
        // Halfway through, u is 0.5 and fallU 0.25: half of the way along is done but only a
        // quarter of the drop.
        const float u = t / length, fallU = u * u; // falling speeds up
        for (Fall& f : falls)
            if (f.pole) {
                Vector3 p = glm::mix(f.from, f.to, u);
                p.y = f.from.y + (f.to.y - f.from.y) * fallU;
                f.pole->transform().SetLocalPosition(p);
                f.pole->transform().SetLocalRotation(glm::slerp(f.rotFrom, f.rotTo, u));
            }
        co_await engine::NextFrame();
    }
}

// ---------------------------------------------------------------- wrapper

Gate* GateWrapper::CreateGate() {
    if (!gateTemplate) {
        Log::Warningf("GateWrapper {} has no gate template", gameObject()->name);
        return nullptr;
    }
    engine::Transform* parent = transform().parent();
    engine::GameObject* g = engine::Instantiate(gateTemplate.get(), parent);
    if (!g) return nullptr;
    g->name = gameObject()->name;
    // The copy hangs under the same parent, so the wrapper's local position and rotation put it in
    // the same place. The scale stays the template's own.
    g->transform().SetLocalPosition(transform().localPosition());
    g->transform().SetLocalRotation(transform().localRotation());
    Gate* gate = g->GetComponent<Gate>();
    if (!gate) gate = g->GetComponentInChildren<Gate>(true);
    if (gate)
        if (engine::Transform* arrows = transform().Find("hint_arrows")) {
            // The arrows must leave the wrapper here, as Apply destroys its object and they would
            // go with it.
            arrows->SetParent(&gate->transform(), true);
            gate->arrowsToGate = arrows->gameObject();
        }
    return gate;
}

void GateWrapper::Apply() {
    // An object that carries a Gate itself keeps it, and the wrapper stays without effect.
    if (gameObject()->GetComponent<Gate>()) {
        Log::Infof("GateWrapper skipped because there is still a Gate on it: {}", gameObject()->name);
        return;
    }
    if (!CreateGate()) return;
    // This destroys the object the wrapper sits on, so it has to stay the last step; no member may
    // be used after it.
    engine::World::current()->DestroyImmediate(gameObject());
}
