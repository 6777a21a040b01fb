#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class Component;
struct RoutineRun;

// A waiting routine (C++20 coroutine). Start one with Component::StartCoroutine; inside it,
// co_await WaitForSeconds, WaitForSecondsRealtime, NextFrame, EndOfFrame, WaitUntil or another
// Routine (which runs to its end first). It stops when its owner's object is deactivated or
// destroyed, or on StopAllCoroutines.
class Routine {
public:
    struct promise_type {
        RoutineRun* run = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle handle() const { return m_handle; }
    bool valid() const { return static_cast<bool>(m_handle); }

    // Awaiting a routine runs it to its end before the awaiting one goes on.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

private:
    Handle m_handle;
};

// Resumes once the scaled game time has advanced by the given seconds (frozen at time scale 0).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes once unscaled time has advanced by the given seconds.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after rendering.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first later frame in which the predicate holds (checked after Update).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// A started routine, as StartCoroutine returns it; StopCoroutine takes it.
class Coroutine {
public:
    Coroutine() = default;
    // True once the routine has ended or was stopped.
    bool done() const;

private:
    friend class RoutineScheduler;
    std::shared_ptr<bool> m_done;
    uint64_t m_id = 0;
};

} // namespace engine
