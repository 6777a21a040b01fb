/*
 * Fades and scales a screen by moving m_progress between 0 (hidden) and 1 (shown). Show and Hide
 * set m_direction, Update advances the progress, and Apply turns both into the group's alpha and
 * the target's motionScale. Neither call rewinds the progress, so one that interrupts the other
 * carries on from where it was.
 */
#include "engine/ui/panel_motion.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_motion.h"

namespace engine {

STALLORA_REFLECT(PanelMotion) {
    t.Field("scaleTarget", &PanelMotion::scaleTarget);
    t.Field("showDuration", &PanelMotion::showDuration);
    t.Field("hideDuration", &PanelMotion::hideDuration);
    t.Field("fromScale", &PanelMotion::fromScale);
    t.Field("hideScale", &PanelMotion::hideScale);
    t.Field("playOnEnable", &PanelMotion::playOnEnable);
}

void PanelMotion::Awake() {
    Group();
}

GameObject* PanelMotion::Target() {
    // A child named "Panel" scales alone if there is one, otherwise the whole object does. The
    // choice is kept in scaleTarget.
    if (!scaleTarget) {
        Transform* panel = transform().Find("Panel");
        scaleTarget = panel ? panel->gameObject() : gameObject();
    }
    return scaleTarget.get();
}

CanvasGroup* PanelMotion::Group() {
    if (!m_group) {
        m_group = gameObject()->GetComponent<CanvasGroup>();
        if (!m_group) m_group = gameObject()->AddComponent<CanvasGroup>();
    }
    return m_group.get();
}

void PanelMotion::OnEnable() {
    if (!playOnEnable) return;
    m_progress = 0;
    Show();
}

void PanelMotion::Show() {
    // A hide that had not finished is called off, with what it was to do afterwards.
    m_done = nullptr;
    m_direction = 1;
    if (UiMotion::reducedMotion || showDuration <= 0) {
        m_progress = 1;
        m_direction = 0;
    }
    Apply();
}

void PanelMotion::Hide(std::function<void()> done) {
    m_done = std::move(done);
    m_direction = -1;
    // These cases finish at once. A zero duration would also divide by zero in Update.
    if (UiMotion::reducedMotion || hideDuration <= 0 || !gameObject()->activeInHierarchy()) {
        m_progress = 0;
        m_direction = 0;
    }
    Apply();
    // The exchange empties m_done before the call, so the callback can start another Hide without
    // its new callback being wiped.
    if (m_direction == 0 && m_done) std::exchange(m_done, nullptr)();
}

void PanelMotion::Update() {
    if (m_direction == 0) return;
    float dt = UiMotion::DeltaTime();
    if (m_direction > 0) {
        m_progress = std::min(1.0f, m_progress + dt / showDuration);
        if (m_progress >= 1) m_direction = 0;
        Apply();
        return;
    }
    m_progress = std::max(0.0f, m_progress - dt / hideDuration);
    if (m_progress <= 0) m_direction = 0;
    Apply();
    if (m_direction == 0 && m_done) std::exchange(m_done, nullptr)();
}

void PanelMotion::Apply() {
    CanvasGroup* g = Group();
    GameObject* target = Target();
    float scale = 1;
    // With no direction, zero progress means a finished hide and takes this branch too.
    if (m_direction < 0 || (m_direction == 0 && m_progress <= 0)) {
        // Closing: fades out as it settles back a little.
        g->alpha = UiMotion::EaseOutCubic(m_progress);
        // With hideScale 0.9, half progress gives 0.95.
        scale = hideScale + (1 - hideScale) * m_progress;
        // Input stops as soon as closing starts, not when the fade ends.
        g->interactable = g->blocksRaycasts = false;
    } else {
        // Opening: the fade leads, the scale pops slightly past its size and settles.
        g->alpha = UiMotion::EaseOutCubic(std::min(1.0f, m_progress * 1.6f));
        scale = fromScale + (1 - fromScale) * UiMotion::EaseOutBack(m_progress);
        g->interactable = g->blocksRaycasts = true;
    }
    if (target)
        if (auto* rt = target->GetComponent<RectTransform>()) rt->motionScale = scale;
}

void PanelMotion::HideAndDeactivate(GameObject* screen) {
    if (!screen) return;
    auto* motion = screen->GetComponent<PanelMotion>();
    if (!motion || !motion->isActiveAndEnabled()) {
        screen->SetActive(false);
        return;
    }
    // A repeated call leaves the running hide and its callback alone.
    if (motion->hiding()) return;
    // Held as a Ref so that the callback can tell whether the screen still exists.
    Ref<GameObject> keep(screen);
    motion->Hide([keep] {
        if (keep) keep->SetActive(false);
    });
}

} // namespace engine
