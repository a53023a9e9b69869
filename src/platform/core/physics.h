#pragma once
// 2D box triggers. The trigger pass (once a frame, after destruction) compares this frame's
// overlaps with the last frame's and tells both sides what began and what ended. A pair counts
// only when at least one side carries a body (the things that move, like arrows); two fixed
// colliders never report each other. Hidden and destroyed objects end their overlaps.
#include <bit>
#include <cstdint>

#include "platform/object.h"

namespace bd {

class Collider2D : public Component {
public:
    Vec2 size{1, 1};    // before the object's scale
    Vec2 offset{0, 0};
    bool enabled = true;
    std::uint64_t id = 0;  // set when attached; orders pairs the same way in every run
    // World-space bounds: size scaled by the object's scale, turned by its rotation. Kept from
    // the last call while the object's world pose, the size and the offset stay the same (the
    // trigger pass asks for the fixed colliders' bounds every frame; they seldom move).
    Rect WorldBounds() const {
        if (boundsKnown_ && boundsPose_ == Owner()->PoseVersion() && Same(boundsSize_, size) && Same(boundsOffset_, offset))
            return bounds_;
        return WorkOutBounds();
    }

private:
    // Bit for bit, so that any change (even 0 to -0, or to a NaN) counts.
    static bool Same(Vec2 a, Vec2 b) {
        return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
               std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
    }
    Rect WorkOutBounds() const;  // and keeps them
    mutable Rect bounds_;
    mutable std::uint64_t boundsPose_ = 0;  // the owner's pose version the bounds were worked out at
    mutable Vec2 boundsSize_, boundsOffset_;
    mutable bool boundsKnown_ = false;
};

class BoxCollider2D : public Collider2D {};

// Marks an object as one that moves: its colliders take part in pairs.
class Rigidbody2D : public Component {
public:
    bool kinematic = true;
};

}  // namespace bd
