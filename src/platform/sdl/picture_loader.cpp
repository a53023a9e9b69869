/*
 * Turns the manifest's SVG sources into textures in stages. JSON text is mapped and checked into a
 * list of entries, worker threads read and rasterize each entry's file into a surface, and
 * PictureSet makes textures from the surfaces. Failures travel as text beside a null or empty
 * result, so one bad picture does not stop the others, while one bad manifest entry refuses the
 * whole manifest. Rasterized pictures point at the manifest's entries, so the manifest must stay
 * alive and unchanged until Upload has used them.
 */
#include "platform/sdl/picture_loader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <unordered_set>

#include "platform/json_mapper.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace bd::sdl {
namespace {

struct ManifestFile {
    std::vector<std::int32_t> referenceResolution;
    std::vector<PictureEntry> pictures;
};

constexpr std::string_view kManifestPath = "art/pictures.json";

}  // namespace
}  // namespace bd::sdl

// Both Fields specializations have to stand before ParsePictureManifest, whose json::Map call is
// what needs them, and outside bd::sdl, because they specialize a template of bd::json.
template <>
struct bd::json::Fields<bd::sdl::PictureEntry> {
    static constexpr auto list = std::tuple{
        json::Required("name", &bd::sdl::PictureEntry::name),
        json::Required("file", &bd::sdl::PictureEntry::file),
        json::Required("width", &bd::sdl::PictureEntry::width),
        json::Required("height", &bd::sdl::PictureEntry::height),
    };
};

template <>
struct bd::json::Fields<bd::sdl::ManifestFile> {
    static constexpr auto list = std::tuple{
        json::Key("referenceResolution", &bd::sdl::ManifestFile::referenceResolution),
        json::Required("pictures", &bd::sdl::ManifestFile::pictures),
    };
};

namespace bd::sdl {

// The pointer leads into the vector, so it holds only while `pictures` is not changed.
const PictureEntry* PictureManifest::Find(std::string_view name) const {
    for (const auto& p : pictures)
        if (p.name == name) return &p;
    return nullptr;
}

std::optional<PictureManifest> ParsePictureManifest(const std::string& text, std::string_view source,
                                                    std::filesystem::path folder,
                                                    std::vector<std::string>* problems) {
    json::Parser parser;
    json::Context cx{std::string(source)};
    ManifestFile file;
    // The checks below run only on a clean mapping; after a failed one, fields left at their
    // defaults would be reported as false problems.
    json::Map(parser, text, file, cx);
    if (cx.Ok()) {
        // What the mapper cannot know: sizes must be drawable and names must be unique.
        std::unordered_set<std::string_view> seen;
        // Each push needs its Pop, or later problems would carry the wrong key path. Problems
        // gather instead of ending the loop, so one run reports all the bad entries.
        cx.PushKey("pictures");
        for (size_t i = 0; i < file.pictures.size(); ++i) {
            const PictureEntry& p = file.pictures[i];
            cx.PushIndex(i);
            if (p.name.empty()) cx.ProblemAt("name", "empty picture name");
            if (p.file.empty()) cx.ProblemAt("file", "empty file name");
            if (p.width <= 0) cx.ProblemAt("width", "must be greater than 0");
            if (p.height <= 0) cx.ProblemAt("height", "must be greater than 0");
            // The set holds views of the names, which works because the entries are not moved
            // until it is gone. Empty names stay out, so two of them are not also reported as
            // duplicates.
            if (!p.name.empty() && !seen.insert(p.name).second)
                cx.ProblemAt("name", "picture \"" + p.name + "\" is listed twice");
            cx.Pop();
        }
        cx.Pop();
    }
    if (!cx.Ok()) {
        if (problems) *problems = cx.Problems();
        return std::nullopt;
    }
    PictureManifest manifest;
    manifest.folder = std::move(folder);
    manifest.pictures = std::move(file.pictures);
    return manifest;
}

std::optional<PictureManifest> LoadPictureManifest(std::vector<std::string>* problems) {
    auto path = Resources::Find(kManifestPath);
    std::optional<std::string> text;
    if (path) text = Resources::ReadFile(*path);
    // A file not found and one that cannot be read both end here. Past this point `path` surely
    // has a value, which the parent_path call relies on.
    if (!text) {
        if (problems) *problems = {std::string(kManifestPath) + ": not found among the resource roots"};
        return std::nullopt;
    }
    json::ReservePadding(*text);
    return ParsePictureManifest(*text, kManifestPath, path->parent_path(), problems);
}

void SurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
void TextureDeleter::operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }

// The smaller ratio wins, so the whole reference area fits: 1920 x 1080 gives 1.5, and 1600 x 720
// gives min(1.25, 1) = 1. A window without area gives 1 rather than a scale of zero.
float PictureScaleFor(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return 1;
    return std::min(windowWidth / 1280.0f, windowHeight / 720.0f);
}

// Sides round up: 101 at 1.5 is 151.5 and becomes 152. The float nearest 1.1 lies slightly above
// it, so 160 times it is just over 176; the small subtraction keeps that at 176 instead of 177.
PixelSize PictureSize(const PictureEntry& entry, float scale) {
    auto side = [scale](int n) {
        // A hair under the exact product keeps 1.5 x 160 at 240 despite float rounding.
        return std::max(1, static_cast<int>(std::ceil(n * static_cast<double>(scale) - 1e-4)));
    };
    return {side(entry.width), side(entry.height)};
}

