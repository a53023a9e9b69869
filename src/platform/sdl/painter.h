#pragma once
// Draws what the renderer and widget models hold, once a frame: the world through the main
// camera (sprite and trail renderers under active objects, by sorting layer, then order in
// layer, then tree order), then the canvases (by sort order, then tree order) with their images,
// panels, sliders, button looks and texts (in the text face or the art's lettering), inside the
// game area; backdrops (whatever covers the whole game area) reach on to the drawable's edges.
// Canvases marked `underPlayField` come between the world's layers below
// Canvas::kPlayFieldLayer and the rest.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/text_renderer.h"

namespace bd {

class Camera;
class Image;
class Slider;
class SpriteRenderer;
class TrailRenderer;

// A named picture as a texture (owned by whoever looks it up).
struct Picture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool opaque = false;  // every pixel fully opaque: drawn upright at full alpha, it needs no blending
    explicit operator bool() const { return texture != nullptr; }
};
using PictureLookup = std::function<Picture(const std::string& name)>;

class Painter {
public:
    Painter(SDL_Renderer* renderer, TextRenderer& text);

    ~Painter();

    // Where named pictures come from. Without one (or for a name it does not know) a picture is
    // drawn as a flat box of its colour with a thin darker outline, so the game stays playable.
    void SetPictures(PictureLookup lookup);
    // The pictures' textures were replaced (copies made from the old ones are dropped).
    void PicturesChanged();

    // Clears the output and draws the whole frame into the game area of `box`.
    void DrawFrame(const Letterbox& box);

    // The drawing paths of earlier versions, kept so a benchmark can compare them in one run:
    // alpha applied as each copy is drawn instead of baked into the cached copy, and the bars and
    // the game area filled separately even when there are no bars.
    // The old paths draw no still backdrop from a copy either (see StillBackdrop).
    void UseOldPaths(bool old) {
        oldPaths_ = old;
        PicturesChanged();
    }
    // Whether the last frame's still backdrop came from its copy, and how many pictures the copy held.
    bool StillBackdropUsed() const { return stillUsed_; }
    size_t StillBackdropPictures() const { return stillCount_; }

    // What the last frame drew of each widget, in drawing order: the object, the rectangle its
    // pixels took (drawable pixels, y down) and how: a picture or flat box, a text in the text
    // face, or a text in the lettering. For tests that look at a screen's layout.
    struct Drawn {
        enum class Kind { Image, Text, Lettering };
        const GameObject* object = nullptr;
        Kind kind = Kind::Image;
        Rect rect;
    };
    const std::vector<Drawn>& DrawnWidgets() const { return drawn_; }

    // Pictures asked for by name that could not be found (each is logged once).
    const std::set<std::string>& MissingPictures() const { return missing_; }

private:
    struct WorldItem {
        int layer = 0, order = 0;
        size_t seq = 0;  // tree order
        const GameObject* object = nullptr;
        const SpriteRenderer* sprite = nullptr;
        const TrailRenderer* trail = nullptr;
    };
    struct CanvasItem {
        int sortOrder = 0;
        size_t seq = 0;
        const GameObject* object = nullptr;
    };

