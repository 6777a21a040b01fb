/*
 * Tests an address before the device opens it, and works out the short text that tells the player
 * where a link leads. Web links pass the same engine::Web check in Open and in Destination, so one
 * that Open refuses there has no destination to show. Refused links wait in s_refused until
 * TakeRefused hands them over or the static reset clears them.
 */
#include "game/device/external_link.h"

#include <cctype>
#include <utility>

#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/web.h"

namespace {
std::vector<std::string> s_refused;
} // namespace

STALLORA_STATIC_RESET({ s_refused.clear(); });

bool ExternalLink::Open(const std::string& link, bool allowMail) {
    const bool mail = allowMail && link.starts_with("mailto:") && engine::Device::IsAllowedUrl(link);
    if (!mail && !engine::Web::IsAllowedAddress(link)) {
        engine::Log::Warning("refusing to open a link that is not an http or https address");
        // Bounded: the player is told once per refusal, and a flood is not kept.
        if (s_refused.size() < 8) s_refused.push_back(link);
        return false;
    }
    // A failure here also gives false, but the link does not join s_refused, which holds refusals
    // only.
    return engine::Device::OpenURL(link);
}

std::string ExternalLink::Destination(const std::string& link) {
    // Drops every character outside this small set and cuts the rest to 80. The cast is needed
    // because isalnum is undefined for negative char values.
    auto plain = [](std::string s) {
        std::string out;
        for (char c : s)
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '@' || c == '_' || c == '+')
                out.push_back(c);
        return out.substr(0, 80);
    };
    if (link.starts_with("mailto:")) return plain(link.substr(7, link.find('?') == std::string::npos ? std::string::npos : link.find('?') - 7));
    if (!engine::Web::IsAllowedAddress(link)) return {};
    std::string rest = link.substr(link.find("://") + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    if (!rest.starts_with("[")) rest = rest.substr(0, rest.find(':'));
    for (auto& c : rest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return plain(rest);
}

std::vector<std::string> ExternalLink::TakeRefused() {
    return std::exchange(s_refused, {});
}
