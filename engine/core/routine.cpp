/*
 * Runs coroutines in frame phases. Start resumes a routine until it awaits something; the
 * awaitable's await_suspend records the wait through BeginWait, and a later phase resumes the run
 * once that wait is over. Nested routines share one RoutineRun, whose leaf is the innermost
 * suspended coroutine and so the one to resume. Ended runs are just marked by Finish; Compact
 * destroys them when no pass is on the stack, because a pass still holds references to them.
 */
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The old frame is destroyed before the new handle is taken over; without the self check,
        // a self-move would destroy the frame it keeps.
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

// Enters the child in its parent's run and makes it the leaf, so waits inside it suspend the whole
// chain. Returning its handle starts the child at once, without a trip through the scheduler.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    RoutineRun* run = parent.promise().run;
    m_handle.promise().run = run;
    m_handle.promise().continuation = parent;
    if (run) run->leaf = m_handle;
    return m_handle;
}

void Routine::await_resume() {
    // Passes a child's exception to the awaiting routine, which may catch it; uncaught, it climbs
    // to the root, where Resume logs it.
    if (m_handle && m_handle.promise().error) std::rethrow_exception(m_handle.promise().error);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A nested routine hands control back to its parent, which becomes the leaf again. A root has
    // no continuation, so it marks the run finished and returns to Resume.
    if (p.continuation) {
        if (p.run) p.run->leaf = p.continuation;
        return p.continuation;
    }
    if (p.run) p.run->finished = true;
    return std::noop_coroutine();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineRun* r = h.promise().run;
    // The deadline is absolute: 2 seconds awaited at time 10 are over in the first frame phase
    // where the time is at least 12.
    r->scheduler->BeginWait(r, RoutineRun::Wait::Seconds, Time::time + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    RoutineRun* r = h.promise().run;
    r->scheduler->BeginWait(r, RoutineRun::Wait::Realtime, Time::unscaledTime + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineRun* r = h.promise().run;
    r->scheduler->BeginWait(r, RoutineRun::Wait::NextFrame, 0);
}

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineRun* r = h.promise().run;
    r->scheduler->BeginWait(r, RoutineRun::Wait::EndOfFrame, 0);
}

void WaitUntil::await_suspend(Routine::Handle h) const noexcept {
    RoutineRun* r = h.promise().run;
    r->scheduler->BeginWait(r, RoutineRun::Wait::Until, 0, predicate);
}

// A default-constructed Coroutine has no flag and counts as done.
bool Coroutine::done() const { return !m_done || *m_done; }

// ---- scheduler ----

Coroutine RoutineScheduler::Start(Component* owner, Routine routine) {
    Coroutine c;
    if (!routine.valid()) return c;
    auto run = std::make_unique<RoutineRun>();
    run->id = m_nextId++;
    run->scheduler = this;
    run->owner = owner;
    run->leaf = routine.handle();
    routine.handle().promise().run = run.get();
    run->root = std::move(routine);
    run->doneFlag = std::make_shared<bool>(false);
    c.m_done = run->doneFlag;
    c.m_id = run->id;
    if (owner) owner->m_routines++;
    RoutineRun* raw = run.get();
    m_runs.push_back(std::move(run));
    // Raised so that a Stop called from inside the routine cannot compact away the run being
    // resumed.
    m_passDepth++;
    Resume(*raw);
    m_passDepth--;
    if (m_passDepth == 0) Compact();
    return c;
}

void RoutineScheduler::BeginWait(RoutineRun* run, RoutineRun::Wait wait, double until,
                                 std::function<bool()> pred) {
    run->wait = wait;
    run->until = until;
    run->predicate = std::move(pred);
    // A wait for the end of the frame begun during that phase means the next frame's end.
    run->frame = Time::frameCount + ((wait == RoutineRun::Wait::EndOfFrame && m_inEndPhase) ? 1 : 0);
}

void RoutineScheduler::Resume(RoutineRun& run) {
    // The running check keeps a nested pass from resuming a coroutine that is already executing.
    if (run.finished || run.stopped || run.running) return;
    run.wait = RoutineRun::Wait::None;
    run.running = true;
    run.leaf.resume();
    run.running = false;
    if (run.finished) {
        auto& p = run.root.handle().promise();
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& e) {
                Log::Errorf("routine of '{}' failed: {}", run.owner ? run.owner->name() : "world", e.what());
            } catch (...) {
                Log::Errorf("routine of '{}' failed", run.owner ? run.owner->name() : "world");
            }
        }
        Finish(run);
    } else if (run.stopped) {
        // The routine was stopped while it ran; it has now suspended and its frame can be
        // destroyed.
        Finish(run);
    }
}

