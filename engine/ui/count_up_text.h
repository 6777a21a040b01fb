#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {

// A number on a label that counts up (or down) to a new value instead of jumping: coins,
// experience, stars. The label on the same object shows prefix + number + suffix. Larger jumps
// take a little longer, never more than maxDuration; with UiMotion::reducedMotion the number
// is set at once.
class CountUpText : public Component {
public:
    std::string prefix;
    std::string suffix;
    float minDuration = 0.35f;
    float maxDuration = 1.2f;
    // Called whenever the shown number changes while counting (a soft tick sound).
    std::function<void(long long)> onStep;

    // Counts to `target` from what is shown now; `animate` false jumps.
    void SetValue(long long target, bool animate = true);
    long long shown() const { return m_shown; }
    long long target() const { return m_target; }
    bool counting() const { return m_shown != m_target; }

    void Awake() override;
    void Update() override;

private:
    void Show();
    long long m_from = 0, m_target = 0, m_shown = 0;
    float m_time = 0, m_duration = 0;
};

} // namespace engine
