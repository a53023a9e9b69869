#pragma once
// Draws the engine's scene with the window face's painter into a software renderer's surface
// (no display needed) and reads pixels back as a player would see them.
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
#include "platform/time.h"
#include "platform/widgets.h"

namespace bd::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "rgb(" << c.r << "," << c.g << "," << c.b << ")"; }
inline Rgb RgbOf(unsigned hex) { return {static_cast<int>((hex >> 16) & 0xff), static_cast<int>((hex >> 8) & 0xff), static_cast<int>(hex & 0xff)}; }
inline bool Near(Rgb a, Rgb b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class PaintTest : public ::testing::Test {
protected:
    static constexpr unsigned kBackground = 0x102030;

    void SetUp() override {
        Log::SetConsoleLevel("off");
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);
        Resize(1280, 720);
    }
    void TearDown() override {
        painter.reset();
        text.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        Engine::Get().Reset();
        Engine::Get().SetBackend(nullptr);
        Screen::width = 1280;
        Screen::height = 720;
        Screen::aspect = 16.0f / 9.0f;
    }

    // A drawable of this size (the renderer, text and painter are made anew).
    void Resize(int w, int h) {
        painter.reset();
        text.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        text = std::make_unique<TextRenderer>(renderer);
        painter = std::make_unique<Painter>(renderer, *text);
        box = Letterbox::Fit(w, h);
        ApplyScreenSize(box);
    }

    // The usual camera: at the origin, 5 world units above and below the centre (72 px a unit
    // on a 720-pixel-high game area).
    Camera& MakeCamera() {
        GameObject& cam = GameObject::Create("Main Camera");
        cam.tag = "MainCamera";
        cam.SetLocalPosition({0, 0, -10});
        Camera& c = cam.AddComponent<Camera>();
        c.background = Color::Hex(kBackground);
        return c;
    }

    SpriteRenderer& Box(const char* name, Vec3 at, unsigned hex, GameObject* parent = nullptr) {
        GameObject& g = GameObject::Create(name, parent);
        g.SetLocalPosition(at);
        auto& sr = g.AddComponent<SpriteRenderer>();
        sr.color = Color::Hex(hex);
        return sr;
    }

    GameObject& MakeCanvas(int sortOrder = 0) {
        GameObject& c = GameObject::Create("Canvas");
        c.AddComponent<Canvas>().sortOrder = sortOrder;
        return c;
    }

    // A widget centred at `centre` (reference pixels) of `size`.
    GameObject& Widget(GameObject& parent, const char* name, Vec2 centre, Vec2 size) {
        GameObject& g = GameObject::Create(name, &parent);
        g.rect.anchorMin = g.rect.anchorMax = {0, 0};
        g.rect.anchoredPosition = centre;
        g.rect.sizeDelta = size;
        return g;
    }

    // Draws a frame and reads it back.
    void Paint() {
        painter->DrawFrame(box);
        text->EndFrame();
        pixels.assign(static_cast<size_t>(surface->w) * surface->h, 0);
        ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), surface->w * 4), 0) << SDL_GetError();
    }

    // The pixel at drawable (x, y), y down.
    Rgb At(int x, int y) const {
        const std::uint32_t p = pixels.at(static_cast<size_t>(y) * surface->w + x);
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
    }
    // The pixel at a reference point (origin bottom-left, y up).
    Rgb AtReference(float x, float y) const {
        const Vec2 d = box.ToDrawable(Vec2{x, y});
        return At(static_cast<int>(d.x), static_cast<int>(d.y));
    }
    // How many pixels of a drawable rectangle differ from `c`.
    int CountOther(int x0, int y0, int x1, int y1, Rgb c, int tol = 8) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!Near(At(x, y), c, tol)) ++n;
        return n;
    }

    HeadlessBackend face{60};
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<Painter> painter;
    Letterbox box;
    std::vector<std::uint32_t> pixels;
};

}  // namespace bd::test
