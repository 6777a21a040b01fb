#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

// One sound area of an ambience: rectangles in the horizontal plane (x, z) and its loop.
struct AtmoSoundArea {
    std::vector<engine::Rect> rects;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 1;

    // x in [x, x + width), z in [y, y + height) of any rectangle.
    bool Contains(engine::Vector2 xz) const;
};

// A scene's ambience: a looping background that cross-fades when the camera moves into another
// sound area, plus one-off sounds at random intervals.
class AtmoSoundPlayer : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> defaultAtmo;
    float defaultAtmoVolume = 1;
    // In priority order: the first area that contains the point wins.
    std::vector<AtmoSoundArea> soundAreas;
    engine::Vector2 TestPointOffset{0, 0};
    float FadeTime = 1;
    float GlobalAreaVolume = 1;
    std::vector<std::shared_ptr<engine::AudioClip>> randomSounds;
    float RandomSoundIntervalMin = 5;
    float RandomSoundIntervalMax = 10;
    float RandomSoundVolume = 1;

    std::array<float, 2> atmoVolume{0, 0};
    int activeAtmo = -1;
    int currAtmoArea = -1;
    float fadeTimeLeft = 0;
    float nextRandomSound = 0;

    void SetActive(bool active);
    // SetActive on every ambience player of the scene.
    static void SetEnabled(bool enabled);
    // The index of the first area holding the point, or -1.
    int FindArea(engine::Vector2 xz) const;
    bool ready() const { return m_ready; }
    engine::AudioSource* player(int index) const;

    void Start() override;
    void Update() override;

private:
    engine::Vector2 ListenerPoint() const;
    void BeginCrossFade(int area);
    void StepCrossFade();
    void PlayRandomSound();
    float RandomInterval();
    // Mutes or unmutes the players as the sound switch stands.
    void FollowSoundSwitch();

    std::array<engine::Ref<engine::AudioSource>, 2> m_players;
    engine::Ref<engine::AudioSource> m_oneShots;
    bool m_ready = false;
    bool m_mutedAtStart = false;
    bool m_fading = false;
};
