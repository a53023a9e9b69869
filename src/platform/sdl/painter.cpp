/*
 * Draws one frame of the scene with an SDL renderer: sprites and trails seen by the camera, and
 * the widgets of the canvases. DrawFrame walks the object tree into world_ and canvases_, sorts
 * both and draws from back to front, with box_ and camera_ set first because the methods below it
 * read them. Pictures are looked up by name, and a missing one becomes a flat, outlined box. Two
 * shortcuts save work: a software renderer draws from cached copies at the drawn size, an
 * accelerated one keeps the unmoving bottom pictures in one texture. Between drawing steps the
 * renderer is expected to blend and to be clipped to the game area, so code that changes either
 * puts it back.
 */
#include "platform/sdl/painter.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/lettering.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace bd {

namespace {

// Values outside 0 to 1 are clamped before the conversion, as they would wrap around in eight
// bits. 0.5 gives 127.5, which rounds to 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// t is not clamped here, so callers pass a value from 0 (all a) to 1 (all b).
Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The stand-in outline: the box's own colour, darker.
Color Darker(Color c) { return {c.r * 0.4f, c.g * 0.4f, c.b * 0.4f, c.a}; }
float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

namespace {
constexpr std::uint64_t kKeepScaledFrames = 300;  // a scaled copy not drawn for this long is dropped
}

// info starts zeroed: if SDL cannot describe the renderer, software_ stays false and the format
// count stays 0, so targets_ is false too and neither kind of copy is used.
Painter::Painter(SDL_Renderer* renderer, TextRenderer& text) : renderer_(renderer), text_(text) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // A software renderer blends into a copy by other routines than into the window's own
    // surface, so only an accelerated one draws the still backdrop from a copy.
    targets_ = !software_ && SDL_RenderTargetSupported(renderer_) == SDL_TRUE && info.num_texture_formats > 0;
    // The first format the renderer lists is the one the still backdrop's texture is created in.
    if (targets_) stillFormat_ = info.texture_formats[0];
}

// The old copies go before the lookup is replaced, because they are keyed by the textures the old
// lookup handed out.
void Painter::SetPictures(PictureLookup lookup) {
    PicturesChanged();
    pictures_ = std::move(lookup);
}

// Must run whenever the picture textures are replaced: scaled_ is keyed by texture address, and a
// stale entry could answer for a different picture. The blocks in solids_ depend on no picture and
// stay.
void Painter::PicturesChanged() {
    for (auto& [key, copy] : scaled_) SDL_DestroyTexture(copy.texture);
    scaled_.clear();
    DropStillBackdrop();  // a new texture may come at an old one's address
}

// The renderer is not destroyed here, but it must still exist, since SDL frees a renderer's
// textures along with it and these would then be freed twice. PicturesChanged forgets what still_
// shows without freeing it, hence the separate call.
Painter::~Painter() {
    PicturesChanged();
    if (still_) SDL_DestroyTexture(still_);
    for (auto& [key, copy] : solids_) SDL_DestroyTexture(copy.texture);
}

