#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/platform/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/test_world.h"

namespace stallora_test {

// A headless world with one canvas at the reference size, for widget tests.
class WidgetWorld : public TestWorld {
protected:
    engine::GameObject* canvas = nullptr;
    void SetUp() override {
        TestWorld::SetUp();
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    // The screen size is the machine's and outlives a world: put it back for the next test.
    void TearDown() override {
        engine::Device::SetScreenSize(1280, 720);
        TestWorld::TearDown();
    }
    // A widget anchored at its parent's lower-left corner, at (x, y) with size (w, h).
    engine::GameObject* Widget(const std::string& name, engine::GameObject* parent, float x, float y, float w,
                               float h, bool image = true) {
        engine::GameObject* g = engine::GameObject::Create(name);
        g->transform().SetParent(&parent->transform(), false);
        auto* rt = g->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        if (image) g->AddComponent<engine::Image>();
        return g;
    }
};

} // namespace stallora_test
