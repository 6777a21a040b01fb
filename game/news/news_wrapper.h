#pragma once

#include "engine/core/component.h"

// The game's side of the news feed: no focus request (the screen takes the input itself), a lock
// that needs to do nothing (the screen's backdrop keeps taps from what lies below), and the
// button click sound for every button of the screen.
class NewsWrapper : public engine::Behaviour {
public:
    void Awake() override;
};
