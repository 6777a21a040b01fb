/*
 * Fetches web addresses on a background thread and hands the results to the main loop at the start
 * of a frame. Web::Get makes a Job shared by the caller's WebRequest, the main loop's list and the
 * Worker. The worker drives the transfer through libcurl, follows redirects, lets Judge settle the
 * outcome and queues the job as finished. Web::Pump then marks it visible, which is what done()
 * reports and an awaiting routine waits for. The mutex guards only the worker's queues and stop
 * flag; passing a job through them is what makes its plain fields readable on the other side.
 */
#include "engine/platform/web.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "engine/runtime/runtime.h"

namespace engine {

// Held through shared_ptr on both sides, so either may let go first: a request can be destroyed
// while libcurl still writes into the job.
struct WebRequest::Job {
    std::string url;
    WebOptions options;
    // Written by the worker before it hands the job back, read on the main loop after.
    bool success = false;
    long status = 0;
    std::string body, error, png;
    std::shared_ptr<Texture> picture;
    std::string redirectError; // worker only
    // Main loop only.
    bool visible = false;
    // Atomic because the main loop sets it at any moment while the worker reads it. It is never
    // set back.
    std::atomic<bool> cancelled{false};
    // Worker only.
    CURL* easy = nullptr;
    // Tells a transfer that WriteBody stopped for its size from other write errors, so that Judge
    // can name the limit.
    bool tooBig = false;
    int redirects = 0;
    // Host of the address first asked for, in lower case. It stays the same through a chain of
    // redirects, so each hop is compared with the start and not with the hop before.
    std::string firstHost;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

using Job = WebRequest::Job;

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const size_t n = size * count;
    // Tested before appending, so the body never exceeds the limit. With maxBytes 10 and 8 bytes
    // held, 2 more fit exactly; 3 more are refused whole.
    if (job->body.size() + n > job->options.maxBytes) {
        job->tooBig = true;
        return 0; // libcurl ends the transfer with a write error
    }
    job->body.append(data, n);
    return n;
}

long Millis(float seconds) {
    // At least 1, because libcurl takes 0 as "use the default" or "no limit". 2.5 seconds give
    // 2500; 0.0004 rounds to 0 and becomes 1.
    return std::max(1L, std::lround(static_cast<double>(seconds) * 1000.0));
}

// Scheme and host (lower case) of an address; false when it has none.
bool SchemeAndHost(const std::string& url, std::string& scheme, std::string& host) {
    CURLU* u = curl_url();
    bool ok = u && curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* part = nullptr;
    // libcurl allocates each part, so it must go back through curl_free. The host comes without
    // its port, so two ports of one machine count as the same host.
    if (ok && curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
        scheme = part;
        curl_free(part);
    } else {
        ok = false;
    }
    if (ok && curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = part;
        curl_free(part);
    } else {
        ok = false;
    }
    if (u) curl_url_cleanup(u);
    for (auto* t : {&scheme, &host})
        for (auto& c : *t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ok && !host.empty();
}

// The next address of a redirect when it may be followed; otherwise the reason goes to `why`.
bool FollowRedirect(Job& job, std::string& why) {
    char* location = nullptr;
    // The address libcurl would have gone to, already made absolute. The string belongs to the
    // handle, hence the copy below.
    curl_easy_getinfo(job.easy, CURLINFO_REDIRECT_URL, &location);
    if (!location) return false; // a 3xx without a place to go is an answer like any other
    std::string next = location;
    // With maxRedirects 3, the counts 0, 1 and 2 pass and the fourth redirect is refused.
    if (job.redirects >= job.options.maxRedirects) {
        why = "too many redirects";
        return false;
    }
    why = Web::WhyRedirectRefused(job.url, next, job.firstHost, job.options.redirectHosts);
    if (!why.empty()) return false;
    ++job.redirects;
    job.url = next;
    // The redirect's own page must go, or it would stand before the real answer and count against
    // maxBytes.
    job.body.clear();
    job.tooBig = false;
    job.errorBuffer[0] = 0;
    curl_easy_setopt(job.easy, CURLOPT_URL, job.url.c_str());
    return true;
}

// What the worker does with a transfer that ended: the verdict, and for pictures the decoding.
void Judge(Job& job, CURLcode code) {
    // Runs on the worker, so decoding a large picture does not hold up a frame. The first reason
    // that applies wins: a refused redirect comes first because its transfer itself ended well,
    // and its reason says more than "HTTP 302". An HTTP error keeps the body, so the caller can
    // still read it.
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &job.status);
    if (!job.redirectError.empty()) {
        job.error = job.redirectError;
    } else if (job.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
        job.error = "answer larger than " + std::to_string(job.options.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        job.error = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code);
    } else if (job.status < 200 || job.status > 299) {
        job.error = "HTTP " + std::to_string(job.status);
    } else if (job.options.picture) {
        std::string why;
        job.picture = Texture::DecodeQuiet(job.body, job.options.maxPixels, why);
        if (!job.picture) {
            job.error = why;
        } else if (job.options.wantPng) {
            job.png = Picture::EncodePng(*job.picture);
            if (job.png.empty()) job.error = "cannot encode the picture";
        }
    }
    job.success = job.error.empty();
    // A picture that decoded but could not be encoded as PNG is a failure too, so it is not left
    // behind.
    if (!job.success) job.picture.reset();
}

void Configure(Job& job) {
    CURL* e = job.easy;
    const WebOptions& o = job.options;
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed by hand, each one checked (same host or an allowed one, never from
    // https down to http).
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(o.connectTimeout));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(o.totalTimeout));
    // Ends a transfer that stays below lowSpeedBytes per second for lowSpeedTime seconds. Both are
    // at least 1 because 0 would switch the check off.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, o.lowSpeedBytes));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(o.lowSpeedTime)));
    // Stops early when the server announces a length over the limit. WriteBody catches answers
    // that come without a length.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    // Keeps libcurl from using signals for timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Stallora3D");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    // libcurl keeps bare pointers to the job, here and for the error buffer. The job must
    // therefore outlive its handle; m_active holds it until Drop.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
}