// Gives a cached block of one opaque colour, or null when the caller has to fill the rectangle
// itself: on an accelerated renderer, for an empty size, above 921600 pixels (1280 x 720), or when
// SDL cannot create the texture.
SDL_Texture* Painter::Solid(SDL_Color c, int w, int h) {
    if (!software_ || w <= 0 || h <= 0 || w * h > 1280 * 720) return nullptr;
    // Alpha is not part of the key because the block is always made opaque; only colours with
    // alpha 255 may be asked for. Red 255, green 128, blue 0 gives 0xFF8000.
    const auto key = std::make_tuple((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b, w, h);
    if (auto it = solids_.find(key); it != solids_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h),
                                      0xff000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
    // The pitch is in bytes: four for each pixel of a row.
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    // Without blending the block is copied over what is there, which is the point of keeping it.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    solids_[key] = {t, frame_};
    return t;
}

// Returns the picture's own texture or a cached copy of it at w x h with the tint in its pixels.
// The caller must compare the result with pic.texture, because a copy needs a different source
// rectangle and no colour tint. baked says whether the copy holds the alpha too, so that it is not
// applied a second time.
SDL_Texture* Painter::Scaled(const Picture& pic, int w, int h, SDL_Color tint, bool& baked) {
    baked = false;
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
    // SDL's software blit with a global alpha on top of per-pixel alpha takes a slow generic path;
    // the same picture with the alpha already in its pixels takes the fast one.
    const bool bakeAlpha = !oldPaths_ && tint.a != 255;
    // The picture itself will do on an accelerated renderer, or at its own size with nothing to
    // bake in. Copies of more than 2048 x 2048 pixels are not made, which bounds the memory one
    // entry can take.
    if (!software_ || w <= 0 || h <= 0 || (w == pic.width && h == pic.height && !tinted && !bakeAlpha) || w * h > 2048 * 2048)
        return pic.texture;
    // When the alpha is not baked it counts as 255 in the key, so one copy serves every alpha.
    const Uint8 alpha = bakeAlpha ? tint.a : 255;
    const auto key = std::make_tuple(pic.texture, w, h,
                                     (std::uint32_t{alpha} << 24) | (std::uint32_t{tint.r} << 16) | (std::uint32_t{tint.g} << 8) | tint.b);
    // A hit renews lastUsed, which keeps DrawFrame from dropping the copy. baked has to be set
    // here as well as after a fresh copy.
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.lastUsed = frame_;
        baked = bakeAlpha;
        return it->second.texture;
    }
    // An opaque picture at full alpha keeps no alpha channel: copying it onto the window's own
    // format is then a plain copy of rows.
    const bool opaqueCopy = pic.opaque && alpha == 255 && !oldPaths_;
    SDL_Texture* copy = SDL_CreateTexture(renderer_, opaqueCopy ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, w, h);
    // Without a copy the picture is drawn from its own texture, scaled and tinted at each draw;
    // baked is still false, so Copy applies the alpha.
    if (!copy) return pic.texture;
    // Drawn once into a clear target without blending, so its alpha is the picture's own (times
    // the baked alpha).
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip;
    // The clip is read before the target changes and set again after it changes back: the copy may
    // be made in the middle of a frame, inside a scrolling list's viewport.
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
    SDL_SetRenderTarget(renderer_, copy);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // The texture belongs to the picture and is shared, so its blend mode, colour and alpha are
    // saved here, replaced for this one draw and put back.
    SDL_BlendMode mode;
    Uint8 r, g, b, a;
    SDL_GetTextureBlendMode(pic.texture, &mode);
    SDL_GetTextureColorMod(pic.texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(pic.texture, &a);
    SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(pic.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(pic.texture, alpha);
    SDL_RenderCopy(renderer_, pic.texture, nullptr, nullptr);
    SDL_SetTextureBlendMode(pic.texture, mode);
    SDL_SetTextureColorMod(pic.texture, r, g, b);
    SDL_SetTextureAlphaMod(pic.texture, a);
    SDL_SetRenderTarget(renderer_, before);
    if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
    // Blending is switched back on rather than saved and restored, since the drawing code here
    // expects it to be on between steps.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The copy's own blend mode decides how it lands on the window: an opaque one replaces the
    // pixels, any other blends by the alpha now in its pixels.
    SDL_SetTextureBlendMode(copy, opaqueCopy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    scaled_[key] = {copy, frame_};
    baked = bakeAlpha;
    return copy;
}

// Draws a picture, or its cached copy, into dst. fullW and fullH are the size the whole picture
// would have on screen, even when fill shows only part of it: a bar that fills up then keeps using
// one copy instead of making one for each width. A null src means the whole picture.
void Painter::Copy(const Picture& pic, const SDL_Rect* src, const SDL_Rect& dst, SDL_Color tint, int fullW, int fullH,
                   float fill, bool fromRight) {
    bool baked = false;
    SDL_Texture* t = Scaled(pic, fullW, fullH, tint, baked);
    SDL_Rect cut;
    // src is measured in the picture's own pixels and fits only its own texture. For a copy 200
    // wide at a fill of 0.25 the cut is 50 wide, starting at 0, or at 150 when it fills from the
    // right.
    if (src) {
        cut = *src;
        if (t != pic.texture) {  // the copy is at the drawn size: cut it in its own pixels
            const int w = static_cast<int>(std::lround(static_cast<float>(fullW) * fill));
            cut = {fromRight ? fullW - w : 0, 0, w, fullH};
        }
        // A very small fill can round to no columns at all, and then there is nothing to draw.
        if (cut.w <= 0) return;
    }
    // The copy carries the tint's colour already (and its alpha when baked).
    if (t != pic.texture) SDL_SetTextureColorMod(t, 255, 255, 255);
    else SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    // A baked alpha must not be applied again: 128 twice would come out near 64.
    SDL_SetTextureAlphaMod(t, baked ? 255 : tint.a);
    // An opaque picture at full alpha covers what is below it, so blending is turned off for the
    // draw and back on after it.
    const bool plain = pic.opaque && tint.a == 255;
    if (plain) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, t, src ? &cut : nullptr, &dst);
    if (plain) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
}

// Tests the bounding box of the points, widened by margin, against the game area. True means
// nothing can show; false may still be a shape that misses the area, such as a slanted one near a
// corner. At least one point is needed, as p[0] is read unchecked.
bool Painter::OutsideArea(const Vec2* p, size_t n, float margin) const {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    return x1 + margin < static_cast<float>(box_.x) || x0 - margin > static_cast<float>(box_.x + box_.w) ||
           y1 + margin < static_cast<float>(box_.y) || y0 - margin > static_cast<float>(box_.y + box_.h);
}

// An empty name gives an empty picture without a warning, since it stands for a plain coloured
// box. The lookup is asked at every call, so a picture that turns up later is found; missing_ only
// keeps the warning from being logged each frame.
Picture Painter::FindPicture(const std::string& name) {
    if (name.empty()) return {};
    if (pictures_) {
        if (Picture p = pictures_(name)) return p;
    }
    if (missing_.insert(name).second) Log::Warn("picture '" + name + "' not found: drawn as a flat box");
    return {};
}

// camera_ is not checked here: this may be called only while DrawFrame has a camera, which holds
// for world items as they are skipped without one.
Vec2 Painter::WorldToDrawable(Vec3 world) const {
    const Vec3 s = camera_->WorldToScreenPoint(world);
    return box_.ScreenToDrawable({s.x, s.y});
}

// Walks the tree depth first, and an inactive object hides everything below it. Only the outermost
// canvas of a branch is listed, because DrawWidgets goes through its whole subtree and a nested
// one would be drawn twice. Sprites and trails below a canvas still count as world items. seq_
// records the order of the walk, which settles ties when sorting.
void Painter::Collect(const GameObject& g, bool underCanvas) {
    if (!g.ActiveInHierarchy()) return;
    if (!underCanvas) {
        if (const auto* c = g.GetComponent<Canvas>()) {
            canvases_.push_back({c->sortOrder, seq_++, &g});
            underCanvas = true;
        }
    }
    for (const auto& comp : g.Components()) {
        if (const auto* sr = dynamic_cast<const SpriteRenderer*>(comp.get())) {
            if (sr->enabled) world_.push_back({sr->sortingLayer, sr->orderInLayer, seq_++, &g, sr, nullptr});
        } else if (const auto* tr = dynamic_cast<const TrailRenderer*>(comp.get())) {
            if (tr->enabled && !tr->Points().empty()) world_.push_back({tr->sortingLayer, tr->orderInLayer, seq_++, &g, nullptr, tr});
        }
    }
    for (const auto& child : g.Children()) Collect(*child, underCanvas);
}

// The lists hold plain pointers into the object tree, so the tree must not change while a frame is
// drawn. Sorting has to come before StillBackdrop, which takes its pictures from the front of
// world_.
void Painter::DrawFrame(const Letterbox& box) {
    box_ = box;
    camera_ = Camera::Main();
    world_.clear();
    canvases_.clear();
    drawn_.clear();
    seq_ = 0;
    for (const auto& root : Engine::Get().Roots()) Collect(*root, false);

    // Lower layers come first, then lower orders within a layer, then the order in the tree.
    // Without a camera, or with a view size of 0 or less, the world is neither sorted nor drawn,
    // and only the canvases appear.
    if (camera_ && camera_->orthographicSize > 0) {
        std::stable_sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            return a.seq < b.seq;
        });
    }
    std::stable_sort(canvases_.begin(), canvases_.end(), [](const CanvasItem& a, const CanvasItem& b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.seq < b.seq;
    });
    auto under = [](const CanvasItem& c) {
        const auto* canvas = c.object->GetComponent<Canvas>();
        return canvas && canvas->underPlayField;
    };
    // The world below the play field, the canvases under the play field, the play field, then
    // every other canvas.
    const bool world = camera_ && camera_->orthographicSize > 0;
    stillUsed_ = false;
    // w is the number of sorted world items already on screen from the still copy. At 0 nothing
    // has been drawn, so the frame is cleared; otherwise the copy has replaced every pixel and
    // clearing would erase it.
    size_t w = world ? StillBackdrop() : 0;
    if (w == 0) ClearFrame();
    if (world)
        for (; w < world_.size() && world_[w].layer < Canvas::kPlayFieldLayer; ++w) DrawWorldItem(world_[w]);
    for (const CanvasItem& c : canvases_)
        if (under(c)) DrawWidgets(*c.object);
    // w carries on from the loop before, so no item is drawn twice or left out: that loop stopped
    // at the first item on the play field's layer or above it.
    if (world)
        for (; w < world_.size(); ++w) DrawWorldItem(world_[w]);
    for (const CanvasItem& c : canvases_)
        if (!under(c)) DrawWidgets(*c.object);
    SDL_RenderSetClipRect(renderer_, nullptr);

    // The counter moves on before the ages are taken, so what was drawn in this frame has an age
    // of 1. A copy last drawn in frame 100 goes at the end of frame 400, after 300 frames without
    // use.
    ++frame_;
    for (auto* cache : {&scaled_}) {
        for (auto it = cache->begin(); it != cache->end();) {
            if (frame_ - it->second.lastUsed > kKeepScaledFrames) {
                SDL_DestroyTexture(it->second.texture);
                // erase returns the next entry, so the iterator may only be advanced in the other
                // branch.
                it = cache->erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto it = solids_.begin(); it != solids_.end();) {
        if (frame_ - it->second.lastUsed > kKeepScaledFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = solids_.erase(it);
        } else {
            ++it;
        }
    }
}

// Fills the whole target with the camera's background, or black without a camera, and leaves
// blending on and the clip at the game area for the drawing that follows. StillBackdrop uses it on
// its texture too, so a copy starts out just like a frame.
void Painter::ClearFrame() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Rect area{box_.x, box_.y, box_.w, box_.h};
    const SDL_Color bg = camera_ ? ToSdl(camera_->background) : SDL_Color{0, 0, 0, 255};
    // The camera's colour reaches the drawable's edges, around the game area too: a screen of
    // another shape than 16:9 shows no black bars.
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    if (oldPaths_) SDL_RenderFillRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, &area);
}

