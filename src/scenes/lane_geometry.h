#pragma once
// The numbers behind the battle's playfield: arrow speed from the travel an arrow makes in its
// 1.6 s lead, and the sizes of the colliders that turn "how far from the beat" into a rating.
// Judgement is spatial: an arrow moving at `speed` is `speed * t` world units from its fixed
// arrow's centre t seconds before (or after) its note, so a window of +-t seconds is an overlap
// of half-height speed * t between the arrow's collider and a zone's.
#include <array>

namespace bd::scenes {

struct RatingZone {
    const char* degree;
    float bottom;  // world units above the fixed arrow's centre (negative: below)
    float top;
};

// Where the four lane buttons sit across the bottom of the screen (reference pixels, their
// centres; 150 px wide): together in the middle, under the arrows' lanes, or split between the
// thumbs, the left two lanes at the left edge and the right two at the right edge.
inline constexpr float kLaneButtonsTogether[4] = {400, 560, 720, 880};
inline constexpr float kLaneButtonsSplit[4] = {95, 255, 1025, 1185};
inline float LaneButtonX(int lane, bool split) { return (split ? kLaneButtonsSplit : kLaneButtonsTogether)[lane & 3]; }

struct LaneGeometry {
    // Inputs.
    float screenTop = 5;        // world y of the screen's top edge
    float yIndex = 1.4f;        // fixed arrows stand this far below it
    float laneScale = 1;        // the fixed arrows' (and arrows') scale: an eighth of the screen width
    // Hit windows in seconds, the same early and late.
    static constexpr float kSick = 0.045f, kGood = 0.090f, kCombo = 0.135f, kBad = 0.180f;
    static constexpr double kLead = 1.6;  // arrows are made this long before their notes

    // World units.
    float SpawnY() const { return -(screenTop + 1); }
    float FixedY() const { return screenTop - yIndex; }
    float Speed() const { return static_cast<float>((FixedY() - SpawnY()) / kLead); }
    // The arrow's collider height: small, so the windows come from the zones' edges.
    float ArrowHeight() const { return Speed() * kSick; }
    // Fixed arrow + arrow collider heights = 2 * speed * 180 ms: they overlap for +-180 ms.
    float FixedArrowHeight() const { return 2 * Speed() * kBad - ArrowHeight(); }

    // Stacked zones, bottom to top. An arrow moving up enters a zone when its top edge crosses
    // the zone's bottom edge, that is when its centre is at bottom - ArrowHeight()/2; leaving a
    // zone writes nothing, so each boundary is where the rating of a press changes.
    std::array<RatingZone, 7> Zones() const {
        const float v = Speed(), h = ArrowHeight() / 2;
        const float edges[8] = {-v * kBad + h,  -v * kCombo + h, -v * kGood + h, -v * kSick + h,
                                v * kSick + h,  v * kGood + h,   v * kCombo + h, v * kBad + h};
        const char* names[7] = {"bad", "combo", "good", "sick", "good", "combo", "bad"};
        std::array<RatingZone, 7> z{};
        for (int i = 0; i < 7; ++i) z[i] = {names[i], edges[i], edges[i + 1]};
        return z;
    }
};

}  // namespace bd::scenes
