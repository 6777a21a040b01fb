/*
 * Awake gathers the coins below the drop, inactive ones too, and hides them. DropCoins then works
 * out from the preference store how many are left for the day, shuffles the list and shows that
 * many. A shown coin queues its taps from the gesture subscription and tests them in its next
 * Update, where a hit leads to Collect. That pays into the save and reports back through
 * CoinCollected, which lowers the stored count. Awake has to run before DropCoins, which relies on
 * the gathered list and the clamped daily count.
 */
#include "game/paddock/coin_drop.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/event_system.h"
#include "game/core/game.h"
#include "game/save/save_data.h"

using engine::Log;

STALLORA_REFLECT(CoinDrop) {
    t.Field("m_CoinValue", &CoinDrop::m_CoinValue);
    t.Field("m_DailyCoinsToDrop", &CoinDrop::m_DailyCoinsToDrop);
}

STALLORA_REFLECT(Coin) {
    t.Field("m_RotateSpeed", &Coin::m_RotateSpeed);
    t.Field("m_CollectSound", &Coin::m_CollectSound);
    t.Field("m_CollectTime", &Coin::m_CollectTime);
    t.Op("CoinAniEnded", &Coin::CoinAniEnded);
}

// ---------------------------------------------------------------- the day's coins

std::string CoinDrop::Today() {
    const engine::DateTime now = engine::Clock::Now();
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", now.year, now.month, now.day);
    return text;
}

bool CoinDrop::ParseDate(const std::string& text, int& year, int& month, int& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // Checking these eight places first means std::stoi below gets nothing but digits and cannot
    // throw. The out values are written before the range check, so they count on true alone.
    // February is given 29 days whatever the year.
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    year = std::stoi(text.substr(0, 4));
    month = std::stoi(text.substr(5, 2));
    day = std::stoi(text.substr(8, 2));
    static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month >= 1 && month <= 12 && day >= 1 && day <= days[month - 1];
}

void CoinDrop::Awake() {
    m_Coins.clear();
    for (Coin* c : gameObject()->GetComponentsInChildren<Coin>(true)) m_Coins.emplace_back(c);
    m_DailyCoinsToDrop = std::clamp(m_DailyCoinsToDrop, 0, static_cast<int>(m_Coins.size()));
    for (const auto& c : m_Coins)
        if (c) c->ShowCoin(false);
}

void CoinDrop::DropCoins() {
    const engine::DateTime now = engine::Clock::Now();
    int show = m_DailyCoinsToDrop;
    if (!engine::Prefs::HasKey(COIN_PLAYER_PREF_KEY)) {
        engine::Prefs::SetString(COIN_PLAYER_PREF_KEY, Today());
        engine::Prefs::SetInt(COIN_PLAYER_PREF_KEY_DROPS, m_DailyCoinsToDrop);
    } else {
        const std::string stored = engine::Prefs::GetString(COIN_PLAYER_PREF_KEY);
        int y = 0, m = 0, d = 0;
        if (!ParseDate(stored, y, m, d)) {
            Log::Warningf("the coins' day '{}' cannot be read: it starts again today", stored);
            engine::Prefs::SetString(COIN_PLAYER_PREF_KEY, Today());
            show = 0;
        } else {
            const bool sameDay = y == now.year && m == now.month && d == now.day;
            // Tuples compare year, then month, then day, so the last of December comes before the
            // first of January of the next year. A stored day before today refills the count.
            const bool earlier = std::make_tuple(y, m, d) < std::make_tuple(now.year, now.month, now.day);
            if (earlier && !sameDay) {
                engine::Prefs::SetString(COIN_PLAYER_PREF_KEY, Today());
                engine::Prefs::SetInt(COIN_PLAYER_PREF_KEY_DROPS, m_DailyCoinsToDrop);
            } else {
                // The same day, or the clock went back: what is left of that day.
                show = engine::Prefs::GetInt(COIN_PLAYER_PREF_KEY_DROPS, m_DailyCoinsToDrop);
            }
        }
    }
    // A count from an older layout, or edited by hand, never shows more coins than lie about.
    const int clamped = std::clamp(show, 0, m_DailyCoinsToDrop);
    // With 3 coins a day, a stored 5 is cut to 3 and a stored -1 rises to 0. The store is
    // corrected as well, so the next visit does not warn again.
    if (clamped != show) {
        Log::Warningf("the coins left today ({}) are out of range: {} are shown", show, clamped);
        engine::Prefs::SetInt(COIN_PLAYER_PREF_KEY_DROPS, clamped);
    }
    m_CoinsLeftToday = clamped;
    for (const auto& c : m_Coins)
        if (c) c->ShowCoin(false);
    if (m_CoinsLeftToday <= 0) {
        Log::Info("0 coins lie in the paddock today");
        return;
    }
    // Fisher-Yates shuffle from the end: afterwards the first m_CoinsLeftToday entries are a
    // random choice without repeats. The order is not stored, so a second visit on the same day
    // may show the remaining coins elsewhere.
    for (size_t n = m_Coins.size(); n >= 2; --n) std::swap(m_Coins[engine::Random::Index(n)], m_Coins[n - 1]);
    std::string places;
    for (int i = 0; i < m_CoinsLeftToday && i < static_cast<int>(m_Coins.size()); ++i)
        if (Coin* coin = m_Coins[static_cast<size_t>(i)].get()) {
            coin->ShowCoin(true);
            places += (places.empty() ? "" : ", ") + coin->gameObject()->name;
        }
    Log::Infof("{} coins lie in the paddock today: {}", m_CoinsLeftToday, places);
}

