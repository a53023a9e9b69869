// The gallery scene headless over the shipped manifest: every picture sits on exactly one page,
// inside its own cell and in its own shape, named under it; the "left" and "right" actions turn
// the pages. The picture check's judgement of a cell's pixels; the program's headless runs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/gallery_check.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sdl/picture_loader.h"
#include "platform/widgets.h"
#include "scenes/gallery_scene.h"

namespace bd {
namespace {

using scenes::Gallery;
using scenes::GalleryCell;

// Tests the gallery at three levels: the scene's layout and paging on a headless backend, the
// pixel judgement on small hand-painted frames, and the built program run as a child process. The
// fixture reads the manifest once per test and hands its pictures to the scene, so expected
// counts, names and shapes come from the same list the scene was given. Input goes through the
// engine's event queue and takes effect by running a frame. The frame tests need no engine, and
// the program tests look only at exit status and printed text.
class GalleryScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine and the scene registry are shared by the whole process, so what an earlier
        // test left there is cleared before this test's backend goes in.
        Engine::Get().Reset();
        SceneManager::ClearRegistry();
        Engine::Get().SetBackend(&face_);
        std::vector<std::string> problems;
        manifest_ = sdl::LoadPictureManifest(&problems);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded manifest and a filled picture list.
        ASSERT_TRUE(manifest_) << (problems.empty() ? "no manifest" : problems.front());
        for (const auto& p : manifest_->pictures) pictures_.push_back({p.name, p.width, p.height});
    }
    void TearDown() override {
        Engine::Get().Reset();
        SceneManager::ClearRegistry();
        // The backend is a member of the fixture and dies with it, so the engine must let go of
        // the pointer here.
        Engine::Get().SetBackend(nullptr);
    }
    // Registers the scene with the pictures and a page counted from zero, loads it and runs one
    // frame before the instance is read.
    Gallery& Open(int page = 0) {
        scenes::RegisterGalleryScene(pictures_, page);
        SceneManager::LoadScene(scenes::kGalleryScene);
        Engine::Get().Frame();
        // A throw, because gtest's fatal ASSERT macros need a function returning void; gtest
        // reports the exception as a failure of the test.
        if (!Gallery::instance) throw std::runtime_error("the gallery scene has no Gallery");
        return *Gallery::instance;
    }
    void Action(InputEvent::Kind kind, const char* name) {
        InputEvent e;
        e.kind = kind;
        e.name = name;
        Engine::Get().PushEvent(e);
        Engine::Get().Frame();
    }
    // A press and its release take two frames, since each Action call pushes one event and runs
    // one frame.
    void Tap(const char* action) {
        Action(InputEvent::Kind::ActionDown, action);
        Action(InputEvent::Kind::ActionUp, action);
    }

    HeadlessBackend face_{60};
    std::optional<sdl::PictureManifest> manifest_;
    std::vector<scenes::GalleryPicture> pictures_;
};

