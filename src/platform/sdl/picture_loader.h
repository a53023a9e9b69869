#pragma once
// The game's pictures: vector sources (SVG) listed in the manifest "art/pictures.json", turned into
// bitmaps at the window's resolution. Rasterizing runs on worker threads and yields surfaces; the
// textures are made from them on the renderer's thread.
//
// The manifest gives each picture a name (the name widgets and sprites use), its source file
// relative to the manifest's folder, and its natural size in reference pixels (the screen's
// reference resolution is 1280 x 720). At scale s a picture becomes ceil(width * s) x
// ceil(height * s) window pixels.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace bd::sdl {

struct PictureEntry {
    std::string name;
    std::string file;   // relative to the manifest's folder
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct PictureManifest {
    std::filesystem::path folder;   // where the sources are
    std::vector<PictureEntry> pictures;

    const PictureEntry* Find(std::string_view name) const;
};

// Reads manifest text. On a problem returns nothing and fills `problems` with lines naming the
// source and the key path ("art/pictures.json: pictures[4].width: ...").
std::optional<PictureManifest> ParsePictureManifest(const std::string& text, std::string_view source,
                                                    std::filesystem::path folder,
                                                    std::vector<std::string>* problems);

// The manifest found among the resource roots under "art/pictures.json".
std::optional<PictureManifest> LoadPictureManifest(std::vector<std::string>* problems);

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// Window pixels per reference pixel for a window of this size: the 1280 x 720 reference fitted
// inside it, as the canvas is laid out.
float PictureScaleFor(int windowWidth, int windowHeight);

// The bitmap size of a picture at a scale (at least 1 x 1).
struct PixelSize {
    int width = 0;
    int height = 0;
};
PixelSize PictureSize(const PictureEntry& entry, float scale);

// Rasterizes SVG text at a scale into a 32-bit RGBA surface of PictureSize(entry, scale), with
// straight (not premultiplied) alpha. Null with `error` set when the text cannot be read or its
// own size does not match the entry's.
SurfacePtr RasterizePicture(std::string_view svg, const PictureEntry& entry, float scale,
                            std::string* error);

struct RasterizedPicture {
    const PictureEntry* entry = nullptr;
    SurfacePtr surface;   // null on failure
    std::string error;
};

// Rasterizes every picture of the manifest, in manifest order, on `threads` workers (0: one per
// hardware thread). Safe to call off the main thread: it touches no renderer.
std::vector<RasterizedPicture> RasterizeAll(const PictureManifest& manifest, float scale,
                                            int threads = 0);

// Textures by picture name, for one renderer.
class PictureSet {
public:
    // Makes a texture of every rasterized picture on `renderer`; call on the renderer's thread.
    // Pictures that failed are logged and left out. Returns how many textures were made.
    int Upload(SDL_Renderer* renderer, std::vector<RasterizedPicture>&& pictures, float scale);

    // Rasterize and upload in one go.
    int Load(SDL_Renderer* renderer, const PictureManifest& manifest, float scale, int threads = 0);

    // The texture of a picture, or null when there is none of that name.
    SDL_Texture* Texture(std::string_view name) const;
    // The picture's natural size in reference pixels (0 x 0 when unknown).
    PixelSize NaturalSize(std::string_view name) const;
    float Scale() const { return scale_; }
    size_t Count() const { return textures_.size(); }
    void Clear();

private:
    struct Loaded {
        TexturePtr texture;
        PixelSize natural;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Loaded, Hash, std::equal_to<>> textures_;
    float scale_ = 1;
};

}  // namespace bd::sdl
