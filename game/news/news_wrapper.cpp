/*
 * Hands NewsSystem its hooks in Awake; the click hook ignores which target was pressed.
 */
#include "game/news/news_wrapper.h"

#include "engine/data/reflect.h"
#include "game/audio/sound_player.h"
#include "game/news/news_system.h"

STALLORA_REFLECT(NewsWrapper) {}

void NewsWrapper::Awake() {
    NewsSystem::Setup(nullptr, [](bool) {}, [](ClickTarget) { SoundPlayer::Play(ESound::ButtonClick); });
}
