#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class MeshRenderer;
class Text;
} // namespace engine

// Shows an object's label (and tints its highlight mesh) as the object nears the screen centre
// while the camera is in, or fading into, the overview.
class Highlight : public engine::Component {
public:
    engine::Color highlightColor{0.5f, 1, 0, 1};
    engine::Ref<engine::Text> uitext;
    // Height of the label above the object; the scene places the label.
    float height = 1;
    // Screen-centre radius in viewport units.
    float distanceRange = 0.1f;
    // Show when NOT in the overview, within distanceRange of the centre.
    bool invertOverviewCameraAlphaMultiplier = false;
    bool use2DDistanceOnly = true;

    static inline engine::Vector3 center{0.5f, 0.5f, 0};

    float intensity() const { return m_intensity; }

    void Start() override;
    void LateUpdate() override;

private:
    void Show(bool visible);
    engine::Ref<engine::MeshRenderer> m_renderer;
    float m_intensity = 0;
};
