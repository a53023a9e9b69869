#include "platform/sdl/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "platform/silent_audio.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/sdl/frame_clock.h"
#include "platform/sdl/input_translator.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/input.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/scene_change_frames.h"
#include "platform/sdl/window_pictures.h"
#include "platform/sdl/text_renderer.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web/web_page.h"
#endif

namespace bd {

namespace {

class WindowBackend final : public Backend {
public:
    WindowBackend(SDL_Window* window, SDL_Renderer* renderer, const WindowOptions& options)
        : window_(window), renderer_(renderer), beforePresent_(options.beforePresent),
          text_(std::make_unique<TextRenderer>(renderer)), painter_(std::make_unique<Painter>(renderer, *text_)) {
        jitterMinMs_ = std::min(options.jitterMinMs, options.jitterMaxMs);
        jitterMaxMs_ = std::max(options.jitterMinMs, options.jitterMaxMs);
        jitter_.seed(options.jitterSeed);
        auto mixer = std::make_unique<MixerAudio>();
        if (mixer->IsOpen()) {
            audio_ = std::move(mixer);
        } else {
            Log::Warn("no sound: " + mixer->Error() + "; audio stays silent but keeps its positions");
            mixer.reset();
            audio_ = std::make_unique<SilentAudio>();
        }
        SDL_DisplayMode mode;
        if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) refreshRate_ = mode.refresh_rate;
        UpdateView();
        script_.SetScript(options.script);
        pictures_ = std::make_unique<WindowPictures>(renderer_);
        pictures_->SetScale(box_.ScaleY());
        pictures_->SetAhead(options.picturesAhead);
        painter_->SetPictures([this](const std::string& name) { return pictures_->Find(name); });
    }

    ~WindowBackend() override {
        JoinSceneWorker();  // a scene load may be rasterizing into the pictures
        painter_.reset();
        pictures_.reset();  // waits for a load under way
        text_.reset();  // its textures go before the renderer
        audio_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    double FrameDelta() override {
        const std::uint64_t workEnded = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
        // In a page the browser paces the frames: the loop waits here for its next animation
        // frame, and the page stays responsive meanwhile.
        web::WaitForAnimationFrame();
        FrameBegins(workEnded);
        return clock_.Next();
#endif
        // Vsync paces the frames in Present. Where it does nothing (some drivers), a frame that
        // comes in far too early waits out the display's refresh so the loop does not spin.
        const double period = 1.0 / refreshRate_;
        const double early = clock_.SinceLast();
        if (early > 0 && early < period / 2) SDL_Delay(static_cast<Uint32>(std::lround((period - early) * 1000)));
        if (jitterMaxMs_ > 0 && framesPaced_++ > 0) {  // the first frame has no previous one
            const double want = std::uniform_real_distribution<double>(jitterMinMs_, jitterMaxMs_)(jitter_) / 1000;
            while (clock_.SinceLast() < want) SDL_Delay(1);
        }
        FrameBegins(workEnded);
        return clock_.Next();
    }

    void PollEvents(std::vector<InputEvent>& out) override {
        SDL_Event e;
        bool turned = false;  // the game went away or came back in this poll
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED: UpdateView(); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: input_.ReleaseAll(out); unfocused_ = true; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN: hidden_ = false; break;
                    default: break;
                }
                turned |= TellAway(out);
                continue;
            }
            if (input_.Translate(e, out)) ToggleFullscreen();
        }
        turned |= TellAway(out);
#ifdef __EMSCRIPTEN__
        // The page silenced the sound when it was hidden: it plays again one frame after the
        // game came back, once the pause that return brings has been handled.
        if (!Away() && !turned) web::ResumeSound();
#endif
        script_.Poll(Time::unscaledTime, out);
    }

    std::string ScriptFailure() const override { return script_.Failure(); }

    void Draw() override {
        UpdateView();
        const std::uint64_t t0 = SDL_GetPerformanceCounter();
        FollowPictures();
        const std::uint64_t t1 = SDL_GetPerformanceCounter();
        painter_->DrawFrame(box_);
        text_->EndFrame();
        if (beforePresent_) beforePresent_(renderer_);
        const std::uint64_t t2 = SDL_GetPerformanceCounter();
        SDL_RenderPresent(renderer_);
        const std::uint64_t t3 = SDL_GetPerformanceCounter();
        // Pictures prepared for a scene still loading become textures a few a frame, so the
        // switch to it has fewer to make.
        pictures_->UploadPrepared(kUploadBudget);
        phases_.pictures += Seconds(t1 - t0) + Seconds(SDL_GetPerformanceCounter() - t3);
        phases_.draw += Seconds(t2 - t1);
        phases_.present += Seconds(t3 - t2);
        if (box_.drawableW != drawnW_ || box_.drawableH != drawnH_) {
            // Said once per size, so that whoever drives the window knows the new size is shown.
            drawnW_ = box_.drawableW;
            drawnH_ = box_.drawableH;
            Log::Info("window: drew the first frame at " + std::to_string(drawnW_) + " x " + std::to_string(drawnH_));
        }
#ifdef __EMSCRIPTEN__
        if (!firstFrameTold_) web::Tell("first-frame", "");
        firstFrameTold_ = true;
#endif
    }

    AudioDevice& Audio() override { return *audio_; }

    void OpenURL(std::string_view url) override {
        // SDL reports success even when no browser starts, so the request is all we can log.
        const std::string u(url);
        SDL_OpenURL(u.c_str());
        Log::Info("window: asked the system browser to open " + u);
    }

    bool IsHeadless() const override { return false; }

    std::vector<std::function<void()>> PreparePictures(const std::vector<std::string>& wanted) override {
        if (auto line = changes_.LoadBegan()) Log::Info(*line);
        return pictures_->Prepare(wanted);
    }

    void UsePictures(const std::vector<std::string>& wanted, std::string_view by) override {
        const std::uint64_t t0 = SDL_GetPerformanceCounter();
        if (pictures_->Use(wanted, std::string(by)) > 0) painter_->PicturesChanged();  // copies of released ones
        phases_.pictures += Seconds(SDL_GetPerformanceCounter() - t0);
        changes_.Switched(std::string(by.starts_with("scene ") ? by.substr(6) : by));
    }

