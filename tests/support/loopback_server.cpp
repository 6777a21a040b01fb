/*
 * Runs small servers on the loopback address that answer properly or badly on purpose, so tests
 * can drive the web client without a network. The test's thread registers handlers by path; a
 * catch-all handler on the server's threads looks them up and runs them. Long faults poll a shared
 * release flag and a time limit, while counters tell the test what was asked for and where a fault
 * is under way. A second server skips HTTP and writes raw bytes. Both have their port once
 * constructed, and their destructors end and join the thread.
 */
#include "support/loopback_server.h"

#include "engine/platform/web.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace stallora_test {

namespace {
using Clock = std::chrono::steady_clock;

// A PNG header that claims 20000 x 10000 pixels (and nothing behind it).
std::string HugePngHeader() {
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                        0, 0, 0x4E, 0x20, 0, 0, 0x27, 0x10, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(png), sizeof png) + std::string(64, '\0');
}
// A 2 x 2 BMP, 24 bits a pixel: a picture the image library reads that is neither PNG nor JPEG.
std::string SmallBmp() {
    std::string b = "BM";
    // Low byte first, as BMP wants its numbers: 70 becomes the bytes 70, 0, 0, 0.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<char>(v & 0xff));
        b.push_back(static_cast<char>(v >> 8));
    };
    // The sizes depend on each other: two pixels of 3 bytes are padded from 6 to 8 a row, two rows
    // make 16, and with 14 + 40 bytes of headers in front the file has 70.
    u32(70), u32(0), u32(54);                     // file size, reserved, pixel offset
    u32(40), u32(2), u32(2), u16(1), u16(24);      // header size, width, height, planes, bits
    u32(0), u32(16), u32(2835), u32(2835), u32(0), u32(0);
    for (int row = 0; row < 2; ++row) b += std::string("\x20\x40\xc0\x20\x40\xc0\0\0", 8);
    return b;
}
} // namespace

void ShortWebTimeouts() {
    auto& d = engine::Web::defaults();
    d.connectTimeout = 1;
    d.totalTimeout = 1.5f;
    d.lowSpeedBytes = 1000;
    d.lowSpeedTime = 1;
    d.maxBytes = 512 * 1024;
}

// Shared between the test's thread and the server's request threads: the mutex guards the maps,
// and the flags and totals read without it are atomic.
struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::map<std::string, int> hits;
    std::atomic<int> inFault{0};
    std::map<std::string, int> inFaultAt;
    void Enter(const std::string& path, int d) {
        std::lock_guard lock(mutex);
        inFaultAt[path] += d;
        inFault += d;
    }
    // Never cleared again, so faults asked for after a release end at once.
    std::atomic<bool> released{false};
    std::atomic<std::chrono::milliseconds::rep> faultLimitMs{4000};
    // Routes by path; setting one again replaces it.
    std::map<std::string, std::function<void(const httplib::Request&, httplib::Response&)>> routes;
    void Route(const std::string& path, std::function<void(const httplib::Request&, httplib::Response&)> fn) {
        std::lock_guard lock(mutex);
        routes[path] = std::move(fn);
    }

    void Count(const std::string& path) {
        std::lock_guard lock(mutex);
        hits[path]++;
    }
    // Runs while the fault lasts: until released, the limit, or the client went away.
    bool Lasting(Clock::time_point start) const { return !released && Clock::now() - start < std::chrono::milliseconds(faultLimitMs.load()); }
};

