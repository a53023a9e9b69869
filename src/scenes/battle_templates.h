#pragma once
// The battle's object templates, registered by name: the characters, icons and stages that week
// records name ("player", "player-icon", "girlfriend", "opponent-<id>", "icon-<id>",
// "stage-<id>"), the four arrows ("arrow-left" ...) and the four rating pop-ups
// ("rating-sick" ...). Pictures are named after the art's picture names; a missing picture
// draws as a flat box of the sprite's colour.
#include <string>
#include <vector>

#include "platform/object.h"
#include "scenes/lane_geometry.h"

namespace bd::scenes {

// The opponents and stages of the roster, by template id.
const std::vector<std::string>& OpponentIds();
const std::vector<std::string>& StageIds();

// Lane names in lane order, as pictures and actions spell them.
inline constexpr const char* kLaneNames[4] = {"left", "down", "up", "right"};

void RegisterBattleTemplates(const LaneGeometry& geometry);

// A lane's picture in the player's lane look: with "shapes" on, its copy that also carries the
// lane's own shape ("arrow-left" -> "shaped-arrow-left").
std::string LanePicture(const std::string& picture, bool shapes);

}  // namespace bd::scenes
