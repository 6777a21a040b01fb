#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace stallora_test {

// Web timeouts short enough for tests of faults (a second to connect, one and a half for an
// answer, a trickle fails after one slow second); the world's teardown restores the defaults.
void ShortWebTimeouts();

// An HTTP server on 127.0.0.1 at a free port, started and stopped by the test that owns it, with
// plain answers and the faults a server out there can have.
class LoopbackServer {
public:
    enum class Fault {
        stall,        // holds the request without answering until released (or the fault limit)
        drop,         // promises a long body, sends a little, closes the connection
        trickle,      // sends one byte every 200 ms until released (or the fault limit)
        oversize,     // streams megabytes without end
        redirectLoop, // redirects to itself
        redirectFile, // redirects to a file:// address
        notPicture,   // answers 200 with text where a picture is asked for
        hugePicture,  // a PNG header that claims 20000 x 10000 pixels
        missing,      // 404
        bmpAsPng,     // a real BMP picture answered as image/png
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:PORT/" + path (path without the leading slash).
    std::string url(const std::string& path) const;
    std::string base() const;
    void Serve(const std::string& path, std::string body, std::string contentType = "text/plain");
    void ServeFault(const std::string& path, Fault fault);
    // Answers with a redirect to `target` (a whole address).
    void ServeRedirect(const std::string& path, const std::string& target);
    // Requests of a path so far.
    int hits(const std::string& path) const;
    // Handlers now inside a fault (stall, trickle, oversize).
    int inFault() const;
    int inFault(const std::string& path) const;
    // Lets stalled and trickling handlers end.
    void Release();
    // How long a fault lasts at most (4 s unless set).
    void SetFaultLimit(std::chrono::milliseconds limit);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// A listener on 127.0.0.1 that answers every connection with bytes that are not HTTP at all.
class GarbageServer {
public:
    GarbageServer();
    ~GarbageServer();
    std::string url() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace stallora_test
