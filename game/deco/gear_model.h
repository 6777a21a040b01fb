#pragma once

#include <string>
#include <vector>

namespace engine {
class Animation;
class GameObject;
class Transform;
} // namespace engine

// A breed's gear model worn by one of its horse models: the meshes of the worn items switched
// on and skinned to the horse's own bones, so the gear follows whatever the horse plays (the
// stable's care clips, the rides' gaits, cross-fades) without a clip of its own. Used by every
// scene that shows a dressed horse.
class GearModel {
public:
    // A copy of the breed's gear template under `parent`, at the horse model's local pose, with
    // every gear mesh off; none without a template (logged).
    static engine::GameObject* Build(engine::GameObject* gearTemplate, engine::GameObject* horseModel,
                                     engine::Transform* parent);
    // Switches off every gear mesh of the model; the model itself stays on.
    static void HideAll(engine::GameObject* model);
    // Switches on the child of that name ("horse pimp model is not skinned: " for a child that
    // cannot follow a skeleton); false when the model has no such child.
    static bool ShowChild(engine::GameObject* model, const std::string& name);
    // Shows exactly the items of `ids`, one per slot: ids of nothing (0, -1), ids no catalogue
    // item has and entries past the five slots are skipped. An id is shown whatever slot holds
    // it. Then SyncAnis.
    static void ShowItems(engine::GameObject* model, const std::vector<int>& ids, bool levelIsRiding,
                          engine::Animation* horseAnimation);
    // For a horse dressed once (nothing changes its gear while the scene runs): destroys the gear
    // meshes that are off, so the copy holds only what is worn.
    static void DropHidden(engine::GameObject* model);
    // ShowItems with the active horse's worn gear.
    static void UpdateItems(engine::GameObject* model, bool levelIsRiding, engine::Animation* horseAnimation);
    // Keeps the shown gear on the horse: binds each shown mesh that is not yet bound to the
    // horse's bones (by bone name) and stops the gear's own clips, which the horse's pose
    // replaces. Cheap once bound; call it every frame, and after the horse model changes.
    static void SyncAnis(engine::GameObject* model, engine::Animation* horseAnimation);
};
