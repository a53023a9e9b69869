#pragma once
// The game's pictures for one renderer: rasterized on worker threads at a scale (window pixels
// per reference pixel), made into textures on the renderer's thread, and found by name for the
// painter. It also notes which pictures have no transparent pixel, so that they can be copied
// without blending.
#include <SDL.h>

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/sdl/painter.h"
#include "platform/sdl/picture_loader.h"

namespace bd {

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

    // Starts rasterizing the pictures `wanted` keeps (all without a filter) at `scale`; nothing
    // happens while a load is under way.
    void Start(float scale, std::function<bool(const std::string&)> wanted = nullptr);
    bool Loading() const { return loading_.valid(); }
    // Turns a finished load into textures, replacing the old ones (with `wait`, waits for it).
    // Returns true when the pictures were replaced.
    bool Finish(bool wait);

    Picture Find(const std::string& name) const;
    float Scale() const { return set_.Scale(); }
    size_t Count() const { return set_.Count(); }
    size_t OpaqueCount() const { return opaque_.size(); }
    size_t ManifestCount() const { return manifest_ ? manifest_->pictures.size() : 0; }

private:
    struct Rasterized {
        std::vector<sdl::RasterizedPicture> pictures;
        std::unordered_set<std::string> opaque;
    };

    SDL_Renderer* renderer_;
    bool dropAlpha_ = false;
    std::optional<sdl::PictureManifest> manifest_;
    sdl::PictureManifest chosen_;  // what the running load works on
    sdl::PictureSet set_;
    std::unordered_set<std::string> opaque_;
    std::future<Rasterized> loading_;
    float loadingScale_ = 1;
};

// True when no pixel of a 32-bit surface with alpha is transparent, or it has no alpha at all.
bool SurfaceIsOpaque(const SDL_Surface& s);

}  // namespace bd
