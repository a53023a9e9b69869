#pragma once
// Paints the scene as the window face does, with the game's own pictures, into a software
// surface (no display), and checks the look of what was drawn:
//  - a button's caption (a text named "Label" on a button) and a title (a text whose name ends
//    in "Title") are drawn in the art's lettering, not the text face, and their ink shows;
//  - every widget drawn inside a panel or a button (a picture named "panel-..." or "pad-...", or
//    a button's own picture) stays inside it, text included as far as its pixels go;
//  - no picture asked for is missing.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/picture_loader.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/window_pictures.h"
#include "platform/widgets.h"

namespace bd::test {

class LookShot {
public:
    LookShot(int w, int h) : w_(w), h_(h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        text_ = std::make_unique<TextRenderer>(renderer_);
        painter_ = std::make_unique<Painter>(renderer_, *text_);
        pictures_ = std::make_unique<WindowPictures>(renderer_);
        box_ = Letterbox::Fit(w, h);
        pictures_->SetScale(sdl::PictureScaleFor(w, h));
        painter_->SetPictures([this](const std::string& name) { return pictures_->Find(name); });
    }
    ~LookShot() {
        painter_.reset();
        pictures_.reset();
        text_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    LookShot(const LookShot&) = delete;
    LookShot& operator=(const LookShot&) = delete;

    bool Ok() const { return renderer_ && pictures_->HasManifest(); }
    const Painter& Drawing() const { return *painter_; }

    void Paint() {
        painter_->DrawFrame(box_);
        text_->EndFrame();
        pixels_.assign(static_cast<size_t>(w_) * h_, 0);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), w_ * 4);
        static int dumps = 0;  // LOOK_DUMP=prefix keeps each painted frame as prefixN.bmp, to look at
        if (const char* dump = std::getenv("LOOK_DUMP")) SDL_SaveBMP(surface_, (std::string(dump) + std::to_string(dumps++) + ".bmp").c_str());
    }

    // Pixels of a drawable rectangle dark enough to be the art's ink outline (also under a
    // pop-up's dimming: none of the panels' or buttons' own colours is this dark).
    int InkPixels(const Rect& r) const {
        int n = 0;
        const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
        const int x1 = std::min(w_, static_cast<int>(r.x + r.w)), y1 = std::min(h_, static_cast<int>(r.y + r.h));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = pixels_[static_cast<size_t>(y) * w_ + x];
                const int rr = (p >> 16) & 0xff, gg = (p >> 8) & 0xff, bb = p & 0xff;
                if (std::max({rr, gg, bb}) < 64) ++n;
            }
        return n;
    }

    // What is wrong with the look of the last painted frame, one line a fault; `screen` names it.
    std::vector<std::string> Problems(const std::string& screen) const {
        std::vector<std::string> out;
        const auto& drawn = painter_->DrawnWidgets();
        auto drawnRect = [&](const GameObject* g, Painter::Drawn::Kind kind, Rect& r) {
            for (const auto& d : drawn)
                if (d.object == g && d.kind == kind) {
                    r = d.rect;
                    return true;
                }
            return false;
        };
        auto describe = [&](const GameObject& g, const Rect& r) {
            std::ostringstream s;
            s << screen << ": " << Path(g) << " (" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
            return s.str();
        };
        // Whether a later picture covers the whole of drawn item i (a pop-up over a page): its
        // pixels are not there to be looked at.
        auto covered = [&](size_t i) {
            const Rect& r = drawn[i].rect;
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                const Rect& o = drawn[j].rect;
                if (drawn[j].kind == Painter::Drawn::Kind::Image && o.x <= r.x && o.y <= r.y && o.x + o.w >= r.x + r.w &&
                    o.y + o.h >= r.y + r.h)
                    return true;
            }
            return false;
        };
        auto onScreen = [&](const Rect& r) { return r.x >= 0 && r.y >= 0 && r.x + r.w <= w_ && r.y + r.h <= h_; };
        // Whether a widget lies wholly outside a scrolling list's view above it (scrolled out of
        // sight: the painter clips it away, so there is nothing of it to look at).
        auto scrolledAway = [&](const GameObject& g, const Rect& r) {
            for (const GameObject* a = g.Parent(); a; a = a->Parent()) {
                if (!a->GetComponent<ScrollRect>()) continue;
                const Rect v = box_.ToDrawable(WidgetRect(*a));
                if (r.x >= v.x + v.w || r.x + r.w <= v.x || r.y >= v.y + v.h || r.y + r.h <= v.y) return true;
            }
            return false;
        };
        for (size_t i = 0; i < drawn.size(); ++i) {
            const auto& d = drawn[i];
            const GameObject& g = *d.object;
            if (d.kind != Painter::Drawn::Kind::Image) {
                if (LetteringExpected(g) && d.kind != Painter::Drawn::Kind::Lettering)
                    out.push_back(describe(g, d.rect) + " is drawn in the text face where the lettering belongs");
                if (d.kind == Painter::Drawn::Kind::Lettering && onScreen(d.rect) && !covered(i) &&
                    !scrolledAway(g, d.rect) && InkPixels(d.rect) < 20)
                    out.push_back(describe(g, d.rect) + " is lettering without its ink outline");
            }
            const GameObject* holder = Holder(g);
            Rect outer;
            if (!holder || !drawnRect(holder, Painter::Drawn::Kind::Image, outer)) continue;
            constexpr float kSlack = 1.5f;
            const Rect& r = d.rect;
            if (r.x < outer.x - kSlack || r.y < outer.y - kSlack || r.x + r.w > outer.x + outer.w + kSlack ||
                r.y + r.h > outer.y + outer.h + kSlack)
                out.push_back(describe(g, r) + " leaves " + describe(*holder, outer).substr(screen.size() + 2));
        }
        for (const std::string& name : painter_->MissingPictures()) out.push_back(screen + ": picture " + name + " is missing");
        return out;
    }

    // A button's caption or a title.
    static bool LetteringExpected(const GameObject& g) {
        const std::string& n = g.name;
        if (n.size() >= 5 && n.compare(n.size() - 5, 5, "Title") == 0) return true;
        return n == "Label" && g.Parent() && g.Parent()->GetComponent<Button>();
    }

    // The panel or button a widget is drawn in: the nearest one above it (none past a scrolling
    // list, which cuts what it holds to its view).
    static const GameObject* Holder(const GameObject& g) {
        for (const GameObject* p = g.Parent(); p; p = p->Parent()) {
            if (p->GetComponent<ScrollRect>() || p->GetComponent<Canvas>()) return nullptr;
            const Image* img = p->GetComponent<Image>();
            if (!img || !img->enabled || img->sprite.empty()) continue;
            if (img->sprite.rfind("panel-", 0) == 0 || img->sprite.rfind("pad-", 0) == 0) return p;
            if (p->GetComponent<Button>()) return p;
        }
        return nullptr;
    }

    static std::string Path(const GameObject& g) {
        std::string s = g.name;
        for (const GameObject* p = g.Parent(); p; p = p->Parent()) s = p->name + "/" + s;
        return "\"" + s + "\"";
    }

private:
    int w_, h_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<WindowPictures> pictures_;
    Letterbox box_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace bd::test
