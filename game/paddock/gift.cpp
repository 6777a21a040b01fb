/*
 * A gift enters itself in a static list in Start and takes its looks, collider and sparkle from
 * the season and the save through Apply. A tap asks the focus manager for focus, and the opening
 * itself happens in OnGetFocus. UpdateGifts and SetGiftsEnabled walk the list, so they reach gifts
 * whose Start has run. The opened state is kept in the save by id, so gifts that share an id count
 * as opened together.
 */
#include "game/paddock/gift.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/audio/sound_player.h"
#include "game/core/game.h"
#include "game/save/save_data.h"
#include "game/device/flurry_handler.h"
#include "game/framework/camera_move.h"

using engine::Log;

STALLORA_REFLECT(Gift) {
    t.Field("id", &Gift::id);
    t.Field("stars", &Gift::stars);
    t.Field("modelNormal", &Gift::modelNormal);
    t.Field("modelCollected", &Gift::modelCollected);
    t.Op("OnUserClick", &Gift::OnUserClick);
}

namespace {
std::vector<engine::Ref<Gift>> s_gifts;

void SetActive(engine::GameObject* g, bool on) {
    if (g && g->activeSelf() != on) g->SetActive(on);
}
} // namespace

STALLORA_STATIC_RESET({ s_gifts.clear(); });

void Gift::Awake() {
    m_particles = gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
    m_collider = gameObject()->GetComponentInChildren<engine::BoxCollider>(true);
}

void Gift::Start() {
    s_gifts.emplace_back(this);
    Apply();
}

void Gift::OnDestroy() {
    std::erase_if(s_gifts, [this](const engine::Ref<Gift>& g) { return !g || g.get() == this; });
}

bool Gift::IsOpened() const {
    // Without a save a gift counts as unopened, so in season it shows its closed box; OnGetFocus
    // refuses to open it then.
    SaveData* save = Game::GetSaveData();
    return save && std::find(save->giftIds.begin(), save->giftIds.end(), id) != save->giftIds.end();
}

void Gift::Apply() {
    const bool season = Game::IsEaster() || Game::IsChristmas();
    // The gift's own object carries this component: its looks below it come and go.
    const bool opened = IsOpened();
    SetActive(modelNormal.get(), season && !opened);
    SetActive(modelCollected.get(), season && opened);
    if (m_collider) m_collider->SetEnabled(season && !opened);
    if (m_particles) {
        m_particles->emissionEnabled = season && !opened;
        if (season && !opened && !m_particles->isPlaying()) m_particles->Play();
    }
}

void Gift::UpdateGifts() {
    for (const auto& g : s_gifts)
        if (g) g->Apply();
}

void Gift::SetGiftsEnabled(bool enabled) {
    for (const auto& g : s_gifts)
        if (g && g->m_collider) g->m_collider->SetEnabled(enabled && !g->IsOpened());
}

void Gift::OnUserClick() {
    // Apply activates modelNormal for an unopened gift in season, so this one test covers both
    // conditions.
    if (!modelNormal || !modelNormal->activeInHierarchy()) return;
    FocusManager::RequestFocus(this, FocusPriority::InteractiveObject);
}

void Gift::OnGetFocus() {
    // Focus is handed back before anything else, so the early return below cannot keep it. The
    // opened test is needed here as well: a request made twice must not pay twice.
    FocusManager::ReleaseFocus(this);
    SaveData* save = Game::GetSaveData();
    if (!save || IsOpened()) return;
    Log::Infof("user has found gift with id: {}", id);
    FlurryHandler::LogEvent("gift_opened", "id", std::to_string(id));
    save->AddMoney(stars);
    // The id goes in before Save and Apply, as the one has to store it and the other reads it to
    // swap the closed box for the opened one.
    save->giftIds.push_back(id);
    Game::Save();
    Apply();
    SoundPlayer::Play(ESound::RidingGotStar);
    if (!Game::isSoundMuted())
        if (auto* source = gameObject()->GetComponentInChildren<engine::AudioSource>(true)) source->Play();
    // The burst; the sparkle that drew the eye to the closed box stays off.
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        if (ps != m_particles.get()) ps->Play();
}

float Gift::SparkleRate(float vx, float vy, float z) {
    // At the viewport centre b is 1 and the zoom alone decides: z = 0 gives 20, while z = 1 halves
    // a and gives 0.25 * 20 = 5.
    const float a = 1 - 0.5f * z;
    const float b = 1 - std::min(std::fabs((vx - 0.5f) + (vy - 0.5f)), 1.0f);
    return a * a * b * b * b * b * 20;
}

void Gift::Update() {
    if (!m_particles || !modelNormal || !modelNormal->activeInHierarchy()) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector3 v = cam->WorldToViewportPoint(transform().position());
    // The present scene's camera drag, looked up each time: the one of an earlier scene is gone.
    CameraMove* drag = CameraMove::GetInstance();
    m_particles->emissionRate = SparkleRate(v.x, v.y, drag ? drag->GetZoomPercent() : 0);
}