private:
    // Seconds of a frame spent making textures of pictures prepared for the next scene: a quarter
    // of a 60 Hz frame, so that the loading panel stays smooth.
    static constexpr double kUploadBudget = 0.004;

    static double Seconds(std::uint64_t ticks) {
        return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    // A new frame begins (its predecessor stopped working at `workEnded`, then waited for the
    // display): the frame just ended counts towards the scene change under way, if any.
    void FrameBegins(std::uint64_t workEnded) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (frameBegan_ != 0) {
            if (auto line = changes_.FrameEnded(Seconds(now - frameBegan_), Seconds(workEnded - frameBegan_), phases_))
                Log::Info(*line);
        }
        frameBegan_ = now;
        phases_ = {};
    }

    double jitterMinMs_ = 0, jitterMaxMs_ = 0;
    std::uint64_t framesPaced_ = 0;
    std::mt19937_64 jitter_;
    int drawnW_ = 0, drawnH_ = 0;  // the size of the last frame drawn
    // After the window's scale has changed for good (fullscreen, a new screen), the pictures in
    // use are rasterized afresh on worker threads while the old textures go on being drawn,
    // stretched; while the window is being dragged to a new size, wait until it has settled.
    void FollowPictures() {
        if (pictures_->Loading()) {
            if (pictures_->Finish(false)) painter_->PicturesChanged();  // its copies were made from the old textures
            return;
        }
        if (!pictures_->HasManifest()) return;
        const float scale = box_.ScaleY();
        if (pictures_->Count() == 0) {
            pictures_->SetScale(scale);  // nothing to redraw: new pictures come at the new scale
            return;
        }
        if (std::abs(scale - pictures_->Scale()) <= 0.15f * pictures_->Scale()) {
            rescaleSince_ = 0;
            return;
        }
        const std::uint64_t now = SDL_GetTicks64();
        if (rescaleSince_ == 0 || std::abs(scale - rescaleScale_) > 0.01f) {
            rescaleSince_ = now;
            rescaleScale_ = scale;
        } else if (now - rescaleSince_ >= 300) {
            rescaleSince_ = 0;
            pictures_->Start(scale);
        }
    }

    // Whether the game is behind something else: the window without focus, minimised or hidden;
    // in a page also a phone held upright (the page asks to turn it sideways over the game).
    bool Away() const {
#ifdef __EMSCRIPTEN__
        if (web::AskedToTurn()) return true;
#endif
        return unfocused_ || hidden_;
    }

    // Tells the game when it goes behind something else and when it is back (true when it did).
    bool TellAway(std::vector<InputEvent>& out) {
        const bool away = Away();
        if (away == toldAway_) return false;
        toldAway_ = away;
        InputEvent e;
        e.kind = away ? InputEvent::Kind::FocusLost : InputEvent::Kind::FocusGained;
        out.push_back(e);
        return true;
    }

    void UpdateView() {
        int dw = 0, dh = 0, ww = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer_, &dw, &dh);
        SDL_GetWindowSize(window_, &ww, &wh);
        SafeInsets insets;
#ifdef __EMSCRIPTEN__
        const web::Insets safe = web::SafeArea(dw, dh);
        insets = {safe.left, safe.top, safe.right, safe.bottom};
#endif
        if (dw == box_.drawableW && dh == box_.drawableH && ww == windowW_ && wh == windowH_ && insets == insets_ && viewSet_) return;
        viewSet_ = true;
        windowW_ = ww;
        windowH_ = wh;
        insets_ = insets;
        box_ = Letterbox::Fit(dw, dh, insets);
        ApplyScreenSize(box_);
        input_.SetView(ww, wh, box_);
#ifdef __EMSCRIPTEN__
        web::TellGameArea(box_.x, box_.y, box_.w, box_.h, box_.drawableW, box_.drawableH);
