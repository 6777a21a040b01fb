#pragma once

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/framework/focus_manager.h"

namespace engine {
class Animation;
}

// A tappable door that opens and closes with its clips and sounds.
class Door : public engine::Component, public IFocusHandler {
public:
    bool openAtStart = false;
    engine::ClipPtr animOpen;
    engine::ClipPtr animClose;

    void SetOpen(bool open);
    bool GetOpen() const { return m_open; }
    // Jumps to the end of the present state's clip.
    void SkipAni();
    void OnUserClick();
    void OnGetFocus() override;

    void Awake() override;

private:
    engine::Animation* Player() const;
    bool m_open = false;
};
