#pragma once

#include <functional>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/math.h"

namespace engine {

class CanvasGroup;

// Shows and hides a screen with a short scale-and-fade: the whole tree fades through a canvas
// group on this object while `scaleTarget` (default: the child "Panel", else this object) grows
// from `fromScale` to its size with a small overshoot, and shrinks back a little as it fades
// out (a drawn scale: pointers already meet the widgets where they will settle). Runs on unscaled time, so paused games still animate their dialogs; with
// UiMotion::reducedMotion it only switches. While hiding, and once hidden, it catches no
// pointers and its widgets cannot be used.
class PanelMotion : public Component {
public:
    Ref<GameObject> scaleTarget;
    float showDuration = 0.24f;
    float hideDuration = 0.16f;
    float fromScale = 0.86f;
    // The scale a hiding screen shrinks to.
    float hideScale = 0.94f;
    // Shows itself whenever its object becomes active.
    bool playOnEnable = true;

    // Plays the opening (from where it is now).
    void Show();
    // Plays the closing, then runs `done` once (which may deactivate or destroy the object).
    // The screen stays hidden until Show.
    void Hide(std::function<void()> done = nullptr);
    bool hiding() const { return m_direction < 0; }
    bool hidden() const { return m_direction <= 0 && m_progress <= 0; }
    // 0 hidden .. 1 fully shown.
    float progress() const { return m_progress; }

    // Hides a screen with its motion and then deactivates it; one without a motion (or already
    // inactive) is deactivated at once.
    static void HideAndDeactivate(GameObject* screen);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Apply();
    GameObject* Target();
    CanvasGroup* Group();
    float m_progress = 1;
    // +1 showing, -1 hiding, 0 at rest.
    int m_direction = 0;
    std::function<void()> m_done;
    Ref<CanvasGroup> m_group;
};

} // namespace engine
