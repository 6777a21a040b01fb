// Web requests against servers on the loopback address that this test starts: answers, pictures,
// refused addresses, and every fault a server can have. A fault fails its request with a reason
// and a log line; the frames go on meanwhile (counted in frames: the server is still inside its
// fault after the frames ran, so none of them waited for it).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/device.h"
#include "engine/platform/web.h"
#include "engine/render/texture.h"
#include "support/loopback_server.h"
#include "support/test_world.h"

namespace {

using stallora_test::LoopbackServer;

// Fixture for the web tests: each test gets its own loopback server and drives requests by
// stepping frames. Request handles are locals of the test body, so they are gone before the
// fixture destroys the server.
class Web : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The faults that stall or trickle end only by timeout, and that has to happen within the
        // frame budget of RunUntilDone.
        stallora_test::ShortWebTimeouts();
    }
    // Steps frames (with a short real pause each, so the worker gets time) until the request ends.
    int RunUntilDone(const engine::WebRequest& r) {
        int frames = 0;
        // Gives up after 3000 frames, at least 9 seconds of pauses, and returns without failing
        // the test. Callers therefore check done() or ok() themselves.
        for (; !r.done() && frames < 3000; ++frames) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return frames;
    }
    std::string Png(int w, int h) {
        engine::Texture t(w, h, {0.8f, 0.3f, 0.2f, 1});
        return engine::Picture::EncodePng(t);
    }
    LoopbackServer server;
};

TEST_F(Web, AnswersArriveAtTheStartOfAFrame) {
    server.Serve("list.txt", "*version\n010000\n");
    auto r = engine::Web::Get(server.url("list.txt")).request;
    EXPECT_FALSE(r->done()); // never within the frame that asked
    RunUntilDone(*r);
    ASSERT_TRUE(r->ok()) << r->error();
    EXPECT_EQ(r->body(), "*version\n010000\n");
    EXPECT_EQ(r->httpStatus(), 200);
    // The handle is still held here, so it is finishing, not dropping, that takes a request off
    // the pending count.
    EXPECT_EQ(engine::Web::pending(), 0u);
}

TEST_F(Web, PicturesAreDecodedWithinTheirPixelCap) {
    server.Serve("small.png", Png(16, 8), "image/png");
    server.Serve("big.png", Png(300, 300), "image/png");
    engine::WebOptions o = engine::Web::defaults();
    o.picture = true;
    o.wantPng = true;
    // The cap is 40,000 pixels: 16 x 8 = 128 passes, 300 x 300 = 90,000 does not. It counts
    // pixels, not bytes, so a small file with large dimensions is refused too.
    o.maxPixels = 200 * 200;
    auto small = engine::Web::Get(server.url("small.png"), o).request;
    auto big = engine::Web::Get(server.url("big.png"), o).request;
    // Both requests are in flight together, so the frames stepped for the first also move the
    // second along.
    RunUntilDone(*small);
    RunUntilDone(*big);
    ASSERT_TRUE(small->ok()) << small->error();
    ASSERT_TRUE(small->picture());
    EXPECT_EQ(small->picture()->width(), 16);
    // With wantPng set the encoded bytes are kept beside the decoded picture, and they must decode
    // again.
    EXPECT_TRUE(engine::Texture::Decode(small->png(), "png"));
    EXPECT_FALSE(big->ok());
    EXPECT_FALSE(big->picture());
    EXPECT_NE(big->error().find("more than"), std::string::npos) << big->error();
}

TEST_F(Web, OnlyHttpAndHttpsAddressesAreAsked) {
    // Besides foreign schemes the list holds an http address with no host, one with a space in it
    // and the empty string.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "http:///nohost", "javascript:alert(1)",
                            "http://127.0.0.1/a b", ""}) {
        auto r = engine::Web::Get(url).request;
        // One frame is enough because a bad address is refused without asking a server. The caller
        // still gets a request object that ends with an error, as for other failures.
        Frames(1);
        ASSERT_TRUE(r->done()) << url;
        EXPECT_FALSE(r->ok()) << url;
        EXPECT_EQ(r->error(), "not an http or https address") << url;
    }
    EXPECT_TRUE(engine::Web::IsAllowedAddress("HTTPS://example.org/x"));
}

TEST_F(Web, LoopbackServersAreReachableWithoutANetwork) {
    // The device now reports no network, yet loopback hosts must still count as reachable.
    engine::Device::SetReachabilityOverride(false);
    EXPECT_TRUE(engine::Web::IsReachable("http://127.0.0.1:8080/news.txt"));
    EXPECT_TRUE(engine::Web::IsReachable("http://localhost/news.txt"));
    EXPECT_TRUE(engine::Web::IsReachable("http://[::1]:80/"));
    EXPECT_FALSE(engine::Web::IsReachable("https://news.example/news.txt"));
    // This host only begins like the loopback address. Matching by prefix instead of the whole
    // host would wrongly accept it.
    EXPECT_FALSE(engine::Web::IsReachable("http://127.0.0.1.evil.example/"));
    engine::Device::SetReachabilityOverride(true);
    EXPECT_TRUE(engine::Web::IsReachable("https://news.example/news.txt"));
}

