#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/data/enum_list.h"
#include "engine/ui/event_system.h"

// Which press of a button a listener answers.
#define STALLORA_CUSTOM_EVENTS(X, R)                                                                         \
    X(ButtonClick, 0)                                                                                        \
    X(ButtonDown, 1)                                                                                         \
    X(ButtonUp, 2)
STALLORA_ENUM_CLASS(CustomEvent, STALLORA_CUSTOM_EVENTS);

// Data a button hands to its handler.
struct EventData {
    std::string stringData;
    int intData = 0;
};

class EventListener;

// What a handler learns about a press.
struct EventInfo {
    engine::Ref<EventListener> caller;
    EventData userData;
};

// A relay on a button: when pressed it calls the operation `callback` of the target object with
// an EventInfo describing the press. Clicks come from the button on the same object (so a
// disabled button stays quiet), presses and releases from the pointer itself.
class EventListener : public engine::Behaviour, public engine::PointerHandler {
public:
    engine::Ref<engine::GameObject> target;
    // Name of the object to find when `target` is not set.
    std::string targetByUniqueName;
    CustomEvent eventType = CustomEvent::ButtonClick;
    std::string callback;
    EventData userData;

    // Relays a press of the given kind when it is the kind this listener answers.
    void HandleEvent(CustomEvent type);
    // Relays a press whatever its kind.
    void HandleEvent();

    void Awake() override;
    void OnPointerDown(const engine::PointerEvent&) override;
    void OnPointerUp(const engine::PointerEvent&) override;
    void OnPointerClick(const engine::PointerEvent&) override;

private:
    void Relay(bool typeMatches);
    bool m_hasButton = false;
};
