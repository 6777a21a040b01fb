/*
 * Works out an opacity each frame and writes it to the object's mesh material. The value is either
 * a pulse bouncing between 0 and 1 or a measure of the squared distance from camera to box
 * collider. Both end in the same step, which switches the renderer off below minAlpha and
 * otherwise sets the colour's alpha.
 */
#include "game/framework/alpha_blender.h"

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"
#include "game/framework/main_camera.h"

STALLORA_ENUM_NAMES(AlphaMode, STALLORA_ALPHA_MODES);

STALLORA_REFLECT(AlphaBlender) {
    t.Field("mode", &AlphaBlender::mode);
    t.Field("alpha", &AlphaBlender::alpha);
    t.Field("pulseDelta", &AlphaBlender::pulseDelta);
    t.Field("minAlpha", &AlphaBlender::minAlpha);
    t.Field("minSqDist", &AlphaBlender::minSqDist);
    t.Field("maxSqDist", &AlphaBlender::maxSqDist);
}

void AlphaBlender::Start() {
    m_renderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!m_renderer) engine::Log::Warningf("AlphaBlender on '{}' has no mesh renderer", name());
}

float AlphaBlender::SquaredCameraDistance() {
    // Looked up again only while missing (or gone), not every frame.
    if (!m_box) m_box = gameObject()->GetComponentInChildren<engine::BoxCollider>();
    const engine::BoxCollider* box = m_box.get();
    const engine::Transform* cam = MainCamera::GetTransform();
    if (!box) {
        if (!m_toldNoBox) engine::Log::Infof("AlphaBlender: '{}' has no box collider", name());
        m_toldNoBox = true;
        // With the default limits a distance of 0 gives alpha 0, so an object without a collider
        // stays hidden.
        return 0;
    }
    return cam ? box->bounds().SqrDistance(cam->position()) : 0;
}

void AlphaBlender::Update() {
    if (mode == AlphaMode::CameraFade) {
        const float range = maxSqDist - minSqDist;
        const float d = SquaredCameraDistance();
        // With limits 15 and 60, a squared distance of 37.5 gives 22.5 / 45 = 0.5. Equal limits
        // would divide by zero, so they act as a hard switch.
        alpha = range != 0 ? engine::Clamp01((d - minSqDist) / range) : (d >= maxSqDist ? 1.0f : 0.0f);
    } else {
        alpha += pulseDelta * engine::Time::timeScale;
        if (alpha > 1 || alpha < 0) {
            // From 0.995 a step of 0.01 gives 1.005: the direction flips and alpha returns to 1.
            // Without the clamp, a smaller next step under a lower timeScale could leave alpha
            // outside and flip it again.
            pulseDelta = -pulseDelta;
            alpha = engine::Clamp01(alpha);
        }
    }
    engine::MeshRenderer* r = m_renderer.get();
    if (!r) return;
    const bool shown = alpha >= minAlpha;
    r->SetEnabled(shown);
    if (shown)
        if (engine::Material* m = r->GetMaterial()) m->color.a = alpha;
}
