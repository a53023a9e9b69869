/*
 * Fills the template registry with what a battle spawns: singers, health bar icons, stages, rising
 * arrows and rating pictures. Each helper returns a Template whose build closure holds its own
 * copies of names, sizes and colours and adds the components when it is given a root object. The
 * two tables drive both the registration and the public id lists, so the two agree. The scene's
 * build registers first, with finished lane geometry, because it then looks up arrows and ratings
 * by name and checks the weeks' templates against the registry.
 */
#include "scenes/battle_templates.h"

#include <memory>

#include "battle/arrow.h"
#include "battle/boyfriend.h"
#include "battle/compliment.h"
#include "battle/icon_sprites_manager.h"
#include "data/player_settings.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/widgets.h"

namespace bd::scenes {

namespace {

// Same lane order as kLaneNames; the capitalised form is spliced into animator parameter and event
// names.
const char* kLaneTitles[4] = {"Left", "Down", "Up", "Right"};

// Lane colours, as the arrow pictures have them (for flat boxes and trails).
constexpr unsigned kLaneColours[4] = {0xff4fa3, 0x33b6ff, 0xffd23f, 0x3ee08f};

// The id ends both the template's name and its picture names; the colour is only the
// placeholder's.
struct Roster {
    const char* id;
    unsigned colour;
};
// Each row yields two templates, "opponent-<id>" and "icon-<id>". A week that names a template not
// registered is replaced by an empty one in the scene's week list, so renaming an id here empties
// the weeks that use it.
constexpr Roster kOpponents[] = {
    {"coach", 0xe0a040},    {"busker", 0x8a74e8}, {"sprinter", 0xff6a3d}, {"robot", 0x9aa7b8},
    {"sailor", 0x3d7ee8},   {"captain", 0x2a4f9e}, {"witch", 0x5fbf4a},   {"knight", 0xb0b8c8},
    {"diva", 0xe84fa3},     {"dj", 0x30d0c0},     {"astronaut", 0xf0f0f0},
};
constexpr Roster kStages[] = {
    {"practice-room", 0x3a3050}, {"street-corner", 0x2e3a4e}, {"stadium", 0x1f4a2e},
    {"factory", 0x4a4038},       {"harbor", 0x1e3a5a},        {"ship-deck", 0x5a4128},
    {"forest", 0x1c3a24},        {"castle", 0x3a3a46},        {"opera-house", 0x4a1e2e},
    {"rooftop", 0x26203a},       {"moon-base", 0x1a1a24},
};

// A singer's poses: an idle loop, one sing pose per lane and, for the player, one miss pose per
// lane. Each pose clears its own parameter at its end (through Boyfriend) and goes back to idle.
std::shared_ptr<const AnimatorController> Singer(const std::string& prefix, bool withMisses) {
    // For prefix "player" and the left lane, the parameter "NoteLeftConfirmed" starts the state
    // "sing-left" with the picture "player-sing-left", and the event at 0.45 is
    // "NoteLeftConfirmedBackToFalse". These strings are matched by name, so both sides must change
    // together.
    auto c = std::make_shared<AnimatorController>();
    c->name = prefix;
    c->defaultState = "idle";
    c->states.push_back({"idle", 1.0, true, {prefix + "-idle"}, {}});
    constexpr double kPose = 0.45;
    for (int lane = 0; lane < 4; ++lane) {
        const std::string title = kLaneTitles[lane], name = kLaneNames[lane];
        const std::string hit = "Note" + title + "Confirmed", missed = "Note" + title + "Missed";
        c->parameters.push_back(hit);
        c->states.push_back({"sing-" + name, kPose, false, {prefix + "-sing-" + name}, {{kPose, hit + "BackToFalse"}}});
        // No transition names idle as its source, so the ones with an empty source are the only
        // way out of it.
        c->transitions.push_back({"", "sing-" + name, {{hit, true}}, false});
        if (withMisses) {
            c->parameters.push_back(missed);
            c->states.push_back(
                {"miss-" + name, kPose, false, {prefix + "-miss-" + name}, {{kPose, missed + "BackToFalse"}}});
            c->transitions.push_back({"", "miss-" + name, {{missed, true}}, false});
        }
    }
    // Starts one past the beginning to skip idle, which therefore has to be the first state
    // pushed. That leaves four return transitions for an opponent and eight for the player.
    for (const AnimState& s : std::vector<AnimState>(c->states.begin() + 1, c->states.end()))
        c->transitions.push_back({s.name, "idle", {}, true});
    return c;
}

// A loop of four idle frames ("<prefix>-idle-0" ... "-3", in that order).
std::shared_ptr<const AnimatorController> Idler(const std::string& prefix) {
    auto c = std::make_shared<AnimatorController>();
    c->name = prefix;
    c->defaultState = "idle";
    // With no parameters and no transitions, nothing can interrupt this loop.
    c->states.push_back({"idle", 1.0, true, {prefix + "-idle-0", prefix + "-idle-1", prefix + "-idle-2", prefix + "-idle-3"}, {}});
    return c;
}

Template Character(const std::string& name, const std::string& prefix, Vec3 at, Vec2 size, unsigned colour,
                   bool withMisses, int layer) {
    // Made once per template, outside the closure, so that every instance shares the one read-only
    // controller.
    auto controller = Singer(prefix, withMisses);
    Template t;
    t.name = name;
    t.position = at;
    t.build = [=](GameObject& root) {
        auto& sprite = root.AddComponent<SpriteRenderer>();
        sprite.sprite = prefix + "-idle";
        sprite.size = size;
        sprite.placeholder = Color::Hex(colour);  // the picture shows in its own colours
        sprite.sortingLayer = layer;
        root.AddComponent<Animator>().controller = controller;
        root.AddComponent<Boyfriend>();
    };
    return t;
}

Template Icon(const std::string& name, const std::string& picture, unsigned colour, bool isBoyfriend) {
    Template t;
    t.name = name;
    t.build = [=](GameObject& root) {
        // IconsFollowBar reads this width to stop the pair at the bar's ends: an icon centred 60
        // right of the meeting point reaches 60 + 55 = 115 to the right.
        root.rect.sizeDelta = {110, 110};
        auto& image = root.AddComponent<Image>();
        image.placeholder = Color::Hex(colour);  // the picture shows in its own colours
        image.preserveAspect = true;
        image.raycastTarget = false;
        auto& icons = root.AddComponent<IconSpritesManager>();
        // The image gets no picture here; the manager receives the names of both.
        icons.winingIcon = picture + "-win";
        icons.losingIcon = picture + "-lose";
        icons.isBoyfriend = isBoyfriend;
    };
    return t;
}

Template Stage(const std::string& id, unsigned colour) {
    Template t;
    t.name = "stage-" + id;
    t.build = [=](GameObject& root) {
        auto& sprite = root.AddComponent<SpriteRenderer>();
        sprite.sprite = "stage-" + id;
        sprite.size = {17.8f, 10.0f};
        sprite.placeholder = Color::Hex(colour);  // the picture shows in its own colours
        // Furthest back of the battle's layers: stage -10, girlfriend -5, lane band -4, singers 0,
        // fixed arrows 5, moving arrows 6, hit flash 7, ratings 8.
        sprite.sortingLayer = -10;
    };
    return t;
}

Template ArrowTemplate(int lane, const LaneGeometry& g, bool shapes) {
    Template t;
    t.name = std::string("arrow-") + kLaneNames[lane];
    t.tag = "Arrow";
    // Read at registration, so arrows keep these values until the templates are registered again.
    // The height is divided by the scale below, which must not be zero: at scale 2 a height of 1
    // gives a collider of 0.5, and the spawner's scaling brings it back to 1.
    const float scale = g.laneScale, speed = g.Speed(), height = g.ArrowHeight();
    t.build = [=](GameObject& root) {
        auto& sprite = root.AddComponent<SpriteRenderer>();
        sprite.sprite = LanePicture(std::string("arrow-") + kLaneNames[lane], shapes);
        sprite.placeholder = Color::Hex(kLaneColours[lane]);  // the picture shows in its own colours
        sprite.sortingLayer = 6;
        // The collider is in the arrow's own units; the spawner gives the arrow the lane's scale.
        root.AddComponent<BoxCollider2D>().size = {0.5f, height / scale};
        root.AddComponent<Rigidbody2D>();
        root.AddComponent<Arrow>().speed = speed;
        GameObject& trailObject = GameObject::Create("Trail", &root);
        auto& trail = trailObject.AddComponent<TrailRenderer>();
        // As built, an arrow shows no trail: it has no duration and is switched off.
        trail.time = 0;
        trail.enabled = false;
        trail.width = 0.55f;
        trail.startColor = Color::Hex(kLaneColours[lane], 0.85f);
        trail.endColor = Color::Hex(kLaneColours[lane], 0.0f);
        trail.sortingLayer = 6;
    };
    return t;
}

Template Rating(const char* degree, Vec2 pixels) {
    Template t;
    t.name = std::string("rating-") + degree;
    t.position = {4.3f, 1.4f, 0};
    t.build = [=](GameObject& root) {
        auto& sprite = root.AddComponent<SpriteRenderer>();
        sprite.sprite = std::string("rating-") + degree;
        // 72 pixels make one unit, then halved: "sick" at 426 by 155 becomes about 2.96 by 1.08.
        // The ratings all pass 155, so they share one height and differ in width.
        sprite.size = {pixels.x / 72.0f * 0.5f, pixels.y / 72.0f * 0.5f};
        sprite.placeholder = Color::Hex(0xffd23f);  // the picture shows in its own colours
        sprite.sortingLayer = 8;
        root.AddComponent<Compliment>();
    };
    return t;
}

}  // namespace

const std::vector<std::string>& OpponentIds() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The order is the table's.
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (const Roster& r : kOpponents) v.emplace_back(r.id);
        return v;
    }();
    return ids;
}

