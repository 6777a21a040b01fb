/*
 * Starts a dbus-daemon as a child process on a socket in a temporary folder and plays the
 * notification service on it over one connection. The bus has to be built first, as the service
 * connects to the address its constructor reads. Calls from the program under test then wait until
 * the test runs Process, which hands them to the static handlers; these record them in `calls` and
 * reply. Click sends a signal the other way.
 */
#include "support/session_bus.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

extern char** environ;

namespace stallora_test {

PrivateBus::PrivateBus() {
    const auto config = dir.path() / "bus.conf";
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir=" << dir.path().string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>";
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child's standard output becomes the pipe's write end, which is where --print-address=1
    // prints; its copy of the read end is of no use to it.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string cfg = "--config-file=" + config.string();
    const char* argv[] = {"dbus-daemon", cfg.c_str(), "--nofork", "--nopidfile", "--print-address=1", nullptr};
    // With --nofork the daemon stays the process spawned here, so `pid` is the one to signal
    // later. After a failed spawn -1 makes both the read loop and the destructor do nothing.
    if (posix_spawnp(&pid, "dbus-daemon", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end too, the loop below would wait forever on a daemon that
    // died without printing.
    close(out[1]);
    char c = 0;
    while (pid > 0 && read(out[0], &c, 1) == 1 && c != '\n') address += c;
    close(out[0]);
}

PrivateBus::~PrivateBus() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    // Waits until the daemon has ended and is reaped; only after this body is `dir` destroyed, and
    // the socket's folder with it.
    waitpid(pid, &status, 0);
}

namespace {
constexpr sd_bus_vtable kTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &FakeService::Notify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("CloseNotification", "u", "", &FakeService::Close, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetCapabilities", "", "as", &FakeService::Capabilities, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};
} // namespace

FakeService::FakeService(const std::string& address, bool markup) : bodyMarkup(markup) {
    sd_bus_new(&bus);
    sd_bus_set_address(bus, address.c_str());
    sd_bus_set_bus_client(bus, 1);
    // The name is claimed last, so a client that sees it owned finds the methods already in place.
    // The first step that fails skips the rest and leaves `ok` false.
    ok = sd_bus_start(bus) >= 0 &&
         sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                  kTable, this) >= 0 &&
         sd_bus_request_name(bus, "org.freedesktop.Notifications", 0) >= 0;
}

FakeService::~FakeService() { sd_bus_flush_close_unref(bus); }

void FakeService::Process() {
    // A positive result means something was handled and more may wait. The loop never waits for
    // traffic, so a call arriving later needs another Process.
    while (sd_bus_process(bus, nullptr) > 0) {}
}

void FakeService::Click(uint32_t id) {
    sd_bus_emit_signal(bus, "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked", "us",
                       id, "default");
}

int FakeService::Notify(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* me = static_cast<FakeService*>(self);
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    uint32_t replaces = 0;
    sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body);
    me->calls.push_back(std::string("notify ") + app + " " + icon + " " + summary + " " + body);
    // Counts up before replying: from 40 the first notification gets 41, the next 42.
    return sd_bus_reply_method_return(m, "u", ++me->lastId);
}

int FakeService::Capabilities(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* me = static_cast<FakeService*>(self);
    if (me->bodyMarkup) return sd_bus_reply_method_return(m, "as", 3, "actions", "body", "body-markup");
    return sd_bus_reply_method_return(m, "as", 2, "actions", "body");
}

int FakeService::Close(sd_bus_message* m, void* self, sd_bus_error*) {
    uint32_t id = 0;
    sd_bus_message_read(m, "u", &id);
    static_cast<FakeService*>(self)->calls.push_back("close " + std::to_string(id));
    return sd_bus_reply_method_return(m, "");
}

} // namespace stallora_test
