#pragma once
// The game's pictures for one renderer, loaded per scene: a scene lists the pictures it shows;
// they are rasterized on worker threads while the scene loads (at a scale: window pixels per
// reference pixel), made into textures on the renderer's thread when the scene starts, and the
// pictures the new scene does not list are released. A picture drawn without being listed is
// rasterized at once and logged once, so a missed listing shows in the log, never as a blank.
// It also notes which pictures have no transparent pixel, so that they can be copied without
// blending.
#include <SDL.h>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sdl/painter.h"
#include "platform/sdl/picture_loader.h"

namespace bd {

// True when `name` is one of `wanted`: a name, or a prefix ending in '*' ("*" alone: every one).
bool PictureListed(std::string_view name, const std::vector<std::string>& wanted);

// One picture rasterized off the renderer's thread, waiting to become a texture.
struct PreparedPicture {
    std::string name;
    sdl::SurfacePtr surface;  // null when it failed (with `error`)
    std::string error;
    bool opaque = false;
    float scale = 1;
};

// The first scene's pictures, rasterized on threads of their own while the window, its renderer
// (and the GL driver) and the sound device are being opened, which takes tens of milliseconds
// before any scene can load. Whoever knows the first scene starts it before making the window;
// the window's pictures take what it made when a load asks for them at the same scale, so that
// load only waits for what is left. It reads its own copy of the manifest.
class PicturesAhead {
public:
    // Starts at once. Opaque pictures lose their alpha channel when the game is asked to draw in
    // software (SDL_RENDER_DRIVER), as WindowPictures keeps them there.
    PicturesAhead(std::vector<std::string> wanted, float scale);
    ~PicturesAhead();  // waits for the threads
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;

    float Scale() const { return scale_; }
    // True for a picture this rasterizes (listed by `wanted`).
    bool Covers(std::string_view name) const { return PictureListed(name, wanted_); }
    // Waits for the pictures and hands them over (once: empty afterwards).
    std::vector<PreparedPicture> Take();

private:
    std::vector<std::string> wanted_;
    float scale_;
    std::future<std::vector<PreparedPicture>> made_;
};

class WindowPictures {
public:
    // Reads the manifest among the resource roots; without one (logged) every lookup fails.
    // On a software renderer opaque pictures are kept without an alpha channel (in the window's
    // own pixel format), so drawing them is a plain copy; `opaqueWithoutAlpha` false keeps them as
    // rasterized, for comparison.
    explicit WindowPictures(SDL_Renderer* renderer, bool opaqueWithoutAlpha = true);
    ~WindowPictures();
    WindowPictures(const WindowPictures&) = delete;
    WindowPictures& operator=(const WindowPictures&) = delete;

    bool HasManifest() const { return manifest_.has_value(); }

    // Pictures rasterized before this was made: the next Prepare at their scale takes those it
    // lists from them instead of rasterizing them again.
    void SetAhead(std::shared_ptr<PicturesAhead> ahead) { ahead_ = std::move(ahead); }

    // The scale new pictures are rasterized at (pictures already loaded keep theirs until Start).
    void SetScale(float scale);

    // Steps that rasterize the `wanted` pictures not loaded yet, safe to run on another thread
    // (they touch no renderer); each step is a share of the work, for a loading bar.
    std::vector<std::function<void()>> Prepare(const std::vector<std::string>& wanted);
    // On the renderer's thread while a scene loads: makes textures of pictures Prepare has
    // finished, one at least and then as many as `budgetSeconds` allows, so that the switch to
    // the scene has fewer left to make. Returns how many.
    size_t UploadPrepared(double budgetSeconds);
    // On the renderer's thread, when the scene that listed `wanted` starts (`by` names it): what
    // Prepare made becomes textures and pictures not wanted are released. Returns how many were
    // released (a painter's copies of those are stale).
    size_t Use(const std::vector<std::string>& wanted, std::string by);

    // Starts rasterizing again, at `scale`, the pictures loaded now (or those `wanted` keeps from
    // the manifest when `wanted` is given); nothing happens while such a load is under way.
    void Start(float scale, std::function<bool(const std::string&)> wanted = nullptr);
    bool Loading() const { return loading_.valid(); }
    // Turns a finished Start into textures, replacing the old ones (with `wait`, waits for it).
    // Returns true when the pictures were replaced.
    bool Finish(bool wait);

    // The picture's texture; one not loaded is rasterized now (logged once when nobody listed it).
    Picture Find(const std::string& name);
    float Scale() const { return scale_; }
    size_t Count() const { return loaded_.size(); }
    size_t OpaqueCount() const;
    size_t ManifestCount() const { return manifest_ ? manifest_->pictures.size() : 0; }
    // Pixels held in textures (each picture's width x height), for memory figures.
    std::uint64_t LoadedPixels() const;

private:
    using Made = PreparedPicture;
    struct Loaded {
        sdl::TexturePtr texture;
        int width = 0, height = 0;
        bool opaque = false;
    };

    std::vector<Made> Rasterize(std::vector<sdl::PictureEntry> entries, float scale, int threads) const;
    void AddPrepared(std::vector<Made>&& made, const std::vector<std::string>& wanted);
    void Upload(std::vector<Made>&& made, float scale);
    static void ReturnScratchMemory();

    SDL_Renderer* renderer_;
    bool dropAlpha_ = false;
    std::optional<sdl::PictureManifest> manifest_;
    std::unordered_map<std::string, Loaded> loaded_;
    std::unordered_set<std::string> failed_;      // not rasterized once; not tried again every frame
    std::unordered_set<std::string> unlisted_;    // drawn without being listed (logged once each)
    std::vector<std::string> wanted_{"*"};        // until a scene lists its own
    std::string wantedBy_ = "the game";
    float scale_ = 1;

    std::mutex preparedLock_;                     // Prepare's steps add here from the loader's thread
    std::vector<Made> prepared_;

    std::shared_ptr<PicturesAhead> ahead_;        // until the first Prepare (or Use) takes it
    std::future<std::vector<Made>> loading_;      // a Start under way
    float loadingScale_ = 1;
};

// True when no pixel of a 32-bit surface with alpha is transparent, or it has no alpha at all.
bool SurfaceIsOpaque(const SDL_Surface& s);

}  // namespace bd
