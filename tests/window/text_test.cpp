// Texts drawn with SDL_ttf: where the letters go, rich-text colours, wrapping, the texture cache
// and the error for a missing font.
#include "paint_fixture.h"

namespace bd::test {
namespace {

// Paints Text widgets on one shared canvas and judges the result by reading pixels back from the
// surface, so the tests depend on the picture and not on the renderer's internals.
class TextPaint : public PaintTest {
protected:
    // The first call also makes the camera and the canvas; later calls add to the same canvas. The
    // font size of 40 is what the height limits in the tests are based on.
    Text& Label(const std::string& s, Vec2 centre = {640, 360}, Vec2 size = {1000, 200}) {
        if (!canvas) {
            MakeCamera();
            canvas = &MakeCanvas();
        }
        GameObject& g = Widget(*canvas, "Label", centre, size);
        Text& t = g.AddComponent<Text>();
        t.text = s;
        t.fontSize = 40;
        t.color = Color::White();
        return t;
    }
    // The drawable box around every pixel that is not the background.
    SDL_Rect Ink() const {
        // The box starts inside out, so the first differing pixel sets all four edges. If nothing
        // was drawn, x1 stays -1 and the result is an empty box.
        int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                if (!Near(At(x, y), RgbOf(kBackground), 24)) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        // Both edges are inclusive, hence the + 1: ink from x 10 to 12 is 3 wide.
        return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    int CountNear(Rgb c, int tol) const {
        int n = 0;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                if (Near(At(x, y), c, tol)) ++n;
        return n;
    }
    // Must be set to null after an engine reset, or Label would go on using the old canvas.
    GameObject* canvas = nullptr;
};

TEST_F(TextPaint, LettersAreDrawnCentredOrAlignedInsideTheWidget) {
    ASSERT_TRUE(text->Ok()) << text->Error();
    Text& t = Label("Hello", {640, 360}, {800, 100});  // drawable x 240..1040, y 310..410
    Paint();
    SDL_Rect ink = Ink();
    ASSERT_GT(ink.w, 60) << "the word is drawn";
    EXPECT_NEAR(ink.x + ink.w / 2, 640, 4);
    EXPECT_NEAR(ink.y + ink.h / 2, 360, 8);
    EXPECT_LT(ink.h, 48);

    t.align = Text::Align::Left;
    Paint();
    ink = Ink();
    EXPECT_NEAR(ink.x, 240, 6);
    t.align = Text::Align::Right;
    Paint();
    ink = Ink();
    EXPECT_NEAR(ink.x + ink.w, 1040, 6);
}

TEST_F(TextPaint, RichTextColoursSizesAndBoldShowAsWritten) {
    Text& t = Label("<color=#ff0000>red</color> white");
    Paint();
    const SDL_Rect ink = Ink();
    int redLeft = 0, redRight = 0;
    for (int y = ink.y; y < ink.y + ink.h; ++y)
        for (int x = ink.x; x < ink.x + ink.w; ++x) {
            const Rgb c = At(x, y);
            // Counts clearly red pixels, split at a third of the ink's width: "red" must end
            // before that point, since the right-hand count has to be zero.
            if (c.r > 200 && c.g < 60 && c.b < 80) (x < ink.x + ink.w / 3 ? redLeft : redRight)++;
        }
    EXPECT_GT(redLeft, 50) << "the first word is red";
    EXPECT_EQ(redRight, 0) << "the rest keeps the text's colour";
    EXPECT_GT(CountNear(RgbOf(0xffffff), 10), 50);

    t.text = "Wide";
    Paint();
    // The width of the regular word is the yardstick for the bold one.
    const int regular = Ink().w;
    t.text = "<b>Wide</b>";
    Paint();
    EXPECT_GT(Ink().w, regular) << "bold letters are wider";
    t.text = "<size=80>Wide</size>";
    Paint();
    EXPECT_GT(Ink().h, 50) << "a bigger size is taller";
}

TEST_F(TextPaint, LongTextWrapsInsideItsWidthAndScalesWithTheScreen) {
    Text& t = Label("one two three four five six seven", {640, 360}, {300, 400});
    Paint();
    SDL_Rect ink = Ink();
    EXPECT_LE(ink.w, 300);
    EXPECT_GT(ink.h, 3 * 40) << "several lines";

    Engine::Get().Reset();
    // Makes the next Label build a new camera and canvas for the resized surface.
    canvas = nullptr;
    Resize(640, 360);  // half the pixels: half the letters
    Label("Hello", {640, 360}, {800, 100});
    Paint();
    ink = Ink();
    EXPECT_NEAR(ink.x + ink.w / 2, 320, 3);
    // At half scale the font size of 40 comes to 20 pixels, so one line stays under 24.
    EXPECT_LT(ink.h, 24);
    (void)t;
}

TEST_F(TextPaint, UnchangedTextIsRenderedOnceAndAFadeReusesIt) {
    Text& t = Label("Score 100");
    Paint();
    // Only pixels close to full white count, which leaves out the blended edges of the letters.
    const int opaque = CountNear(RgbOf(0xffffff), 10);
    EXPECT_GT(opaque, 100);
    Paint();
    Paint();
    EXPECT_EQ(text->Renders(), 1u);
    // Only the alpha changes here, and the render count must stay at 1: a fade may not cost a new
    // rendering per frame.
    t.color.a = 0.5f;  // fading
    Paint();
    EXPECT_EQ(text->Renders(), 1u);
    EXPECT_EQ(CountNear(RgbOf(0xffffff), 10), 0) << "drawn at half strength";
    const Rgb bg = RgbOf(kBackground);
    // White at half alpha lands midway between 255 and the background in each channel. Half of the
    // earlier count is enough, as rounding and blended edges may move some pixels out of
    // tolerance.
    EXPECT_GT(CountNear({(255 + bg.r) / 2, (255 + bg.g) / 2, (255 + bg.b) / 2}, 10), opaque / 2);
    t.text = "Score 101";
    Paint();
    EXPECT_EQ(text->Renders(), 2u);
    // Right after the change the old text is still cached beside the new one.
    EXPECT_EQ(text->Cached(), 2u);
    for (int i = 0; i < 130; ++i) Paint();  // the old score is no longer drawn: dropped
    EXPECT_EQ(text->Cached(), 1u);
    EXPECT_EQ(text->Renders(), 2u);
}

TEST(TextRenderer, AMissingFontIsAnErrorNamingThePathAndDrawsNothing) {
    Log::SetConsoleLevel("off");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    {
        Log::Capture log;
        // Lives in an inner scope so that it is destroyed before the SDL renderer it was given.
        TextRenderer missing(r, "/no/such/fonts");
        EXPECT_FALSE(missing.Ok());
        EXPECT_NE(missing.Error().find("/no/such/fonts/DejaVuSans.ttf"), std::string::npos) << missing.Error();
        EXPECT_TRUE(log.Contains("/no/such/fonts/DejaVuSans.ttf"));
        Text t;
        t.text = "x";
        missing.Draw(t, {0, 0, 64, 64}, 1);
        EXPECT_EQ(missing.Renders(), 0u);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace bd::test
