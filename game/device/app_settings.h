#pragma once

#include <string>
#include <vector>

// Settings of the deployment, read once from the content file "app_settings.jsonc" (or the file
// given with --app-settings): where players write to, the privacy page, the version and build
// number shown in the options, the news and cross-promotion servers, and the store page that the
// rating question leads to. Empty server addresses
// mean the game shows its built-in news, no cross promotion, and asks no server anything.
class AppSettings {
public:
    static const std::string& supportEmail();
    static const std::string& privacyUrl();
    // The version text ("1.0.0").
    static const std::string& appVersion();
    static int buildNumber();
    // Address of the news list ("https://host/path/news.txt"), and this game's app id there.
    static const std::string& newsUrl();
    static const std::string& newsAppId();
    // Base address of the cross-promotion lists (ends in "crosspromotions/"), and this game's app
    // id there.
    static const std::string& crossPromoUrl();
    static const std::string& crossPromoAppId();
    // The makers' page on a social network; empty hides the buttons that lead there.
    static const std::string& socialUrl();
    // The store's page of an app by its id ("https://store.example/app?id="), and this game's id
    // there; the rating question is only asked when the page address is set.
    static const std::string& storePageUrl();
    static const std::string& storeAppId();
    // Hosts a server's redirect may lead to besides the host asked (none: redirects stay on it).
    static const std::vector<std::string>& redirectHosts();
    // Reads the settings from this file instead of the content's (empty: the content's again).
    static void SetFile(std::string path);
    // Forgets what was read (the next call reads the file again).
    static void Reset();
};
