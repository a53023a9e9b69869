// The game's pictures: the manifest reads, every picture rasterizes to its size and shows
// something, the names the scenes use are all there, and loading on many threads draws the same
// pixels as loading on one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/sdl/picture_loader.h"

namespace bd::sdl {
namespace {

// The fixture loads the manifest once, and its tests hold that one copy against the names built
// from the tables below, the sizes declared inside the SVG sources, and what the rasterizer draws
// at several scales. Measure and Fingerprint turn a surface into a few numbers, so no reference
// images are needed. The plain TESTs skip the fixture and feed hand-written entries, SVG and JSON
// to the sizing, rasterizing and parsing functions. Fixture tests treat the shared manifest as
// read-only; a test that needs a different one builds its own copy.
const char* const kLanes[] = {"left", "down", "up", "right"};
// Each id yields seven names below: one idle, four sing poses and two icons.
const char* const kOpponents[] = {"coach", "busker", "sprinter", "robot", "sailor", "captain",
                                  "witch", "knight", "diva", "dj", "astronaut"};
// Used twice: for the list of expected names and for the full-screen check, so an id added here
// needs a 1280 x 720 picture to pass both.
const char* const kStages[] = {"practice-room", "street-corner", "stadium", "factory",
                               "harbor", "ship-deck", "forest", "castle", "opera-house",
                               "rooftop", "moon-base"};

// Every picture name that the window face, the battle scene, the menus, the title and the
// dialogue refer to.
std::vector<std::string> NamesTheScenesUse() {
    // The list is kept by hand, so a picture that a scene starts to use is checked here only once
    // its name is added.
    std::vector<std::string> n;
    for (const char* lane : kLanes) {
        const std::string l = lane;
        n.push_back("arrow-" + l);
        for (const char* look : {"idle", "pressed", "confirmed"})
            n.push_back("fixed-arrow-" + l + "-" + look);
        n.push_back("note-impact-" + l);
        n.push_back("trail-" + l);
        n.push_back("player-sing-" + l);
        n.push_back("player-miss-" + l);
        n.push_back("button-lane-" + l);
    }
    n.push_back("note-impact");
    n.push_back("player-idle");
    for (int i = 0; i < 4; ++i) n.push_back("girlfriend-idle-" + std::to_string(i));
    for (const char* id : kOpponents) {
        const std::string o = id;
        n.push_back("opponent-" + o + "-idle");
        for (const char* lane : kLanes) n.push_back("opponent-" + o + "-sing-" + lane);
        n.push_back("icon-" + o + "-win");
        n.push_back("icon-" + o + "-lose");
    }
    n.push_back("icon-player-win");
    n.push_back("icon-player-lose");
    for (const char* id : kStages) n.push_back(std::string("stage-") + id);
    for (const char* p : {"countdown-ready", "countdown-set", "countdown-go", "rating-sick", "rating-good",
                          "rating-combo", "rating-bad", "rating-miss", "health-bar", "health-bar-fill", "result-won",
                          "result-lost", "result-decoration", "panel-result", "panel-pause", "panel-start",
                          "panel-out-of-health", "logo", "title-background", "menu-background",
                          "menu-story-mode", "menu-free-play", "difficulty-easy", "difficulty-normal",
                          "difficulty-hard", "panel-week", "panel-free-play-entry", "panel-out-of-coins",
                          "lock", "coin", "panel-consent", "panel-loading", "slider-track", "slider-fill",
                          "button-primary", "button-secondary", "button-danger", "button-gold", "button-pause",
                          "button-resume", "button-restart", "button-home", "button-back", "button-close",
                          "button-next", "button-previous", "button-video", "dialogue-box-castle",
                          "dialogue-box-opera", "dialogue-box-space"})
        n.push_back(p);
    for (int i = 0; i < 4; ++i) n.push_back("title-press-to-start-" + std::to_string(i));
    for (int w = 0; w <= 8; ++w) n.push_back("week-title-" + std::to_string(w));
    // Both ends count: 0 to 18 makes 19 portraits, as 0 to 8 above makes nine week titles.
    for (int i = 0; i <= 18; ++i) n.push_back("portrait-" + std::to_string(i));
    return n;
}

// GoogleTest builds a new fixture object for each test, so the manifest is static; otherwise it
// would be read again every time.
class Pictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::vector<std::string> problems;
        manifest_ = new std::optional<PictureManifest>(LoadPictureManifest(&problems));
        // Problems become failures even when a manifest was still returned.
        for (const auto& p : problems) ADD_FAILURE() << p;
    }
    static void TearDownTestSuite() { delete manifest_; }
    // ASSERT macros need a function returning void, so an empty manifest is reported by throwing;
    // GoogleTest by default turns the exception into a failure of the calling test.
    const PictureManifest& M() {
        if (!manifest_->has_value()) throw std::runtime_error("no manifest");
        return **manifest_;
    }
    static std::optional<PictureManifest>* manifest_;
};
std::optional<PictureManifest>* Pictures::manifest_ = nullptr;

