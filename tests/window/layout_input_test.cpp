// The window's pure parts: where the reference layout sits, how pointers and keys become input
// events, and the frame clock's clamp.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera.h"
#include "platform/sdl/frame_clock.h"
#include "platform/sdl/input_translator.h"
#include "platform/sdl/letterbox.h"

namespace bd {
namespace {

// One window shape with the game area it must give: `w` x `h` is the drawable in pixels, `x`, `y`
// the area's top-left corner and `areaW` x `areaH` its size. The numbers are written out by hand,
// so the test does not repeat the arithmetic it checks.
struct FitCase {
    const char* shape;
    int w, h;
    int x, y, areaW, areaH;
};

TEST(Letterbox, TheWholeLayoutFitsCentredOnEveryScreenShape) {
    // The area is the largest 16:9 one that fits, and the spare space is halved. At 2340 x 1080
    // the height decides: 1080 * 16 / 9 = 1920, leaving (2340 - 1920) / 2 = 210 on each side. At
    // 720 x 1280 the width decides: 720 * 9 / 16 = 405, and the half of 875 drops its fraction to
    // give 437. At 1366 x 768 the width 1365.33 becomes 1365, and the one spare column goes to the
    // right.
    const FitCase cases[] = {
        {"16:9", 1280, 720, 0, 0, 1280, 720},
        {"16:9 high-DPI", 2560, 1440, 0, 0, 2560, 1440},
        {"19.5:9 phone", 2340, 1080, 210, 0, 1920, 1080},
        {"4:3", 1024, 768, 0, 96, 1024, 576},
        {"tall portrait", 720, 1280, 0, 437, 720, 405},
        {"odd size", 1366, 768, 0, 0, 1365, 768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const Letterbox b = Letterbox::Fit(c.w, c.h);
        EXPECT_EQ(b.x, c.x);
        EXPECT_EQ(b.y, c.y);
        EXPECT_EQ(b.w, c.areaW);
        EXPECT_EQ(b.h, c.areaH);
        // Rounding must not push the area past the drawable's right or bottom edge.
        EXPECT_LE(b.x + b.w, c.w);
        EXPECT_LE(b.y + b.h, c.h);
        // The reference corners land inside the drawable, and back again.
        const Vec2 topRight = b.ToDrawable(Vec2{1280, 720});
        // Holds for the 1365-pixel area too, where across and down scale slightly differently
        // (1365 / 1280 against 768 / 720). One shared scale would miss this edge by a third of a
        // pixel.
        EXPECT_NEAR(topRight.x, static_cast<float>(b.x + b.w), 0.01f);
        // Reference y grows upwards and drawable y downwards, so reference height 720 is the
        // area's top edge, `b.y`.
        EXPECT_NEAR(topRight.y, static_cast<float>(b.y), 0.01f);
        // On the 2340 x 1080 screen the scale is 1.5, so (100, 650) goes to (210 + 150, 70 * 1.5)
        // = (360, 105) and must come back unchanged.
        const Vec2 back = b.ToReference(b.ToDrawable(Vec2{100, 650}));
        EXPECT_NEAR(back.x, 100, 0.01f);
        EXPECT_NEAR(back.y, 650, 0.01f);
    }
}

// A phone's notch and home indicator: the game area is the largest 16:9 area inside the safe
// part of the screen, centred there, so no button or arrow sits under them.
TEST(Letterbox, TheLayoutStaysInsideTheSafeArea) {
    struct Case {
        const char* shape;
        int w, h;
        SafeInsets insets;
        int x, y, areaW, areaH;
    };
    // In the first case the safe part is 2532 - 282 = 2250 by 1170 - 63 = 1107. The height
    // decides, 1107 * 16 / 9 = 1968, and x is 141 + (2250 - 1968) / 2 = 282. In the third, 1948 *
    // 9 / 16 = 1095.75 rounds to 1096, so sizes go to the nearest pixel.
    const Case cases[] = {
        {"19.5:9, notch left and right, home strip below", 2532, 1170, {141, 0, 141, 63}, 282, 0, 1968, 1107},
        {"16:9 with a home strip: narrower, centred in the safe part", 1280, 720, {0, 0, 0, 36}, 32, 0, 1216, 684},
        {"4:3, notch on the left only", 2048, 1536, {100, 0, 0, 0}, 100, 220, 1948, 1096},
        {"insets eating more than half the screen are not believed", 1280, 720, {700, 0, 0, 0}, 0, 0, 1280, 720},
        {"negative insets count as none", 1280, 720, {-20, -5, 0, 0}, 0, 0, 1280, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const Letterbox b = Letterbox::Fit(c.w, c.h, c.insets);
        EXPECT_EQ(b.x, c.x);
        EXPECT_EQ(b.y, c.y);
        EXPECT_EQ(b.w, c.areaW);
        EXPECT_EQ(b.h, c.areaH);
        // Compares with the insets the letterbox kept, not those passed in: with the disbelieved
        // 700 the area starts at 0, which only fits if `b.insets` dropped it.
        EXPECT_GE(b.x, b.insets.left);
        EXPECT_GE(b.y, b.insets.top);
        EXPECT_LE(b.x + b.w, c.w - b.insets.right);
        EXPECT_LE(b.y + b.h, c.h - b.insets.bottom);
    }
}

TEST(Letterbox, WorldPointsMapAsTheCameraConvertsScreenPoints) {
    // The game places things with ScreenToWorldPoint; the painter goes the other way through
    // ScreenToDrawable. Both must agree whatever the window's shape.
    for (auto [w, h] : {std::pair{1280, 720}, {2340, 1080}, {1024, 768}}) {
        const Letterbox b = Letterbox::Fit(w, h);
        // Writes the global `Screen` size, which becomes the game area's size and not the
        // window's: 1024 x 576 for the 1024 x 768 window.
        ApplyScreenSize(b);
        EXPECT_EQ(Screen::width, b.w);
        EXPECT_EQ(Screen::height, b.h);
        // The screen's bottom-left and top-right corners are the game area's.
        const Vec2 bl = b.ScreenToDrawable({0, 0});
        const Vec2 tr = b.ScreenToDrawable({static_cast<float>(Screen::width), static_cast<float>(Screen::height)});
        // Screen points also count up from the bottom, so (0, 0) is the area's lower edge: y = 96
        // + 576 = 672 in the 1024 x 768 window.
        EXPECT_NEAR(bl.x, static_cast<float>(b.x), 0.01f);
        EXPECT_NEAR(bl.y, static_cast<float>(b.y + b.h), 0.01f);
        EXPECT_NEAR(tr.x, static_cast<float>(b.x + b.w), 0.01f);
        EXPECT_NEAR(tr.y, static_cast<float>(b.y), 0.01f);
    }
    // `Screen` is shared by the whole program, so the reference size is put back for later tests.
    // The loop above uses only EXPECT checks, so a failure there still reaches these lines.
    Screen::width = 1280;
    Screen::height = 720;
    Screen::aspect = 16.0f / 9.0f;
}

// The scancode is the key's place on the keyboard and `sym` the letter the layout gives it. Tests
// that leave `sym` unknown show that the place alone is enough for that key.
SDL_Event Key(Uint32 type, SDL_Scancode sc, SDL_Keycode sym = SDLK_UNKNOWN, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// `x` and `y` are window coordinates counted from the top left. `which` tells a real mouse from
// the copies SDL makes of touches, which carry SDL_TOUCH_MOUSEID.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

// SDL reports a finger's position as a share of the window, 0 to 1 from the top left, not in
// pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(InputTranslator, KeysActAsTheLaneAndMenuButtons) {
    struct Case {
        SDL_Scancode sc;
        SDL_Keycode sym;
        const char* action;
    };
    // A null action means the key must give no event at all.
    const Case cases[] = {
        {SDL_SCANCODE_LEFT, SDLK_LEFT, "left"},   {SDL_SCANCODE_D, SDLK_d, "left"},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, "down"},   {SDL_SCANCODE_F, SDLK_f, "down"},
        {SDL_SCANCODE_UP, SDLK_UP, "up"},         {SDL_SCANCODE_J, SDLK_j, "up"},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, "right"}, {SDL_SCANCODE_K, SDLK_k, "right"},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "pause"}, {SDL_SCANCODE_P, SDLK_p, "pause"},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, "submit"}, {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, "submit"},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, "submit"},
        // On a layout where P sits elsewhere, the letter P still pauses.
        {SDL_SCANCODE_SEMICOLON, SDLK_p, "pause"},
        {SDL_SCANCODE_A, SDLK_a, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.sc));
        // A new translator for each case, so no held key carries over to the next.
        InputTranslator t;
        std::vector<InputEvent> out;
        // The return value is the request to switch fullscreen, so it stays false for ordinary
        // keys; the events go to `out`.
        EXPECT_FALSE(t.Translate(Key(SDL_KEYDOWN, c.sc, c.sym), out));
        t.Translate(Key(SDL_KEYUP, c.sc, c.sym), out);
        if (!c.action) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        // Stops the test here when the count is wrong, since the lines below index `out`.
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].kind, InputEvent::Kind::ActionDown);
        EXPECT_EQ(out[0].name, c.action);
        EXPECT_EQ(out[1].kind, InputEvent::Kind::ActionUp);
        EXPECT_EQ(out[1].name, c.action);
    }
}

