/*
 * Polls the device's network state at intervals, keeps the last answer in a static flag and calls
 * the registered listeners when it flips. The first answer, taken in Start, sets the flag without
 * a call, so listeners read the flag for the initial state.
 */
#include "game/device/online_tester.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"

namespace {
struct Listener {
    int id;
    OnlineStateChangeDelegate fn;
};
std::vector<Listener> s_callbacks;
int s_nextId = 1;
} // namespace

STALLORA_REFLECT(OnlineTester) {
    t.Field("editorOnline", &OnlineTester::editorOnline);
}

STALLORA_STATIC_RESET({
    OnlineTester::online = false;
    s_callbacks.clear();
    s_nextId = 1;
});

int OnlineTester::AddCallback(OnlineStateChangeDelegate callback) {
    // Ids start at 1, so 0 tells the caller that nothing was registered, and removing 0 does
    // nothing.
    if (!callback) return 0;
    s_callbacks.push_back({s_nextId, std::move(callback)});
    return s_nextId++;
}

void OnlineTester::RemoveCallback(int id) {
    std::erase_if(s_callbacks, [id](const Listener& l) { return l.id == id; });
}

void OnlineTester::Awake() {
    instance.Claim(this);
}

void OnlineTester::OnDestroy() {
    instance.Release(this);
}

void OnlineTester::Start() {
    // Listeners that registered before this start (in their Awake) are kept.
    online = Poll();
}

bool OnlineTester::Poll() {
    // Start's poll is stamped too, so the first one in Update comes a full interval later.
    m_lastPoll = engine::Time::unscaledTime;
    return engine::Device::IsNetworkReachable();
}

void OnlineTester::Update() {
    // Walking the interfaces every frame would cost more than it tells.
    if (engine::Time::unscaledTime - m_lastPoll < kPollInterval) return;
    bool now = Poll();
    if (now == online) return;
    // Set before the calls, so a listener that reads the flag sees the new state.
    online = now;
    engine::Log::Info(now ? "OnlineTester: now online" : "OnlineTester: now offline");
    // A copy: a listener may remove itself.
    std::vector<Listener> listeners = s_callbacks;
    for (auto& l : listeners)
        l.fn(now);
}
