// What the window face draws: the world through the camera, in a stable order, then the
// canvases, all inside the letterboxed game area.
#include "paint_fixture.h"
#include "platform/sdl/window_pictures.h"

namespace bd::test {
namespace {

// The three box colours differ clearly from each other and from kBackground, so an exact pixel
// comparison tells which object, if any, was painted last at a point.
constexpr unsigned kRed = 0xe04040, kBlue = 0x4040e0, kGreen = 0x40c040;

// Both boxes keep the default size and share the origin, so the centre pixel (640, 360) shows
// whichever was painted last. Each case changes the sorting or visibility fields and names the
// colour that should win.
TEST_F(PaintTest, OverlappingPicturesAreStackedBySortingLayerThenOrderInLayerThenTreeOrder) {
    // `seen` is the colour expected at the centre: kRed means A won, kBlue means B won.
    struct Case {
        const char* what;
        int layerA, orderA, layerB, orderB;
        bool bHidden;
        bool bDisabled;
        unsigned seen;
    };
    // In the last two rows B has the higher order (1 against 0), so it would cover A if it were
    // drawn. Red there can only come from B being left out, not from the sorting.
    const Case cases[] = {
        {"same layer and order: the later in the tree is on top", 0, 0, 0, 0, false, false, kBlue},
        {"a higher order in layer is on top", 0, 1, 0, 0, false, false, kRed},
        {"a higher sorting layer beats any order", 1, -5, 0, 9, false, false, kRed},
        {"a hidden object is not drawn", 0, 0, 0, 1, true, false, kRed},
        {"a disabled renderer is not drawn", 0, 0, 0, 1, false, true, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own scene. Boxes left from the case before would lie on the same
        // centre pixel and spoil the answer.
        Engine::Get().Reset();
        MakeCamera();
        SpriteRenderer& a = Box("A", {0, 0, 0}, kRed);
        GameObject& holder = GameObject::Create("Holder");
        SpriteRenderer& b = Box("B", {0, 0, 0}, kBlue, &holder);  // deeper in the tree, still later
        a.sortingLayer = c.layerA;
        a.orderInLayer = c.orderA;
        b.sortingLayer = c.layerB;
        b.orderInLayer = c.orderB;
        // The parent is hidden, not B itself, so this also checks that an inactive object keeps
        // its children from being drawn.
        if (c.bHidden) holder.SetActive(false);
        b.enabled = !c.bDisabled;
        Paint();
        EXPECT_EQ(At(640, 360), RgbOf(c.seen));
    }
}

TEST_F(PaintTest, APictureSitsWhereItsPositionScaleAndRotationPutIt) {
    Camera& cam = MakeCamera();
    SpriteRenderer& s = Box("S", {2, 1, 0}, kGreen);
    s.Owner()->SetLocalScale({2, 1, 1});  // world x 1..3, y 0.5..1.5: drawable x 712..856, y 252..324
    Paint();
    EXPECT_EQ(At(784, 288), RgbOf(kGreen));
    EXPECT_EQ(At(716, 256), RgbOf(kGreen));
    EXPECT_EQ(At(706, 288), RgbOf(kBackground));
    EXPECT_EQ(At(784, 246), RgbOf(kBackground));

    s.Owner()->SetLocalRotation(90);  // now x 1.5..2.5, y 0..2: drawable x 748..820, y 216..360
    Paint();
    EXPECT_EQ(At(784, 222), RgbOf(kGreen));
    EXPECT_EQ(At(730, 288), RgbOf(kBackground));

    s.Owner()->SetLocalRotation(45);  // a diamond: its corners stick out along the diagonals
    Paint();
    EXPECT_EQ(At(784, 288), RgbOf(kGreen));
    EXPECT_EQ(At(714, 254), RgbOf(kBackground)) << "the unturned corner is empty once turned";

    cam.Owner()->SetLocalPosition({1, 0, -10});  // the camera moves right: the picture moves left
    s.Owner()->SetLocalRotation(0);
    Paint();
    EXPECT_EQ(At(784 - 72, 288), RgbOf(kGreen));
    EXPECT_EQ(At(860 - 72, 288), RgbOf(kBackground));
}

TEST_F(PaintTest, WorldPointsFromScreenToWorldPointAreDrawnAtThoseScreenPointsOnEveryShape) {
    // The spawner places things by ScreenToWorldPoint; what the player sees must agree.
    for (auto [w, h] : {std::pair{1280, 720}, {1560, 720}, {960, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Engine::Get().Reset();
        // The size has to be set before the point is converted, because the screen point below is
        // a fraction of Screen::width and Screen::height.
        Resize(w, h);
        Camera& cam = MakeCamera();
        // A quarter across and three quarters up is reference point (320, 540) in the 1280 x 720
        // layout, whatever the shape of the drawable. The depth of 10 runs from the camera at z =
        // -10 to the plane z = 0.
        const Vec3 at = cam.ScreenToWorldPoint({Screen::width * 0.25f, Screen::height * 0.75f, 10});
        SpriteRenderer& s = Box("S", {at.x, at.y, 0}, kGreen);
        // 0.3 units is about 22 reference pixels, or 11 to each side of the centre, so the probe
        // 40 pixels to the right is well clear of the box.
        s.size = {0.3f, 0.3f};
        Paint();
        EXPECT_EQ(AtReference(320, 540), RgbOf(kGreen));
        EXPECT_EQ(AtReference(320 + 40, 540), RgbOf(kBackground));
    }
}

// White at alpha 0.5 over the background (16, 32, 48) averages to (135, 143, 151). Near allows for
// the rounding of the blend.
TEST_F(PaintTest, TintAlphaBlendsOverWhatIsBelow) {
    MakeCamera();
    SpriteRenderer& s = Box("S", {0, 0, 0}, 0xffffff);
    s.color.a = 0.5f;
    Paint();
    const Rgb bg = RgbOf(kBackground);
    EXPECT_TRUE(Near(At(640, 360), {(255 + bg.r) / 2, (255 + bg.g) / 2, (255 + bg.b) / 2})) << At(640, 360);
}

// A 4 x 2 test picture: left half red, right half blue.
struct TwoTone {
    // Owned by this struct. Pass it around by reference, since a copy would destroy the same
    // texture a second time.
    SDL_Texture* texture = nullptr;
    explicit TwoTone(SDL_Renderer* r) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* p = static_cast<std::uint32_t*>(s->pixels);
        // The pitch is a row's length in bytes and may include padding. Divided by the 4 bytes of
        // a pixel it gives the step from one row to the next.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) p[y * (s->pitch / 4) + x] = x < 2 ? 0xffff0000u : 0xff0000ffu;
        texture = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
        // Nearest scaling keeps the seam between red and blue sharp when 4 pixels are stretched
        // over hundreds. Linear filtering would mix the two colours around the seam, where the
        // tests compare exact values.
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    // Runs when the test body ends, which is before TearDown destroys the renderer the texture
    // belongs to.
    ~TwoTone() { SDL_DestroyTexture(texture); }
};

TEST_F(PaintTest, NamedPicturesAreDrawnFlippedAndTintedAndMissingOnesAsOutlinedBoxes) {
    TwoTone pic(renderer);
    painter->SetPictures([&pic](const std::string& name) { return name == "two-tone" ? Picture{pic.texture, 4, 2} : Picture{}; });
    MakeCamera();
    SpriteRenderer& plain = Box("Plain", {-4, 2, 0}, 0xffffff);
    SpriteRenderer& flipped = Box("Flipped", {0, 2, 0}, 0xffffff);
    SpriteRenderer& mirrored = Box("Mirrored", {4, 2, 0}, 0xffffff);  // a negative scale flips too
    SpriteRenderer& tinted = Box("Tinted", {-4, -2, 0}, 0x808080);
    SpriteRenderer& missing = Box("Missing", {2, -2, 0}, kGreen);
    SpriteRenderer& placeheld = Box("Placeheld", {5.5f, -2, 0}, 0xffffff);  // untinted, with a placeholder
    for (SpriteRenderer* s : {&plain, &flipped, &mirrored, &tinted}) {
        s->sprite = "two-tone";
        s->size = {2, 1};
    }
    flipped.flipX = true;
    mirrored.Owner()->SetLocalScale({-1, 1, 1});
    missing.sprite = "no-such-picture";
    missing.size = {2, 2};
    placeheld.sprite = "no-such-picture";
    placeheld.placeholder = Color::Hex(kGreen);
    Paint();
    auto left = [&](SpriteRenderer& s) { return At(static_cast<int>(640 + (s.Owner()->LocalPosition().x - 0.5f) * 72), static_cast<int>(360 - s.Owner()->LocalPosition().y * 72)); };
    auto right = [&](SpriteRenderer& s) { return At(static_cast<int>(640 + (s.Owner()->LocalPosition().x + 0.5f) * 72), static_cast<int>(360 - s.Owner()->LocalPosition().y * 72)); };
    EXPECT_EQ(left(plain), RgbOf(0xff0000));
    EXPECT_EQ(right(plain), RgbOf(0x0000ff));
    EXPECT_EQ(left(flipped), RgbOf(0x0000ff));
    EXPECT_EQ(right(flipped), RgbOf(0xff0000));
    EXPECT_EQ(left(mirrored), RgbOf(0x0000ff));
    EXPECT_TRUE(Near(left(tinted), RgbOf(0x800000))) << left(tinted);

    // The stand-in: its colour inside, a darker edge, and one warning for the name.
    const int cx = 640 + 2 * 72, cy = 360 + 2 * 72;
    EXPECT_EQ(At(cx, cy), RgbOf(kGreen));
    const Rgb edge = At(cx - 72, cy);
    EXPECT_LT(edge.g, RgbOf(kGreen).g / 2) << edge;
    EXPECT_EQ(At(cx - 76, cy), RgbOf(kBackground));
    EXPECT_EQ(painter->MissingPictures(), std::set<std::string>{"no-such-picture"});
    EXPECT_EQ(At(640 + static_cast<int>(5.5f * 72), cy), RgbOf(kGreen)) << "a placeholder stands in for the picture, not the tint";

    // An image widget with the picture, filled halfway: only the red half shows.
    GameObject& canvas = MakeCanvas();
    GameObject& bar = Widget(canvas, "Bar", {640, 100}, {400, 40});
    auto& img = bar.AddComponent<Image>();
    img.sprite = "two-tone";
    img.fillAmount = 0.5f;
    Paint();
    EXPECT_EQ(AtReference(450, 100), RgbOf(0xff0000));
    EXPECT_EQ(AtReference(630, 100), RgbOf(0xff0000));
    EXPECT_EQ(AtReference(650, 100), RgbOf(kBackground));
    img.fillAmount = 1;
    Paint();
    EXPECT_EQ(AtReference(650, 100), RgbOf(0x0000ff));
}

TEST(WindowPictures, OnlyPicturesWithoutATransparentPixelCountAsOpaque) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    EXPECT_TRUE(SurfaceIsOpaque(*s));
    // One pixel a single step below full alpha is enough to make the answer false, and placing it
    // last (row 3, column 7) shows that the check goes through the whole surface.
    static_cast<Uint32*>(s->pixels)[3 * (s->pitch / 4) + 7] = SDL_MapRGBA(s->format, 10, 20, 30, 254);  // the last pixel
    EXPECT_FALSE(SurfaceIsOpaque(*s));
    // This format has no alpha channel, so the surface counts as opaque whatever its unused byte
    // holds.
    SDL_Surface* noAlpha = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888);
    EXPECT_TRUE(SurfaceIsOpaque(*noAlpha));
    SDL_FreeSurface(s);
    SDL_FreeSurface(noAlpha);
}

// The last field of Picture marks it opaque, which describes the picture alone. Once the tint's
// alpha drops below 1 the draw has to blend again, so the test paints the same sprite both ways.
TEST_F(PaintTest, AnOpaquePictureIsCopiedWholeYetStillFadesWithItsTint) {
    TwoTone pic(renderer);
    painter->SetPictures([&pic](const std::string&) { return Picture{pic.texture, 4, 2, true}; });
    MakeCamera();
    SpriteRenderer& s = Box("S", {0, 0, 0}, 0xffffff);
    s.sprite = "two-tone";
    s.size = {2, 1};
    Paint();
    EXPECT_EQ(At(640 - 36, 360), RgbOf(0xff0000));
    EXPECT_EQ(At(640 + 36, 360), RgbOf(0x0000ff));
    s.color.a = 0.5f;
    Paint();
    const Rgb bg = RgbOf(kBackground);
    // Red at half strength over (16, 32, 48) gives (135, 16, 24).
    EXPECT_TRUE(Near(At(640 - 36, 360), {(255 + bg.r) / 2, bg.g / 2, bg.b / 2})) << At(640 - 36, 360);
}

TEST_F(PaintTest, ATrailIsARibbonFromItsPointsToTheObjectFadingTowardsItsOldEnd) {
    MakeCamera();
    GameObject& mover = GameObject::Create("Mover");
    auto& trail = mover.AddComponent<TrailRenderer>();
    trail.enabled = true;
    trail.time = 1;
    trail.width = 0.5f;
    trail.startColor = Color::White();
    trail.endColor = Color{1, 1, 1, 0};
    // Recorded over the last second while moving right along y = 0, from x = -4 to x = 0.
    Time::time = 10;
    for (int i = 0; i <= 8; ++i) trail.Tick({-4 + 0.5f * static_cast<float>(i), 0, 0}, 9.0 + 0.125 * i);
    mover.SetLocalPosition({1, 0, 0});  // it moved on since the last point
    Paint();
    const Rgb bg = RgbOf(kBackground);
    const Rgb head = At(640 + 68, 360), newest = At(640 - 4, 360), middle = At(640 - 144, 360), old = At(640 - 280, 360);
    EXPECT_GT(head.r, 230) << "the ribbon reaches the object: " << head;
    EXPECT_GT(newest.r, middle.r);
    EXPECT_GT(middle.r, old.r + 40);
    EXPECT_GT(middle.r, bg.r + 40);
    EXPECT_EQ(At(640, 360 - 30), bg) << "the ribbon is half a unit wide";
    EXPECT_EQ(At(640 + 80, 360), bg) << "nothing past the object";

    trail.enabled = false;
    Paint();
    EXPECT_EQ(At(640 - 144, 360), bg) << "a disabled trail is not drawn";

    // A slanted ribbon: recorded along the diagonal from (-3, -3) to (0, 0).
    trail.enabled = true;
    trail.Clear();
    for (int i = 0; i <= 6; ++i) trail.Tick({-3 + 0.5f * static_cast<float>(i), -3 + 0.5f * static_cast<float>(i), 0}, 9.4 + 0.1 * i);
    mover.SetLocalPosition({0, 0, 0});
    Paint();
    EXPECT_GT(At(640 - 72, 360 + 72).r, bg.r + 100) << "on the diagonal";
    EXPECT_EQ(At(640 - 72, 360 + 72 - 40), bg) << "off the diagonal";
    EXPECT_EQ(At(640 - 72 + 40, 360 + 72), bg) << "off the diagonal";
}

TEST_F(PaintTest, ImagesFillSlidersShowTheirValueAndButtonsTintTheirImage) {
    MakeCamera();
    GameObject& canvas = MakeCanvas();
    // Spans reference x 100 to 300, so half filled it ends at 200; the probes at 190 and 210 sit
    // on either side.
    GameObject& half = Widget(canvas, "Half", {200, 600}, {200, 100});
    auto& img = half.AddComponent<Image>();
    img.color = Color::Hex(kRed);
    img.fillAmount = 0.5f;

    GameObject& bar = Widget(canvas, "Bar", {640, 600}, {400, 40});
    auto& slider = bar.AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 200;
    // 50 in the range 0 to 200 is a quarter, and a quarter of the 400-pixel bar is 100: the fill
    // covers reference x 440 to 540 and the background colour the rest, up to 840.
    slider.SetValue(50);
    slider.backgroundColor = Color::Hex(kBlue);
    slider.fillColor = Color::Hex(kGreen);

    // The button images are white, so the colour a button's state multiplies in shows up unchanged
    // in the pixels.
    GameObject& normal = Widget(canvas, "Normal", {200, 300}, {100, 100});
    normal.AddComponent<Image>().color = Color::Hex(0xffffff);
    normal.AddComponent<Button>();
    GameObject& pressed = Widget(canvas, "Pressed", {400, 300}, {100, 100});
    pressed.AddComponent<Image>().color = Color::Hex(0xffffff);
    auto& pb = pressed.AddComponent<Button>();
    pb.pressedColor = Color::Hex(0x808080);
    pb.Press();
    GameObject& disabled = Widget(canvas, "Disabled", {600, 300}, {100, 100});
    disabled.AddComponent<Image>().color = Color::Hex(0xffffff);
    auto& db = disabled.AddComponent<Button>();
    db.disabledColor = Color::Hex(0x404040);
    db.interactable = false;
    Paint();

    EXPECT_EQ(AtReference(120, 600), RgbOf(kRed));
    EXPECT_EQ(AtReference(190, 600), RgbOf(kRed));
    EXPECT_EQ(AtReference(210, 600), RgbOf(kBackground)) << "half filled from the left";
    EXPECT_EQ(AtReference(450, 600), RgbOf(kGreen));
    EXPECT_EQ(AtReference(530, 600), RgbOf(kGreen));
    EXPECT_EQ(AtReference(560, 600), RgbOf(kBlue)) << "a quarter of the range filled";
    EXPECT_EQ(AtReference(200, 300), RgbOf(0xffffff));
    EXPECT_TRUE(Near(AtReference(400, 300), RgbOf(0x808080)));
    EXPECT_TRUE(Near(AtReference(600, 300), RgbOf(0x404040)));

    // The same quarter now covers 740 to 840. The old fill range would leave 830 blue, so the
    // probes tell the two directions apart.
    slider.rightToLeft = true;
    pb.Release(false);
    Paint();
    EXPECT_EQ(AtReference(830, 600), RgbOf(kGreen));
    EXPECT_EQ(AtReference(720, 600), RgbOf(kBlue)) << "filled from the right";
    EXPECT_EQ(AtReference(400, 300), RgbOf(0xffffff)) << "released: back to normal";
}

TEST_F(PaintTest, CanvasesDrawOverTheWorldBySortOrderThenTreeOrder) {
    MakeCamera();
    // Sorting layers order the world's pictures among themselves. Even layer 100 must not lift
    // this box above a canvas.
    Box("World", {0, 0, 0}, kRed).sortingLayer = 100;
    // Made first but with the higher sort order, so going by tree order alone would leave blue at
    // the centre. The smaller image spans 590 to 690 and the larger 490 to 790, which makes 740 a
    // point where only the lower canvas shows.
    GameObject& top = MakeCanvas(5);
    Widget(top, "TopImage", {640, 360}, {100, 100}).AddComponent<Image>().color = Color::Hex(kGreen);
    GameObject& low = MakeCanvas(1);  // later in the tree, lower sort order
    Widget(low, "LowImage", {640, 360}, {300, 300}).AddComponent<Image>().color = Color::Hex(kBlue);
    Paint();
    EXPECT_EQ(At(640, 360), RgbOf(kGreen));
    EXPECT_EQ(At(640 + 100, 360), RgbOf(kBlue));
    EXPECT_EQ(At(640 + 200, 360), RgbOf(kBackground));
}

TEST_F(PaintTest, ACanvasUnderThePlayFieldIsDrawnOverTheStageAndUnderTheArrows) {
    MakeCamera();
    Box("Stage", {0, 0, 0}, kRed).sortingLayer = Canvas::kPlayFieldLayer - 1;
    Box("Arrow", {1, 0, 0}, kBlue).sortingLayer = Canvas::kPlayFieldLayer;    // 72 px right of the middle
    Box("Arrow2", {-1, 0, 0}, kBlue).sortingLayer = Canvas::kPlayFieldLayer;  // 72 px left of it
    GameObject& bar = MakeCanvas();
    bar.GetComponent<Canvas>()->underPlayField = true;
    Widget(bar, "Bar", {640 + 36, 360}, {160, 40}).AddComponent<Image>().color = Color::Hex(kGreen);
    GameObject& panel = MakeCanvas();
    Widget(panel, "Panel", {640 - 72, 360}, {20, 20}).AddComponent<Image>().color = Color::Hex(kGreen);
    Paint();
    EXPECT_EQ(At(640 + 10, 360), RgbOf(kGreen)) << "over the stage";
    EXPECT_EQ(At(640 + 72, 360), RgbOf(kBlue)) << "under the arrow";
    EXPECT_EQ(At(640 - 72 + 20, 360), RgbOf(kBlue)) << "the other arrow";
    EXPECT_EQ(At(640 - 72, 360), RgbOf(kGreen)) << "any other canvas stays over the arrows";
}

TEST_F(PaintTest, OnA43ScreenTheLayoutIsLetterboxedAndNothingIsCutOff) {
    Resize(960, 720);  // game area 960 x 540 with 90 pixels left over above and below
    MakeCamera();
    Box("World", {0, 0, 0}, kRed);
    GameObject& canvas = MakeCanvas();
    GameObject& corner = GameObject::Create("Corner", &canvas);
    corner.rect.anchorMin = corner.rect.anchorMax = corner.rect.pivot = {1, 1};
    corner.rect.sizeDelta = {40, 40};
    corner.AddComponent<Image>().color = Color::Hex(kGreen);
    Paint();
    EXPECT_EQ(At(480, 45), RgbOf(kBackground)) << "no black bar: the camera's colour reaches the edge";
    EXPECT_EQ(At(480, 675), RgbOf(kBackground));
    EXPECT_EQ(At(480, 100), RgbOf(kBackground));
    EXPECT_EQ(At(480, 360), RgbOf(kRed));
    EXPECT_EQ(At(480 + 54 / 2 - 2, 360), RgbOf(kRed)) << "one world unit is 54 pixels here";
    EXPECT_EQ(At(480 + 54 / 2 + 2, 360), RgbOf(kBackground));
    EXPECT_EQ(At(959 - 5, 90 + 5), RgbOf(kGreen)) << "the top-right corner is in view";
    EXPECT_EQ(At(959 - 35, 90 + 35), RgbOf(kBackground));
}

TEST_F(PaintTest, TheWorldStaysInsideTheGameArea) {
    Resize(1560, 720);  // 140 pixels left over at each side
    MakeCamera();
    SpriteRenderer& wide = Box("Wide", {0, 0, 0}, kRed);
    wide.size = {40, 1};
    Paint();
    EXPECT_EQ(At(140 + 5, 360), RgbOf(kRed));
    EXPECT_EQ(At(140 - 5, 360), RgbOf(kBackground));
    EXPECT_EQ(At(1420 + 5, 360), RgbOf(kBackground));
}

// Whatever covers the whole game area (a stage, a menu backdrop, a panel's dimming) goes on to
// the screen's edges: its sides mirrored outwards, its top and bottom rows stretched; nothing
// smaller does, and the play field stays inside the game area.
TEST_F(PaintTest, BackdropsReachTheEdgesOfEveryScreenShape) {
    struct Case {
        const char* shape;
        int w, h;
    };
    for (const Case& c : {Case{"wide", 1560, 720}, Case{"4:3", 960, 720}, Case{"16:9", 1280, 720}}) {
        SCOPED_TRACE(c.shape);
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);
        Resize(c.w, c.h);
        TwoTone pic(renderer);  // red on the left half, blue on the right (made for this renderer)
        painter->SetPictures([&pic](const std::string& name) { return name == "two-tone" ? Picture{pic.texture, 4, 2} : Picture{}; });
        MakeCamera();
        SpriteRenderer& stage = Box("Stage", {0, 0, 0}, 0xffffff);
        stage.sprite = "two-tone";
        stage.size = {1280 / 72.0f, 10};  // the camera's whole view
        SpriteRenderer& arrow = Box("Arrow", {0, -4.6f, 0}, kGreen);  // reaches below the view
        arrow.size = {1, 2};
        Paint();
        for (int y : {0, c.h / 2, c.h - 1}) {
            EXPECT_EQ(At(0, y), RgbOf(0xff0000)) << "left edge at y " << y;
            EXPECT_EQ(At(c.w - 1, y), RgbOf(0x0000ff)) << "right edge at y " << y;
        }
        EXPECT_EQ(At(box.x + box.w / 4, 0), RgbOf(0xff0000)) << "the top row goes on upwards";
        EXPECT_EQ(At(box.x + box.w * 3 / 4, c.h - 1), RgbOf(0x0000ff)) << "the bottom row goes on downwards";
        // The arrow is cut at the game area's bottom edge, not drawn into what lies below it.
        EXPECT_EQ(At(c.w / 2, box.y + box.h - 2), RgbOf(kGreen));
        if (box.y + box.h < c.h) {
            EXPECT_NE(At(c.w / 2, box.y + box.h + 2), RgbOf(kGreen));
        }

        // A dimming panel over the whole canvas dims the edges too; a smaller image stays put.
        GameObject& canvas = MakeCanvas();
        GameObject& dim = GameObject::Create("Dim", &canvas);
        dim.rect.anchorMin = {0, 0};
        dim.rect.anchorMax = {1, 1};
        dim.AddComponent<Image>().color = Color::Hex(kGreen);
        GameObject& small = Widget(canvas, "Small", {20, 360}, {40, 40});
        small.AddComponent<Image>().color = Color::Hex(kBlue);
        Paint();
        EXPECT_EQ(At(0, 0), RgbOf(kGreen));
        EXPECT_EQ(At(c.w - 1, c.h - 1), RgbOf(kGreen));
        EXPECT_EQ(AtReference(20, 360), RgbOf(kBlue));
        if (box.x > 2) {
            EXPECT_EQ(At(box.x - 2, c.h / 2), RgbOf(kGreen)) << "the small image does not bleed";
        }
    }
}

// The faster drawing paths (alpha baked into cached copies, opaque copies without an alpha
// channel, one clear when there are no bars) must show exactly what the earlier paths showed.
TEST_F(PaintTest, TheFasterPathsDrawTheSamePixelsAsTheEarlierOnes) {
    // A 4 x 2 picture with a soft edge: opaque red, half-transparent green; and an opaque one.
    SDL_Surface* soft = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* p = static_cast<std::uint32_t*>(soft->pixels);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) p[y * (soft->pitch / 4) + x] = x < 2 ? 0xffff0000u : 0x8000ff00u;
    SDL_Texture* softTex = SDL_CreateTextureFromSurface(renderer, soft);
    SDL_FreeSurface(soft);
    SDL_SetTextureBlendMode(softTex, SDL_BLENDMODE_BLEND);
    TwoTone solid(renderer);
    painter->SetPictures([&](const std::string& name) {
        if (name == "soft") return Picture{softTex, 4, 2, false};
        if (name == "solid") return Picture{solid.texture, 4, 2, true};
        return Picture{};
    });
    MakeCamera();
    SpriteRenderer& a = Box("A", {-3, 1, 0}, 0xffffff);
    a.sprite = "soft";
    a.size = {3, 1.5f};
    a.color.a = 0.8f;  // as the lane buttons are drawn
    SpriteRenderer& b = Box("B", {2, 1, 0}, 0xffffff);
    b.sprite = "solid";
    b.size = {3, 1.5f};
    GameObject& canvas = MakeCanvas();
    auto& img = Widget(canvas, "Img", {640, 150}, {300, 100}).AddComponent<Image>();
    img.sprite = "soft";
    img.color = Color{1, 1, 1, 0.6f};
    img.fillAmount = 0.75f;
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1000, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // A fresh drawable for each size keeps the pictures (they belong to this renderer).
        box = Letterbox::Fit(w, h);
        ApplyScreenSize(box);
        std::vector<std::vector<std::uint32_t>> shots;
        for (bool old : {true, false}) {
            painter->UseOldPaths(old);
            Paint();
            Paint();  // the second frame draws from the cached copies
            shots.push_back(pixels);
        }
        int worst = 0;
        for (size_t i = 0; i < shots[0].size(); ++i)
            for (int shift : {0, 8, 16}) {
                const int x = static_cast<int>((shots[0][i] >> shift) & 0xff), y = static_cast<int>((shots[1][i] >> shift) & 0xff);
                worst = std::max(worst, std::abs(x - y));
            }
        EXPECT_LE(worst, 2) << "largest difference of a colour channel between the two paths";
        EXPECT_EQ(At(640, 2), RgbOf(kBackground)) << "the camera's colour fills the drawable, around the game area too";
    }
    SDL_DestroyTexture(softTex);
}

}  // namespace
}  // namespace bd::test