#endif
    }

    void ToggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            Log::Warn(std::string("window: cannot switch fullscreen: ") + SDL_GetError());
        UpdateView();
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::function<void(SDL_Renderer*)> beforePresent_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<AudioDevice> audio_;
    InputTranslator input_;
    FrameClock clock_;
    Letterbox box_;
    SafeInsets insets_;
    int windowW_ = 0, windowH_ = 0;
    bool viewSet_ = false;
    int refreshRate_ = 60;
    std::unique_ptr<WindowPictures> pictures_;
    ScriptPlayer script_;
    bool firstFrameTold_ = false;
    bool unfocused_ = false, hidden_ = false, toldAway_ = false;
    std::uint64_t rescaleSince_ = 0;
    float rescaleScale_ = 0;
    SceneChangeFrames changes_;
    SceneChangeFrames::Phases phases_;
    std::uint64_t frameBegan_ = 0;  // performance counter; 0 before the first frame
};

// SDL's software renderer draws into the window's surface. Left to itself, SDL makes that
// surface a streaming texture of a second, GL renderer, so a window drawn in software still
// loads the whole GL driver (Mesa and LLVM, about 60 MB resident, on a machine without a GPU).
// Drawing in software, the surface is the window system's own (shared memory on X11) instead,
// unless whoever runs the game asked for that acceleration by name.
void SurfaceWithoutGl() {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

bool SoftwareAsked() {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver && SDL_strcasecmp(driver, "software") == 0;
}

SDL_Renderer* MakeRenderer(SDL_Window* window) {
    // SDL_RENDER_DRIVER, when set, picks the driver; else the first accelerated one.
    if (SoftwareAsked()) SurfaceWithoutGl();
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (r) return r;
    Log::Warn(std::string("window: no accelerated renderer (") + SDL_GetError() + "); drawing in software");
    SurfaceWithoutGl();
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (r) SDL_RenderSetVSync(r, 1);
    return r;
}

}  // namespace

std::shared_ptr<PicturesAhead> RasterizeAhead(std::vector<std::string> pictures, const WindowOptions& options) {
#ifdef __EMSCRIPTEN__
    (void)pictures;
    (void)options;
    return nullptr;
#else
    if (options.fullscreen || pictures.empty()) return nullptr;
    // The drawable is the window's size unless the display scales it (high DPI); then the scale
    // differs and the first load rasterizes the pictures itself.
    return std::make_shared<PicturesAhead>(std::move(pictures), Letterbox::Fit(options.width, options.height).ScaleY());
#endif
}

std::unique_ptr<Backend> CreateWindowBackend(const WindowOptions& options, std::string& whyNot) {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as fingers only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
#ifdef __EMSCRIPTEN__
    // The frame loop gives the browser its turn itself, once a frame (web::WaitForAnimationFrame).
    // Left on, SDL gives it a second one inside every present (a zero timeout), so each frame
    // unwound and rewound the whole game's stack twice and ran its end only after the browser
    // had composited the frame before it.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
#endif
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // With no session folder there is no Wayland display to find, and the Wayland library would
    // say "XDG_RUNTIME_DIR is invalid" on standard error while SDL looks: try the others only.
    auto set = [](const char* name) {
        const char* value = SDL_getenv(name);
        return value && *value;
    };
    if (!set("SDL_VIDEODRIVER") && !set("WAYLAND_DISPLAY") && !set("XDG_RUNTIME_DIR"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen,dummy");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        whyNot = std::string("SDL cannot start video (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Without a display SDL falls back to a video driver that shows nothing. A player would see
    // no window and a game running unseen, so that counts as no window unless it was asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        whyNot = "no display to show a window on (SDL found only its '" + driver + "' video driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow("Beat Duel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!window) {
        whyNot = std::string("SDL cannot open a window (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 320, 180);
#ifdef __EMSCRIPTEN__
    // A browser tells its touch screen by its main pointer being coarse (SDL knows of a touch
    // device only once a finger is down).
    if (EM_ASM_INT({ return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0; }))
        SetTouchScreen(true);
#else
    if (SDL_GetNumTouchDevices() > 0) SetTouchScreen(true);
#endif
    SDL_Renderer* renderer = MakeRenderer(window);
    if (!renderer) {
        whyNot = std::string("SDL cannot draw in the window (") + SDL_GetError() + ")";
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(renderer, &dw, &dh);
    Log::Info(std::string("window: '") + SDL_GetCurrentVideoDriver() + "' video, renderer '" + (info.name ? info.name : "?") +
              "', vsync " + ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? "on" : "off") + ", drawable " +
              std::to_string(dw) + "x" + std::to_string(dh));
    return std::make_unique<WindowBackend>(window, renderer, options);
}

Result<FramePixels> ReadFrame(SDL_Renderer* renderer) {
    FramePixels out;
    if (SDL_GetRendererOutputSize(renderer, &out.width, &out.height) != 0) return Error(SDL_GetError());
    if (out.width <= 0 || out.height <= 0) return out;
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4) != 0)
        return Error(SDL_GetError());
    return out;
}

}  // namespace bd
