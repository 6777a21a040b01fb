#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"

using OnlineStateChangeDelegate = std::function<void(bool online)>;

// Keeps the class-level connectivity flag and tells listeners when it changes.
class OnlineTester : public engine::Behaviour {
public:
    static inline bool online = false;
    static inline engine::Single<OnlineTester> instance;
    bool editorOnline = true;

    // Returns an id for RemoveCallback.
    static int AddCallback(OnlineStateChangeDelegate callback);
    static void RemoveCallback(int id);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Reachability is asked at most this often (seconds of real time).
    static constexpr double kPollInterval = 1.0;

private:
    bool Poll();
    double m_lastPoll = -1e9;
};