struct Coverage {
    double painted = 0;     // share of pixels with alpha of at least 32
    size_t colours = 0;     // distinct colours among them (counted up to 64)
};

// Expects four bytes per pixel in RGBA order and a surface with at least one pixel, since the
// share divides by width times height.
Coverage Measure(const SDL_Surface* s) {
    Coverage c;
    std::set<Uint32> seen;
    size_t painted = 0;
    for (int y = 0; y < s->h; ++y) {
        // Rows are found by pitch, in bytes, because SDL may pad a row beyond 4 * w.
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const Uint8* px = row + 4 * x;  // RGBA bytes
            if (px[3] < 32) continue;
            ++painted;
            // Alpha is left out of the key, so one colour at two opacities counts once; opaque red
            // gives 0xff0000. The cap keeps the set small on pictures with gradients.
            if (seen.size() < 64) seen.insert(Uint32(px[0]) << 16 | Uint32(px[1]) << 8 | px[2]);
        }
    }
    c.painted = double(painted) / (double(s->w) * s->h);
    c.colours = seen.size();
    return c;
}

// Xor followed by multiply makes the result depend on the order of the bytes as well as their
// values, and unsigned overflow simply wraps. Width and height are not mixed in, so callers
// compare sizes separately.
std::uint64_t Fingerprint(const SDL_Surface* s) {
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        // Stops at 4 * w rather than pitch: padding bytes hold no pixels and could differ between
        // two equal pictures.
        for (int i = 0; i < 4 * s->w; ++i) h = (h ^ row[i]) * 1099511628211ull;
    }
    return h;
}

TEST_F(Pictures, EveryNameTheScenesUseIsInTheManifest) {
    // Gathers every missing name first, so one run reports them all.
    std::vector<std::string> missing;
    for (const auto& name : NamesTheScenesUse())
        if (!M().Find(name)) missing.push_back(name);
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
}

TEST_F(Pictures, EverySourceDeclaresTheManifestsNaturalSize) {
    // Matches only when width, height and viewBox come in this order inside the root tag, as whole
    // numbers without units, with the viewBox starting at 0 0. The \s before width keeps an
    // attribute such as stroke-width from matching.
    const std::regex root(R"re(<svg[^>]*\swidth="(\d+)"[^>]*\sheight="(\d+)"[^>]*\sviewBox="0 0 (\d+) (\d+)")re");
    for (const auto& p : M().pictures) {
        auto text = Resources::ReadFile(M().folder / p.file);
        ASSERT_TRUE(text) << p.file;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(*text, m, root)) << p.file;
        EXPECT_EQ(std::stoi(m[1]), p.width) << p.name;
        EXPECT_EQ(std::stoi(m[2]), p.height) << p.name;
        // A viewBox equal to the declared size means one drawing unit is one pixel at scale 1.
        EXPECT_EQ(std::stoi(m[3]), p.width) << p.name;
        EXPECT_EQ(std::stoi(m[4]), p.height) << p.name;
    }
}

TEST_F(Pictures, EveryPictureRasterizesAtItsSizeAndIsNotBlank) {
    auto all = RasterizeAll(M(), 1.0f);
    ASSERT_EQ(all.size(), M().pictures.size());
    for (const auto& r : all) {
        ASSERT_TRUE(r.surface) << r.error;
        EXPECT_EQ(r.surface->w, r.entry->width) << r.entry->name;
        EXPECT_EQ(r.surface->h, r.entry->height) << r.entry->name;
        // For a 100 x 100 picture the first bound below asks for more than 200 pixels with alpha
        // of 32 or more.
        const Coverage c = Measure(r.surface.get());
        // Every picture paints a real part of its box in more than one colour (outlines and fills).
        EXPECT_GT(c.painted, 0.02) << r.entry->name;
        EXPECT_GE(c.colours, 3u) << r.entry->name;
    }
}

