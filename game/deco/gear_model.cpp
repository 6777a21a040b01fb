/*
 * Dresses a horse by placing a copy of its breed's gear model, switching on the meshes of the worn
 * items and pointing their bones at the horse's skeleton. Build makes the copy with its meshes
 * off, ShowItems picks the meshes by item id and ends in SyncAnis, which does the binding. The
 * class keeps no state: a child's active flag says whether it is worn and its root bone says whom
 * it is bound to, so these calls can be repeated.
 */
#include "game/deco/gear_model.h"

#include <unordered_map>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/platform/log.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/deco/deco_item.h"
#include "game/deco/deco_manager.h"
#include "game/horses/horse_manager.h"

namespace {

// The model's own meshes are its direct children with a renderer; the skeleton has none.
bool IsGearMesh(const engine::GameObject& child) {
    return child.GetComponent<engine::MeshRenderer>() != nullptr;
}

// The horse's objects by name, the gear model's own tree left out (it may hang below the horse).
void CollectBones(engine::GameObject& g, const engine::GameObject* skip,
                  std::unordered_map<std::string, engine::GameObject*>& out) {
    // Stops the descent as well, so no gear mesh gets bound to a bone of the gear's own tree.
    if (&g == skip) return;
    // emplace keeps the first object of a name, and parents come before children; a later
    // duplicate is ignored.
    out.emplace(g.name, &g);
    for (engine::Transform* c : g.transform().children())
        CollectBones(*c->gameObject(), skip, out);
}

} // namespace

engine::GameObject* GearModel::Build(engine::GameObject* gearTemplate, engine::GameObject* horseModel,
                                     engine::Transform* parent) {
    if (!gearTemplate) {
        engine::Log::Error("no gear model for this horse");
        return nullptr;
    }
    engine::GameObject* model = engine::Instantiate(gearTemplate, parent);
    if (!model) return nullptr;
    // The pose is copied once and in local values, so it matches the horse's place only if
    // `parent` stands where the horse model's parent does. Without a horse model the copy keeps
    // its own pose.
    if (horseModel) {
        model->transform().SetLocalPosition(horseModel->transform().localPosition());
        model->transform().SetLocalRotation(horseModel->transform().localRotation());
        model->transform().SetLocalScale(horseModel->transform().localScale());
    }
    HideAll(model);
    return model;
}

void GearModel::HideAll(engine::GameObject* model) {
    if (!model) return;
    for (engine::Transform* c : model->transform().children())
        if (IsGearMesh(*c->gameObject())) c->gameObject()->SetActive(false);
}

void GearModel::DropHidden(engine::GameObject* model) {
    if (!model) return;
    // Collected first and destroyed afterwards, since destroying a child changes the list being
    // walked. A dropped mesh cannot be shown again: ShowChild will no longer find it.
    std::vector<engine::GameObject*> off;
    for (engine::Transform* c : model->transform().children())
        if (IsGearMesh(*c->gameObject()) && !c->gameObject()->activeSelf()) off.push_back(c->gameObject());
    if (auto* w = engine::World::current())
        for (engine::GameObject* g : off) w->DestroyImmediate(g);
}

bool GearModel::ShowChild(engine::GameObject* model, const std::string& name) {
    if (!model || name.empty()) return false;
    for (engine::Transform* c : model->transform().children()) {
        engine::GameObject* g = c->gameObject();
        // Names are compared among direct children only, and the first match ends the search. A
        // mesh that is not skinned is reported but still switched on.
        if (g->name != name) continue;
        auto* skinned = g->GetComponent<engine::SkinnedMeshRenderer>();
        if (!skinned || !skinned->mesh || !skinned->mesh->skinned())
            engine::Log::Errorf("horse pimp model is not skinned: {}", name);
        g->SetActive(true);
        return true;
    }
    return false;
}

void GearModel::ShowItems(engine::GameObject* model, const std::vector<int>& ids, bool levelIsRiding,
                          engine::Animation* horseAnimation) {
    if (!model) return;
    // Starting from nothing makes gear that was taken off disappear.
    HideAll(model);
    // Five slots only: longer lists from old or edited saves are kept in the save, not shown.
    for (size_t slot = 0; slot < ids.size() && slot < static_cast<size_t>(kDecoSlotCount); ++slot) {
        // The same rule as ownership: the last catalogue item with the id.
        DecoItem* item = DecoManager::GetDecoItem(ids[slot]);
        if (!item) continue;
        // An item names one mesh for riding and one for the saddle house. If the model lacks it,
        // that item is simply not seen and the others still show.
        ShowChild(model, levelIsRiding ? item->modelNameRiding : item->modelNameSaddleHouse);
    }
    SyncAnis(model, horseAnimation);
}

void GearModel::UpdateItems(engine::GameObject* model, bool levelIsRiding,
                            engine::Animation* horseAnimation) {
    Horse* horse = HorseManager::GetHorse();
    // Without an active horse the list is empty, which hides all gear.
    ShowItems(model, horse ? horse->equippedItems : std::vector<int>{}, levelIsRiding, horseAnimation);
}

void GearModel::SyncAnis(engine::GameObject* model, engine::Animation* horseAnimation) {
    if (!model || !horseAnimation) return;
    engine::GameObject* horse = horseAnimation->gameObject();
    // The horse's pose drives the gear: its own player would only pose bones nothing uses.
    if (auto* own = model->GetComponent<engine::Animation>(); own && own->enabled()) own->SetEnabled(false);
    std::unordered_map<std::string, engine::GameObject*> bones;
    for (engine::Transform* c : model->transform().children()) {
        engine::GameObject* g = c->gameObject();
        // Hidden meshes stay unbound until they are shown, which is why ShowItems calls this last.
        if (!g->activeSelf()) continue;
        auto* skinned = g->GetComponent<engine::SkinnedMeshRenderer>();
        // The root bone doubles as the mark of a finished binding. A different horse object fails
        // the comparison, so the mesh is bound again.
        if (!skinned || !skinned->mesh || skinned->rootBone.get() == horse) continue;
        // The horse's tree is walked only when some mesh needs binding, and at most once per call
        // while it yields names.
        if (bones.empty()) CollectBones(*horse, model, bones);
        skinned->rootBone = horse;
        skinned->bones.clear();
        int missing = 0;
        // The mesh refers to its bones by position, so a missing one is stored as null to keep the
        // rest in place: hip, spine, tail without a spine gives hip, null, tail and a count of 1.
        for (const std::string& name : skinned->mesh->boneNames) {
            auto it = bones.find(name);
            skinned->bones.emplace_back(it != bones.end() ? it->second : nullptr);
            missing += it != bones.end() ? 0 : 1;
        }
        if (missing)
            engine::Log::Warningf("gear '{}': {} of {} bones not found on '{}'", g->name, missing,
                                  skinned->mesh->boneNames.size(), horse->name);
    }
}
