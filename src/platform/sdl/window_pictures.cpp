#include "platform/sdl/window_pictures.h"

#include "platform/log.h"

namespace bd {

bool SurfaceIsOpaque(const SDL_Surface& s) {
    if (!s.format) return false;
    if (s.format->Amask == 0) return true;
    if (s.format->BytesPerPixel != 4) return false;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + static_cast<size_t>(y) * s.pitch);
        for (int x = 0; x < s.w; ++x)
            if ((row[x] & s.format->Amask) != s.format->Amask) return false;
    }
    return true;
}

WindowPictures::WindowPictures(SDL_Renderer* renderer, bool opaqueWithoutAlpha) : renderer_(renderer) {
    SDL_RendererInfo info{};
    dropAlpha_ = opaqueWithoutAlpha && renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                 (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    std::vector<std::string> problems;
    manifest_ = sdl::LoadPictureManifest(&problems);
    if (!manifest_)
        for (const auto& p : problems) Log::Error("pictures: " + p + "; pictures are drawn as flat boxes");
}

WindowPictures::~WindowPictures() {
    if (loading_.valid()) loading_.wait();
}

void WindowPictures::Start(float scale, std::function<bool(const std::string&)> wanted) {
    if (!manifest_ || loading_.valid() || !(scale > 0)) return;
    chosen_ = *manifest_;
    if (wanted) std::erase_if(chosen_.pictures, [&](const sdl::PictureEntry& e) { return !wanted(e.name); });
    loadingScale_ = scale;
    loading_ = std::async(std::launch::async, [this, scale] {
        Rasterized r;
        r.pictures = sdl::RasterizeAll(chosen_, scale);
        for (auto& p : r.pictures) {
            if (!p.entry || !p.surface || !SurfaceIsOpaque(*p.surface)) continue;
            r.opaque.insert(p.entry->name);
            if (!dropAlpha_) continue;
            if (SDL_Surface* x = SDL_ConvertSurfaceFormat(p.surface.get(), SDL_PIXELFORMAT_RGB888, 0)) p.surface.reset(x);
        }
        return r;
    });
}

bool WindowPictures::Finish(bool wait) {
    if (!loading_.valid()) return false;
    if (!wait && loading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    Rasterized r = loading_.get();
    sdl::PictureSet fresh;
    const int made = fresh.Upload(renderer_, std::move(r.pictures), loadingScale_);
    set_ = std::move(fresh);
    opaque_ = std::move(r.opaque);
    Log::Info("pictures: " + std::to_string(made) + " of " + std::to_string(chosen_.pictures.size()) + " ready at scale " +
              std::to_string(loadingScale_) + " (" + std::to_string(opaque_.size()) + " opaque)");
    return true;
}

Picture WindowPictures::Find(const std::string& name) const {
    SDL_Texture* t = set_.Texture(name);
    if (!t) return {};
    Picture p{t, 0, 0, opaque_.count(name) > 0};
    SDL_QueryTexture(t, nullptr, nullptr, &p.width, &p.height);
    return p;
}

}  // namespace bd