TEST_F(GalleryScene, EveryPictureIsOnOnePageInItsOwnCellInItsShapeWithItsName) {
    Gallery& g = Open();
    // Division rounded up: with 10 to a page, 21 pictures would give (21 + 9) / 10 = 3 pages, and
    // 20 would give 2.
    const int pages = static_cast<int>((pictures_.size() + Gallery::kPerPage - 1) / Gallery::kPerPage);
    ASSERT_EQ(g.PageCount(), pages);
    const Rect screen{0, 0, Canvas::kReferenceResolution.x, Canvas::kReferenceResolution.y};
    // Runs on across the pages and is not reset, so a picture that is skipped, repeated or out of
    // order fails at the first wrong cell.
    size_t next = 0;
    for (int p = 0; p < pages; ++p) {
        g.ShowPage(p);
        Engine::Get().Frame();
        std::vector<Rect> cells;
        for (const GalleryCell& c : g.Cells()) {
            SCOPED_TRACE(c.name);
            ASSERT_EQ(c.index, next) << "pictures keep the manifest's order";
            ASSERT_EQ(c.name, pictures_[next].name);
            ++next;
            ASSERT_TRUE(c.picture && c.label);
            EXPECT_TRUE(c.picture->ActiveInHierarchy()) << "the page on show shows its cells";
            const auto* image = c.picture->GetComponent<Image>();
            ASSERT_TRUE(image);
            EXPECT_EQ(image->sprite, c.name);
            const auto* text = c.label->GetComponent<Text>();
            ASSERT_TRUE(text);
            EXPECT_EQ(text->text, scenes::GalleryLabel(c.name));

            const Rect cell = WidgetRect(*c.picture->Parent());
            const Rect pic = WidgetRect(*c.picture), label = WidgetRect(*c.label);
            // Both boxes must lie within the cell on all four sides; the 0.01 allows for float
            // rounding.
            for (const Rect& r : {pic, label}) {
                EXPECT_GE(r.x, cell.x - 0.01f);
                EXPECT_LE(r.x + r.w, cell.x + cell.w + 0.01f);
                EXPECT_GE(r.y, cell.y - 0.01f);
                EXPECT_LE(r.y + r.h, cell.y + cell.h + 0.01f);
            }
            // y grows upwards, so the label's top edge, y + h, may not pass the picture's bottom
            // edge, y.
            EXPECT_LE(label.y + label.h, pic.y + 0.01f) << "the name is under the picture";
            EXPECT_GE(cell.x, 0);
            EXPECT_LE(cell.x + cell.w, screen.w);
            EXPECT_GE(cell.y, 0);
            EXPECT_LE(cell.y + cell.h, screen.h - 56) << "below the header";
            // The picture's box has the picture's shape, so the check measures the picture alone.
            const float want = static_cast<float>(pictures_[c.index].width) / pictures_[c.index].height;
            // The tolerance is relative: a 160 x 80 picture has a ratio of 2, and 1.96 to 2.04 is
            // accepted.
            EXPECT_NEAR(pic.w / pic.h, want, want * 0.02f);
            EXPECT_GT(std::max(pic.w, pic.h), 100) << "a thumbnail big enough to see";
            // The list holds just the cells before this one, so each pair on a page is compared
            // once and no cell is compared with itself.
            for (const Rect& other : cells) EXPECT_FALSE(cell.Overlaps(other));
            cells.push_back(cell);
        }
        // A full page, or what is left on the last one: with 10 to a page and 21 pictures, page 2
        // would hold min(10, 21 - 20) = 1.
        EXPECT_EQ(cells.size(), std::min<size_t>(Gallery::kPerPage, pictures_.size() - p * Gallery::kPerPage));
    }
    EXPECT_EQ(next, pictures_.size()) << "every picture of the manifest is shown";
}

TEST_F(GalleryScene, ArrowActionsTurnThePagesAndStopAtTheEnds) {
    Gallery& g = Open(1);
    // The test opens on page 1 and must be able to go one further, to page 2.
    ASSERT_GE(g.PageCount(), 3);
    EXPECT_EQ(g.Page(), 1) << "opens on the page asked for";
    // A copy, because Cells() gives other cells once the page turns, and the name is needed after
    // that.
    const std::string firstOfPage1 = g.Cells().front().name;
    Tap("right");
    EXPECT_EQ(g.Page(), 2);
    EXPECT_NE(g.Cells().front().name, firstOfPage1);
    EXPECT_FALSE(Engine::Get().Find(("Cell-" + firstOfPage1).c_str())) << "the page left is hidden";
    Tap("left");
    Tap("left");
    EXPECT_EQ(g.Page(), 0);
    Tap("left");
    EXPECT_EQ(g.Page(), 0) << "no page before the first";
    // More presses than pages, so some land on the last page: with 4 pages, 6 presses from page 0
    // make 3 turns and 3 that must change nothing.
    for (int i = 0; i < g.PageCount() + 2; ++i) Tap("right");
    EXPECT_EQ(g.Page(), g.PageCount() - 1) << "no page after the last";
    const auto* text = Engine::Get().Find("PageText")->GetComponent<Text>();
    // The text counts pages from one, while Page() counts from zero.
    EXPECT_NE(text->text.find("Page " + std::to_string(g.PageCount()) + " of " + std::to_string(g.PageCount())),
              std::string::npos)
        << text->text;
    g.ShowPage(99);
    EXPECT_EQ(g.Page(), g.PageCount() - 1);
}

