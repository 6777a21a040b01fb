/*
 * Checks the address first and passes it to the device only if accepted, returning the device's
 * own result.
 */
#include "game/device/external_link.h"

#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/web.h"

bool ExternalLink::Open(const std::string& link) {
    if (!engine::Web::IsAllowedAddress(link)) {
        engine::Log::Warning("refusing to open a link that is not an http or https address");
        return false;
    }
    return engine::Device::OpenURL(link);
}