TEST_F(Pictures, StagesCoverTheWholeScreen) {
    for (const char* id : kStages) {
        const PictureEntry* e = M().Find(std::string("stage-") + id);
        ASSERT_TRUE(e) << id;
        EXPECT_EQ(e->width, 1280);
        EXPECT_EQ(e->height, 720);
        auto text = Resources::ReadFile(M().folder / e->file);
        ASSERT_TRUE(text);
        std::string error;
        // A quarter scale gives 320 x 180, or 57600 pixels, which is quick to draw; the 0.999
        // bound then tolerates at most 57 unpainted ones.
        auto s = RasterizePicture(*text, *e, 0.25f, &error);
        ASSERT_TRUE(s) << error;
        EXPECT_GT(Measure(s.get()).painted, 0.999) << id << " leaves see-through gaps";
    }
}

TEST_F(Pictures, ManyThreadsDrawTheSamePixelsAsOneAtAPhonesScale) {
    // The smaller ratio wins: 2400 / 1280 is 1.875, but 1080 / 720 is 1.5.
    const float scale = PictureScaleFor(2400, 1080);  // 1.5
    ASSERT_FLOAT_EQ(scale, 1.5f);
    auto many = RasterizeAll(M(), scale, 8);
    ASSERT_EQ(many.size(), M().pictures.size());
    // one thread over every fifth picture is enough to compare against, and keeps the test quick
    PictureManifest some;
    some.folder = M().folder;
    // Picture 5k lands at index k of the smaller manifest, which the i / 5 lookup below relies on.
    for (size_t i = 0; i < M().pictures.size(); i += 5) some.pictures.push_back(M().pictures[i]);
    auto one = RasterizeAll(some, scale, 1);
    for (size_t i = 0; i < many.size(); ++i) {
        ASSERT_TRUE(many[i].surface) << many[i].error;
        const PixelSize want = PictureSize(*many[i].entry, scale);
        EXPECT_EQ(many[i].surface->w, want.width) << many[i].entry->name;
        EXPECT_EQ(many[i].surface->h, want.height) << many[i].entry->name;
        if (i % 5 == 0) {
            // Results must come back in manifest order whatever thread drew them: many[10] is
            // compared with one[2].
            const auto& single = one[i / 5];
            ASSERT_TRUE(single.surface) << single.error;
            EXPECT_EQ(Fingerprint(single.surface.get()), Fingerprint(many[i].surface.get())) << single.entry->name;
        }
    }
}

TEST(PictureSize, ScalesAndRoundsUp) {
    PictureEntry e{"x", "x.svg", 160, 45};
    EXPECT_EQ(PictureSize(e, 1.0f).width, 160);
    EXPECT_EQ(PictureSize(e, 1.5f).width, 240);
    EXPECT_EQ(PictureSize(e, 1.5f).height, 68);   // 67.5 rounds up
    // 45 * 0.001 is 0.045, which rounds up to one pixel.
    EXPECT_EQ(PictureSize(e, 0.001f).height, 1);  // never empty
    EXPECT_FLOAT_EQ(PictureScaleFor(1280, 720), 1.0f);
    EXPECT_FLOAT_EQ(PictureScaleFor(1920, 1200), 1.5f);   // height has room to spare
    // Here the width is the tighter side: 0.78125 against 1.5 for the height.
    EXPECT_FLOAT_EQ(PictureScaleFor(1000, 1080), 1000 / 1280.0f);
}

TEST(RasterizePicture, RefusesTextThatIsNoDrawingOrHasAnotherSize) {
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
        R"(<rect x="0" y="0" width="40" height="20" fill="#ff0000"/></svg>)";
    std::string error;
    auto ok = RasterizePicture(svg, {"box", "box.svg", 40, 20}, 2.0f, &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->w, 80);
    EXPECT_EQ(ok->h, 40);
    // The rectangle fills the whole drawing, so the first pixel is solid red with no blended edge.
    const Uint8* px = static_cast<const Uint8*>(ok->pixels);
    EXPECT_EQ(px[0], 255);  // red, opaque, in RGBA byte order
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[3], 255);

    // Cleared so that text left from an earlier call cannot satisfy the search below.
    error.clear();
    // The entry claims 40 x 40 while the SVG declares 40 x 20.
    EXPECT_FALSE(RasterizePicture(svg, {"box", "box.svg", 40, 40}, 1.0f, &error));
    EXPECT_NE(error.find("own size differs"), std::string::npos) << error;

    error.clear();
    EXPECT_FALSE(RasterizePicture("just text", {"text", "text.svg", 40, 20}, 1.0f, &error));
    EXPECT_NE(error.find("text (text.svg)"), std::string::npos) << error;
}