void CoinDrop::CoinCollected() {
    m_CoinsLeftToday = std::max(0, m_CoinsLeftToday - 1);
    // Written with each find, so leaving the paddock right afterwards does not bring the coin
    // back.
    engine::Prefs::SetInt(COIN_PLAYER_PREF_KEY_DROPS, m_CoinsLeftToday);
}

// ---------------------------------------------------------------- one coin

void Coin::ShowCoin(bool show) {
    // A hidden coin counts as collected, which makes Update and Collect ignore it. Showing
    // restores the full size because the collect animation shrinks the coin towards 0.
    gameObject()->SetActive(show);
    m_Collected = !show;
    if (show) transform().SetLocalScale({1, 1, 1});
}

void Coin::CoinAniEnded() {
    gameObject()->SetActive(false);
}

void Coin::OnEnable() {
    engine::GestureHandlers h;
    // The handler just stores the tap and leaves the ray test to Update. A swipe, a second finger
    // or a press on a widget does not pick up coins.
    h.fingerUp = [this](const engine::FingerEvent& e) {
        if (e.index == 0 && !e.dragged && !engine::EventSystem::IsPointerOverWidget(e.position)) m_taps.push_back(e.position);
    };
    m_fingers = engine::Gestures::Subscribe(std::move(h));
}

void Coin::OnDisable() {
    m_fingers = {};
    m_taps.clear();
}

void Coin::Update() {
    transform().Rotate({0, m_RotateSpeed * engine::Time::deltaTime, 0}, false);
    // Taken out before the early returns, so taps made during the collect animation or without a
    // camera are dropped and do not pile up.
    std::vector<engine::Vector2> taps = std::move(m_taps);
    m_taps.clear();
    if (m_Collected) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    for (engine::Vector2 p : taps) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(cam->ScreenPointToRay(p), hit, engine::Physics::kMaxRayDistance,
                                      engine::Physics::AllLayers))
            continue;
        if (hit.collider && hit.collider->gameObject()->transform().IsChildOf(&transform())) {
            Collect();
            return;
        }
    }
}

void Coin::Collect() {
    if (m_Collected) return;
    // Set before the payment: the coin stays active for its animation, and a second tap in that
    // time must not pay again.
    m_Collected = true;
    CoinDrop* drop = transform().parent() ? transform().parent()->gameObject()->GetComponentInParent<CoinDrop>() : nullptr;
    if (SaveData* save = Game::GetSaveData()) {
        save->AddMoney(drop ? drop->m_CoinValue : 1);
        Game::Save();
    }
    Log::Infof("coin collected: {}", gameObject()->name);
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Play();
    if (auto* source = gameObject()->GetComponent<engine::AudioSource>(); source && m_CollectSound && !Game::isSoundMuted())
        source->PlayOneShot(m_CollectSound);
    if (drop) drop->CoinCollected();
    StartCoroutine(CollectAnimation());
}

engine::Routine Coin::CollectAnimation() {
    const engine::Vector3 start = transform().localPosition();
    for (float t = 0; t < m_CollectTime; t += engine::Time::deltaTime) {
        const float k = t / m_CollectTime;
        transform().SetLocalPosition(start + engine::Vector3(0, 1.2f * k * (2 - k), 0));
        transform().Rotate({0, 720 * engine::Time::deltaTime, 0}, false);
        // Grows to 1.18 at k = 0.6 (1 + 0.3 * 0.6), then shrinks linearly from the same 1.18 to 0
        // at k = 1, so the size does not jump. The height above rises fast and eases out: 0.9 at
        // half time, 1.2 at the end.
        const float s = k < 0.6f ? 1 + 0.3f * k : 1.18f * (1 - (k - 0.6f) / 0.4f);
        transform().SetLocalScale({s, s, s});
        co_await engine::NextFrame();
    }
    // Back to its place in the grass, since ShowCoin resets the scale but not the position.
    transform().SetLocalPosition(start);
    CoinAniEnded();
}