TEST(InputTranslator, RepeatNeverPressesAgainAndTwoKeysHoldOneLaneUntilBothAreUp) {
    InputTranslator t;
    std::vector<InputEvent> out;
    t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT), out);
    t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_UNKNOWN, true), out);
    t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_UNKNOWN, true), out);
    ASSERT_EQ(out.size(), 1u);
    // A lane goes down with its first key and up with its last, so neither this press nor the
    // release of Left gives an event; only D's release does.
    t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_D), out);  // the same lane, a second key
    EXPECT_EQ(out.size(), 1u);
    t.Translate(Key(SDL_KEYUP, SDL_SCANCODE_LEFT), out);
    EXPECT_EQ(out.size(), 1u) << "D still holds the lane";
    t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_K), out);  // another lane meanwhile
    t.Translate(Key(SDL_KEYUP, SDL_SCANCODE_D), out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].kind, InputEvent::Kind::ActionDown);
    EXPECT_EQ(out[1].name, "right");
    EXPECT_EQ(out[2].kind, InputEvent::Kind::ActionUp);
    EXPECT_EQ(out[2].name, "left");
    t.Translate(Key(SDL_KEYUP, SDL_SCANCODE_J), out);  // an up with no down
    EXPECT_EQ(out.size(), 3u);

    std::vector<InputEvent> lost;
    // Only "right" is still held: "left" was released when D came up, and must not be released
    // twice.
    t.ReleaseAll(lost);  // focus lost while K is down
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].kind, InputEvent::Kind::ActionUp);
    EXPECT_EQ(lost[0].name, "right");
}

