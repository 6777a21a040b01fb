#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Material;
class SkinnedMeshRenderer;
} // namespace engine

// Mud and dust on a horse's coat: a see-through layer over the body that fades as the horse is
// groomed. Added to the stable's horse models; 0 is clean, 1 as dirty as a horse gets.
class CoatDirt : public engine::Behaviour {
public:
    // The look of the layer (its colour's alpha is the dirt of a fully dirty horse).
    std::shared_ptr<engine::Material> dirtMaterial;
    float dirt = 0;

    // Lays the layer over the model's body; the existing one when there is one. None (logged)
    // when the model has no skinned body.
    static CoatDirt* Attach(engine::GameObject* horseModel, std::shared_ptr<engine::Material> material);
    void SetDirt(float value);

private:
    void Apply();
    engine::Ref<engine::SkinnedMeshRenderer> m_layer;
    float m_fullAlpha = 1;
};
