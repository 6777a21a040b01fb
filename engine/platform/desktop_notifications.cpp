// Reminders on the Linux desktop: the freedesktop notification service over the session bus.
#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include <fmt/core.h>

#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/notification_scheduler.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {

// Holds the schedulers that exist now, in order of creation; the NotificationScheduler constructor
// and destructor maintain it and PollAll reads it. There is no lock, so schedulers must be made,
// polled and destroyed on one thread.
std::vector<NotificationScheduler*>& Live() {
    static std::vector<NotificationScheduler*> v;
    return v;
}

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// A notification service that hangs must not leave calls open for the bus's default 25 s.
constexpr uint64_t kCallTimeoutUsec = 5'000'000;
// Bus messages handled in one poll: a flood on the bus must not eat the frames.
constexpr int kMessagesPerPoll = 32;
// What is sent (and logged) of a reminder, in bytes.
constexpr size_t kMaxTitleBytes = 120, kMaxBodyBytes = 480;

// At most `max` bytes, cut at a UTF-8 character's start, with control characters as spaces.
std::string Clean(std::string_view text, size_t max) {
    std::string out;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        out.push_back(u < 0x20 || u == 0x7f ? ' ' : c);
    }
    if (out.size() > max) {
        // out[cut] is the first byte to be dropped. If it is a continuation byte, the cut would
        // split a character, so it moves back to that character's first byte. With max 120 and a
        // three-byte character at bytes 119 to 121, cut goes from 120 to 119 and the whole
        // character is left out.
        size_t cut = max;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

// A service that reads markup in bodies gets the three characters it would take as markup escaped.
std::string EscapeMarkup(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out.push_back(c);
    }
    return out;
}

// Works through asynchronous bus calls: a request is queued, and its answer reaches a static
// callback when Poll runs sd_bus_process. The constructor starts a chain of questions:
// NameHasOwner, then ListActivatableNames if the service is not running, then GetCapabilities.
// Until the chain ends, reminders wait in m_entries. The callbacks get this as their user data, so
// the object must keep its address while the connection is open.
class DesktopNotifications final : public NotificationScheduler {
public:
    DesktopNotifications(std::string appName, std::string iconPath)
        : m_appName(std::move(appName)), m_icon(std::move(iconPath)) {
        int r = sd_bus_open_user(&m_bus);
        if (r < 0) {
            m_bus = nullptr;
            Off(fmt::format("no session bus ({})", std::strerror(-r)));
            return;
        }
        sd_bus_set_description(m_bus, "stallora notifications");
        // The service may run already, or be started by the bus on the first call.
        r = sd_bus_call_method_async(m_bus, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "NameHasOwner", &OnHasOwner, this, "s", kService);
        // If this first question cannot be queued, no reply would ever move m_service on from
        // Unknown and reminders would wait forever.
        if (r < 0) {
            Lost(r);
            return;
        }
        sd_bus_match_signal_async(m_bus, nullptr, kService, kPath, kService, "ActionInvoked", &OnAction, nullptr,
                                  this);
        sd_bus_match_signal_async(m_bus, nullptr, kService, kPath, kService, "NotificationClosed", &OnClosed,
                                  nullptr, this);
    }

    ~DesktopNotifications() override {
        // Withdrawals still queued go out before the connection closes.
        if (m_bus) sd_bus_flush_close_unref(m_bus);
    }

    void Schedule(const std::string& title, const std::string& message, int secondsFromNow, int id) override {
        Cancel(id);
        Entry& e = m_entries[id];
        e.title = title;
        e.message = message;
        // Due times are wall-clock seconds, so they follow Clock when it is advanced or replaced.
        // At 1000, a delay of 60 gives 1060, and a delay of -5 counts as zero and gives 1000.
        e.due = Clock::UnixTime() + std::max(0, secondsFromNow);
    }

    // The work depends on how far the reminder has got: a Pending one is just forgotten, a Shown
    // one is also closed at the service, and one in Sending has no service number yet, so OnShown
    // finishes the job. An unknown id does nothing.
    void Cancel(int id) override {
        auto it = m_entries.find(id);
        if (it == m_entries.end()) return;
        Entry& e = it->second;
        if (e.state == State::Sending) {
            // Withdrawn as soon as the service says which notification it is.
            e.cancelled = true;
            return;
        }
        if (e.state == State::Shown && m_bus) Close(e.serverId);
        m_entries.erase(it);
    }

    void Poll() override {
        if (!m_bus) {
            m_entries.clear();
            return;
        }
        for (int i = 0; i < kMessagesPerPoll; ++i) {
            // This may run the callbacks below, which erase from m_entries, so it has to finish
            // before the walk over m_entries starts; otherwise the walk's iterator could be left
            // dangling. A result of 0 means nothing is waiting.
            int r = sd_bus_process(m_bus, nullptr);
            if (r < 0) return Lost(r);
            if (r == 0) break;
        }
        // A reminder that falls due during the opening questions stays Pending and is sent by the
        // first Poll that gets past this line. Sending earlier could leave markup characters
        // unescaped.
        if (m_service == Service::Unknown || (m_service == Service::Present && !m_capabilitiesKnown)) return;
        const double now = Clock::UnixTime();
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            Entry& e = it->second;
            if (e.state != State::Pending || e.due > now) {
                ++it;
                continue;
            }
            // Without a service, a reminder is kept until it is due and then discarded. One that
            // could not be queued is not tried again.
            if (m_service == Service::Absent || !Send(it->first, e)) {
                it = m_entries.erase(it);
                continue;
            }
            ++it;
        }
    }

