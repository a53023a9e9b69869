/*
 * Computes a collider's axis-aligned world bounds from its owner's pose and stores them with the
 * pose version, size and offset that WorldBounds compares before reusing them.
 */
#include "platform/physics.h"

#include <cmath>

namespace bd {

Rect Collider2D::WorkOutBounds() const {
    const GameObject::WorldPose& pose = Owner()->Pose();
    const Vec3 s = pose.scale;
    // A negative scale mirrors the offset below but must not give a negative width or height.
    const float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    const float rot = pose.rotation;
    const Vec3 center = pose.position + RotateZ(Vec3{offset.x * s.x, offset.y * s.y, 0}, rot);
    if (rot == 0) {
        bounds_ = {center.x - w / 2, center.y - h / 2, w, h};
    } else {
        // The box turned by the rotation, then bounded again on the axes.
        const float r = rot * 3.14159265358979f / 180.0f;
        const float c = std::fabs(std::cos(r)), sn = std::fabs(std::sin(r));
        // A 4 by 2 box turned 90 degrees has c near 0 and sn near 1, giving bounds about 2 wide
        // and 4 high.
        const float bw = w * c + h * sn, bh = w * sn + h * c;
        bounds_ = {center.x - bw / 2, center.y - bh / 2, bw, bh};
    }
    boundsPose_ = Owner()->PoseVersion();
    boundsSize_ = size;
    boundsOffset_ = offset;
    boundsKnown_ = true;
    return bounds_;
}

}  // namespace bd
