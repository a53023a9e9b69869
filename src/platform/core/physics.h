#pragma once
// 2D box triggers. The trigger pass (once a frame, after destruction) compares this frame's
// overlaps with the last frame's and tells both sides what began and what ended. A pair counts
// only when at least one side carries a body (the things that move, like arrows); two fixed
// colliders never report each other. Hidden and destroyed objects end their overlaps.
#include <cstdint>

#include "platform/object.h"

namespace bd {

class Collider2D : public Component {
public:
    Vec2 size{1, 1};    // before the object's scale
    Vec2 offset{0, 0};
    bool enabled = true;
    std::uint64_t id = 0;  // set when attached; orders pairs the same way in every run
    // World-space bounds: size scaled by the object's scale, turned by its rotation.
    Rect WorldBounds() const;
};

class BoxCollider2D : public Collider2D {};

// Marks an object as one that moves: its colliders take part in pairs.
class Rigidbody2D : public Component {
public:
    bool kinematic = true;
};

}  // namespace bd
