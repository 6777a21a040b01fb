#include "game/ui/nui_progress_bar.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_motion.h"

STALLORA_REFLECT(NUI_ProgressBar) {
    t.Field("m_BarObject", &NUI_ProgressBar::m_BarObject);
    t.Field("m_MaxWidth", &NUI_ProgressBar::m_MaxWidth);
    t.Field("smoothTime", &NUI_ProgressBar::smoothTime);
}

void NUI_ProgressBar::Start() {
    m_Started = true;
    Apply();
}

void NUI_ProgressBar::SetProgres(float value) {
    if (!m_Started || !std::isfinite(value)) return;
    m_Progress = value;
    if (smoothTime <= 0 || engine::UiMotion::reducedMotion) m_Shown = value;
    Apply();
}

void NUI_ProgressBar::Update() {
    if (m_Shown == m_Progress) return;
    // A critically damped glide: quick to start, no overshoot past the value.
    const float frequency = 4.0f / std::max(smoothTime, 0.01f);
    engine::UiMotion::Spring(m_Shown, m_Velocity, m_Progress, frequency, 1.0f, engine::UiMotion::DeltaTime());
    if (std::fabs(m_Shown - m_Progress) < 0.001f) {
        m_Shown = m_Progress;
        m_Velocity = 0;
    }
    Apply();
}

void NUI_ProgressBar::Apply() {
    if (!m_BarObject) return;
    auto* rt = m_BarObject->GetComponent<engine::RectTransform>();
    if (!rt) return;
    // Only the width changes; the height stays as laid out.
    rt->SetSizeWithCurrentAnchors(false, m_MaxWidth * std::max(0.0f, m_Shown));
    // An empty bar shows nothing rather than a sliver of its rounded ends.
    m_BarObject->SetActive(m_Shown > 0.005f);
}
