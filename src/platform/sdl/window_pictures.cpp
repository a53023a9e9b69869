#include "platform/sdl/window_pictures.h"

#include <algorithm>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/log.h"

namespace bd {

namespace {
// Pictures rasterized by one preparation step: small enough that a loading bar moves, large
// enough that the workers of a step stay busy.
constexpr size_t kPicturesPerStep = 12;
// Workers of one step: enough to keep a load short, few enough that their scratch memory (a
// picture's worth each) stays small on a phone.
#ifdef __EMSCRIPTEN__
// In a page, a thread can start other threads only through the page's own thread, which is
// waiting for this one: the loader's thread rasterizes alone there.
constexpr int kRasterThreads = 1;
#else
constexpr int kRasterThreads = 4;
#endif

// Largest first, so that no step (or worker) is left with one big picture at the end.
void LargestFirst(std::vector<sdl::PictureEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const sdl::PictureEntry& a, const sdl::PictureEntry& b) {
        return std::int64_t(a.width) * a.height > std::int64_t(b.width) * b.height;
    });
}

// Rasterizes `entries` (sources under `folder`) on `threads` workers; with `dropAlpha`, opaque
// pictures come in the window's own pixel format without an alpha channel.
std::vector<PreparedPicture> RasterizeEntries(const std::filesystem::path& folder, std::vector<sdl::PictureEntry> entries,
                                              float scale, int threads, bool dropAlpha) {
    sdl::PictureManifest part;
    part.folder = folder;
    part.pictures = std::move(entries);
    std::vector<PreparedPicture> out;
    for (sdl::RasterizedPicture& r : sdl::RasterizeAll(part, scale, threads)) {
        PreparedPicture m;
        m.name = r.entry ? r.entry->name : std::string();
        m.error = std::move(r.error);
        m.scale = scale;
        if (r.surface) {
            m.opaque = SurfaceIsOpaque(*r.surface);
            if (m.opaque && dropAlpha)
                if (SDL_Surface* x = SDL_ConvertSurfaceFormat(r.surface.get(), SDL_PIXELFORMAT_RGB888, 0)) r.surface.reset(x);
            m.surface = std::move(r.surface);
        }
        out.push_back(std::move(m));
    }
    return out;
}
}  // namespace

PicturesAhead::PicturesAhead(std::vector<std::string> wanted, float scale) : wanted_(std::move(wanted)), scale_(scale) {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool dropAlpha = driver && SDL_strcasecmp(driver, "software") == 0;
    made_ = std::async(std::launch::async, [wanted = wanted_, scale, dropAlpha] {
        // Without a manifest nothing is made here; the window's pictures read it again and say why.
        auto manifest = sdl::LoadPictureManifest(nullptr);
        if (!manifest) return std::vector<PreparedPicture>{};
        std::vector<sdl::PictureEntry> chosen;
        for (const sdl::PictureEntry& e : manifest->pictures)
            if (PictureListed(e.name, wanted)) chosen.push_back(e);
        LargestFirst(chosen);
        return RasterizeEntries(manifest->folder, std::move(chosen), scale, kRasterThreads, dropAlpha);
    });
}

PicturesAhead::~PicturesAhead() {
    if (made_.valid()) made_.wait();
}

std::vector<PreparedPicture> PicturesAhead::Take() {
    if (!made_.valid()) return {};
    return made_.get();
}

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