TEST(InputTranslator, F11AsksForFullscreenOncePerPressAndQuitQuits) {
    InputTranslator t;
    std::vector<InputEvent> out;
    // Fullscreen is asked for through the return value alone, so `out` stays empty until the quit
    // event.
    EXPECT_TRUE(t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_F11), out));
    EXPECT_FALSE(t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_F11, SDLK_UNKNOWN, true), out));
    EXPECT_FALSE(t.Translate(Key(SDL_KEYUP, SDL_SCANCODE_F11), out));
    EXPECT_TRUE(out.empty());
    SDL_Event q{};
    q.type = SDL_QUIT;
    t.Translate(q, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, InputEvent::Kind::Quit);
}

TEST(InputTranslator, PointersArriveInReferencePixelsFromTheBottomLeft) {
    struct Case {
        const char* view;
        int windowW, windowH, drawableW, drawableH;
        int mouseX, mouseY;
        Vec2 expected;
    };
    // In the high-DPI case mouse (320, 180) is drawable (640, 360), and at scale 2 that is
    // reference (320, 720 - 180) = (320, 540). In the last, x is (1170 - 210) / 1.5 = 640.
    const Case cases[] = {
        {"1280x720", 1280, 720, 1280, 720, 640, 612, {640, 108}},
        {"high-DPI: twice the pixels", 1280, 720, 2560, 1440, 320, 180, {320, 540}},
        {"4:3 with bars above and below", 1024, 768, 1024, 768, 0, 96, {0, 720}},
        {"19.5:9 with bars at the sides", 2340, 1080, 2340, 1080, 210 + 960, 540, {640, 360}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        InputTranslator t;
        // Needs both sizes: the mouse speaks in window units, while the letterbox is in drawable
        // pixels.
        t.SetView(c.windowW, c.windowH, Letterbox::Fit(c.drawableW, c.drawableH));
        std::vector<InputEvent> out;
        t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, c.mouseX, c.mouseY), out);
        t.Translate(Mouse(SDL_MOUSEBUTTONUP, c.mouseX, c.mouseY), out);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].kind, InputEvent::Kind::PointerDown);
        EXPECT_EQ(out[1].kind, InputEvent::Kind::PointerUp);
        EXPECT_EQ(out[0].pointer, out[1].pointer);
        EXPECT_NEAR(out[0].position.x, c.expected.x, 0.01f);
        EXPECT_NEAR(out[0].position.y, c.expected.y, 0.01f);
    }
}