SurfacePtr RasterizePicture(std::string_view svg, const PictureEntry& entry, float scale,
                            std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = entry.name + " (" + entry.file + "): " + why;
        return SurfacePtr{};
    };
    // Written as a negation so that NaN is refused too.
    if (!(scale > 0)) return fail("scale must be greater than 0");
    const PixelSize want = PictureSize(entry, scale);
    // Text that is plainly no drawing never reaches the rasterizer, whose failure leaves SDL's
    // error buffer allocated on the calling thread.
    if (svg.find("<svg") == std::string_view::npos) return fail("not an SVG drawing (no <svg> element)");
    // The stream reads `svg` in place without a copy, so the text must outlive it. The SVG loader
    // does not close the stream, hence the close right after the call.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return fail(SDL_GetError());
    // The rasterizer fits the drawing into the box by its smaller ratio, so a drawing whose own size
    // differs from the manifest's comes out at another size.
    SurfacePtr raw{IMG_LoadSizedSVG_RW(rw, want.width, want.height)};
    SDL_RWclose(rw);
    if (!raw) return fail(std::string("not readable as SVG: ") + IMG_GetError());
    // One pixel of difference is rounding, more is a mismatch. With 240 x 240 wanted, a 100 x 50
    // drawing is scaled by min(2.4, 4.8) and comes out 240 x 120, so it is refused.
    if (std::abs(raw->w - want.width) > 1 || std::abs(raw->h - want.height) > 1)
        return fail("drawn at " + std::to_string(raw->w) + "x" + std::to_string(raw->h) + " instead of " +
                    std::to_string(want.width) + "x" + std::to_string(want.height) +
                    ": the drawing's own size differs from the manifest's");
    SurfacePtr out;
    if (raw->format->format == SDL_PIXELFORMAT_RGBA32) {
        out = std::move(raw);
    } else {
        out.reset(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!out) return fail(SDL_GetError());
    }
    if (out->w != want.width || out->h != want.height) {
        // Rounding in the rasterizer's scale may give one pixel more or less: settle on the size
        // promised, copying the pixels over unblended.
        SurfacePtr exact{SDL_CreateRGBSurfaceWithFormat(0, want.width, want.height, 32, SDL_PIXELFORMAT_RGBA32)};
        if (!exact) return fail(SDL_GetError());
        // Blending onto the clear surface would multiply each colour by its alpha: a red of 255 at
        // alpha 128 would be stored as about 128. A plain copy keeps the alpha straight.
        SDL_SetSurfaceBlendMode(out.get(), SDL_BLENDMODE_NONE);
        SDL_BlitSurface(out.get(), nullptr, exact.get(), nullptr);
        out = std::move(exact);
    }
    return out;
}

std::vector<RasterizedPicture> RasterizeAll(const PictureManifest& manifest, float scale, int threads) {
    const size_t count = manifest.pictures.size();
    std::vector<RasterizedPicture> out(count);
    // Largest first: the time of a picture grows with its area, and a big one started last would
    // keep one worker busy while the others have nothing left to do.
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = i;
    // Widened before multiplying, so large sizes cannot overflow 32 bits.
    auto area = [&](size_t i) {
        return std::int64_t(manifest.pictures[i].width) * manifest.pictures[i].height;
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return area(a) > area(b); });
    // The shared counter hands out each position once, and `out` is never resized, so each worker
    // writes its own slots without a lock.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k = next++; k < count; k = next++) {
            const size_t i = order[k];
            const PictureEntry& entry = manifest.pictures[i];
            RasterizedPicture& r = out[i];
            // Set before anything can fail, as Upload skips a slot without an entry and would not
            // log its error.
            r.entry = &entry;
            auto text = Resources::ReadFile(manifest.folder / entry.file);
            if (!text) {
                r.error = entry.name + ": cannot read " + (manifest.folder / entry.file).string();
                continue;
            }
            r.surface = RasterizePicture(*text, entry, scale, &r.error);
        }
    };
    // hardware_concurrency may return 0, which the clamp raises to 1. There are never more workers
    // than pictures: 8 hardware threads and 3 pictures give 3.
    int n = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
    n = std::clamp(n, 1, static_cast<int>(std::max<size_t>(count, 1)));
    std::vector<std::thread> pool;
    pool.reserve(n - 1);
    // The calling thread is a worker too, so only n - 1 are started. All must be joined before
    // returning, because `work` refers to locals of this function.
    for (int t = 1; t < n; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return out;
}

// Adds to what the set holds: a name already present gets the new texture, and names not in this
// batch keep their old one.
int PictureSet::Upload(SDL_Renderer* renderer, std::vector<RasterizedPicture>&& pictures, float scale) {
    scale_ = scale;
    int made = 0;
    for (auto& p : pictures) {
        if (!p.entry) continue;
        if (!p.surface) {
            Log::Warn("picture not loaded: " + p.error);
            continue;
        }
        TexturePtr texture{SDL_CreateTextureFromSurface(renderer, p.surface.get())};
        if (!texture) {
            Log::Warn("picture " + p.entry->name + ": no texture: " + SDL_GetError());
            continue;
        }
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        // Replacing an entry destroys its old texture, so pointers handed out earlier by Texture
        // for that name become invalid.
        textures_[p.entry->name] = Loaded{std::move(texture), {p.entry->width, p.entry->height}};
        // Frees the pixels now rather than with the vector, so bitmaps and textures do not all
        // occupy memory together.
        p.surface.reset();
        ++made;
    }
    return made;
}

int PictureSet::Load(SDL_Renderer* renderer, const PictureManifest& manifest, float scale, int threads) {
    return Upload(renderer, RasterizeAll(manifest, scale, threads), scale);
}

// The set keeps ownership; the pointer lasts until Clear or an upload of the same name.
SDL_Texture* PictureSet::Texture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

PixelSize PictureSet::NaturalSize(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? PixelSize{} : it->second.natural;
}

// Destroys the textures, so it must run while their renderer still exists.
void PictureSet::Clear() { textures_.clear(); }

}  // namespace bd::sdl
