#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Texture;

// Limits of one web request. libcurl would wait for ever by default; every request here ends.
struct WebOptions {
    float connectTimeout = 5;  // seconds to get a connection
    float totalTimeout = 20;   // seconds for the whole answer
    // Slower than lowSpeedBytes per second for lowSpeedTime seconds fails (a trickle).
    long lowSpeedBytes = 32;
    float lowSpeedTime = 6;
    size_t maxBytes = size_t{4} << 20; // the body may not be larger
    int maxRedirects = 3;
    // Hosts a redirect may lead to besides the one asked (lower case); a redirect never goes from
    // https to http.
    std::vector<std::string> redirectHosts;
    // Pictures: decoded on the worker (at most maxPixels pixels); an answer that is no picture
    // fails. With wantPng the worker also encodes it as PNG bytes for a cache file.
    bool picture = false;
    int64_t maxPixels = int64_t{2048} * 2048;
    bool wantPng = false;
};

// One GET request. It runs on the web worker; its result becomes visible on the main loop at the
// start of a frame, so game code never sees it change in the middle of a frame. Dropping the
// last reference cancels a request still under way.
class WebRequest {
public:
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const;
    // Finished, with or without success.
    bool done() const;
    // Finished with a 2xx answer within every limit (and, for pictures, a decodable picture).
    bool ok() const;
    // Why it failed ("timed out", "HTTP 404", ...); empty on success.
    const std::string& error() const;
    long httpStatus() const;
    const std::string& body() const;
    const std::shared_ptr<Texture>& picture() const;
    const std::string& png() const;

    struct Job;
    explicit WebRequest(std::shared_ptr<Job> job);

private:
    std::shared_ptr<Job> m_job;
};

// co_await in a routine: resumes once the request is done, giving the request.
struct WebFetch {
    std::shared_ptr<WebRequest> request;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const noexcept;
    std::shared_ptr<WebRequest> await_resume() const noexcept { return request; }
};

// Web requests through libcurl on one worker thread (started with the first request): connect
// and total timeouts, a low-speed limit, a body size cap, http and https only (also after
// redirects), a few redirects on the same host (or an allowed one) and never from https to http,
// TLS verification on, no signals. A failed request logs one
// warning line with its reason.
class Web {
public:
    // Starts a request with the current default options (or the ones given).
    static WebFetch Get(std::string url);
    static WebFetch Get(std::string url, const WebOptions& options);
    // The options Get uses when none are given; tests shorten the timeouts.
    static WebOptions& defaults();
    // Why a redirect from `from` to `to` is not followed (empty: it is): only http and https,
    // never from https to http, and only to `firstHost` (the host first asked, lower case) or
    // one of `allowedHosts`.
    static std::string WhyRedirectRefused(const std::string& from, const std::string& to, const std::string& firstHost,
                                          const std::vector<std::string>& allowedHosts);
    // Only http:// and https:// addresses with a host are requested.
    static bool IsAllowedAddress(std::string_view url);
    // Whether a request to this address can get through now: the device reports a network, or
    // the address is on this machine (localhost, 127.x.x.x, [::1]).
    static bool IsReachable(std::string_view url);
    // Hands finished requests to the main loop; the engine calls it at the start of every frame.
    static void Pump();
    // Requests started since the program began (tests check that none were made).
    static uint64_t requestsStarted();
    // Requests started and not yet handed back.
    static size_t pending();
    // Cancels everything under way and forgets finished results (world teardown).
    static void CancelAll();
};

} // namespace engine
