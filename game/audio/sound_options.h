#pragma once

// The shared sound switch; Game.MuteSound sets it, the ambience and the animation queue read it.
class SoundOptions {
public:
    static inline bool m_IsSoundMuted = false;
};
