#pragma once

#include <sys/types.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace stallora_test {

// A session bus (dbus-daemon) for one test alone; nothing on it can be started on demand.
// `address` is empty when the daemon could not be started.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    TempDir dir;
    pid_t pid = -1;
    std::string address;
};

// The desktop's notification service played by a test on such a bus, recording what it is asked:
// "notify APP ICON TITLE BODY" and "close ID". Its numbers start at 41.
class FakeService {
public:
    explicit FakeService(const std::string& address, bool bodyMarkup = false);
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    // Answers every call that has arrived.
    void Process();
    // A click on the shown notification `id`.
    void Click(uint32_t id);

    sd_bus* bus = nullptr;
    bool ok = false;
    std::vector<std::string> calls;
    uint32_t lastId = 40;
    bool bodyMarkup = false; // announced in its capabilities

    // The service's methods (public for the bus's table).
    static int Notify(sd_bus_message* m, void* self, sd_bus_error*);
    static int Close(sd_bus_message* m, void* self, sd_bus_error*);
    static int Capabilities(sd_bus_message* m, void* self, sd_bus_error*);
};

} // namespace stallora_test
