#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

// Small helpers many scenes share.
class MarbisUtils {
public:
    // Last touch or mouse position in screen pixels, refreshed every frame by Game.
    static inline engine::Vector2 fingerPos{0};

    // Switches every descendant (active or not) and then the object itself.
    static void SetActiveRecursively(engine::GameObject* object, bool on);
    // "m:ss.mmm", thousandths truncated.
    static std::string GetFormattedTime(float seconds);
    // "[a, b, null]"
    static std::string ListToString(const std::vector<const std::string*>& list);
    // "int[3,1,2]"
    static std::string IntArrayToString(const std::vector<int>& array);
    // "[a, b, ]": a missing item is written as nothing.
    static std::string ArrayToString(const std::vector<const std::string*>& array);
    // Sorts by object name, ignoring letter case.
    static void SortArrayByNames(std::vector<engine::GameObject*>& objects);
    // The first object in the subtree (root first, active or not) with that name, or none.
    static engine::GameObject* FindTransformInChildren(engine::GameObject* root, const std::string& name);
    static void UpdateFingerPos();
};