namespace bd::test {
namespace {

// A small software renderer for the pictures' textures.
class ScenePictures : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs, so it has to cope with
    // a renderer that was not made.
    void SetUp() override {
        Log::SetConsoleLevel("off");
        target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        // Freed after the renderer, which draws into this surface.
        SDL_FreeSurface(target);
    }
    // No test of this fixture paints on it. It is there because a software renderer needs a
    // surface, and textures need a renderer.
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// Pictures per scene: what a scene lists is rasterized ahead and kept; what the next scene does
// not list is released; a picture drawn without being listed still shows, and is logged once.
TEST_F(ScenePictures, AScenesListedPicturesAreLoadedTheRestReleasedAndAnUnlistedOneLoadsWhenDrawn) {
    {
        // The inner block ends the pictures' life before TearDown destroys the renderer that their
        // textures belong to.
        WindowPictures pictures(renderer);
        ASSERT_TRUE(pictures.HasManifest());
        pictures.SetScale(0.5f);
        const std::vector<std::string> first{"arrow-*", "stage-practice-room"};
        // Prepare hands back the work as steps for the caller to run. Running them rasterizes the
        // pictures, and Use then turns the results into textures, so Count stays at 0 until then.
        auto steps = pictures.Prepare(first);
        EXPECT_FALSE(steps.empty());
        for (auto& step : steps) step();
        EXPECT_EQ(pictures.Count(), 0u) << "textures are made on the renderer's thread, when the scene starts";
        Log::Capture log;
        // Use returns how many pictures it released, which is none for the first scene.
        EXPECT_EQ(pictures.Use(first, "scene A"), 0u);
        EXPECT_EQ(pictures.Count(), 5u) << "four arrows and the stage";
        const Picture stage = pictures.Find("stage-practice-room");
        ASSERT_TRUE(stage);
        // 640 at a scale of 0.5, so the stage is 1280 wide at full scale.
        EXPECT_EQ(stage.width, 640) << "rasterized at the scale";
        EXPECT_TRUE(pictures.Prepare(first).empty()) << "nothing left to prepare for the same list";

        ASSERT_TRUE(pictures.Find("coin")) << "an unlisted picture still shows";
        // The second Find gets the picture already loaded, so the log still holds one line for it.
        EXPECT_TRUE(pictures.Find("coin"));
        EXPECT_EQ(log.Count("'coin' is drawn by scene A without being listed"), 1);
        EXPECT_EQ(pictures.Count(), 6u);
        EXPECT_FALSE(pictures.Find("no-such-picture"));

        // The arrows and the stage go, five in all. The coin stays although scene A did not list
        // it: being loaded and listed by B is what counts.
        EXPECT_EQ(pictures.Use({"coin"}, "scene B"), 5u);
        EXPECT_EQ(pictures.Count(), 1u) << "only what scene B lists is kept";
        // Released a moment ago, so it is loaded again on demand and logged under the scene now in
        // use.
        EXPECT_TRUE(pictures.Find("arrow-left"));
        EXPECT_EQ(log.Count("'arrow-left' is drawn by scene B without being listed"), 1);
    }
}

// While a scene loads, what its load has prepared becomes textures a few a frame (at least one a
// call, whatever the budget), so the switch has less to make; the switch makes the rest and still
// releases what the new scene does not list.
TEST_F(ScenePictures, PreparedPicturesBecomeTexturesBeforeTheSwitchOneAtLeastPerCall) {
    {
        WindowPictures pictures(renderer);
        ASSERT_TRUE(pictures.HasManifest());
        pictures.SetScale(0.25f);
        for (auto& step : pictures.Prepare({"coin"})) step();
        pictures.Use({"coin"}, "scene A");
        ASSERT_EQ(pictures.Count(), 1u);

        const std::vector<std::string> next{"arrow-*", "stage-practice-room"};
        EXPECT_EQ(pictures.UploadPrepared(0), 0u) << "nothing prepared yet";
        for (auto& step : pictures.Prepare(next)) step();
        // The argument is the time budget and the result is the number of textures made. With a
        // budget of 0 each call still makes one, so repeated calls get through the prepared
        // pictures.
        EXPECT_EQ(pictures.UploadPrepared(0), 1u) << "one at least, even with no time to spare";
        EXPECT_EQ(pictures.UploadPrepared(0), 1u);
        EXPECT_EQ(pictures.Count(), 3u) << "the old scene's picture stays until the switch";
        EXPECT_EQ(pictures.Use(next, "scene B"), 1u) << "the coin goes at the switch";
        // Two of the five listed were made by the calls above; the switch adds three and drops the
        // coin.
        EXPECT_EQ(pictures.Count(), 5u) << "the switch made the other three";
        EXPECT_EQ(pictures.UploadPrepared(0), 0u);
        // Captures from after the switch, so a picture that had to be loaded on demand by the loop
        // below would show up as a log line.
        Log::Capture log;
        for (const char* name : {"arrow-left", "arrow-down", "arrow-up", "arrow-right", "stage-practice-room"})
            EXPECT_TRUE(pictures.Find(name)) << name;
        EXPECT_EQ(log.Count("without being listed"), 0);
    }
}

// Pictures rasterized before the window opened: the first load at their scale takes those it
// lists instead of rasterizing them again (one step waits for them), and keeps no others; at
// another scale they are left and the load rasterizes everything itself.
TEST_F(ScenePictures, PicturesRasterizedAheadAreTakenByTheFirstLoadAtTheirScaleOnly) {
    const std::vector<std::string> listed{"arrow-*", "stage-practice-room"};
    struct Case {
        const char* what;
        float aheadScale;
        size_t steps;  // the stage and coin ahead: at the same scale the arrows' step and the taking one
        // Whether the load emptied the set made ahead.
        bool taken;
    };
    // At the same scale a step for taking the ready pictures joins the load's own step, making 2.
    // At another scale there is nothing to take, so the load's own step is alone.
    for (const Case& c : {Case{"same scale", 0.5f, 2, true}, Case{"another scale", 0.25f, 1, false}}) {
        SCOPED_TRACE(c.what);
        // Shared with WindowPictures, so the test can still ask afterwards what is left in it.
        auto ahead = std::make_shared<PicturesAhead>(std::vector<std::string>{"stage-practice-room", "coin"}, c.aheadScale);
        EXPECT_TRUE(ahead->Covers("coin"));
        EXPECT_FALSE(ahead->Covers("arrow-left"));
        WindowPictures pictures(renderer);
        ASSERT_TRUE(pictures.HasManifest());
        pictures.SetScale(0.5f);
        // Set before Prepare, which decides from it what to take and what to rasterize.
        pictures.SetAhead(ahead);
        auto steps = pictures.Prepare(listed);
        EXPECT_EQ(steps.size(), c.steps);
        for (auto& step : steps) step();
        Log::Capture log;
        pictures.Use(listed, "scene A");
        EXPECT_EQ(pictures.Count(), 5u) << "four arrows and the stage; the coin made ahead is not listed";
        const Picture stage = pictures.Find("stage-practice-room");
        ASSERT_TRUE(stage);
        // At the ahead scale of 0.25 the stage would be 320 wide, so 640 in the second case shows
        // that the smaller one was not used.
        EXPECT_EQ(stage.width, 640) << "at the window's scale";
        EXPECT_TRUE(stage.opaque);
        EXPECT_EQ(log.Count("without being listed"), 0);
        EXPECT_EQ(ahead->Take().empty(), c.taken) << "what was made ahead was taken by the load";
        // In the first case the coin was made ahead but not kept, as the scene does not list it.
        // Drawing it therefore loads it on demand and logs it like other unlisted pictures.
        ASSERT_TRUE(pictures.Find("coin")) << "an unlisted picture still shows";
        EXPECT_EQ(log.Count("'coin' is drawn by scene A without being listed"), 1);
    }
}

// An entry ending in a star matches names that begin with the text before it, and one without a
// star must equal the whole name. So `coin` does not match `coins`, and `arrow-*` does not match a
// name with `arrow-` further in.
TEST(WindowPictures, ListsMatchNamesAndPrefixes) {
    const std::vector<std::string> wanted{"arrow-*", "coin"};
    EXPECT_TRUE(PictureListed("arrow-left", wanted));
    EXPECT_TRUE(PictureListed("coin", wanted));
    EXPECT_FALSE(PictureListed("coins", wanted));
    EXPECT_FALSE(PictureListed("fixed-arrow-left-idle", wanted));
    // A lone star has an empty prefix, which any name begins with, while an empty list matches
    // nothing.
    EXPECT_TRUE(PictureListed("anything", {"*"}));
    EXPECT_FALSE(PictureListed("anything", {}));
}

}  // namespace
}  // namespace bd::test
