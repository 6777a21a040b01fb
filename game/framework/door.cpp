/*
 * Keeps an open or closed state and plays the matching clip whenever it is set. A tap does not
 * toggle the door directly: it asks for the focus, and the toggle happens in OnGetFocus once the
 * claim has won. Awake registers the clips under the names that SetOpen and SkipAni look up, so it
 * has to add them before setting the first state.
 */
#include "game/framework/door.h"

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "game/framework/framework_sound.h"

STALLORA_REFLECT(Door) {
    t.Field("openAtStart", &Door::openAtStart);
    t.Field("animOpen", &Door::animOpen);
    t.Field("animClose", &Door::animClose);
    t.Op("SetOpen", &Door::SetOpen);
    t.Op("SkipAni", &Door::SkipAni);
    t.Op("OnUserClick", &Door::OnUserClick);
    t.Op("OnGetFocus", &Door::OnGetFocus);
}

engine::Animation* Door::Player() const {
    return gameObject()->GetComponent<engine::Animation>();
}

void Door::Awake() {
    if (engine::Animation* a = Player()) {
        if (animOpen) a->AddClip(animOpen, "open");
        if (animClose) a->AddClip(animClose, "close");
    }
    SetOpen(openAtStart);
    // A door that starts closed is shown closed, not swinging shut as the scene opens.
    if (!openAtStart) SkipAni();
}

void Door::SetOpen(bool open) {
    // Sounds only on a change: a door that starts closed is silent in Awake, since m_open is
    // already false.
    if (open != m_open) FrameworkSound::PlayEffect(open ? "DoorOpen" : "DoorClose", transform().position());
    m_open = open;
    if (engine::Animation* a = Player()) a->Play(open ? "open" : "close");
}

void Door::SkipAni() {
    engine::Animation* a = Player();
    if (!a) return;
    const char* clip = m_open ? "open" : "close";
    if (engine::AnimationState* s = a->GetState(clip)) {
        if (!a->IsPlaying(clip)) a->Play(clip);
        // With the time at the clip's end, sampling poses the door there at once.
        s->time = s->length();
        a->Sample();
    }
}

void Door::OnUserClick() {
    FocusManager::RequestFocus(this, FocusPriority::InteractiveObject);
}

void Door::OnGetFocus() {
    FocusManager::ReleaseFocus(this);
    // A tap while the door moves is ignored.
    engine::Animation* a = Player();
    // A door without an animation player has nothing to wait for and toggles on each focus it
    // gets.
    if (!a || !a->isPlaying()) SetOpen(!m_open);
}
