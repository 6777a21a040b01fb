#pragma once

#include <string>

// Settings of the deployment, read once from the content file "app_settings.jsonc": where players
// write to, the privacy page, and the version and build number shown in the options.
class AppSettings {
public:
    static const std::string& supportEmail();
    static const std::string& privacyUrl();
    // The version text ("1.0.0").
    static const std::string& appVersion();
    static int buildNumber();
    // Forgets what was read (the next call reads the file again).
    static void Reset();
};