const std::vector<std::string>& StageIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (const Roster& r : kStages) v.emplace_back(r.id);
        return v;
    }();
    return ids;
}

// With shapes on, "arrow-left" becomes "shaped-arrow-left"; fixed arrows and lane buttons choose
// their pictures here too, so a lane picture needs both names.
std::string LanePicture(const std::string& picture, bool shapes) { return shapes ? "shaped-" + picture : picture; }

void RegisterBattleTemplates(const LaneGeometry& g) {
    Templates::Register(Character("player", "player", {6.0f, -1.9f, 0}, {3.6f, 3.96f}, 0x33b6ff, true, 0));
    Templates::Register(Icon("player-icon", "icon-player", 0x33b6ff, true));
    {
        Template gf;
        gf.name = "girlfriend";
        gf.position = {0, 0.3f, 0};  // between the fixed arrows and the health bar, behind the lanes
        auto controller = Idler("girlfriend");
        // Captures the controller by value, because the closure outlives this block.
        gf.build = [controller](GameObject& root) {
            auto& sprite = root.AddComponent<SpriteRenderer>();
            sprite.sprite = "girlfriend-idle-0";
            sprite.size = {2.6f, 2.76f};
            sprite.placeholder = Color::Hex(0xff4f6a);  // the picture shows in its own colours
            sprite.sortingLayer = -5;
            root.AddComponent<Animator>().controller = controller;
        };
        Templates::Register(std::move(gf));
    }
    for (const Roster& r : kOpponents) {
        // A std::string, since two C strings cannot be joined with +.
        const std::string id = r.id;
        Templates::Register(
            Character("opponent-" + id, "opponent-" + id, {-6.0f, -1.9f, 0}, {3.6f, 3.96f}, r.colour, false, 0));
        Templates::Register(Icon("icon-" + id, "icon-" + id, r.colour, false));
    }
    for (const Roster& r : kStages) Templates::Register(Stage(r.id, r.colour));
    // Read once per registration, so a changed setting reaches the arrows when the scene is next
    // built.
    const bool shapes = settings::LaneShapes();
    for (int lane = 0; lane < 4; ++lane) Templates::Register(ArrowTemplate(lane, g, shapes));
    Templates::Register(Rating("sick", {426, 155}));
    Templates::Register(Rating("good", {449, 155}));
    Templates::Register(Rating("combo", {552, 155}));
    Templates::Register(Rating("bad", {360, 155}));
    Templates::Register(Rating("miss", {407, 155}));  // shown by the HUD for an arrow that went by unhit
}

}  // namespace bd::scenes
