#include "engine/render/quality_settings.h"

#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
// Index into levels(), starting at "high"; reordering the table changes what it means.
int g_level = 2;
} // namespace

STALLORA_STATIC_RESET({ QualitySettings::Reset(); });

namespace {
const std::vector<QualityLevel>& Shipped() {
    static const std::vector<QualityLevel> l = {
        // Low stays cheap for old machines and software drawing: no shadow map, no ground cover.
        // Low always draws the coarse meshes (a long forest belt's sphere spans the whole view
        // however far it stands, so size on screen cannot choose for it).
        {"low", 0.75f, 0, 150, 0, 0, 1, 0, 0, 1, 1e9f, 0.008f, 0, false},
        {"medium", 1.0f, 2, 400, 1024, 45, 4, 0.55f, 28, 4, 0.2f, 0.004f, 0.03f, true},
        {"high", 1.0f, 4, 1000, 2048, 70, 8, 1.0f, 42, 8, 0.1f, 0.003f, 0.015f, true},
    };
    return l;
}

std::vector<QualityLevel>& InUse() {
    static std::vector<QualityLevel> l = Shipped();
    return l;
}
} // namespace

const std::vector<QualityLevel>& QualitySettings::levels() {
    return InUse();
}

void QualitySettings::Customise(int index, const std::function<void(QualityLevel&)>& change) {
    if (index >= 0 && index < static_cast<int>(InUse().size()) && change) change(InUse()[static_cast<size_t>(index)]);
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (auto& l : levels())
        out.push_back(l.name);
    return out;
}

int QualitySettings::GetQualityLevel() {
    return g_level;
}

void QualitySettings::SetQualityLevel(int index) {
    if (index < 0 || index >= static_cast<int>(levels().size())) {
        Log::Warningf("no quality level {}", index);
        return;
    }
    // Logged only when the level really changes, so setting the same one again stays quiet.
    if (g_level != index) Log::Infof("quality level \"{}\"", levels()[index].name);
    g_level = index;
}

bool QualitySettings::SetQualityLevel(const std::string& name) {
    const auto& l = levels();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].name == name) {
            SetQualityLevel(static_cast<int>(i));
            return true;
        }
    Log::Warningf("no quality level \"{}\"", name);
    return false;
}

const QualityLevel& QualitySettings::current() {
    return levels()[g_level];
}

void QualitySettings::Reset() {
    g_level = 2;
    InUse() = Shipped();
}

} // namespace engine
