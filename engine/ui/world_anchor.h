#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

// Keeps a widget over a point of the 3D scene, seen through the main camera: a name painted on
// a board, a label over a building. Each frame (after the camera has moved) the widget's pivot
// goes to the point's screen position; with referenceDistance it also grows and shrinks with
// the distance (scale 1 at that distance, within minScale..maxScale), so it looks fixed to the
// object; with worldWidth it is scaled so that its width covers that many metres at the point
// (whatever the camera's field of view). Behind the camera or beyond maxDistance it fades out of
// sight and catches no pointers.
class WorldAnchor : public Component {
public:
    Ref<GameObject> target;
    // World-space offset from the target's position.
    Vector3 offset{0, 0, 0};
    // 0 keeps the widget's own size.
    float referenceDistance = 0;
    // Metres the widget's width stands for; 0: not used (referenceDistance decides).
    float worldWidth = 0;
    float minScale = 0.05f;
    float maxScale = 4;
    float maxDistance = 60;

    // Whether the point was in front of the camera and near enough at the last placement.
    bool onScreen() const { return m_onScreen; }
    // Places the widget now (it also does so every frame).
    void Place();

    void LateUpdate() override { Place(); }

private:
    bool m_onScreen = false;
};

} // namespace engine