TEST_F(Web, EveryFaultFailsItsRequestWhileTheFramesGoOn) {
    struct Case {
        LoopbackServer::Fault fault;
        bool lasting; // the server stays inside the fault for a while
        // Text the error must contain. An empty string is found in any error, so those cases only
        // require that some reason is given.
        const char* reason;
        bool picture;
    };
    using F = LoopbackServer::Fault;
    const Case cases[] = {
        {F::stall, true, "", false},
        {F::trickle, true, "", false},
        {F::oversize, false, "larger than", false},
        {F::drop, false, "", false},
        {F::redirectLoop, false, "redirect", false},
        {F::redirectFile, false, "", false},
        {F::missing, false, "HTTP 404", false},
        {F::notPicture, false, "not a picture", true},
        {F::hugePicture, false, "more than", true},
        {F::bmpAsPng, false, "not a picture", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // A path of its own for each case (fault0, fault1 and so on) ties the log line checked at
        // the end to this request.
        const std::string path = "fault" + std::to_string(n++);
        server.ServeFault(path, c.fault);
        engine::WebOptions o = engine::Web::defaults();
        o.picture = c.picture;
        ClearLog();
        auto r = engine::Web::Get(server.url(path), o).request;
        if (c.lasting) {
            // Wait (in real time, no frames) until the server is inside the fault, then run frames.
            for (int i = 0; i < 500 && server.inFault() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Without this the frame check would prove nothing: a server not yet inside its fault
            // could not hold up a frame.
            ASSERT_GT(server.inFault(), 0);
            Frames(20);
            EXPECT_FALSE(r->done());
            EXPECT_GT(server.inFault(), 0) << "a frame waited for the server";
        }
        RunUntilDone(*r);
        ASSERT_TRUE(r->done());
        EXPECT_FALSE(r->ok());
        EXPECT_FALSE(r->error().empty());
        EXPECT_NE(r->error().find(c.reason), std::string::npos) << r->error();
        // The port is matched as digits because it is not fixed.
        EXPECT_TRUE(Logged("web request http://127.0.0.1:\\d+/" + path + " failed: "));
    }
}

// Redirects stay on the host asked unless the settings name the other one.
TEST_F(Web, RedirectsToAnotherHostAreRefusedUnlessAllowed) {
    server.Serve("moved", "*version\n010000\n");
    // What is left after the prefix is the port with its slash, for example "40000/", so "moved"
    // is appended below without another one.
    const std::string port = server.base().substr(std::string("http://127.0.0.1:").size());
    server.ServeRedirect("same", server.url("moved"));
    // The same server under another name: hosts are compared by name, not by the address they lead
    // to.
    server.ServeRedirect("other", "http://localhost:" + port + "moved");
    server.ServeRedirect("ftp", "ftp://127.0.0.1/moved");
    struct Case {
        const char* path;
        std::vector<std::string> allowed;
        const char* reason; // empty: followed
    };
    // "LocalHost" allows a redirect to "localhost", so the allowed names are matched without
    // regard to case.
    const Case cases[] = {{"same", {}, ""},
                          {"other", {}, "redirect to another host (localhost) refused"},
                          {"other", {"LocalHost"}, ""},
                          {"ftp", {}, "not http or https"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::WebOptions o = engine::Web::defaults();
        o.redirectHosts = c.allowed;
        auto r = engine::Web::Get(server.url(c.path), o).request;
        RunUntilDone(*r);
        if (*c.reason == 0) {
            ASSERT_TRUE(r->ok()) << r->error();
            EXPECT_EQ(r->body(), "*version\n010000\n");
        } else {
            EXPECT_FALSE(r->ok());
            EXPECT_NE(r->error().find(c.reason), std::string::npos) << r->error();
        }
    }
}

TEST_F(Web, ARedirectNeverGoesFromHttpsToHttp) {
    struct Case {
        const char* from;
        const char* to;
        const char* reason;
    };
    // Going up from http to https is fine, going down is refused even on the same host. The last
    // case differs in letter case and port only, which still counts as the same host.
    const Case cases[] = {{"https://news.example/a", "http://news.example/b", "from https to http"},
                          {"https://news.example/a", "https://news.example/b", ""},
                          {"http://news.example/a", "https://news.example/b", ""},
                          {"https://news.example/a", "https://cdn.example/b", ""},
                          {"https://news.example/a", "https://evil.example/b", "another host"},
                          {"https://news.example/a", "file:///etc/passwd", "not http or https"},
                          {"https://news.example/a", "https://NEWS.example:8443/b", ""}};
    for (const Case& c : cases) {
        // Asking the rule directly needs no https server. An empty answer means the redirect may
        // be followed.
        std::string why = engine::Web::WhyRedirectRefused(c.from, c.to, "news.example", {"cdn.example"});
        if (*c.reason == 0)
            EXPECT_EQ(why, "") << c.to;
        else
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.to << ": " << why;
    }
}

TEST_F(Web, GarbageInsteadOfHttpFails) {
    stallora_test::GarbageServer garbage;
    auto r = engine::Web::Get(garbage.url()).request;
    RunUntilDone(*r);
    // Checked separately because RunUntilDone also returns when its frame budget runs out.
    EXPECT_TRUE(r->done());
    EXPECT_FALSE(r->ok());
}

TEST_F(Web, DroppingARequestCancelsIt) {
    // A stalled server keeps the request from finishing by itself, so only the dropped handle can
    // end it.
    server.ServeFault("stall", LoopbackServer::Fault::stall);
    {
        auto r = engine::Web::Get(server.url("stall")).request;
        Frames(2);
        EXPECT_EQ(engine::Web::pending(), 1u);
    }
    // No frame runs between the end of the scope and this check: the count falls as soon as the
    // last handle goes.
    EXPECT_EQ(engine::Web::pending(), 0u);
    // Further frames must cope with whatever the cancelled request still leaves behind; getting
    // through them is the test.
    Frames(5);
}

} // namespace