bool PictureListed(std::string_view name, const std::vector<std::string>& wanted) {
    for (const std::string& w : wanted) {
        if (!w.empty() && w.back() == '*') {
            if (name.starts_with(std::string_view(w).substr(0, w.size() - 1))) return true;
        } else if (name == w) {
            return true;
        }
    }
    return false;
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

void WindowPictures::SetScale(float scale) {
    if (scale > 0) scale_ = scale;
}

std::vector<WindowPictures::Made> WindowPictures::Rasterize(std::vector<sdl::PictureEntry> entries, float scale,
                                                            int threads) const {
    return RasterizeEntries(manifest_->folder, std::move(entries), scale, threads, dropAlpha_);
}

void WindowPictures::AddPrepared(std::vector<Made>&& made, const std::vector<std::string>& wanted) {
    std::lock_guard<std::mutex> hold(preparedLock_);
    for (Made& m : made)
        if (PictureListed(m.name, wanted)) prepared_.push_back(std::move(m));
}

std::vector<std::function<void()>> WindowPictures::Prepare(const std::vector<std::string>& wanted) {
    std::vector<std::function<void()>> steps;
    if (!manifest_) return steps;
    // Pictures rasterized ahead at this scale are not rasterized again: the last step takes them.
    std::shared_ptr<PicturesAhead> ahead;
    if (ahead_ && ahead_->Scale() == scale_) ahead = std::move(ahead_);
    std::vector<sdl::PictureEntry> todo;
    for (const sdl::PictureEntry& e : manifest_->pictures) {
        if (!PictureListed(e.name, wanted) || failed_.count(e.name)) continue;
        if (auto it = loaded_.find(e.name); it != loaded_.end()) continue;
        if (ahead && ahead->Covers(e.name)) continue;
        todo.push_back(e);
    }
    LargestFirst(todo);
    const float scale = scale_;
    for (size_t from = 0; from < todo.size(); from += kPicturesPerStep) {
        std::vector<sdl::PictureEntry> part(todo.begin() + static_cast<long>(from),
                                            todo.begin() + static_cast<long>(std::min(todo.size(), from + kPicturesPerStep)));
        steps.push_back([this, part = std::move(part), scale, wanted]() mutable {
            AddPrepared(Rasterize(std::move(part), scale, kRasterThreads), wanted);
        });
    }
    // Last, so that the steps before it run while the pictures ahead are finishing.
    if (ahead) steps.push_back([this, ahead, wanted] { AddPrepared(ahead->Take(), wanted); });
    return steps;
}

void WindowPictures::Upload(std::vector<Made>&& made, float scale) {
    for (Made& m : made) {
        if (m.name.empty()) continue;
        if (!m.surface || m.scale != scale) {
            if (!m.surface) {
                Log::Warn("picture not loaded: " + m.error);
                failed_.insert(m.name);
            }
            continue;
        }
        // Pictures rasterized ahead guessed the renderer; one that fell back to software still
        // gets its opaque pictures without alpha.
        if (m.opaque && dropAlpha_ && m.surface->format->Amask != 0)
            if (SDL_Surface* x = SDL_ConvertSurfaceFormat(m.surface.get(), SDL_PIXELFORMAT_RGB888, 0)) m.surface.reset(x);
        sdl::TexturePtr texture{SDL_CreateTextureFromSurface(renderer_, m.surface.get())};
        if (!texture) {
            Log::Warn("picture " + m.name + ": no texture: " + SDL_GetError());
            failed_.insert(m.name);
            continue;
        }
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        loaded_[m.name] = Loaded{std::move(texture), m.surface->w, m.surface->h, m.opaque};
        m.surface.reset();  // the texture has its own copy: never hold both for every picture
    }
}

// After a load of many pictures (not after each one drawn at once): the rasterizers' scratch
// memory was freed on several threads; give it back to the system rather than keeping it in each
// thread's heap.
void WindowPictures::ReturnScratchMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

size_t WindowPictures::UploadPrepared(double budgetSeconds) {
    const std::uint64_t start = SDL_GetPerformanceCounter();
    const auto budget = static_cast<std::uint64_t>(std::max(0.0, budgetSeconds) * static_cast<double>(SDL_GetPerformanceFrequency()));
    size_t made = 0;
    for (;;) {
        std::vector<Made> one;
        {
            std::lock_guard<std::mutex> hold(preparedLock_);
            if (prepared_.empty()) break;
            one.push_back(std::move(prepared_.back()));
            prepared_.pop_back();
        }
        Upload(std::move(one), scale_);
        ++made;
        if (SDL_GetPerformanceCounter() - start >= budget) break;
    }
    return made;
}

size_t WindowPictures::Use(const std::vector<std::string>& wanted, std::string by) {
    ahead_.reset();  // a scene has started: pictures ahead that no load took are of no more use
    std::vector<Made> made;
    {
        std::lock_guard<std::mutex> hold(preparedLock_);
        made.swap(prepared_);
    }
    // The old scene's pictures go before the new ones become textures, so that the two sets are
    // never held together.
    const size_t before = loaded_.size();
    std::erase_if(loaded_, [&](const auto& kv) { return !PictureListed(kv.first, wanted); });
    const size_t released = before - loaded_.size();
    std::erase_if(made, [&](const Made& m) { return !PictureListed(m.name, wanted); });
    ReturnScratchMemory();
    Upload(std::move(made), scale_);
    ReturnScratchMemory();
    wanted_ = wanted;
    wantedBy_ = std::move(by);
    Log::Debug("pictures: " + std::to_string(loaded_.size()) + " for " + wantedBy_ + " at scale " + std::to_string(scale_) +
              " (" + std::to_string(released) + " released, " + std::to_string(LoadedPixels() / 1000) + " kpx held)");
    return released;
}

void WindowPictures::Start(float scale, std::function<bool(const std::string&)> wanted) {
    if (!manifest_ || loading_.valid() || !(scale > 0)) return;
    std::vector<sdl::PictureEntry> chosen;
    for (const sdl::PictureEntry& e : manifest_->pictures)
        if (wanted ? wanted(e.name) : loaded_.count(e.name) > 0) chosen.push_back(e);
    loadingScale_ = scale;
    loading_ = std::async(std::launch::async, [this, chosen = std::move(chosen), scale]() mutable {
        return Rasterize(std::move(chosen), scale, kRasterThreads);
    });
}

bool WindowPictures::Finish(bool wait) {
    if (!loading_.valid()) return false;
    if (!wait && loading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    std::vector<Made> made = loading_.get();
    const size_t count = made.size();
    // Pictures prepared at the old scale for a scene still to come are made again when drawn.
    {
        std::lock_guard<std::mutex> hold(preparedLock_);
        prepared_.clear();
    }
    loaded_.clear();
    scale_ = loadingScale_;
    Upload(std::move(made), scale_);
    ReturnScratchMemory();
    Log::Info("pictures: " + std::to_string(loaded_.size()) + " of " + std::to_string(count) + " ready at scale " +
              std::to_string(scale_) + " (" + std::to_string(OpaqueCount()) + " opaque)");
    return true;
}

Picture WindowPictures::Find(const std::string& name) {
    auto it = loaded_.find(name);
    if (it == loaded_.end()) {
        if (!manifest_ || failed_.count(name)) return {};
        const sdl::PictureEntry* entry = manifest_->Find(name);
        if (!entry) return {};
        if (!PictureListed(name, wanted_) && unlisted_.insert(name).second)
            Log::Warn("pictures: '" + name + "' is drawn by " + wantedBy_ + " without being listed; rasterized at once");
        Upload(Rasterize({*entry}, scale_, 1), scale_);
        it = loaded_.find(name);
        if (it == loaded_.end()) {
            failed_.insert(name);
            return {};
        }
    }
    return Picture{it->second.texture.get(), it->second.width, it->second.height, it->second.opaque};
}

size_t WindowPictures::OpaqueCount() const {
    return static_cast<size_t>(std::count_if(loaded_.begin(), loaded_.end(), [](const auto& kv) { return kv.second.opaque; }));
}

std::uint64_t WindowPictures::LoadedPixels() const {
    std::uint64_t n = 0;
    for (const auto& [name, l] : loaded_) n += static_cast<std::uint64_t>(l.width) * static_cast<std::uint64_t>(l.height);
    return n;
}

}  // namespace bd
