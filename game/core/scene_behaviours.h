#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/data/enum_list.h"

// Marks its object to survive scene loads.
class DontDestroy : public engine::Behaviour {
public:
    void Awake() override;
};

// Keeps its object in the state `reallyActive` even when a parent switches the whole tree on.
class StayInactive : public engine::Behaviour {
public:
    bool reallyActive = false;
    bool applyToChildren = false;

    void SetReallyActive(bool on);
    void OnEnable() override;

private:
    void Apply();
    bool m_applying = false;
};

#define STALLORA_CONDITIONAL_ACTIVE_TYPES(X, R)                                                              \
    X(online, 0)                                                                                             \
    X(offline, 1)
STALLORA_ENUM_CLASS(ConditionalActiveType, STALLORA_CONDITIONAL_ACTIVE_TYPES);

// Shows its objects only while the device is online (or only while offline).
class ConditionalActive : public engine::Behaviour {
public:
    ConditionalActiveType type = ConditionalActiveType::online;
    std::vector<engine::Ref<engine::GameObject>> objects;
    bool state = false;

    void Start() override;
    void Update() override;

private:
    void SetAll(bool on);
};

