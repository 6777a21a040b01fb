/*
 * Turns button and pointer presses into a call, by name, of an operation on a target object.
 * Clicks come through the button found in Awake, or from the pointer when there is none; both
 * paths end in Relay, which resolves the target, checks the kind and sends the message. The
 * content check tests the same names earlier, at load.
 */
#include "game/ui/event_listener.h"

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"

STALLORA_ENUM_NAMES(CustomEvent, STALLORA_CUSTOM_EVENTS);

STALLORA_REFLECT(EventData) {
    t.Field("stringData", &EventData::stringData);
    t.Field("intData", &EventData::intData);
}

STALLORA_REFLECT(EventListener) {
    t.Field("target", &EventListener::target);
    t.Field("targetByUniqueName", &EventListener::targetByUniqueName);
    t.Field("eventType", &EventListener::eventType);
    t.Field("callback", &EventListener::callback);
    t.Field("userData", &EventListener::userData);
    // The cast picks the overload without arguments, since the bare name HandleEvent is ambiguous
    // here.
    t.Op("HandleEvent", static_cast<void (EventListener::*)()>(&EventListener::HandleEvent));
    // A press must reach an operation that exists: checked when the content loads, not at the click.
    t.Check([](const EventListener& l, engine::ContentCheck& c) {
        if (l.callback.empty()) {
            c.Error("callback", "the listener names no operation to call");
            return;
        }
        engine::GameObject* target = l.target.get();
        // A direct target wins over the name, the same order Relay uses for a press.
        if (!target && !l.targetByUniqueName.empty()) target = c.FindByName(l.targetByUniqueName);
        if (target) {
            if (!engine::HasOperation(*target, l.callback))
                c.Error("callback",
                        "no component of \"" + target->name + "\" has an operation \"" + l.callback + "\"");
        } else if (l.targetByUniqueName.empty()) {
            c.Error("target", "the listener has no target and no targetByUniqueName");
        } else if (!engine::AnyTypeHasOperation(l.callback)) {
            // The named object lives elsewhere (a persistent one, say); its operation must exist somewhere.
            c.Error("callback", "no component type has an operation \"" + l.callback + "\"");
        }
    });
}

void EventListener::Awake() {
    // The button on the same object relays its clicks here.
    if (auto* button = gameObject()->GetComponent<engine::Button>()) {
        m_hasButton = true;
        engine::Ref<EventListener> self(this);
        // The callback tests its own reference before use, so a click does nothing once that
        // reference is empty.
        button->AddListener([self] {
            if (self) self->HandleEvent(CustomEvent::ButtonClick);
        });
    }
}

// Only the kind of press this listener answers is relayed; the others are not its business.
void EventListener::OnPointerDown(const engine::PointerEvent&) {
    if (eventType == CustomEvent::ButtonDown) HandleEvent(CustomEvent::ButtonDown);
}

void EventListener::OnPointerUp(const engine::PointerEvent&) {
    if (eventType == CustomEvent::ButtonUp) HandleEvent(CustomEvent::ButtonUp);
}

void EventListener::OnPointerClick(const engine::PointerEvent&) {
    // With a button on the object the click already arrives through its callback, so answering
    // here too could call the operation twice for one click.
    if (!m_hasButton && eventType == CustomEvent::ButtonClick) HandleEvent(CustomEvent::ButtonClick);
}

void EventListener::HandleEvent(CustomEvent type) {
    Relay(type == eventType);
}

void EventListener::HandleEvent() {
    Relay(true);
}

void EventListener::Relay(bool typeMatches) {
    // The name is resolved at the first relay, not in Awake, and the result is kept in target so
    // later presses skip the search. If nothing is found, the next press searches again.
    if (!target && !targetByUniqueName.empty())
        if (auto* w = engine::World::current()) target = w->FindObject(targetByUniqueName);
    if (!target || callback.empty() || !typeMatches) {
        engine::Log::Warning("cannot handle event");
        return;
    }
    EventInfo info{this, userData};
    if (!target->SendMessage(callback, info))
        engine::Log::Warningf("cannot handle event: {} has no operation {}", target->name, callback);
}
