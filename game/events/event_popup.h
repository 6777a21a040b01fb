#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine
struct EventInfo;

// The event's stamp card (popup type Event): one stamp per item collected, a button to the rides
// where the next one hides while one may be collected, and what the player may expect next.
class EventPopup : public engine::Behaviour {
public:
    // Its children are the stamps, in order; each shows its child "Stamp" once collected.
    engine::Ref<engine::GameObject> m_StampParent;
    engine::Ref<engine::GameObject> m_RideButton;
    engine::Ref<engine::GameObject> m_DoubleButton;
    engine::Ref<engine::GameObject> m_EventAchieved;
    // The line under the card (optional).
    engine::Ref<engine::Text> statusText;
    // Where the ride button leads.
    std::string rideLevel = "_lvl_rideselection";

    void Start() override;
    void ShowStamps();
    void OnCloseSelf(const EventInfo& info);
    void OnStartRide(const EventInfo& info);

private:
    bool m_loading = false;
};
