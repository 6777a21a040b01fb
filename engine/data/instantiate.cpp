/*
 * Clones an object tree in two passes, then activates the copy. The first pass walks the tree
 * depth first, creates objects and components, copies field values and notes each original with
 * its copy in a RemapContext. The second pass uses that map to re-point references held by the
 * copied components. Both Instantiate overloads place the root before activating it, so Awake sees
 * the final references and pose.
 */
#include "engine/data/instantiate.h"

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

void CopyFields(const TypeInfo& type, void* dst, const void* src) {
    // Both objects are of the same type, so their base chains convert alike.
    void* d = dst;
    void* s = const_cast<void*>(src);
    // A field's copier casts the pointer to the type that declared the field, so d and s move to
    // the base part in step with t. Without a RemapContext the values are copied plainly, and
    // references still lead to the originals.
    for (const TypeInfo* t = &type; t; t = t->base) {
        for (auto& f : t->fields) f.copy(d, s, nullptr);
        if (t->base && t->toBase) {
            d = t->toBase(d);
            s = t->toBase(s);
        }
    }
}

GameObject* CopyTree(World& w, GameObject* src, Transform* parent, RemapContext& remap,
                     std::vector<Component*>& copies) {
    GameObject* g = w.CreateObject(src->name, true);
    g->tag = src->tag;
    g->SetLayer(src->layer());
    g->SetActive(src->activeSelf());
    Transform& t = g->transform();
    t.SetLocalPosition(src->transform().localPosition());
    t.SetLocalRotation(src->transform().localRotation());
    t.SetLocalScale(src->transform().localScale());
    if (parent) t.SetParent(parent, false);
    remap.map[src] = g;
    for (auto& c : src->components()) {
        Component* copy = g->AddComponent(c->type());
        if (!copy) continue;
        CopyFields(c->type(), SelfPointer(copy), SelfPointer(c.get()));
        copy->SetEnabled(c->enabled());
        remap.map[c.get()] = copy;
        copies.push_back(copy);
    }
    for (Transform* child : src->transform().children()) CopyTree(w, child->gameObject(), &t, remap, copies);
    return g;
}

// Copies the tree inactive (no life-cycle calls yet) with references re-pointed; none when there
// is nothing to copy.
GameObject* CopyInactive(GameObject* original) {
    World* w = World::current();
    if (!original || !w) {
        Log::Error("Instantiate: the original is none");
        return nullptr;
    }
    RemapContext remap;
    std::vector<Component*> copies;
    GameObject* root = CopyTree(*w, original, nullptr, remap, copies);
    // Has to wait for the whole tree, since a reference may name a child or component that is
    // copied later. Targets outside the tree are not in the map and stay as they are.
    for (Component* c : copies) RemapRecord(c->type(), SelfPointer(c), remap);
    return root;
}

// Brings the copy to life; Awake may destroy it, hence the handle.
GameObject* Activate(GameObject* root) {
    Ref<GameObject> alive(root);
    World::current()->Activate(root);
    return alive.get();
}

} // namespace

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    GameObject* root = CopyInactive(original);
    if (!root) return nullptr;
    if (parent) {
        if (worldPositionStays && !original->isTemplate()) {
            // The root has no parent yet; the world pose is set first and then kept through the
            // parenting.
            root->transform().SetPosition(original->transform().position());
            root->transform().SetRotation(original->transform().rotation());
            root->transform().SetParent(parent, true);
        } else {
            root->transform().SetParent(parent, false);
        }
    }
    return Activate(root);
}

GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    GameObject* root = CopyInactive(original);
    if (!root) return nullptr;
    if (parent) root->transform().SetParent(parent, false);
    // Comes after the parenting because the given pose is in world space, while SetParent with
    // false keeps the local one.
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    return Activate(root);
}

} // namespace engine
