/*
 * Moves a label's number towards a target over time: SetValue fixes the start, target and
 * duration, and Update eases the shown number along and rewrites the Text through Show. Equal
 * m_shown and m_target mean the count is at rest.
 */
#include "engine/ui/count_up_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_motion.h"

namespace engine {

STALLORA_REFLECT(CountUpText) {
    t.Field("prefix", &CountUpText::prefix);
    t.Field("suffix", &CountUpText::suffix);
    t.Field("minDuration", &CountUpText::minDuration);
    t.Field("maxDuration", &CountUpText::maxDuration);
}

void CountUpText::Awake() {
    Show();
}

void CountUpText::SetValue(long long target, bool animate) {
    m_target = target;
    if (!animate || UiMotion::reducedMotion || target == m_shown) {
        m_shown = m_from = target;
        m_duration = 0;
        Show();
        return;
    }
    m_from = m_shown;
    m_time = 0;
    // A few steps are quick, thousands take longer, but never drag on.
    double steps = static_cast<double>(std::llabs(target - m_from));
    // With the default limits 9 steps take 0.35 + 0.25 = 0.6 s, 999 take 1.1 s, and 9999 would
    // take 1.35 s but are cut to 1.2 s.
    m_duration = std::clamp(minDuration + 0.25f * static_cast<float>(std::log10(steps + 1)), minDuration, maxDuration);
}

void CountUpText::Update() {
    if (m_shown == m_target) return;
    m_time += UiMotion::DeltaTime();
    float t = m_duration > 0 ? std::min(1.0f, m_time / m_duration) : 1.0f;
    double value = static_cast<double>(m_from) +
                   static_cast<double>(m_target - m_from) * static_cast<double>(UiMotion::EaseOutCubic(t));
    long long next = t >= 1 ? m_target : static_cast<long long>(std::llround(value));
    // Several frames can round to the same number; these skip the text and onStep.
    if (next == m_shown) return;
    m_shown = next;
    Show();
    if (onStep) onStep(m_shown);
}

void CountUpText::Show() {
    if (auto* text = gameObject()->GetComponent<Text>()) text->text = prefix + std::to_string(m_shown) + suffix;
}

} // namespace engine
