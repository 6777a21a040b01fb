#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/ui/event_listener.h"

// The answer side of the Confirm popup: Yes and No close it and then call the operation the
// asker named on its target (none named: only close).
class ConfirmPopup : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;
    std::string callbackYes;
    std::string callbackNo;

    void OnYes(const EventInfo& info);
    void OnNo(const EventInfo& info);

private:
    void Answer(const EventInfo& info, const std::string& callback);
    bool m_answered = false;
};