TEST(GalleryLabel, LongNamesBreakAfterTheHyphenNearestTheMiddle) {
    // The second long name has 26 characters, so its middle is 13: breaking after "fixed-arrow-"
    // (12) is nearer than after "fixed-arrow-left-" (17). The hyphen stays on the first row, and a
    // name without one is left whole however long it is.
    const std::pair<const char*, const char*> cases[] = {
        {"logo", "logo"},
        {"icon-astronaut-lose", "icon-astronaut-lose"},  // 19 characters fit one row
        {"opponent-astronaut-sing-right", "opponent-astronaut-\nsing-right"},
        {"fixed-arrow-left-confirmed", "fixed-arrow-\nleft-confirmed"},
        {"panel-free-play-entry", "panel-free-\nplay-entry"},
        {"averyveryverylongnamewithnohyphen", "averyveryverylongnamewithnohyphen"},
    };
    for (const auto& [name, label] : cases) EXPECT_EQ(scenes::GalleryLabel(name), label) << name;
}

// A small frame of the cell's colour to draw cases into.
struct Frame {
    static constexpr int W = 64, H = 64;
    std::vector<std::uint8_t> px = std::vector<std::uint8_t>(W * H * 4);
    // Starts as bare cell, so whatever a case does not paint counts as background.
    Frame() { Fill({0, 0, W, H}, Gallery::kCellColour); }
    void Set(int x, int y, std::uint32_t rgb) {
        // Four bytes a pixel, row by row: pixel (2, 1) starts at byte (1 * 64 + 2) * 4 = 264.
        // There is no bounds check, so x and y must stay within 0 to 63.
        std::uint8_t* p = &px[(y * W + x) * 4];
        p[0] = (rgb >> 16) & 0xff;
        p[1] = (rgb >> 8) & 0xff;
        p[2] = rgb & 0xff;
        p[3] = 255;
    }
    void Fill(app::PixelRect r, std::uint32_t rgb) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) Set(x, y, rgb);
    }
    // Points into this frame's own bytes, so the frame must outlive the view; a row is 64 * 4 =
    // 256 bytes.
    app::PixelView View() const { return {px.data(), W, H, W * 4}; }
};

TEST(GalleryCheck, TellsADrawnPictureFromABlankOneAStandInBoxAndAMissingName) {
    const app::PixelRect picture{0, 0, 64, 48}, label{0, 48, 64, 16};
    // Picture and label are measured apart, each against the cell's colour, and the verdict comes
    // from the two measurements together.
    auto judge = [&](const Frame& f) {
        return app::JudgeCell(app::MeasureRegion(f.View(), picture, Gallery::kCellColour),
                              app::MeasureRegion(f.View(), label, Gallery::kCellColour));
    };
    // A plain bar inside the label's rows (48 to 63) is enough to count as a name, since no
    // letters are read.
    auto writeName = [](Frame& f) { f.Fill({8, 52, 30, 6}, 0xf2ecff); };

    Frame drawn;  // a shaded disc with an outline, and a name
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // Squared distance from the centre (32, 24): below 400 is a disc of radius 20, and up
            // to 500 is a ring reaching about 22.
            const int d = (x - 32) * (x - 32) + (y - 24) * (y - 24);
            if (d < 400) drawn.Set(x, y, 0x200000u * (y / 4) + 0x3ee08f);
            else if (d < 500) drawn.Set(x, y, 0x1c1233);
        }
    writeName(drawn);
    EXPECT_EQ(judge(drawn), app::CellVerdict::Ok);

    Frame blank;  // nothing but the cell, and a name
    writeName(blank);
    EXPECT_EQ(judge(blank), app::CellVerdict::Blank);

    Frame speck = drawn;  // a few stray pixels are not a picture
    // Wipes the picture but keeps the name, so the verdict can come from the picture alone.
    speck.Fill({0, 0, 64, 48}, Gallery::kCellColour);
    // 16 pixels of the 62 * 46 = 2852 measured, about half a percent.
    speck.Fill({30, 20, 4, 4}, 0xffffff);
    EXPECT_EQ(judge(speck), app::CellVerdict::Blank);

    Frame faint;  // a drawing within a hair of the cell's colour is as good as blank
    // Covers 56 * 40 = 2240 pixels, most of the region, so the verdict turns on the small colour
    // difference and not on the size.
    faint.Fill({4, 4, 56, 40}, Gallery::kCellColour + 0x080808);
    writeName(faint);
    EXPECT_EQ(judge(faint), app::CellVerdict::Blank);

    Frame standIn;  // how the window face draws a picture it does not have: a flat box, outlined
    standIn.Fill({0, 0, 64, 48}, 0x666666);
    // Painted over the grey, leaving a two-pixel outline; one pixel of it survives the measuring
    // margin.
    standIn.Fill({2, 2, 60, 44}, 0xffffff);
    writeName(standIn);
    EXPECT_EQ(judge(standIn), app::CellVerdict::Missing);

    Frame unnamed = drawn;
    unnamed.Fill(label, Gallery::kCellColour);
    EXPECT_EQ(judge(unnamed), app::CellVerdict::NoName);
}

