#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

// One link of a chain of camera targets that sideways swipes walk along; no behaviour of its own.
class SceneObjectLinkedList : public engine::Component {
public:
    engine::Ref<engine::GameObject> prev;
    engine::Ref<engine::GameObject> next;
};