    // What a world picture's drawing depends on: when it is the same as the last frame's, the
    // picture is drawn exactly as it was.
    struct StillKey {
        std::string sprite;
        SDL_Texture* texture = nullptr;
        Vec2 c, ex, ey;  // its position and where one world unit across and up lands, drawable pixels
        Vec3 scale;
        float rotation = 0;
        Vec2 size;
        Color color, placeholder;
        bool flipX = false;
        bool operator==(const StillKey&) const = default;
    };
    struct FrameKey {
        int drawableW = 0, drawableH = 0, x = 0, y = 0, w = 0, h = 0;
        Color background;
        bool operator==(const FrameKey&) const = default;
    };
    StillKey KeyOf(const WorldItem& w) const;
    // Clears the drawable to the camera's colour and clips to the game area.
    void ClearFrame();
    // The world's first pictures (below the play field) that have stood still for a while (the
    // stage, the lane band) are drawn once, with the clear under them, into a copy of the whole
    // drawable; then every frame they stand still a single unblended copy of it replaces them.
    // Returns how many of `world_`'s first items the copy drew (0: none; the frame was not cleared).
    size_t StillBackdrop();
    void DropStillBackdrop();
    void Collect(const GameObject& g, bool underCanvas);
    void DrawWorldItem(const WorldItem& w);
    void DrawSprite(const GameObject& g, const SpriteRenderer& sr);
    void DrawTrail(const GameObject& g, const TrailRenderer& tr);
    struct RibbonPoint {
        Vec2 d;     // drawable pixels
        float age;  // 0 at the head, 1 at the end of its time
    };
    void DrawRibbon(const std::vector<RibbonPoint>& pts, const TrailRenderer& tr, float half);
    void DrawWidgets(const GameObject& g);
    void DrawImage(const GameObject& g, const Image& img, const Rect& ref);
    void DrawSlider(const Slider& s, const Rect& ref);
    // A text in the lettering inside a drawable rectangle; the rectangle its glyphs took.
    Rect DrawLettering(const Text& text, const Rect& d);
    // A picture (or its stand-in) stretched over a drawable rectangle, cut to `fill` from the left
    // (or from the right with `fromRight`).
    void DrawPictureRect(const std::string& sprite, Color c, Rect d, float fill, bool fromRight, bool preserveAspect,
                         Color placeholder = Color::Clear());
    static Color Placeholder(Color tint, Color placeholder);
    // A backdrop (a picture or flat colour drawn at `d`, drawable pixels, covering the whole game
    // area) carried on out to the drawable's edges, so that no screen shape shows bars.
    void Bleed(const Picture* pic, const Rect& d, Color c);
    bool CoversGameArea(const Rect& d) const;
    void FillRect(const Rect& d, Color c);
    void FillQuad(const Vec2 (&corners)[4], Color c);
    void OutlineQuad(const Vec2 (&corners)[4], float thickness, Color c);
    Picture FindPicture(const std::string& name);
    // On a software renderer: the picture scaled once to w x h and tinted by `tint` (its colour
    // and its alpha), so drawing it is a plain blit (else the picture itself, to be scaled and
    // tinted as drawn). Sets `baked` when the copy carries the tint's alpha too.
    SDL_Texture* Scaled(const Picture& pic, int w, int h, SDL_Color tint, bool& baked);
    // On a software renderer: an opaque w x h texture of one colour (copying it beats SDL's fill).
    SDL_Texture* Solid(SDL_Color c, int w, int h);
    void BandedSegment(Vec2 a, Vec2 b, Color ca, Color cb, float half);
    bool OutsideArea(const Vec2* points, size_t n, float margin) const;
    // An upright copy of a texture, unblended when the picture is opaque and drawn at full alpha.
    void Copy(const Picture& pic, const SDL_Rect* src, const SDL_Rect& dst, SDL_Color tint, int fullW, int fullH,
              float fill, bool fromRight);
    Vec2 WorldToDrawable(Vec3 world) const;

    SDL_Renderer* renderer_;
    TextRenderer& text_;
    PictureLookup pictures_;
    std::set<std::string> missing_;
    Letterbox box_;
    const Camera* camera_ = nullptr;
    size_t seq_ = 0;
    std::vector<WorldItem> world_;
    std::vector<CanvasItem> canvases_;
    std::vector<Drawn> drawn_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    bool software_ = false;
    bool oldPaths_ = false;
    struct ScaledCopy {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::tuple<SDL_Texture*, int, int, std::uint32_t>, ScaledCopy> scaled_;  // (picture, w, h, rgba)
    std::map<std::tuple<std::uint32_t, int, int>, ScaledCopy> solids_;  // (rgb, w, h)
    std::uint64_t frame_ = 0;
    // The still backdrop (accelerated renderers only).
    bool targets_ = false;
    Uint32 stillFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    SDL_Texture* still_ = nullptr;
    size_t stillCount_ = 0;         // how many of the world's first pictures the copy holds
    bool stillUsed_ = false;
    FrameKey stillFrame_;           // the drawable the copy was made for
    std::vector<StillKey> stillKeys_;   // the copy's pictures
    std::vector<StillKey> lastKeys_;    // the last frame's first pictures
    std::vector<StillKey> keys_;        // this frame's, while they are compared with the last
    std::vector<int> stillFrames_;      // and how many frames each has stood still
    FrameKey lastFrame_;
};

}  // namespace bd