TEST(InputTranslator, EachFingerIsItsOwnPointerAndMouseCopiesOfTouchesAreDropped) {
    InputTranslator t;
    t.SetView(1280, 720, Letterbox::Fit(1280, 720));
    std::vector<InputEvent> out;
    t.Translate(Finger(SDL_FINGERDOWN, 111, 0.25f, 0.5f), out);
    t.Translate(Finger(SDL_FINGERDOWN, 222, 0.75f, 0.25f), out);
    // SDL's mouse copy of finger 111, at the same spot; letting it through would press twice for
    // one touch. The right button on the next line gives no event either.
    t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 320, 360, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), out);
    t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 320, 360, SDL_BUTTON_RIGHT), out);
    t.Translate(Finger(SDL_FINGERUP, 111, 0.25f, 0.5f), out);
    t.Translate(Finger(SDL_FINGERDOWN, 333, 0.5f, 0.5f), out);  // takes the freed number
    t.Translate(Finger(SDL_FINGERUP, 444, 0.5f, 0.5f), out);    // never went down
    // Seven inputs leave four events: the mouse copy, the right button and the unknown finger 444
    // give none.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].kind, InputEvent::Kind::PointerDown);
    EXPECT_NEAR(out[0].position.x, 320, 0.01f);
    EXPECT_NEAR(out[0].position.y, 360, 0.01f);
    EXPECT_EQ(out[1].kind, InputEvent::Kind::PointerDown);
    EXPECT_NE(out[1].pointer, out[0].pointer);
    // 0.75 * 1280 = 960 across, and 720 - 0.25 * 720 = 540 up from the bottom.
    EXPECT_NEAR(out[1].position.x, 960, 0.01f);
    EXPECT_NEAR(out[1].position.y, 540, 0.01f);
    EXPECT_EQ(out[2].kind, InputEvent::Kind::PointerUp);
    EXPECT_EQ(out[2].pointer, out[0].pointer);
    EXPECT_EQ(out[3].kind, InputEvent::Kind::PointerDown);
    // Finger 333 gets the pointer number that 111 gave up, so numbers are reused once free.
    EXPECT_EQ(out[3].pointer, out[0].pointer);

    std::vector<InputEvent> lost;
    t.ReleaseAll(lost);  // fingers 222 and 333 are still down
    ASSERT_EQ(lost.size(), 2u);
    for (const auto& e : lost) {
        EXPECT_EQ(e.kind, InputEvent::Kind::PointerUp);
        EXPECT_LT(e.position.x, 0) << "released away from every button, so nothing is clicked";
    }
}

TEST(FrameClock, GivesRealTimeBetweenFramesAndClampsHitchesTo100Ms) {
    std::uint64_t now = 5000;
    // The clock reads `now` by reference, so the test moves time by hand; 1000 is the number of
    // ticks in a second.
    FrameClock clock([&now] { return now; }, 1000);  // ticks are milliseconds
    // The first call has no earlier frame to measure from, so it gives a fixed delta.
    EXPECT_DOUBLE_EQ(clock.Next(), FrameClock::kFirstDelta);
    now += 16;
    EXPECT_NEAR(clock.Next(), 0.016, 1e-9);
    now += 350;  // the window was dragged
    EXPECT_DOUBLE_EQ(clock.Next(), 0.1);
    now += 100;
    EXPECT_NEAR(clock.Next(), 0.1, 1e-9);
    // No time has passed, so the 250 ms cut from the hitch were dropped, not saved up for later
    // frames.
    EXPECT_DOUBLE_EQ(clock.Next(), 0.0);
    now += 7;
    EXPECT_NEAR(clock.SinceLast(), 0.007, 1e-9);
}

}  // namespace
}  // namespace bd
