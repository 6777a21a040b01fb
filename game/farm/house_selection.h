#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/core/level.h"

class House;
class CameraControl;

// The farm: an overview of the buildings between which the camera moves. When the camera has
// flown fully into a building, its scene loads; a building whose scene is not there yet says so
// and sends the camera back. Every arrival adds breeds the save lacks and shows the one-time hints.
class HouseSelection : public Level {
public:
    std::vector<engine::Ref<House>> houses;
    // Shown on the saddle house until it is unlocked.
    engine::Ref<engine::GameObject> saddleHouseLockGfx;
    engine::Ref<CameraControl> cc;
    bool reachedHouse = false;
    // Loca ids of the hints still to show, in order.
    std::vector<std::string> queuedPopups;
    bool m_HouseClicksHidden = false;

    HouseSelection() { kind = LevelKind::Farm; }
    void Start() override;
    void Update() override;

    // The arrival checks: hints, missing breeds, the saddle house's lock. Safe to run again while
    // hints are still waiting (the decoration popup does): each hint is shown once.
    void CheckMessagePopups();
    // The camera rests on the house's target: load its scene.
    void OnReachedHouse(House* house);
    // The house whose camera target the camera rests on or flies to; none in the overview.
    House* HouseInView() const;

private:
    engine::Routine ShowMessagePopups(std::vector<std::string> ids);
    engine::Routine ShowComingSoon(engine::Ref<House> house);
    engine::Coroutine m_messages;
    // Hints queued and not yet shown: a re-run takes them over from the routine it stops.
    std::vector<std::string> m_unshown;
    bool m_comingSoonShown = false;
};