// One thread running every transfer through libcurl's multi interface.
class Worker {
public:
    Worker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_multi = curl_multi_init();
        // Started last, and in the body rather than the initializer list, because Run uses the
        // multi handle and members declared after m_thread.
        m_thread = std::thread([this] { Run(); });
    }
    ~Worker() {
        {
            // The order matters: stop and join first, and only then may this thread touch m_active
            // and the handles, which must leave the multi handle before it is cleaned up.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        curl_multi_wakeup(m_multi);
        m_thread.join();
        for (auto& job : m_active) Drop(*job);
        curl_multi_cleanup(m_multi);
        curl_global_cleanup();
    }

    void Submit(std::shared_ptr<Job> job) {
        {
            std::lock_guard lock(m_mutex);
            m_incoming.push_back(std::move(job));
        }
        curl_multi_wakeup(m_multi);
    }
    // curl_multi_wakeup may be called from any thread, unlike the rest of the multi interface. It
    // cuts the poll in Run short, so a cancelled job is dropped soon.
    void Wake() { curl_multi_wakeup(m_multi); }
    std::vector<std::shared_ptr<Job>> TakeFinished() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_finished, {});
    }

private:
    void Drop(Job& job) {
        // A null handle means nothing was started or it is already gone, so a second call does
        // nothing.
        if (!job.easy) return;
        curl_multi_remove_handle(m_multi, job.easy);
        curl_easy_cleanup(job.easy);
        job.easy = nullptr;
    }

    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<Job>> incoming;
            {
                std::lock_guard lock(m_mutex);
                if (m_stop) return;
                // Only the swap happens under the lock, so Submit never waits for network work.
                incoming.swap(m_incoming);
            }
            for (auto& job : incoming) {
                job->easy = curl_easy_init();
                if (!job->easy) {
                    job->error = "cannot start a transfer";
                    Hand(job);
                    continue;
                }
                Configure(*job);
                std::string scheme;
                SchemeAndHost(job->url, scheme, job->firstHost);
                curl_multi_add_handle(m_multi, job->easy);
                m_active.push_back(job);
            }
            // Done before curl_multi_perform, so a job cancelled while still queued is dropped
            // without sending anything.
            std::erase_if(m_active, [this](const std::shared_ptr<Job>& job) {
                if (!job->cancelled) return false;
                Drop(*job);
                return true;
            });
            int running = 0;
            curl_multi_perform(m_multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(m_active.begin(), m_active.end(),
                                       [&](const std::shared_ptr<Job>& j) { return j->easy == msg->easy_handle; });
                if (it == m_active.end()) continue;
                // This copy keeps the job alive once it is erased from m_active. The result is
                // copied too, because the message is no longer valid after its handle leaves the
                // multi handle.
                std::shared_ptr<Job> job = *it;
                CURLcode result = msg->data.result;
                long status = 0;
                curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &status);
                if (result == CURLE_OK && status >= 300 && status <= 399) {
                    std::string why;
                    CURL* easy = job->easy;
                    // A finished handle starts again only when it is taken out and added back. The
                    // multi handle keeps its connections, so the next hop may reuse one.
                    curl_multi_remove_handle(m_multi, easy);
                    if (FollowRedirect(*job, why)) {
                        curl_multi_add_handle(m_multi, easy);
                        continue;
                    }
                    curl_multi_add_handle(m_multi, easy); // Drop takes it out again
                    job->redirectError = why;
                }
                m_active.erase(it);
                Judge(*job, result);
                Drop(*job);
                Hand(job);
            }
            // Sleeps until a socket has something to do, a wakeup arrives or 500 ms pass.
            curl_multi_poll(m_multi, nullptr, 0, 500, nullptr);
        }
    }

    void Hand(const std::shared_ptr<Job>& job) {
        // A cancel that comes just after this test is caught in Pump, which tests again.
        if (job->cancelled) return;
        std::lock_guard lock(m_mutex);
        m_finished.push_back(job);
    }

    CURLM* m_multi = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    bool m_stop = false;
    std::vector<std::shared_ptr<Job>> m_incoming, m_finished;
    std::vector<std::shared_ptr<Job>> m_active; // worker only
};

