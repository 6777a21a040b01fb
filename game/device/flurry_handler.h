#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"

// The one door to analytics. Each event is recorded as one JSON line in the data folder's
// "analytics.jsonl" and written to the log. Events sent while no active handler exists are dropped.
class FlurryHandler : public engine::Behaviour {
public:
    static inline engine::Single<FlurryHandler> instance;
    static inline const std::string fileName = "analytics.jsonl";
    static constexpr uintmax_t kMaxFileBytes = 4u << 20;
    bool flurryActive = false;

    static void LogEvent(const std::string& eventName);
    static void LogEvent(const std::string& eventName, const std::string& key, const std::string& value);
    static void LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters);

    void Awake() override;
    void OnDestroy() override;
};