private:
    enum class Service { Unknown, Present, Absent };
    // Pending waits for its due time, Sending for the reply to Notify, and Shown has a valid
    // serverId. Send makes the first step and OnShown the second. Finished entries need no state
    // because they leave the map.
    enum class State { Pending, Sending, Shown };
    struct Entry {
        std::string title, message;
        double due = 0;
        State state = State::Pending;
        uint64_t cookie = 0;   // of the Notify call while it is answered
        uint32_t serverId = 0; // the service's number once shown
        bool cancelled = false;
    };

    void Present() {
        m_service = Service::Present;
        // Whether bodies are read as markup decides how they are sent.
        int r = sd_bus_call_method_async(m_bus, nullptr, kService, kPath, kService, "GetCapabilities", &OnCapabilities,
                                         this, "");
        // The flag is set even though nothing was learned, since Poll holds back all reminders
        // until it is. Bodies then go out unescaped.
        if (r < 0) m_capabilitiesKnown = true;
    }

    static int OnCapabilities(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* me = static_cast<DesktopNotifications*>(self);
        char** caps = nullptr;
        if (!sd_bus_message_is_method_error(m, nullptr) && sd_bus_message_read_strv(m, &caps) >= 0 && caps) {
            // The array and its strings were allocated for the caller, so the loop visits all of
            // them to free them, even after a match.
            for (char** c = caps; *c; ++c) {
                me->m_bodyMarkup = me->m_bodyMarkup || std::strcmp(*c, "body-markup") == 0;
                free(*c);
            }
            free(caps);
        }
        me->m_capabilitiesKnown = true;
        return 0;
    }

    void Off(const std::string& why) {
        m_service = Service::Absent;
        Log::Infof("desktop notifications are off: {}", why);
    }

    // Nothing reconnects afterwards. The entries go too, because their cookies and service numbers
    // mean nothing without this connection; later ones are dropped by Poll.
    void Lost(int r) {
        Log::Warningf("desktop notifications are off: the session bus failed ({})", std::strerror(-r));
        sd_bus_flush_close_unref(m_bus);
        m_bus = nullptr;
        m_service = Service::Absent;
        m_entries.clear();
    }

    bool Send(int id, Entry& e) {
        const std::string title = Clean(e.title, kMaxTitleBytes);
        // Shortening comes before escaping, so the cut cannot land inside an escape sequence. The
        // escaped body may therefore exceed kMaxBodyBytes.
        std::string body = Clean(e.message, kMaxBodyBytes);
        if (m_bodyMarkup) body = EscapeMarkup(body);
        sd_bus_message* m = nullptr;
        // Each step runs only if the one before succeeded, so a single check of r at the end
        // covers them all. In the argument list, 0u replaces no earlier notification, 2 counts the
        // strings of the action pair, 0 is an empty hint map and -1 leaves the display time to the
        // service.
        int r = sd_bus_message_new_method_call(m_bus, &m, kService, kPath, kService, "Notify");
        // The "default" action is a click on the notification itself: it brings the game back.
        if (r >= 0)
            r = sd_bus_message_append(m, "susssasa{sv}i", m_appName.c_str(), 0u, m_icon.c_str(), title.c_str(),
                                      body.c_str(), 2, "default", "Play", 0, -1);
        if (r >= 0) r = sd_bus_call_async(m_bus, nullptr, m, &OnShown, this, kCallTimeoutUsec);
        // The message has a cookie only once it has been queued, so this must follow the call.
        // ByCookie uses it to match the reply to this entry.
        if (r >= 0) r = sd_bus_message_get_cookie(m, &e.cookie);
        sd_bus_message_unref(m);
        if (r < 0) {
            Log::Warningf("desktop notification {} could not be sent ({})", id, std::strerror(-r));
            return false;
        }
        e.state = State::Sending;
        return true;
    }

    // Callers erase the entry right after this, so a NotificationClosed signal that follows finds
    // no match and is ignored.
    void Close(uint32_t serverId) {
        // Nobody waits for the answer.
        sd_bus_call_method_async(m_bus, nullptr, kService, kPath, kService, "CloseNotification", nullptr, nullptr,
                                 "u", serverId);
    }

    static const char* ErrorText(sd_bus_message* m) {
        const sd_bus_error* err = sd_bus_message_get_error(m);
        return err && err->message ? err->message : (err && err->name ? err->name : "unknown error");
    }

    static int OnHasOwner(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* me = static_cast<DesktopNotifications*>(self);
        // sd-bus writes a D-Bus boolean as an int, so a bool would be too small here.
        int owned = 0;
        if (sd_bus_message_is_method_error(m, nullptr)) {
            me->Off(fmt::format("the session bus does not answer ({})", ErrorText(m)));
            return 0;
        }
        if (sd_bus_message_read(m, "b", &owned) >= 0 && owned) {
            me->Present();
            return 0;
        }
        // Not running: a service the bus can start on demand is as good.
        int r = sd_bus_call_method_async(me->m_bus, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus", "ListActivatableNames", &OnActivatable, me, "");
        if (r < 0) me->Off("the session bus does not answer");
        return 0;
    }

    static int OnActivatable(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* me = static_cast<DesktopNotifications*>(self);
        char** names = nullptr;
        bool found = false;
        if (!sd_bus_message_is_method_error(m, nullptr) && sd_bus_message_read_strv(m, &names) >= 0 && names) {
            for (char** n = names; *n; ++n) {
                found = found || std::strcmp(*n, kService) == 0;
                free(*n);
            }
            free(names);
        }
        if (found)
            me->Present();
        else
            me->Off("no notification service runs on the session bus");
        return 0;
    }

    // Compares only entries in Sending, since a Shown one still carries the cookie of its finished
    // call. Sets id only on a match.
    Entry* ByCookie(uint64_t cookie, int* id) {
        for (auto& [i, e] : m_entries)
            if (e.state == State::Sending && e.cookie == cookie) {
                *id = i;
                return &e;
            }
        return nullptr;
    }

    static int OnShown(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* me = static_cast<DesktopNotifications*>(self);
        uint64_t cookie = 0;
        int id = 0;
        Entry* e = sd_bus_message_get_reply_cookie(m, &cookie) >= 0 ? me->ByCookie(cookie, &id) : nullptr;
        if (!e) return 0;
        uint32_t serverId = 0;
        // A call left unanswered for kCallTimeoutUsec also arrives here as an error, so its entry
        // does not stay in Sending.
        if (sd_bus_message_is_method_error(m, nullptr) || sd_bus_message_read(m, "u", &serverId) < 0) {
            Log::Warningf("desktop notification {} was not shown: {}", id, ErrorText(m));
            me->m_entries.erase(id);
            return 0;
        }
        if (e->cancelled) {
            me->Close(serverId);
            me->m_entries.erase(id);
            return 0;
        }
        e->state = State::Shown;
        e->serverId = serverId;
        Log::Infof("desktop notification {} shown: {}", id, Clean(e->title, kMaxTitleBytes));
        return 0;
    }

    // Signals name the service's number; only our own shown notifications count.
    std::map<int, Entry>::iterator ByServerId(uint32_t serverId) {
        return std::find_if(m_entries.begin(), m_entries.end(), [serverId](auto& p) {
            return p.second.state == State::Shown && p.second.serverId == serverId;
        });
    }

    static int OnAction(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* me = static_cast<DesktopNotifications*>(self);
        uint32_t serverId = 0;
        const char* action = nullptr;
        if (sd_bus_message_read(m, "us", &serverId, &action) < 0) return 0;
        auto it = me->ByServerId(serverId);
        // The action name is the key given in Send. A click leaves the entry in the map; OnClosed
        // removes it once the service reports the closing.
        if (it == me->m_entries.end() || !action || std::strcmp(action, "default") != 0) return 0;
        Log::Infof("desktop notification {} clicked", it->first);
        Device::BringToFront();
        return 0;
    }

    static int OnClosed(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* me = static_cast<DesktopNotifications*>(self);
        uint32_t serverId = 0, reason = 0;
        if (sd_bus_message_read(m, "uu", &serverId, &reason) < 0) return 0;
        if (auto it = me->ByServerId(serverId); it != me->m_entries.end()) me->m_entries.erase(it);
        return 0;
    }

    std::string m_appName, m_icon;
    sd_bus* m_bus = nullptr;
    Service m_service = Service::Unknown;
    bool m_capabilitiesKnown = false, m_bodyMarkup = false;
    std::map<int, Entry> m_entries;
};

// After every frame, and in place of frames while the program is paused.
class NotificationPollSystem final : public WorldSystem {
public:
    void EndFrame() override { NotificationScheduler::PollAll(); }
    void WhilePaused(float) override { NotificationScheduler::PollAll(); }
};

} // namespace

// Registers before the derived part is built, so PollAll must not run until construction is over.
NotificationScheduler::NotificationScheduler() { Live().push_back(this); }

NotificationScheduler::~NotificationScheduler() { std::erase(Live(), this); }

void NotificationScheduler::PollAll() {
    // A copy: polling may end a scheduler's connection but never destroys one.
    std::vector<NotificationScheduler*> live = Live();
    for (NotificationScheduler* s : live) s->Poll();
}

// Returns a scheduler even when there is no session bus; its reminders are then discarded by Poll.
std::unique_ptr<NotificationScheduler> NotificationScheduler::CreateDesktop(const std::string& appName,
                                                                            const std::string& iconPath) {
    return std::make_unique<DesktopNotifications>(appName, iconPath);
}

STALLORA_SYSTEMS(45, [](Runtime& r) { r.world().AddSystem(std::make_unique<NotificationPollSystem>()); });

} // namespace engine
