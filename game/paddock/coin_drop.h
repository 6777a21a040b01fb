#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/gestures.h"

namespace engine {
class AudioClip;
}
class Coin;

// The parent of the paddock's coin places: each day a few coins lie in the grass at random places
// among them; the ones found stay found until the next day (kept in the preference store).
class CoinDrop : public engine::Behaviour {
public:
    static inline const std::string COIN_PLAYER_PREF_KEY = "CD_PP_DATE";
    static inline const std::string COIN_PLAYER_PREF_KEY_DROPS = "CD_PP_DROPED";

    std::vector<engine::Ref<Coin>> m_Coins;
    int m_CoinValue = 1;
    int m_DailyCoinsToDrop = 3;
    int m_CoinsLeftToday = 0;

    void Awake() override;
    // Lays out today's coins (the paddock calls it when it starts).
    void DropCoins();
    // One coin was found.
    void CoinCollected();

    // Today's date as the store keeps it, "yyyy-MM-dd".
    static std::string Today();
    // Reads "yyyy-MM-dd"; false for anything else.
    static bool ParseDate(const std::string& text, int& year, int& month, int& day);
};

// One coin in the grass: it turns slowly; a tap on it adds money, plays its sparkle and its
// collect animation, and the coin is gone for the day.
class Coin : public engine::Behaviour {
public:
    float m_RotateSpeed = 120;
    bool m_Collected = false;
    std::shared_ptr<engine::AudioClip> m_CollectSound;
    // Seconds of the collect animation (up, spinning, shrinking).
    float m_CollectTime = 0.7f;

    void ShowCoin(bool show);
    void CoinAniEnded();
    // What a tap on the coin does.
    void Collect();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine CollectAnimation();
    engine::GestureSubscription m_fingers;
    std::vector<engine::Vector2> m_taps;
};