TEST(GalleryCheck, MeasuresInsideTheFrameLessAOnePixelMargin) {
    Frame f;
    f.Fill({0, 0, 64, 1}, 0xffffff);  // a line along the edge of the region
    const auto m = app::MeasureRegion(f.View(), {0, 0, 64, 64}, Gallery::kCellColour);
    // One pixel is taken off each side, 64 - 2 = 62, which also drops the white line in row 0.
    EXPECT_EQ(m.area, 62 * 62);
    EXPECT_EQ(m.painted, 0);
    // The margin comes off before the clipping: 40 to 139 shrinks to 41 to 138, and the frame cuts
    // that to 41 to 63, which is 23. Clipping first would give 22.
    const auto out = app::MeasureRegion(f.View(), {40, 40, 100, 100}, Gallery::kCellColour);
    EXPECT_EQ(out.area, 23 * 23) << "clipped to the frame";
}

// The program itself, headless: nothing is drawn, the pages are laid out, and a check that cannot
// see anything says so instead of passing.
int RunProgram(const std::string& args, std::string& output) {
    // The shell runs this line, and 2>&1 puts error messages into the same pipe, so the tests can
    // search both kinds of output.
    const std::string cmd = std::string(BEATDUEL_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
    const int status = pclose(pipe);
    // A program ended by a signal has no exit status; -1 matches none of the statuses the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GalleryProgram, RunsHeadlessAndACheckWithoutAWindowDoesNotPass) {
    std::string out;
    EXPECT_EQ(RunProgram("--gallery --headless", out), 0) << out;
    EXPECT_NE(out.find("pages laid out headless"), std::string::npos) << out;
    // RunProgram appends, so without this the first run's text could satisfy the next search.
    out.clear();
    EXPECT_EQ(RunProgram("--gallery --gallery-check --headless", out), 4) << out;
    EXPECT_NE(out.find("no picture was drawn to check"), std::string::npos) << out;
}

TEST(GalleryProgram, APageAfterTheLastSaysHowManyPagesThereAre) {
    std::string out;
    ASSERT_EQ(RunProgram("--gallery --headless", out), 0) << out;
    // "... N pictures on P pages laid out headless"
    const size_t on = out.find(" pages laid out headless");
    ASSERT_NE(on, std::string::npos) << out;
    // For "on 5 pages laid out", `on` is the space after the 5; searching back from the character
    // before it finds the space in front, and one further is the start of the number.
    const size_t from = out.rfind(' ', on - 1) + 1;
    const std::string pages = out.substr(from, on - from);
    out.clear();
    // The option counts pages from one, unlike Open, so the count read above is itself the last
    // valid page.
    EXPECT_EQ(RunProgram("--gallery --headless --gallery-page 99", out), 2) << out;
    EXPECT_NE(out.find("--gallery-page 99: there is no such page; the gallery has " + pages + " pages (1 to " + pages + ")"),
              std::string::npos)
        << out;
    out.clear();
    EXPECT_EQ(RunProgram("--gallery --headless --gallery-page " + pages, out), 0) << "the last page opens" << out;
}

}  // namespace
}  // namespace bd
