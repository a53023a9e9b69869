#include "platform/physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace bd {

Rect Collider2D::WorldBounds() const {
    const GameObject::WorldPose pose = Owner()->Pose();
    const Vec3 s = pose.scale;
    const float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    const float rot = pose.rotation;
    const Vec3 center = pose.position + RotateZ(Vec3{offset.x * s.x, offset.y * s.y, 0}, rot);
    if (rot == 0) return {center.x - w / 2, center.y - h / 2, w, h};
    // The box turned by the rotation, then bounded again on the axes.
    const float r = rot * 3.14159265358979f / 180.0f;
    const float c = std::fabs(std::cos(r)), sn = std::fabs(std::sin(r));
    // A 4 by 2 box turned 90 degrees comes out about 2 by 4.
    const float bw = w * c + h * sn, bh = w * sn + h * c;
    return {center.x - bw / 2, center.y - bh / 2, bw, bh};
}

namespace {

// Bit for bit, so that a value that changed in any way (even -0 for 0) counts as changed.
bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool Same(Vec2 a, Vec2 b) { return Same(a.x, b.x) && Same(a.y, b.y); }
bool Same(const Vec3& a, const Vec3& b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }

}  // namespace

Rect Collider2D::KeptWorldBounds() const {
    bool same = keptLevels_ > 0 && Same(keptSize_, size) && Same(keptOffset_, offset);
    int level = 0;
    for (const GameObject* g = Owner(); same && g; g = g->Parent(), ++level) {
        if (level >= keptLevels_) { same = false; break; }
        const KeptLevel& k = kept_[level];
        same = k.object == g && Same(k.position, g->localPosition) && Same(k.scale, g->localScale) &&
               Same(k.rotation, g->localRotation);
    }
    if (same && level == keptLevels_) return keptBounds_;
    keptBounds_ = WorldBounds();
    keptSize_ = size;
    keptOffset_ = offset;
    keptLevels_ = 0;
    int depth = 0;
    for (const GameObject* g = Owner(); g; g = g->Parent()) ++depth;
    if (depth > kKeptLevels) return keptBounds_;  // too deep to keep: asked again next time
    for (const GameObject* g = Owner(); g; g = g->Parent())
        kept_[keptLevels_++] = {g, g->localPosition, g->localScale, g->localRotation};
    return keptBounds_;
}

}  // namespace bd
