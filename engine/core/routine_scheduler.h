#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class RoutineScheduler;

struct RoutineRun {
    enum class Wait { None, NextFrame, EndOfFrame, Seconds, Realtime, Until };
    uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    Routine root;
    std::coroutine_handle<> leaf;
    Wait wait = Wait::None;
    double until = 0;
    uint64_t frame = 0; // frame in which the wait began
    std::function<bool()> predicate;
    bool finished = false;
    bool stopped = false;
    bool running = false;
    std::shared_ptr<bool> doneFlag;
};

// Owns the running routines of one world and resumes them at their frame phases.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler() { Clear(); }

    // Runs the routine at once up to its first wait.
    Coroutine Start(Component* owner, Routine routine);
    void Stop(const Coroutine& c);
    void StopAll(Component* owner);
    // Resumes routines waiting for the next frame, for time or for a condition (after Update).
    void RunFramePhase();
    // Resumes routines waiting for the end of the frame.
    void RunEndOfFramePhase();
    void Clear();
    size_t count() const;

    // Called by the awaitables.
    void BeginWait(RoutineRun* run, RoutineRun::Wait wait, double until, std::function<bool()> pred = {});

private:
    void Resume(RoutineRun& run);
    void Finish(RoutineRun& run);
    void Compact();

    std::vector<std::unique_ptr<RoutineRun>> m_runs;
    uint64_t m_nextId = 1;
    int m_passDepth = 0;
    bool m_inEndPhase = false;
    bool m_needsCompact = false;
};

} // namespace engine
