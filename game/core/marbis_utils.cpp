/*
 * Helpers for object trees, text output and sorting, plus one shared value, the finger position,
 * which Game::Update refreshes before its other work. Null objects and null strings are accepted
 * in the arguments.
 */
#include "game/core/marbis_utils.h"

#include <algorithm>
#include <cctype>
#include <fmt/core.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

STALLORA_STATIC_RESET({ MarbisUtils::fingerPos = engine::Vector2(0); });

void MarbisUtils::SetActiveRecursively(engine::GameObject* object, bool on) {
    if (!object) return;
    // A copy: switching objects runs their handlers, which may change the tree.
    std::vector<engine::Transform*> children = object->transform().children();
    for (engine::Transform* child : children)
        SetActiveRecursively(child->gameObject(), on);
    // Switched after the whole subtree, so the descendants have been handled by the time the
    // object itself changes.
    object->SetActive(on);
}

std::string MarbisUtils::GetFormattedTime(float seconds) {
    // The negated test also turns NaN into 0; a plain seconds < 0 would let it through.
    if (!(seconds >= 0)) seconds = 0;
    // 75.5 gives 1 minute and a rest of 15.5, then 15 whole seconds and 500 thousandths:
    // "1:15.500". Minutes are not folded into hours, so 3600 gives "60:00.000".
    int minutes = static_cast<int>(seconds / 60.0f);
    float rest = seconds - static_cast<float>(minutes) * 60.0f;
    int whole = static_cast<int>(rest);
    int thousandths = static_cast<int>((rest - static_cast<float>(whole)) * 1000.0f);
    return fmt::format("{}:{:02}.{:03}", minutes, whole, thousandths);
}

namespace {
std::string Join(const std::vector<const std::string*>& items, const char* missing) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        // A null entry keeps its place and its separator, so positions in the text still match the
        // list.
        out += items[i] ? *items[i] : missing;
    }
    return out + "]";
}
} // namespace

std::string MarbisUtils::ListToString(const std::vector<const std::string*>& list) {
    return Join(list, "null");
}

std::string MarbisUtils::ArrayToString(const std::vector<const std::string*>& array) {
    return Join(array, "");
}

std::string MarbisUtils::IntArrayToString(const std::vector<int>& array) {
    std::string out = "int[";
    for (size_t i = 0; i < array.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(array[i]);
    }
    return out + "]";
}

void MarbisUtils::SortArrayByNames(std::vector<engine::GameObject*>& objects) {
    auto lower = [](const std::string& s) {
        std::string l = s;
        // tolower is undefined for negative values other than EOF, so each char passes through
        // unsigned char first.
        for (char& c : l)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return l;
    };
    std::stable_sort(objects.begin(), objects.end(), [&](engine::GameObject* a, engine::GameObject* b) {
        // Null entries go to the end. Two nulls count as equal, which keeps the comparison
        // consistent, as stable_sort requires.
        if (!a || !b) return a != nullptr && b == nullptr;
        return lower(a->name) < lower(b->name);
    });
}

engine::GameObject* MarbisUtils::FindTransformInChildren(engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    engine::GameObject* found = nullptr;
    root->VisitTree(true, [&](const engine::GameObject& g) {
        if (g.name == name) found = const_cast<engine::GameObject*>(&g);
        // True lets the walk go on; the first match ends it, so later objects of the same name are
        // not looked at.
        return found == nullptr;
    });
    return found;
}

void MarbisUtils::UpdateFingerPos() {
    // The first touch goes before the mouse, whose position is used only when nothing touches the
    // screen.
    fingerPos = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position
                                                : engine::Input::mousePosition();
}