LoopbackServer::LoopbackServer() : m(std::make_unique<Impl>()) {
    // One request per connection: a kept-alive connection would hold stop() for its timeout.
    m->server.set_keep_alive_max_count(1);
    m->port = m->server.bind_to_any_port("127.0.0.1");
    Impl* im = m.get();
    m->server.Get(R"(/(.*))", [im](const httplib::Request& req, httplib::Response& res) {
        // The handler is copied under the lock and run after it is let go. Handlers call Count and
        // Enter, which take the same mutex and would deadlock, and a stalled one would block every
        // other request.
        std::function<void(const httplib::Request&, httplib::Response&)> fn;
        {
            std::lock_guard lock(im->mutex);
            // The capture leaves out the leading slash, so routes are registered as "news.txt",
            // not "/news.txt".
            auto it = im->routes.find(req.matches[1].str());
            if (it != im->routes.end()) fn = it->second;
        }
        if (fn) {
            fn(req, res);
        } else {
            res.status = 404;
            res.set_content("not found", "text/plain");
        }
    });
    m->thread = std::thread([this] { m->server.listen_after_bind(); });
    while (!m->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    // Comes before stop(), so handlers still holding a fault finish now and the join need not wait
    // out their time limit.
    Release();
    m->server.stop();
    m->thread.join();
}

std::string LoopbackServer::base() const { return "http://127.0.0.1:" + std::to_string(m->port) + "/"; }
std::string LoopbackServer::url(const std::string& path) const { return base() + path; }

void LoopbackServer::Serve(const std::string& path, std::string body, std::string contentType) {
    m->Route(path, [this, path, body, contentType](const httplib::Request&, httplib::Response& res) {
        m->Count(path);
        res.set_content(body, contentType);
    });
}

void LoopbackServer::ServeFault(const std::string& path, Fault fault) {
    Impl* im = m.get();
    std::string self = url(path);
    m->Route(path, [im, path, fault, self](const httplib::Request&, httplib::Response& res) {
        im->Count(path);
        auto start = Clock::now();
        switch (fault) {
        case Fault::stall:
            // Nothing is sent, not even a header, until the fault ends. The count is up for just
            // that time, so a test can wait until a request is really stuck.
            im->Enter(path, 1);
            while (im->Lasting(start)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            im->Enter(path, -1);
            res.set_content("too late", "text/plain");
            break;
        case Fault::drop:
            // Announces 100000 bytes but delivers 16: the second call arrives with offset 16 and
            // returns false, which breaks the connection.
            res.set_content_provider(100000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false; // the connection goes away mid-body
                sink.write("*version\n010000\n", 16);
                return true;
            });
            break;
        case Fault::trickle:
            // One byte about every 200 ms keeps the connection alive but very slow; the default
            // limit of 4000 ms allows some 20 bytes before the body ends normally.
            res.set_chunked_content_provider("text/plain", [im, start, path](size_t, httplib::DataSink& sink) {
                if (!im->Lasting(start)) {
                    sink.done();
                    return true;
                }
                im->Enter(path, 1);
                bool ok = sink.write("*", 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                im->Enter(path, -1);
                return ok;
            });
            break;
        case Fault::oversize:
            // Chunked, so no length is announced and the client has to count for itself. Unless
            // the time runs out first, blocks of 64 KiB follow until more than 256 MiB are sent.
            res.set_chunked_content_provider("text/plain", [im, start](size_t offset, httplib::DataSink& sink) {
                if (offset > (size_t{256} << 20) || !im->Lasting(start)) {
                    sink.done();
                    return true;
                }
                static const std::string block(64 * 1024, 'x');
                return sink.write(block.data(), block.size());
            });
            break;
        case Fault::redirectLoop:
            // Each round counts as a hit, so hits() tells how often the client followed.
            res.set_redirect(self);
            break;
        case Fault::redirectFile:
            res.set_redirect("file:///etc/passwd");
            break;
        case Fault::notPicture:
            res.set_content("this is no picture at all", "image/png");
            break;
        case Fault::hugePicture:
            res.set_content(HugePngHeader(), "image/png");
            break;
        case Fault::missing:
            res.status = 404;
            res.set_content("not found", "text/plain");
            break;
        case Fault::bmpAsPng:
            res.set_content(SmallBmp(), "image/png");
            break;
        }
    });
}

void LoopbackServer::ServeRedirect(const std::string& path, const std::string& target) {
    m->Route(path, [this, path, target](const httplib::Request&, httplib::Response& res) {
        m->Count(path);
        res.set_redirect(target);
    });
}

int LoopbackServer::hits(const std::string& path) const {
    std::lock_guard lock(m->mutex);
    auto it = m->hits.find(path);
    return it == m->hits.end() ? 0 : it->second;
}

int LoopbackServer::inFault() const { return m->inFault; }
int LoopbackServer::inFault(const std::string& path) const {
    std::lock_guard lock(m->mutex);
    auto it = m->inFaultAt.find(path);
    return it == m->inFaultAt.end() ? 0 : it->second;
}
void LoopbackServer::Release() { m->released = true; }
// Lasting reads the limit anew each time, so a change also reaches faults already running.
void LoopbackServer::SetFaultLimit(std::chrono::milliseconds limit) { m->faultLimitMs = limit.count(); }

struct GarbageServer::Impl {
    int fd = -1;
    int port = 0;
    std::thread thread;
    std::atomic<bool> stop{false};
};

GarbageServer::GarbageServer() : m(std::make_unique<Impl>()) {
    m->fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one; getsockname below fetches which it was.
    addr.sin_port = 0;
    ::bind(m->fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(m->fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m->port = ntohs(addr.sin_port);
    ::listen(m->fd, 8);
    Impl* im = m.get();
    m->thread = std::thread([im] {
        while (!im->stop) {
            // Blocks until a client connects. The destructor's shutdown makes it fail on Linux,
            // which ends the loop.
            int c = ::accept(im->fd, nullptr, nullptr);
            if (c < 0) break;
            char buf[1024];
            (void)!::read(c, buf, sizeof buf);
            const char junk[] = "\x01\x02 not http at all \xff\xfe\r\n\r\n\x7f";
            (void)!::write(c, junk, sizeof junk - 1);
            ::close(c);
        }
    });
}

GarbageServer::~GarbageServer() {
    // The flag and the shutdown have to precede the join, or the thread would stay in accept and
    // the join would never return.
    m->stop = true;
    ::shutdown(m->fd, SHUT_RDWR);
    ::close(m->fd);
    m->thread.join();
}

std::string GarbageServer::url() const { return "http://127.0.0.1:" + std::to_string(m->port) + "/news.txt"; }

} // namespace stallora_test