TEST(PictureManifest, ProblemsNameTheKeyPath) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // Indexes in the key paths count from 0, and a duplicate is blamed on the later entry, hence
    // pictures[1].
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"pictures": {}})", "pictures: expected an array"},
        {R"({"pictures": [{"name": "a", "file": "a.svg", "height": 4}]})", "pictures[0].width: required key"},
        {R"({"pictures": [{"name": "a", "file": "a.svg", "width": 0, "height": 4}]})",
         "pictures[0].width: must be greater than 0"},
        {R"({"pictures": [{"name": "a", "file": "a.svg", "width": 1, "height": 1},
                          {"name": "a", "file": "b.svg", "width": 1, "height": 1}]})",
         "pictures[1].name: picture \"a\" is listed twice"},
        {R"({"pictures": [{"name": "", "file": "a.svg", "width": 1, "height": 1}]})",
         "pictures[0].name: empty picture name"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        EXPECT_FALSE(ParsePictureManifest(c.text, "test.json", ".", &problems)) << c.text;
        ASSERT_FALSE(problems.empty()) << c.text;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        // rfind with position 0 tests for a prefix: the message must start with the source name
        // passed in.
        EXPECT_EQ(problems[0].rfind("test.json: ", 0), 0u) << problems[0];
    }
    auto good = ParsePictureManifest(
        R"({"pictures": [{"name": "a", "file": "x/a.svg", "width": 3, "height": 4}]})", "t", "dir", nullptr);
    ASSERT_TRUE(good);
    ASSERT_TRUE(good->Find("a"));
    EXPECT_EQ(good->Find("a")->file, "x/a.svg");
    EXPECT_EQ(good->folder, std::filesystem::path("dir"));
    EXPECT_FALSE(good->Find("b"));
}

TEST_F(Pictures, UploadMakesTexturesAndLogsWhatFailed) {
    // A software renderer draws into this surface, so textures can be made without a window.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(target);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(renderer) << SDL_GetError();

    // the real pictures, and one entry whose file does not exist
    PictureManifest m = M();
    // Shrinks the copy only; the shared manifest keeps all its pictures.
    m.pictures.resize(6);
    m.pictures.push_back({"ghost", "nowhere/ghost.svg", 10, 10});
    // Must exist before Load, whose message about the failed entry it captures.
    Log::Capture log;
    PictureSet set;
    // Seven entries go in and six succeed: one failure does not stop the others.
    EXPECT_EQ(set.Load(renderer, m, 0.5f, 2), 6);
    EXPECT_EQ(set.Count(), 6u);
    EXPECT_TRUE(log.Contains("ghost")) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(set.Texture("ghost"), nullptr);
    EXPECT_EQ(set.Texture("no-such-picture"), nullptr);
    const PictureEntry& first = m.pictures[0];
    SDL_Texture* t = set.Texture(first.name);
    ASSERT_TRUE(t);
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, PictureSize(first, 0.5f).width);
    EXPECT_EQ(h, PictureSize(first, 0.5f).height);
    // The natural size stays unscaled although the texture was made at half size.
    EXPECT_EQ(set.NaturalSize(first.name).width, first.width);
    EXPECT_FLOAT_EQ(set.Scale(), 0.5f);
    // Textures belong to their renderer and SDL frees them with it, so the set lets go of them
    // before the renderer is destroyed.
    set.Clear();
    EXPECT_EQ(set.Texture(first.name), nullptr);

    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// The committed pictures are the generator's output: editing one by hand, or changing the generator
// without running it, fails here.
TEST(PictureSources, AreWhatTheGeneratorWrites) {
    const std::string cmd = std::string("python3 \"") + BEATDUEL_ASSET_DIR + "/../tools/art/make_art.py\" --check";
    // Also nonzero when python3 cannot be run, so the test needs it on the path.
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(status, 0) << "run tools/art/make_art.py and commit what it writes";
}

}  // namespace
}  // namespace bd::sdl