// Gathers what decides how a sprite looks on screen, so that equal keys mean an equal picture.
// Besides the centre, the points one world unit right and up are mapped: a camera that zooms
// changes them even when the object and its centre stay put. The item must be a sprite, not a
// trail, and the caller fills in the texture.
Painter::StillKey Painter::KeyOf(const WorldItem& w) const {
    const GameObject::WorldPose pose = w.object->Pose();
    StillKey k;
    k.sprite = w.sprite->sprite;
    k.c = WorldToDrawable(pose.position);
    k.ex = WorldToDrawable(pose.position + Vec3{1, 0, 0});
    k.ey = WorldToDrawable(pose.position + Vec3{0, 1, 0});
    k.scale = pose.scale;
    k.rotation = pose.rotation;
    k.size = w.sprite->size;
    k.color = w.sprite->color;
    k.placeholder = w.sprite->placeholder;
    k.flipX = w.sprite->flipX;
    return k;
}

// Forgets the copy's contents and every picture's count of still frames, so each has to wait the
// full time again. The texture itself is kept for the next copy.
void Painter::DropStillBackdrop() {
    stillCount_ = 0;
    stillKeys_.clear();
    lastKeys_.clear();
    stillFrames_.clear();
}

// Puts the copy of the unmoving bottom pictures on screen, making it anew when needed, and returns
// how many items of world_ it covers. At 0 nothing was put on the screen and the caller must clear
// and draw everything. world_ must be sorted, and there must be a camera.
size_t Painter::StillBackdrop() {
    stillUsed_ = false;
    if (!targets_ || oldPaths_) return 0;
    // A picture joins the copy after standing still this long, so that one that stops for a
    // moment between two moves does not make the copy again and again.
    constexpr int kStillFrames = 30;
    constexpr size_t kMostPictures = 8;
    std::vector<StillKey>& keys = keys_;
    keys.clear();
    // Only an unbroken run from the bottom can be replaced by one copy without changing what lies
    // over what. So the search ends at the first trail or the first item of the play field, and
    // after eight pictures at most.
    for (size_t i = 0; i < world_.size() && i < kMostPictures && world_[i].sprite && world_[i].layer < Canvas::kPlayFieldLayer; ++i) {
        keys.push_back(KeyOf(world_[i]));
        // With the texture in the key, a name that now leads to another texture counts as a
        // change.
        keys.back().texture = FindPicture(keys.back().sprite).texture;
    }
    // A new window size, game area or background colour changes the whole copy, even if no picture
    // moved.
    const FrameKey frame{box_.drawableW, box_.drawableH, box_.x, box_.y, box_.w, box_.h, camera_->background};
    if (!(frame == lastFrame_)) DropStillBackdrop();
    lastFrame_ = frame;
    stillFrames_.resize(keys.size(), 0);
    size_t run = 0;  // how many of the first pictures have stood still long enough
    bool leading = true;
    for (size_t i = 0; i < keys.size(); ++i) {
        // A picture starts at 0 when it first appears or has changed, and gains 1 for each frame
        // it matches the key at the same place in the last one. It reaches 30 in its 31st frame
        // without a change.
        stillFrames_[i] = i < lastKeys_.size() && keys[i] == lastKeys_[i] ? stillFrames_[i] + 1 : 0;
        // One moving picture ends the run for those above it: counts of 40, 35, 3 and 90 give a
        // run of 2.
        leading = leading && stillFrames_[i] >= kStillFrames;
        if (leading) run = i + 1;
    }
    // This frame's keys become the last frame's; the old vector is kept for the next frame's.
    lastKeys_.swap(keys_);
    const std::vector<StillKey>& now = lastKeys_;
    // The size test comes before the comparison, which would otherwise read past the end of now
    // when pictures have gone.
    const bool copyHolds = stillCount_ > 0 && stillCount_ <= now.size() && frame == stillFrame_ &&
                           std::equal(stillKeys_.begin(), stillKeys_.end(), now.begin());
    // The copy is also made again when more pictures have come to rest, so that it takes them in.
    // If the third of three copied pictures moves, the run falls to 2 and the new copy holds two;
    // if the lowest moves, the run is 0 and no copy is used.
    if (!copyHolds || run > stillCount_) {
        stillCount_ = 0;
        stillKeys_.clear();
        if (run == 0) return 0;
        int tw = 0, th = 0;
        // The texture is reused while it still has the drawable's size. It spans the drawable and
        // not just the game area, because the background and the strips from Bleed reach beyond
        // that area.
        if (still_ && (SDL_QueryTexture(still_, nullptr, nullptr, &tw, &th) != 0 || tw != box_.drawableW || th != box_.drawableH)) {
            SDL_DestroyTexture(still_);
            still_ = nullptr;
        }
        if (!still_) {
            still_ = SDL_CreateTexture(renderer_, stillFormat_, SDL_TEXTUREACCESS_TARGET, box_.drawableW, box_.drawableH);
            if (!still_) {
                targets_ = false;  // no copies on this renderer: draw everything every frame
                return 0;
            }
            // Copied pixel for pixel over the whole drawable, replacing what was there.
            SDL_SetTextureBlendMode(still_, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(still_, SDL_ScaleModeNearest);
        }
        SDL_Texture* before = SDL_GetRenderTarget(renderer_);
        // A renderer that refuses the target once is not asked again: targets_ stays false and
        // later frames are drawn in full.
        if (SDL_SetRenderTarget(renderer_, still_) != 0) {
            targets_ = false;
            return 0;
        }
        // From here the drawing goes into the copy, through the same steps as on the window. The
        // clip is lifted and the former target set again before the copy itself is drawn.
        ClearFrame();
        for (size_t i = 0; i < run; ++i) DrawWorldItem(world_[i]);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderTarget(renderer_, before);
        // These are set only after the drawing, so that an early return above leaves a count of 0
        // and no half-made copy is taken for a good one.
        stillCount_ = run;
        stillKeys_.assign(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(run));
        stillFrame_ = frame;
    }
    // The clip must be off for the copy to reach the drawable's edges. Afterwards blending and the
    // game area's clip are set as ClearFrame leaves them, since the caller skips ClearFrame.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, still_, nullptr, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const SDL_Rect area{box_.x, box_.y, box_.w, box_.h};
    SDL_RenderSetClipRect(renderer_, &area);
    stillUsed_ = true;
    return stillCount_;
}

// Fills a rectangle given in drawable pixels; nothing happens for an empty or fully transparent
// one. Opaque colours on a software renderer take the block from Solid, the rest go through SDL's
// own fill.
void Painter::FillRect(const Rect& d, Color c) {
    if (c.a <= 0 || d.w <= 0 || d.h <= 0) return;
    const SDL_Color s = ToSdl(c);
    if (s.a == 255 && software_) {
        // Whole pixels, copied from a ready-made block of the colour.
        const int x0 = static_cast<int>(std::lround(d.x)), y0 = static_cast<int>(std::lround(d.y));
        // Both edges are rounded and the width is their difference, so rectangles that share an
        // edge meet without a gap. From 10.4 with a width of 5.2 the edges are 10 and 16, and a
        // neighbour starting at 15.6 begins at 16 as well.
        const SDL_Rect r{x0, y0, static_cast<int>(std::lround(d.x + d.w)) - x0, static_cast<int>(std::lround(d.y + d.h)) - y0};
        // When Solid gives nothing, for instance because the size rounded to 0 or is too large,
        // the ordinary fill below takes over.
        if (SDL_Texture* t = Solid(s, r.w, r.h)) {
            SDL_RenderCopy(renderer_, t, nullptr, &r);
            return;
        }
    }
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    // Opaque fills need no blending.
    if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_FRect r{d.x, d.y, d.w, d.h};
    SDL_RenderFillRectF(renderer_, &r);
    if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The corners must follow each other around the shape, in either direction: the two triangles
// share the diagonal from corner 0 to corner 2, and a crossed order would leave part of it empty.
void Painter::FillQuad(const Vec2 (&q)[4], Color c) {
    if (c.a <= 0) return;
    const SDL_Color s = ToSdl(c);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{q[i].x, q[i].y}, s, {0, 0}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
    if (s.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Draws a frame of thickness t lying inside the quad. The inner corners come from the two edges at
// q[0] alone, so the shape must be a parallelogram. A 100 x 40 box with t = 2 leaves an inner
// opening of 96 x 36.
void Painter::OutlineQuad(const Vec2 (&q)[4], float t, Color c) {
    if (c.a <= 0) return;
    // The inner ring: each corner moved inwards along both of its edges.
    const Vec2 u = q[1] - q[0], v = q[3] - q[0];
    const float lu = Length(u), lv = Length(v);
    // With a side shorter than twice the thickness the inner ring would turn inside out, so the
    // whole quad is filled.
    if (lu < 2 * t || lv < 2 * t) {
        FillQuad(q, c);
        return;
    }
    const Vec2 du = u * (t / lu), dv = v * (t / lv);
    const Vec2 inner[4] = {q[0] + du + dv, q[1] - du + dv, q[2] - du - dv, q[3] + du - dv};
    const SDL_Color s = ToSdl(c);
    SDL_Vertex vert[8];
    for (int i = 0; i < 4; ++i) {
        vert[i] = {{q[i].x, q[i].y}, s, {0, 0}};
        vert[i + 4] = {{inner[i].x, inner[i].y}, s, {0, 0}};
    }
    // Four sides of two triangles each, with vertices 0 to 3 outside and 4 to 7 inside. The last
    // side wraps around to corner 0: for i = 3 the triangles are 3, 0, 4 and 3, 4, 7.
    int idx[24];
    for (int i = 0, k = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const int tri[6] = {i, j, j + 4, i, j + 4, i + 4};
        for (int n : tri) idx[k++] = n;
    }
    SDL_RenderGeometry(renderer_, nullptr, vert, 8, idx, 24);
}

// The flat colour of a missing picture: its placeholder when one is set (with the tint's alpha).
Color Painter::Placeholder(Color tint, Color placeholder) {
    if (placeholder.a <= 0) return tint;
    placeholder.a *= tint.a;
    return placeholder;
}

// An upright, unflipped picture goes through Copy on whole pixels and may use a cached copy; a
// turned or flipped one is drawn from its own texture by SDL's rotating copy. Without a picture
// the sprite is a flat box, outlined only when it had a name that was not found.
void Painter::DrawSprite(const GameObject& g, const SpriteRenderer& sr) {
    if (sr.color.a <= 0) return;
    const GameObject::WorldPose pose = g.Pose();  // one walk up the parents for all three
    const Vec3 p = pose.position;
    const Vec3 s = pose.scale;
    const float rot = pose.rotation;
    // Half the size in world units. A negative scale makes these negative, which the code below
    // reads as mirroring.
    const float hx = sr.size.x * s.x / 2, hy = sr.size.y * s.y / 2;
    if (hx == 0 || hy == 0) return;
    const Picture pic = FindPicture(sr.sprite);
    if (pic) {
        const Vec2 c = WorldToDrawable(p);
        // Pixels for one world unit, measured by mapping a point one unit away, so that the
        // camera's zoom and the letterbox's scale are both included.
        const float ppuX = Length(WorldToDrawable(p + Vec3{1, 0, 0}) - c);
        const float ppuY = Length(WorldToDrawable(p + Vec3{0, 1, 0}) - c);
        const float w = std::abs(2 * hx) * ppuX, h = std::abs(2 * hy) * ppuY;
        // Half the diagonal bounds the sprite at any angle: 60 x 80 pixels reach 50 from the
        // centre.
        const float reach = std::sqrt(w * w + h * h) / 2;  // however it is turned
        const Vec2 around[2] = {{c.x - reach, c.y - reach}, {c.x + reach, c.y + reach}};
        if (OutsideArea(around, 2, 0)) return;
        int flip = SDL_FLIP_NONE;
        // Two mirrorings cancel out: flipX together with a negative horizontal scale draws the
        // picture unflipped.
        if (sr.flipX != (hx < 0)) flip |= SDL_FLIP_HORIZONTAL;
        if (hy < 0) flip |= SDL_FLIP_VERTICAL;
        const SDL_Color tint = ToSdl(sr.color);
        if (rot == 0 && flip == SDL_FLIP_NONE) {
            // Whole pixels, and on a software renderer a copy already at this size.
            const SDL_Rect dst{static_cast<int>(std::lround(c.x - w / 2)), static_cast<int>(std::lround(c.y - h / 2)),
                               static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
            Copy(pic, nullptr, dst, tint, dst.w, dst.h, 1, false);
            // Bleed gets the rounded rectangle that was really drawn, so its strips start exactly
            // at the picture's edge.
            Bleed(&pic, {static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w), static_cast<float>(dst.h)}, sr.color);
            return;
        }
        // The tint left on the shared texture need not be undone, because Copy, Bleed and this
        // path each set their own before drawing.
        const SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
        SDL_SetTextureColorMod(pic.texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(pic.texture, tint.a);
        // SDL turns clockwise on a y-down screen; the world turns counter-clockwise, y up.
        SDL_RenderCopyExF(renderer_, pic.texture, nullptr, &dst, -rot, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // A sprite without a name is meant to be a plain box in its own colour; one whose picture is
    // missing takes the placeholder.
    const Color flat = sr.sprite.empty() ? sr.color : Placeholder(sr.color, sr.placeholder);
    const Vec3 local[4] = {{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}};
    Vec2 q[4];
    for (int i = 0; i < 4; ++i) q[i] = WorldToDrawable(p + RotateZ(local[i], rot));
    if (OutsideArea(q, 4, 0)) return;
    // At a multiple of 90 degrees the box still has level edges and can go the quicker way through
    // FillRect. Turning changes which corner is the top left one, hence the smallest and largest
    // coordinates.
    if (std::fmod(rot, 90.0f) == 0) {
        const float x0 = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), x1 = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
        const float y0 = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), y1 = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
        FillRect({x0, y0, x1 - x0, y1 - y0}, flat);
        if (sr.sprite.empty()) Bleed(nullptr, {x0, y0, x1 - x0, y1 - y0}, flat);
    } else {
        FillQuad(q, flat);
    }
    // The outline marks a missing picture. It is about 2 units thick at the letterbox's scale, but
    // at least one pixel, so it does not vanish in a small window.
    if (!sr.sprite.empty()) OutlineQuad(q, std::max(1.0f, std::round(2 * box_.ScaleY())), Darker(flat));
}

// Turns the trail's points into a ribbon in drawable pixels: ages are worked out, the present
// position is added, needless points are dropped, and the rest is drawn as triangles or, on a
// software renderer, partly as bands. An age runs from 0 (startColor) to 1 (endColor).
void Painter::DrawTrail(const GameObject& g, const TrailRenderer& tr) {
    using P = RibbonPoint;
    std::vector<P> pts;
    pts.reserve(tr.Points().size() + 1);
    const double now = Time::time;
    // A trail time of 0 or less would divide by zero, so 1 is used instead.
    const float span = tr.time > 0 ? tr.time : 1;
    // With a trail time of 0.5, a point laid 0.2 seconds ago has an age of 0.4. Points past their
    // time are held at 1.
    for (const auto& point : tr.Points())
        pts.push_back({WorldToDrawable(point.position), static_cast<float>(std::clamp((now - point.time) / span, 0.0, 1.0))});
    // The ribbon reaches up to where the object is now.
    const Vec2 head = WorldToDrawable(g.Position());
    // The head is left out when the last point is already within half a pixel of it, as so short a
    // piece has no useful direction.
    if (pts.empty() || Length(head - pts.back().d) > 0.5f) pts.push_back({head, 0});
    if (pts.size() < 2) return;
    // The trail's width is in world units; mapping a point that far above the head gives it in
    // pixels, and half of it lies on each side of the line.
    const Vec2 o = WorldToDrawable(g.Position() + Vec3{0, tr.width, 0});
    const float half = Length(o - head) / 2;
    {
        std::vector<Vec2> where(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) where[i] = pts[i].d;
        if (OutsideArea(where.data(), where.size(), half)) return;
    }
    // Drop the points a straight, evenly fading stretch passes through anyway: the ribbon looks
    // the same (within half a pixel and about 2/255 of colour) with far fewer pieces.
    const float colorSpan = std::abs(tr.startColor.a - tr.endColor.a) + std::abs(tr.startColor.r - tr.endColor.r) +
                            std::abs(tr.startColor.g - tr.endColor.g) + std::abs(tr.startColor.b - tr.endColor.b);
    {
        std::vector<P> kept;
        kept.reserve(pts.size());
        kept.push_back(pts.front());
        // Each point is compared with the line from the last kept point to the next one. Both ends
        // are kept without a test, so at least two points remain.
        for (size_t i = 1; i + 1 < pts.size(); ++i) {
            const P& a = kept.back();
            const P& b = pts[i + 1];
            const Vec2 ab = b.d - a.d, ap = pts[i].d - a.d;
            const float len2 = ab.x * ab.x + ab.y * ab.y;
            // When the two neighbours nearly coincide there is no line to measure against, and the
            // point stays.
            bool needed = len2 < 1e-6f;
            if (!needed) {
                const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f);
                const Vec2 off = ap - ab * t;
                // 0.25 is half a pixel squared, which saves a square root. The age error times
                // colorSpan is at least the error in each single colour channel, as colorSpan adds
                // up the differences of all four.
                needed = off.x * off.x + off.y * off.y > 0.25f || std::abs(a.age + (b.age - a.age) * t - pts[i].age) * colorSpan > 0.008f;
            }
            if (needed) kept.push_back(pts[i]);
        }
        kept.push_back(pts.back());
        pts.swap(kept);
    }
    if (software_) {
        // A software renderer fills blended triangles slowly, pixel by pixel: straight upright
        // or level stretches (a hold note's trail) are drawn as thin bands of flat colour, and
        // only the slanted stretches go to the triangles.
        std::vector<P> slanted;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const Vec2 a = pts[i].d, b = pts[i + 1].d;
            if (std::abs(a.x - b.x) < 0.5f || std::abs(a.y - b.y) < 0.5f) {
                BandedSegment(a, b, Lerp(tr.startColor, tr.endColor, pts[i].age), Lerp(tr.startColor, tr.endColor, pts[i + 1].age), half);
                continue;
            }
            // A straight stretch drawn in between leaves a gap after the last slanted point. The
            // run so far is drawn and a new one begun, since one ribbon across the gap would cover
            // that stretch twice.
            if (!slanted.empty() && Length(slanted.back().d - a) > 0.01f) {
                DrawRibbon(slanted, tr, half);
                slanted.clear();
            }
            if (slanted.empty()) slanted.push_back(pts[i]);
            slanted.push_back(pts[i + 1]);
        }
        if (slanted.size() >= 2) DrawRibbon(slanted, tr, half);
        return;
    }
    DrawRibbon(pts, tr, half);
}

// Places two vertices for each point, half a width to either side of the line, and joins each pair
// to the one before. At least two points are needed for anything to show. The buffers are members
// so that their memory is reused between ribbons.
void Painter::DrawRibbon(const std::vector<RibbonPoint>& pts, const TrailRenderer& tr, float half) {
    vertices_.clear();
    indices_.clear();
    Vec2 normal{0, 0};
    for (size_t i = 0; i < pts.size(); ++i) {
        // An inner point takes its direction from the point before to the point after, which bends
        // the ribbon evenly at a corner; the two ends use their single neighbour.
        const Vec2 a = pts[i > 0 ? i - 1 : 0].d, b = pts[i + 1 < pts.size() ? i + 1 : i].d;
        const Vec2 dir = b - a;
        const float len = Length(dir);
        // Where the neighbours coincide the last normal is kept, as dividing by the length would
        // give no usable direction.
        if (len > 1e-4f) normal = {-dir.y / len, dir.x / len};
        const SDL_Color c = ToSdl(Lerp(tr.startColor, tr.endColor, pts[i].age));
        const Vec2 l = pts[i].d + normal * half, r = pts[i].d - normal * half;
        vertices_.push_back({{l.x, l.y}, c, {0, 0}});
        vertices_.push_back({{r.x, r.y}, c, {0, 0}});
        if (i > 0) {
            // k is the first vertex of this point. For i = 1 it is 2, and the triangles are 0, 1,
            // 2 and 1, 3, 2.
            const int k = static_cast<int>(2 * i);
            for (int n : {k - 2, k - 1, k, k - 1, k + 1, k}) indices_.push_back(n);
        }
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

// Draws an upright or level stretch as rectangles of one colour each. A stretch shorter than half
// a pixel in both directions counts as upright.
void Painter::BandedSegment(Vec2 a, Vec2 b, Color ca, Color cb, float half) {
    const bool upright = std::abs(a.x - b.x) < 0.5f;
    const float len = upright ? std::abs(b.y - a.y) : std::abs(b.x - a.x);
    if (len <= 0) return;
    const float change = std::max({std::abs(ca.r - cb.r), std::abs(ca.g - cb.g), std::abs(ca.b - cb.b), std::abs(ca.a - cb.a)});
    // Bands short enough that each steps the colour by about 3/255, and at least 2 pixels long.
    const int bands = std::clamp(static_cast<int>(std::ceil(change * 255 / 3)), 1, std::max(1, static_cast<int>(len / 2)));
    for (int k = 0; k < bands; ++k) {
        const float t0 = static_cast<float>(k) / static_cast<float>(bands), t1 = static_cast<float>(k + 1) / static_cast<float>(bands);
        // Taking the colour at the middle of the band spreads the error evenly to both of its
        // ends.
        const Color c = Lerp(ca, cb, (t0 + t1) / 2);
        const Vec2 p0 = a + (b - a) * t0, p1 = a + (b - a) * t1;
        // b may lie above or to the left of a, so the smaller coordinate and the absolute length
        // keep the rectangle's size positive.
        const Rect r = upright ? Rect{a.x - half, std::min(p0.y, p1.y), 2 * half, std::abs(p1.y - p0.y)}
                               : Rect{std::min(p0.x, p1.x), a.y - half, std::abs(p1.x - p0.x), 2 * half};
        FillRect(r, c);
    }
}

// Draws an object's own widgets and then its children, so that children lie on top of their parent
// and later siblings on top of earlier ones. What was drawn is noted in drawn_ in the same order,
// in drawable pixels.
void Painter::DrawWidgets(const GameObject& g) {
    if (!g.ActiveInHierarchy()) return;
    bool laidOut = false;
    Rect ref;
    for (const auto& comp : g.Components()) {
        const Component* c = comp.get();
        const auto* img = dynamic_cast<const Image*>(c);
        const auto* slider = img ? nullptr : dynamic_cast<const Slider*>(c);
        const auto* text = img || slider ? nullptr : dynamic_cast<const Text*>(c);
        if (!img && !slider && !text) continue;
        // The rectangle is worked out at the first widget that needs it and shared by the others,
        // so objects without widgets cost nothing.
        if (!laidOut) {
            ref = WidgetRect(g);
            laidOut = true;
        }
        if (img && img->enabled) {
            DrawImage(g, *img, ref);
            // A fully transparent image is not noted, as nothing of it was drawn.
            if (img->color.a > 0) drawn_.push_back({&g, Drawn::Kind::Image, box_.ToDrawable(ref)});
        } else if (slider) {
            DrawSlider(*slider, ref);
            drawn_.push_back({&g, Drawn::Kind::Image, box_.ToDrawable(ref)});
        } else if (text && text->enabled) {
            // Lettering is used only when the text asks for it and a face is there; otherwise the
            // ordinary text renderer draws it.
            const Lettering* face = text->lettering ? Lettering::Get() : nullptr;
            const Rect took = face ? DrawLettering(*text, box_.ToDrawable(ref))
                                   : text_.Draw(*text, box_.ToDrawable(ref), box_.ScaleY());
            if (took.w > 0) drawn_.push_back({&g, face ? Drawn::Kind::Lettering : Drawn::Kind::Text, took});
        }
    }
    // A scrolling list shows its content only inside its viewport.
    SDL_Rect outer;
    bool restore = false;
    if (g.GetComponent<ScrollRect>()) {
        if (!laidOut) ref = WidgetRect(g);
        // outer is the game area or the viewport of an enclosing list. The new clip is cut to it,
        // so that a list inside another cannot show outside either.
        SDL_RenderGetClipRect(renderer_, &outer);
        restore = true;
        const Rect d = box_.ToDrawable(ref);
        SDL_Rect view{static_cast<int>(std::floor(d.x)), static_cast<int>(std::floor(d.y)),
                      static_cast<int>(std::ceil(d.w)), static_cast<int>(std::ceil(d.h))};
        SDL_Rect both;
        // A viewport wholly outside becomes an empty clip; passing null instead would switch
        // clipping off and show all the content.
        if (!SDL_IntersectRect(&view, &outer, &both)) both = SDL_Rect{view.x, view.y, 0, 0};
        SDL_RenderSetClipRect(renderer_, &both);
    }
    for (const auto& child : g.Children()) DrawWidgets(*child);
    // The clip goes back before the next sibling is drawn, since only this object's children
    // belong to the viewport.
    if (restore) SDL_RenderSetClipRect(renderer_, &outer);
}

void Painter::DrawPictureRect(const std::string& sprite, Color c, Rect d, float fill, bool fromRight, bool preserveAspect,
                              Color placeholder) {
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (c.a <= 0 || fill <= 0 || d.w <= 0 || d.h <= 0) return;
    const Picture pic = FindPicture(sprite);
    if (pic && preserveAspect && pic.width > 0 && pic.height > 0) {
        // The smaller of the two ratios makes the picture fit both ways: 100 x 50 in a box of 200
        // x 200 gives k = 2, so 200 x 100, moved down by 50 to the middle.
        const float k = std::min(d.w / static_cast<float>(pic.width), d.h / static_cast<float>(pic.height));
        const float w = pic.width * k, h = pic.height * k;
        d = {d.x + (d.w - w) / 2, d.y + (d.h - h) / 2, w, h};
    }
    const float cut = d.w * fill;
    // At a width of 200 and a fill of 0.25, 50 pixels show: the left ones, or those from 150 on
    // when filling from the right.
    const Rect shown{fromRight ? d.x + d.w - cut : d.x, d.y, cut, d.h};
    if (!pic) {
        const Color flat = sprite.empty() ? c : Placeholder(c, placeholder);
        FillRect(shown, flat);
        if (!sprite.empty()) {
            const Vec2 q[4] = {{shown.x, shown.y + shown.h}, {shown.x + shown.w, shown.y + shown.h}, {shown.x + shown.w, shown.y}, {shown.x, shown.y}};
            OutlineQuad(q, std::max(1.0f, std::round(2 * box_.ScaleY())), Darker(flat));
        }
        return;
    }
    // Whole pixels; on a software renderer from a copy at the drawn size (then cut to the fill).
    const int fullW = static_cast<int>(std::lround(d.w)), fullH = static_cast<int>(std::lround(d.h));
    const int srcW = static_cast<int>(std::lround(static_cast<float>(pic.width) * fill));
    // This cut is in the picture's own pixels; Copy works out another one when it draws from a
    // copy at the drawn size.
    const SDL_Rect src{fromRight ? pic.width - srcW : 0, 0, srcW, pic.height};
    const SDL_Rect dst{static_cast<int>(std::lround(shown.x)), static_cast<int>(std::lround(shown.y)),
                       static_cast<int>(std::lround(shown.w)), fullH};
    Copy(pic, &src, dst, ToSdl(c), fullW, fullH, fill, fromRight);
}

// Collect sets exactly one of sprite and trail, so an item without a sprite has a trail.
void Painter::DrawWorldItem(const WorldItem& w) {
    if (w.sprite) DrawSprite(*w.object, *w.sprite);
    else DrawTrail(*w.object, *w.trail);
}

// Draws text from glyph pictures and returns the rectangle their ink covers, empty when no glyph
// was drawn. The caller must have made sure that Lettering::Get() gives a face.
Rect Painter::DrawLettering(const Text& text, const Rect& d) {
    const Lettering& face = *Lettering::Get();
    if (text.text.empty() || text.color.a <= 0) return {};
    std::vector<std::string> lines;
    {
        std::string plain = text.richText ? PlainText(text.text) : text.text;
        size_t from = 0;
        // Empty lines are kept, so a line break at the end adds a line to the height.
        for (;;) {
            const size_t nl = plain.find('\n', from);
            lines.push_back(plain.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
            if (nl == std::string::npos) break;
            from = nl + 1;
        }
    }
    // The size asked for, made smaller until every line fits the widget's width and the lines
    // its height: a caption never runs out of its button.
    float cap = Lettering::CapHeightFor(static_cast<float>(text.fontSize)) * box_.ScaleY();
    float widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, face.Width(l, cap));
    // The outline sticks out on both sides and counts towards the width. Lines needing 300 pixels
    // in a box of 200 bring the size down to two thirds.
    if (widest > 0 && widest + 2 * face.Outline(cap) > d.w) cap *= d.w / (widest + 2 * face.Outline(cap));
    const float tall = face.LineHeight(cap) * static_cast<float>(lines.size());
    // The height is measured after any cut for the width, so the size is not reduced more than
    // needed.
    if (tall > d.h && tall > 0) cap *= d.h / tall;
    const float lineHeight = face.LineHeight(cap);
    // The block of lines is centred in the box, and the capitals within each line. In a height of
    // 100, two lines of 30 with capitals of 20 start at 20 + 5 = 25.
    float y = d.y + (d.h - lineHeight * static_cast<float>(lines.size())) / 2 + (lineHeight - cap) / 2;
    Rect took{};
    bool any = false;
    for (const std::string& l : lines) {
        const float w = face.Width(l, cap);
        float x = d.x;
        // At the left and right edges the outline needs its own room inside the box; centred text
        // has it evenly on both sides.
        if (text.align == Text::Align::Center) x += (d.w - w) / 2;
        else if (text.align == Text::Align::Right) x += d.w - w - face.Outline(cap);
        else x += face.Outline(cap);
        for (const Lettering::Placed& p : face.Layout(l, cap)) {
            const Rect r{x + p.rect.x, y + p.rect.y, p.rect.w, p.rect.h};
            DrawPictureRect(p.glyph->picture, text.color, r, 1, false, false, Color::Clear());
            // what the glyph's ink covers: its box and outline, not the picture's spare room
            const Rect inked = face.Inked(p, cap);
            const Rect ink{x + inked.x, y + inked.y, inked.w, inked.h};
            // The first glyph sets the rectangle; growing it from the empty one would take in the
            // drawable's top left corner.
            if (!any) took = ink;
            const float x1 = std::max(took.x + took.w, ink.x + ink.w), y1 = std::max(took.y + took.h, ink.y + ink.h);
            took.x = std::min(took.x, ink.x);
            took.y = std::min(took.y, ink.y);
            took.w = x1 - took.x;
            took.h = y1 - took.y;
            any = true;
        }
        y += lineHeight;
    }
    return took;
}

// Bleed is given the picture or, without one, the same flat colour that DrawPictureRect used, so
// the strips match what lies inside the game area.
void Painter::DrawImage(const GameObject& g, const Image& img, const Rect& ref) {
    Color c = img.color;
    // A button tints the image on its own object: disabled, pressed or normal.
    if (const auto* b = g.GetComponent<Button>())
        c = Mul(c, !b->interactable ? b->disabledColor : b->IsPressed() ? b->pressedColor : b->normalColor);
    const Rect d = box_.ToDrawable(ref);
    DrawPictureRect(img.sprite, c, d, img.fillAmount, false, img.preserveAspect, img.placeholder);
    // Only a picture over the whole game area, on a screen of another shape, is carried on to
    // its edges: the others are not looked up a second time.
    if (img.fillAmount >= 1 && !img.preserveAspect && c.a > 0 && !box_.Whole() && CoversGameArea(d)) {
        const Picture pic = FindPicture(img.sprite);
        Bleed(pic ? &pic : nullptr, d, pic || img.sprite.empty() ? c : Placeholder(c, img.placeholder));
    }
}

// Allows one pixel on each side, so that rounding does not keep a full-screen picture from
// counting: in an area from 0 to 1280, one from 0.6 to 1279.4 still covers it.
bool Painter::CoversGameArea(const Rect& d) const {
    return d.x <= static_cast<float>(box_.x) + 1 && d.y <= static_cast<float>(box_.y) + 1 &&
           d.x + d.w >= static_cast<float>(box_.x + box_.w) - 1 && d.y + d.h >= static_cast<float>(box_.y + box_.h) - 1;
}

// Carries a picture or flat colour that covers the game area on to the drawable's edges, in up to
// eight pieces around it. A null picture means the flat colour. It does nothing when the game area
// is the whole drawable.
void Painter::Bleed(const Picture* pic, const Rect& d, Color c) {
    if (box_.Whole() || !CoversGameArea(d) || c.a <= 0) return;
    const int W = box_.drawableW, H = box_.drawableH;
    // What was drawn of it: the part inside the game area (the rest was clipped).
    const int x0 = std::clamp(static_cast<int>(std::lround(d.x)), box_.x, box_.x + box_.w);
    const int x1 = std::clamp(static_cast<int>(std::lround(d.x + d.w)), box_.x, box_.x + box_.w);
    const int y0 = std::clamp(static_cast<int>(std::lround(d.y)), box_.y, box_.y + box_.h);
    const int y1 = std::clamp(static_cast<int>(std::lround(d.y + d.h)), box_.y, box_.y + box_.h);
    // The rectangle already reaches every edge of the drawable, so there is no space left to fill.
    if (x0 <= 0 && y0 <= 0 && x1 >= W && y1 >= H) return;
    // Around the picture, at the sides: its own edges mirrored outwards (the strip along each
    // side, flipped, as wide as the space to fill), so that skies, floors and buildings run on
    // past the seam without a break. Above and below: its top and bottom rows stretched, so the
    // sky and the floor go on without repeating what stands on them; the corners likewise. The
    // strips start one texel in, as filtering at a texture's very edge blends in what lies
    // beyond it.
    const int pw = pic ? pic->width : 1, ph = pic ? pic->height : 1;
    const int in = pw > 2 && ph > 2 ? 1 : 0;
    // Picture texels for each drawn pixel. The lower limit of 1 keeps a rectangle of almost no
    // size from dividing by zero.
    const float kx = static_cast<float>(pw) / std::max(d.w, 1.0f), ky = static_cast<float>(ph) / std::max(d.h, 1.0f);
    auto texels = [](float pixels, float k, int most) { return std::clamp(static_cast<int>(std::lround(pixels * k)), 0, most); };
    // The texels of the picture that lie outside the drawn part, on each side.
    const int hidL = texels(static_cast<float>(x0) - d.x, kx, pw / 2), hidR = texels(d.x + d.w - static_cast<float>(x1), kx, pw / 2);
    // A picture larger than the game area was cut off by the clip, and the strips must begin at
    // the last visible texel. If 100 pixels are hidden and a pixel is half a texel, 50 texels are
    // skipped. The limit of half the picture keeps opposite sides from crossing.
    const int hidT = texels(static_cast<float>(y0) - d.y, ky, ph / 2), hidB = texels(d.y + d.h - static_cast<float>(y1), ky, ph / 2);
    const int srcL = hidL + in, srcR = pw - hidR - in;  // the drawn columns, less the edge texel
    // The strip is as wide in texels as the gap at the picture's own scale: beside a picture drawn
    // one to one, a gap of 160 pixels takes 160 texels. If the visible part has fewer, the strip
    // is stretched to fit.
    const int l = std::clamp(static_cast<int>(std::lround(static_cast<float>(x0) * kx)), 1, std::max(srcR - srcL, 1));
    const int r = std::clamp(static_cast<int>(std::lround(static_cast<float>(W - x1) * kx)), 1, std::max(srcR - srcL, 1));
    struct Piece {
        SDL_Rect dst, src;
        int flip;
    };
    constexpr int kH = SDL_FLIP_HORIZONTAL;
    // bottom is never above top, so even a picture one row high gives a strip of at least one row.
    const int top = hidT + in, bottom = std::max(ph - 1 - hidB - in, top), rows = bottom - top + 1;
    const int cols = std::max(srcR - srcL, 1);
    const Piece pieces[] = {
        {{0, y0, x0, y1 - y0}, {srcL, top, l, rows}, kH},
        {{x1, y0, W - x1, y1 - y0}, {srcR - r, top, r, rows}, kH},
        {{x0, 0, x1 - x0, y0}, {srcL, top, cols, 1}, 0},
        {{x0, y1, x1 - x0, H - y1}, {srcL, bottom, cols, 1}, 0},
        {{0, 0, x0, y0}, {srcL, top, l, 1}, kH},
        {{x1, 0, W - x1, y0}, {srcR - r, top, r, 1}, kH},
        {{0, y1, x0, H - y1}, {srcL, bottom, l, 1}, kH},
        {{x1, y1, W - x1, H - y1}, {srcR - r, bottom, r, 1}, kH},
    };
    // The pieces lie outside the game area, which is just what the clip cuts away. It is lifted
    // for them and put back at the end, or left off if there was none.
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Color tint = ToSdl(c);
    if (pic) {
        SDL_SetTextureColorMod(pic->texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(pic->texture, tint.a);
        const bool plain = pic->opaque && tint.a == 255;
        if (plain) SDL_SetTextureBlendMode(pic->texture, SDL_BLENDMODE_NONE);
        // Sides without a gap give pieces of no width or height, which are skipped.
        for (const Piece& p : pieces)
            if (p.dst.w > 0 && p.dst.h > 0)
                SDL_RenderCopyEx(renderer_, pic->texture, &p.src, &p.dst, 0, nullptr, static_cast<SDL_RendererFlip>(p.flip));
        if (plain) SDL_SetTextureBlendMode(pic->texture, SDL_BLENDMODE_BLEND);
    } else {
        for (const Piece& p : pieces)
            if (p.dst.w > 0 && p.dst.h > 0)
                FillRect({static_cast<float>(p.dst.x), static_cast<float>(p.dst.y), static_cast<float>(p.dst.w), static_cast<float>(p.dst.h)}, c);
    }
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
}

// The fill is drawn over the background in the same rectangle, cut to the slider's value from the
// left, or from the right when rightToLeft is set.
void Painter::DrawSlider(const Slider& s, const Rect& ref) {
    const Rect d = box_.ToDrawable(ref);
    DrawPictureRect(s.backgroundSprite, s.backgroundColor, d, 1, false, false);
    DrawPictureRect(s.fillSprite, s.fillColor, d, s.NormalizedValue(), s.rightToLeft, false);
}

}  // namespace bd
