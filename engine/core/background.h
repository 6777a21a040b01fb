#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <utility>

namespace engine {

// Work that would hold a frame (parsing a long list, decoding a picture), done on a thread of its
// own while a routine waits for it:
//     BackgroundJob<Result> job([input] { return Work(input); });
//     co_await WaitUntil{[&job] { return job.ready(); }};
//     Result r = job.take();
// The work must touch nothing the main loop uses. A job dropped before it ends is waited for.
template <class T> class BackgroundJob {
public:
    explicit BackgroundJob(std::function<T()> work) : m_future(std::async(std::launch::async, std::move(work))) {}
    bool ready() const {
        return m_future.valid() && m_future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // The result, once ready (once only).
    T take() { return m_future.get(); }

private:
    std::future<T> m_future;
};

} // namespace engine