void RoutineScheduler::Finish(RoutineRun& run) {
    // The flag makes a second Finish harmless: the owner's count drops once per run.
    if (run.doneFlag && !*run.doneFlag) {
        *run.doneFlag = true;
        if (run.owner) run.owner->m_routines--;
    }
    run.stopped = true;
    m_needsCompact = true;
}

void RoutineScheduler::Stop(const Coroutine& c) {
    // Ids start at 1, so an empty Coroutine, with id 0, matches no run.
    for (auto& r : m_runs)
        if (r->id == c.m_id && !r->stopped) Finish(*r);
    if (m_passDepth == 0) Compact();
}

void RoutineScheduler::StopAll(Component* owner) {
    // The count spares components without routines the search. A null owner skips this test and
    // stops the runs that have no owner.
    if (owner && owner->m_routines == 0) return;
    for (auto& r : m_runs)
        if (r->owner == owner && !r->stopped) {
            // A running routine that stops itself ends when it next waits; its owner may be gone
            // by then, so forget it now.
            Finish(*r);
            r->owner = nullptr;
        }
    if (m_passDepth == 0) Compact();
}

void RoutineScheduler::RunFramePhase() {
    m_passDepth++;
    const uint64_t frame = Time::frameCount;
    // Routines started during the pass are not visited: their waits began this frame.
    for (size_t i = 0, n = m_runs.size(); i < n; ++i) {
        // Routines started meanwhile may reallocate m_runs, but the runs are separate heap
        // objects, so this reference stays valid.
        RoutineRun& r = *m_runs[i];
        // A wait begun in frame 10 is first looked at in frame 11, even one of zero seconds.
        if (r.stopped || r.finished || r.frame >= frame) continue;
        bool ready = false;
        switch (r.wait) {
        case RoutineRun::Wait::NextFrame: ready = true; break;
        case RoutineRun::Wait::Seconds: ready = Time::time >= r.until; break;
        case RoutineRun::Wait::Realtime: ready = Time::unscaledTime >= r.until; break;
        case RoutineRun::Wait::Until: ready = !r.predicate || r.predicate(); break;
        default: break;
        }
        if (ready) Resume(r);
    }
    m_passDepth--;
    if (m_passDepth == 0) Compact();
}

void RoutineScheduler::RunEndOfFramePhase() {
    m_passDepth++;
    m_inEndPhase = true;
    const uint64_t frame = Time::frameCount;
    for (size_t i = 0, n = m_runs.size(); i < n; ++i) {
        RoutineRun& r = *m_runs[i];
        // A wait begun in the end phase of frame 10 is stamped 11 and so skipped until the end of
        // frame 11.
        if (r.stopped || r.finished || r.wait != RoutineRun::Wait::EndOfFrame || r.frame > frame) continue;
        Resume(r);
    }
    m_inEndPhase = false;
    m_passDepth--;
    if (m_passDepth == 0) Compact();
}

void RoutineScheduler::Compact() {
    if (!m_needsCompact) return;
    // Cleared before the frames are destroyed, so a request raised by their destructors is kept.
    m_needsCompact = false;
    // Destroying a frame may run destructors that stop other routines; take the dead ones out first.
    std::vector<std::unique_ptr<RoutineRun>> dead;
    auto it = std::stable_partition(m_runs.begin(), m_runs.end(), [](auto& r) { return !r->stopped; });
    for (auto d = it; d != m_runs.end(); ++d) dead.push_back(std::move(*d));
    m_runs.erase(it, m_runs.end());
    dead.clear();
}

void RoutineScheduler::Clear() {
    // Finish writes to the owner's count, so owners must still exist here or have been detached by
    // StopAll.
    for (auto& r : m_runs) Finish(*r);
    std::vector<std::unique_ptr<RoutineRun>> dead;
    // Swapped out first, so destructors that stop routines search an empty list.
    dead.swap(m_runs);
    dead.clear();
    m_needsCompact = false;
}

size_t RoutineScheduler::count() const {
    // Stopped runs can still be in the list, waiting for Compact.
    return static_cast<size_t>(std::count_if(m_runs.begin(), m_runs.end(), [](auto& r) { return !r->stopped; }));
}

} // namespace engine