// Touched on the main loop only, so it needs no lock. `pending` holds jobs given to the worker
// until Pump delivers them or they are cancelled.
struct MainState {
    std::unique_ptr<Worker> worker; // started with the first request, joined at exit
    std::vector<std::shared_ptr<Job>> pending;
    std::vector<std::shared_ptr<Job>> refused; // never sent; handed back at the next pump
    WebOptions defaults;
    uint64_t started = 0;
};
MainState& S() {
    static MainState s;
    return s;
}

void MakeVisible(Job& job) {
    job.visible = true;
    if (!job.success) Log::Warningf("web request {} failed: {}", job.url, job.error);
}

// Hands finished requests over at the start of every frame.
class WebSystem final : public WorldSystem {
public:
    void BeginFrame() override { Web::Pump(); }
};

} // namespace

// The worker thread and the count of started requests stay as they are; only open jobs and changed
// defaults go.
STALLORA_STATIC_RESET({
    Web::CancelAll();
    S().defaults = WebOptions{};
});

STALLORA_SYSTEMS(5, [](Runtime& r) { r.world().AddSystem(std::make_unique<WebSystem>()); });

WebRequest::WebRequest(std::shared_ptr<Job> job) : m_job(std::move(job)) {}

// Letting go of an unfinished request cancels its transfer. A visible job is in no list any more,
// so nothing is left to do for it.
WebRequest::~WebRequest() {
    if (m_job->visible) return;
    m_job->cancelled = true;
    std::erase(S().pending, m_job);
    std::erase(S().refused, m_job);
    if (S().worker) S().worker->Wake();
}

// After redirects this is the last address tried, because FollowRedirect rewrites it. Until done()
// is true the worker may still be writing this and the result fields, so read them afterwards.
const std::string& WebRequest::url() const { return m_job->url; }
bool WebRequest::done() const { return m_job->visible; }
// False while the transfer runs as well as after a failure; done() tells the two apart.
bool WebRequest::ok() const { return m_job->visible && m_job->success; }
const std::string& WebRequest::error() const { return m_job->error; }
long WebRequest::httpStatus() const { return m_job->status; }
const std::string& WebRequest::body() const { return m_job->body; }
const std::shared_ptr<Texture>& WebRequest::picture() const { return m_job->picture; }
const std::string& WebRequest::png() const { return m_job->png; }

