#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// A badge that shows a count and hides at 0 (new gear, goals met but not claimed).
class ReadCounter : public engine::Behaviour {
public:
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Text> txt;

    // Shows GetCount() and the badge only while it is above 0.
    void UpdateCounterValue();
    // What the badge counts; each kind of badge says.
    virtual int GetCount() { return 42; }
};
