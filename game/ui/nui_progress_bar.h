#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

// A bar that fills from its left edge: the width of the bar's picture is its full width times the
// value. The HUD's energy and experience bars and the care actions' bars use it.
class NUI_ProgressBar : public engine::Behaviour {
public:
    // The picture whose width shows the value.
    engine::Ref<engine::GameObject> m_BarObject;
    // Width at 100 %.
    float m_MaxWidth = 145;
    // Seconds the picture takes to glide to a new value; 0 jumps (the value itself is set at once).
    float smoothTime = 0;

    // Sets the value; ignored until the bar has started. Values are not clamped, so a bar can
    // show more than full when asked to.
    void SetProgres(float value);
    float GetProgress() const { return m_Progress; }
    // The fraction the picture shows now (behind the value while it glides).
    float shownProgress() const { return m_Shown; }

    void Start() override;
    void Update() override;

private:
    void Apply();
    bool m_Started = false;
    float m_Progress = 0;
    float m_Shown = 0;
    float m_Velocity = 0;
};
