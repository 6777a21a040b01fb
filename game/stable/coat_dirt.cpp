/*
 * Draws dirt as a second skinned mesh over a horse's body and sets its strength through the alpha
 * of the layer's material. Attach builds the layer once per model; SetDirt then stores a new
 * amount, and Apply carries it to the renderer.
 */
#include "game/stable/coat_dirt.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"

STALLORA_REFLECT(CoatDirt) {
    t.Field("dirtMaterial", &CoatDirt::dirtMaterial);
    t.Field("dirt", &CoatDirt::dirt);
}

CoatDirt* CoatDirt::Attach(engine::GameObject* horseModel, std::shared_ptr<engine::Material> material) {
    if (!horseModel || !material) return nullptr;
    if (auto* existing = horseModel->GetComponent<CoatDirt>()) return existing;
    // The body is the skinned mesh named "Body" (the coat); mane and eyes stay as they are.
    engine::SkinnedMeshRenderer* body = nullptr;
    for (engine::SkinnedMeshRenderer* r : horseModel->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        if (r->gameObject()->name == "Body") {
            body = r;
            break;
        }
    if (!body || !body->mesh) {
        engine::Log::Warningf("{} has no skinned body to lay dirt on", horseModel->name);
        return nullptr;
    }
    auto* self = horseModel->AddComponent<CoatDirt>();
    engine::GameObject* layer = engine::GameObject::Create("CoatDirt");
    layer->transform().SetParent(&body->gameObject()->transform(), false);
    auto* r = layer->AddComponent<engine::SkinnedMeshRenderer>();
    // Sharing the body's mesh and bones makes the layer bend with the coat.
    r->mesh = body->mesh;
    r->bones = body->bones;
    r->rootBone = body->rootBone;
    r->castShadows = false;
    // A layer of its own: each horse is as dirty as it is.
    r->material = std::make_shared<engine::Material>(*material);
    // Read before the move below, which empties the pointer.
    self->m_fullAlpha = material->color.a;
    self->dirtMaterial = std::move(material);
    self->m_layer = r;
    // dirt starts at 0, so the new layer is hidden until SetDirt raises it.
    self->Apply();
    return self;
}

void CoatDirt::SetDirt(float value) {
    dirt = std::clamp(value, 0.0f, 1.0f);
    Apply();
}

void CoatDirt::Apply() {
    if (!m_layer) return;
    // At 0.01 or less the layer is switched off; above that, a full alpha of 0.8 with dirt 0.5
    // gives 0.4.
    const bool visible = dirt > 0.01f;
    m_layer->SetEnabled(visible);
    if (visible && m_layer->material) m_layer->material->color.a = m_fullAlpha * dirt;
}
