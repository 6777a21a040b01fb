#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/data/enum_list.h"

// What a ride link leads to. The farm tells only two apart: the house of the outdoor selection
// and the house of the riding selection; the other values are plain ride links.
#define STALLORA_IN_APP_TYPES(X, R)                                                                          \
    X(None, 0)                                                                                               \
    X(Outdoor, 1)                                                                                            \
    X(Pony, 2)                                                                                               \
    X(Ride, 3)
STALLORA_ENUM_CLASS(InAppType, STALLORA_IN_APP_TYPES);

// A building of the farm (or a ride icon of a selection scene): the scene it leads to. A farm
// house also carries the camera target the camera flies to before the scene loads.
class House : public engine::Behaviour {
public:
    std::string levelName;
    // The building's name as the player reads it (its label on the farm).
    std::string labelLocaId;
    // The hint shown while the building's scene is not there yet.
    std::string comingSoonLocaId = "COMING_SOON";

    // Whether the scene it leads to can be loaded now.
    bool IsOpen() const;
};

// Marks a house or an icon as a ride link.
class InAppConnection : public engine::Behaviour {
public:
    InAppType inAppType = InAppType::None;
};
