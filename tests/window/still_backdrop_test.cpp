// The still backdrop on an accelerated renderer (the page's: OpenGL ES 2, here in SDL's
// offscreen video with the system's GL driver): a stage and a band over it that stand still are
// copied from one picture of them, and every frame shows exactly the pixels that drawing each
// picture again shows, when they stand still, when one changes and when the game area moves.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/text_renderer.h"
#include "platform/widgets.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace bd {
namespace {

// A picture of w x h pixels, each made by `pixel(x, y)` (ARGB).
template <class F>
SDL_Texture* MakeTexture(SDL_Renderer* r, int w, int h, F&& pixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* p = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[y * (s->pitch / 4) + x] = pixel(x, y);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

class StillBackdrop : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
        // The system's GL driver keeps some of what it allocates until it is unloaded, which the
        // sanitizer build's leak check would count as leaked: this thread's allocations from here
        // to the end of the test are not counted (the rest of the checks still hold).
        __lsan_disable();
#endif
        Log::SetConsoleLevel("off");
        // The GL driver's own files stay in the tests' folders (the suite sets them).
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("still", 0, 0, 1688, 780, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        ASSERT_NE(renderer, nullptr) << "no OpenGL ES 2 renderer in SDL's offscreen video: " << SDL_GetError();
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);
        text = std::make_unique<TextRenderer>(renderer);
        copying = std::make_unique<Painter>(renderer, *text);
        direct = std::make_unique<Painter>(renderer, *text);
        direct->UseOldPaths(true);  // draws every picture every frame
        // An opaque stage of stripes and a half-transparent band with soft edges.
        stageTexture = MakeTexture(renderer, 64, 36, [](int x, int y) {
            return 0xff000000u | (static_cast<std::uint32_t>(x * 4) << 16) | (static_cast<std::uint32_t>(y * 7) << 8) | ((x + y) % 2 ? 0x40u : 0xc0u);
        });
        bandTexture = MakeTexture(renderer, 16, 16, [](int x, int) {
            const std::uint32_t a = static_cast<std::uint32_t>(60 + 12 * (x < 8 ? x : 15 - x));
            return (a << 24) | 0x203050u;
        });
        ASSERT_TRUE(stageTexture && bandTexture) << SDL_GetError();
        auto pictures = [this](const std::string& name) {
            if (name == "stage") return Picture{stageTexture, 64, 36, true};
            if (name == "band") return Picture{bandTexture, 16, 16, false};
            return Picture{};
        };
        copying->SetPictures(pictures);
        direct->SetPictures(pictures);
    }

    void TearDown() override {
        copying.reset();
        direct.reset();
        text.reset();
        if (stageTexture) SDL_DestroyTexture(stageTexture);
        if (bandTexture) SDL_DestroyTexture(bandTexture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
#ifdef __SANITIZE_ADDRESS__
        __lsan_enable();
#endif
        Engine::Get().Reset();
        Engine::Get().SetBackend(nullptr);
        Screen::width = 1280;
        Screen::height = 720;
        Screen::aspect = 16.0f / 9.0f;
    }

    std::vector<std::uint32_t> Draw(Painter& p) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        const Letterbox box = Letterbox::Fit(w, h, insets);
        ApplyScreenSize(box);
        p.DrawFrame(box);
        std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0) << SDL_GetError();
        SDL_RenderPresent(renderer);
        return pixels;
    }

    // Draws one frame both ways; the number of pixels that differ.
    size_t Differing() {
        const std::vector<std::uint32_t> a = Draw(*copying), b = Draw(*direct);
        size_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n + (a.size() != b.size() ? 1 : 0);
    }

    HeadlessBackend face{60};
    SafeInsets insets;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* stageTexture = nullptr;
    SDL_Texture* bandTexture = nullptr;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<Painter> copying, direct;
};

TEST_F(StillBackdrop, IsCopiedWhileItStandsStillAndShowsTheSamePixelsAsDrawingItAgain) {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    cam.SetLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>().background = Color::Hex(0x102030);
    GameObject& stage = GameObject::Create("Stage");
    auto& stageSprite = stage.AddComponent<SpriteRenderer>();
    stageSprite.sprite = "stage";
    stageSprite.size = {1282 / 72.0f, 10};  // the whole view, a little wider: carried to the edges
    stageSprite.sortingLayer = -10;
    GameObject& band = GameObject::Create("Band");
    band.SetLocalPosition({0.3f, 0, 0});
    auto& bandSprite = band.AddComponent<SpriteRenderer>();
    bandSprite.sprite = "band";
    bandSprite.size = {7.3f, 10};
    bandSprite.sortingLayer = -4;
    GameObject& mover = GameObject::Create("Mover");  // moves every frame, over the band
    auto& moverSprite = mover.AddComponent<SpriteRenderer>();
    moverSprite.sprite = "band";
    moverSprite.size = {1.5f, 1.5f};
    moverSprite.sortingLayer = -4;
    moverSprite.orderInLayer = 1;
    GameObject& arrow = GameObject::Create("Arrow");  // the play field: always drawn
    arrow.AddComponent<SpriteRenderer>().color = Color::Hex(0x30c050);
    arrow.GetComponent<SpriteRenderer>()->sortingLayer = Canvas::kPlayFieldLayer;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& bar = GameObject::Create("Bar", &canvas);
    bar.rect.anchorMin = bar.rect.anchorMax = {0, 0};
    bar.rect.anchoredPosition = {640, 680};
    bar.rect.sizeDelta = {600, 40};
    bar.AddComponent<Image>().color = Color{0.9f, 0.2f, 0.3f, 0.7f};

    int frame = 0;
    auto step = [&] {
        ++frame;
        mover.SetLocalPosition({-5 + 0.13f * static_cast<float>(frame), 1, 0});
        arrow.SetLocalPosition({2, -4 + 0.05f * static_cast<float>(frame), 0});
    };
    // Still for long enough: the stage and the band come from the copy, the rest is drawn.
    bool copied = false;
    for (int i = 0; i < 45; ++i) {
        step();
        ASSERT_EQ(Differing(), 0u) << "frame " << frame;
        copied = copied || copying->StillBackdropUsed();
    }
    ASSERT_TRUE(copied) << "the still stage and band were never copied";
    EXPECT_TRUE(copying->StillBackdropUsed());
    EXPECT_EQ(copying->StillBackdropPictures(), 2u) << "the stage and the band, not what moves";
    EXPECT_FALSE(direct->StillBackdropUsed());

    // The band changes colour: the frame is right at once, the stage alone is copied.
    bandSprite.color = Color{1, 0.8f, 0.8f, 0.9f};
    step();
    EXPECT_EQ(Differing(), 0u) << "the frame the band changed";
    EXPECT_EQ(copying->StillBackdropPictures(), 1u);
    for (int i = 0; i < 40; ++i) {
        step();
        ASSERT_EQ(Differing(), 0u) << "frame " << frame;
    }
    EXPECT_EQ(copying->StillBackdropPictures(), 2u) << "the band, still again, joins the copy";

    // Another game area on the same screen (a notch's safe area): made again, the same pixels.
    insets = {90, 0, 60, 24};
    for (int i = 0; i < 40; ++i) {
        step();
        ASSERT_EQ(Differing(), 0u) << "frame " << frame << " inside the safe area";
    }
    EXPECT_EQ(copying->StillBackdropPictures(), 2u);
}

}  // namespace
}  // namespace bd