bool WebFetch::await_ready() const noexcept { return !request || request->done(); }

void WebFetch::await_suspend(Routine::Handle h) const noexcept {
    RoutineRun* r = h.promise().run;
    // The lambda's copy keeps the request alive during the wait. Without it, losing the last owner
    // would cancel the job, and done() would never become true.
    std::shared_ptr<WebRequest> req = request;
    r->scheduler->BeginWait(r, RoutineRun::Wait::Until, 0, [req] { return req->done(); });
}

WebOptions& Web::defaults() { return S().defaults; }

std::string Web::WhyRedirectRefused(const std::string& from, const std::string& to, const std::string& firstHost,
                                    const std::vector<std::string>& allowedHosts) {
    std::string scheme, host, fromScheme, fromHost;
    if (!SchemeAndHost(to, scheme, host) || (scheme != "http" && scheme != "https") ||
        !SchemeAndHost(from, fromScheme, fromHost))
        return "redirect to an address that is not http or https refused";
    // Only the step down is refused; going from http up to https is allowed.
    if (fromScheme == "https" && scheme != "https") return "redirect from https to http refused";
    auto same = [&](std::string other) {
        for (auto& c : other) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return other == host;
    };
    // `host` is already in lower case and firstHost must be too, while entries of the list are
    // lowered in `same`. Going back to the first host is allowed even when it is not listed.
    if (host != firstHost && std::none_of(allowedHosts.begin(), allowedHosts.end(), same))
        return "redirect to another host (" + host + ") refused";
    return {};
}

bool Web::IsAllowedAddress(std::string_view url) {
    size_t colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    // Refuses spaces and control characters; bytes above 0x7f pass.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    std::string_view rest = url.substr(colon + 3);
    // Something must stand between "://" and the path, so three slashes in a row are refused.
    return !rest.empty() && rest.front() != '/';
}

bool Web::IsReachable(std::string_view url) {
    if (Device::IsNetworkReachable()) return true;
    size_t start = url.find("://");
    if (start == std::string_view::npos) return false;
    std::string_view host = url.substr(start + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    if (size_t at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
    // Must come before the cut at ':', which would leave only "[" of this address.
    if (host.starts_with("[::1]")) return true;
    host = host.substr(0, host.find(':'));
    if (host == "localhost") return true;
    return host.starts_with("127.") && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

WebFetch Web::Get(std::string url) { return Get(std::move(url), S().defaults); }

WebFetch Web::Get(std::string url, const WebOptions& options) {
    MainState& s = S();
    ++s.started;
    auto job = std::make_shared<Job>();
    job->url = std::move(url);
    job->options = options;
    auto request = std::make_shared<WebRequest>(job);
    if (!IsAllowedAddress(job->url)) {
        job->error = "not an http or https address";
        // Not reported from here: as with a sent request, done() stays false until the next Pump,
        // so callers handle both alike.
        s.refused.push_back(job);
        return {request};
    }
    if (!s.worker) s.worker = std::make_unique<Worker>();
    s.pending.push_back(job);
    s.worker->Submit(job);
    return {request};
}

void Web::Pump() {
    MainState& s = S();
    for (auto& job : std::exchange(s.refused, {}))
        if (!job->cancelled) MakeVisible(*job);
    if (!s.worker) return;
    for (auto& job : s.worker->TakeFinished()) {
        if (job->cancelled) continue;
        std::erase(s.pending, job);
        MakeVisible(*job);
    }
}

uint64_t Web::requestsStarted() { return S().started; }

size_t Web::pending() { return S().pending.size() + S().refused.size(); }

// Cancelled jobs never become visible: done() stays false for requests still held, and a routine
// waiting on one is not released by this.
void Web::CancelAll() {
    MainState& s = S();
    for (auto& job : s.pending) job->cancelled = true;
    for (auto& job : s.refused) job->cancelled = true;
    s.pending.clear();
    s.refused.clear();
    if (s.worker) {
        s.worker->Wake();
        // Throws away results that were finished but not yet delivered. One handed over just
        // afterwards is skipped in Pump by its cancelled flag.
        s.worker->TakeFinished();
    }
}

} // namespace engine
