/*
 * Turns the object's place on screen into one intensity from 0 to 1 and draws a label and a mesh
 * tint from it. Each LateUpdate projects the object through MainCamera, measures its distance from
 * the viewport centre, weighs that with the camera's overview factor and passes the outcome to
 * Show through m_intensity. Show reads that field, so it must be set before the call.
 */
#include "game/framework/highlight.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "game/framework/camera_control.h"
#include "game/framework/main_camera.h"

STALLORA_REFLECT(Highlight) {
    t.Field("highlightColor", &Highlight::highlightColor);
    t.Field("uitext", &Highlight::uitext);
    t.Field("height", &Highlight::height);
    t.Field("distanceRange", &Highlight::distanceRange);
    t.Field("invertOverviewCameraAlphaMultiplier", &Highlight::invertOverviewCameraAlphaMultiplier);
    t.Field("use2DDistanceOnly", &Highlight::use2DDistanceOnly);
}

namespace {
// Below this squared intensity the label is not worth drawing.
constexpr float kVisibleThreshold = 0.1337f;
} // namespace

void Highlight::Start() {
    m_renderer = gameObject()->GetComponent<engine::MeshRenderer>();
}

void Highlight::LateUpdate() {
    engine::Text* label = uitext.get();
    engine::Vector3 p;
    // Without a label, or with the object behind the camera, there is nothing to show.
    if (!label || label->text.empty() || !MainCamera::WorldToViewportPoint(transform().position(), p) ||
        p.z < 0) {
        m_intensity = 0;
        Show(false);
        return;
    }
    // With depth included, z counts against the centre's z of 0, so a far object scores low even
    // in mid-screen.
    const engine::Vector3 q(p.x, p.y, use2DDistanceOnly ? 0 : p.z);
    const float d = glm::length(q - center);
    const CameraControl* cc = CameraControl::GetInstance();
    // Without a camera control the factor is 0: the normal mode then stays hidden and the inverted
    // one shows at full strength within range.
    const float f = cc ? cc->GetOverviewFactor() : 0;
    float b;
    if (invertOverviewCameraAlphaMultiplier)
        b = d > distanceRange ? 0 : 1 - f;
    else
        b = f * (distanceRange / std::max(d, 1e-6f)) - 0.2f;
    // In the normal mode with f = 1 and distanceRange = 0.1, d = 0.1 gives 1 - 0.2 = 0.8, squared
    // 0.64, so the label shows; d = 0.2 gives 0.5 - 0.2 = 0.3, squared 0.09, which is below the
    // threshold.
    m_intensity = engine::Clamp01(b);
    Show(m_intensity * m_intensity > kVisibleThreshold);
}

void Highlight::Show(bool visible) {
    engine::Text* label = uitext.get();
    engine::MeshRenderer* renderer = m_renderer.get();
    if (!visible) {
        if (label) label->SetEnabled(false);
        if (renderer) renderer->SetEnabled(false);
        return;
    }
    // Needs a label: LateUpdate leaves early without one, so a call with true has it.
    label->SetEnabled(true);
    const float i = m_intensity;
    if (renderer) {
        renderer->SetEnabled(true);
        // From white towards the highlight colour.
        if (engine::Material* m = renderer->GetMaterial())
            m->color = engine::Color::Lerp({}, highlightColor, i);
    }
    label->color = {highlightColor.r, highlightColor.g, highlightColor.b, i * i};
}
