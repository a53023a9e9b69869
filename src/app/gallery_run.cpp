/*
 * Takes the gallery from the art manifest to an exit status in one of three ways: a check that
 * turns its own pages in a window, a one-frame-per-page pass when headless without a script, or
 * the engine's ordinary loop. The check has two halves that share GalleryRun::Check: a callback
 * judges the page in each finished frame, and the loop in RunGallery turns to the next page once
 * the current one is recorded. MakeGalleryFace must therefore run after the options are parsed and
 * before RunGallery, because it creates that state and hooks in the callback.
 */
#include "app/gallery_run.h"


#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/cli_checks.h"
#include "app/gallery_check.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/picture_loader.h"
#include "platform/sdl/window_backend.h"
#include "platform/widgets.h"
#include "scenes/gallery_scene.h"

namespace bd::app {

// Written by the window's callback and read by RunGallery. The counts run over all pages, while
// pagesChecked, numbered from 0, is the signal that a page may be turned.
struct GalleryRun::Check {
    std::set<int> pagesChecked;
    int entries = 0;
    int blank = 0, missing = 0, noName = 0;
    // Owns the pixels that the PixelView in Inspect points into, so it must not change while cells
    // are being measured.
    std::vector<std::uint8_t> frame;

    // Called with each finished frame: judges every entry of a page not yet judged.
    void Inspect(SDL_Renderer* renderer) {
        scenes::Gallery* g = scenes::Gallery::instance.Get();
        // A page can stay up for more than one frame; without this test its entries would be
        // counted again and the total would no longer match.
        if (!g || pagesChecked.count(g->Page())) return;
        Result<FramePixels> read = ReadFrame(renderer);
        // A failed read leaves the page unrecorded, so the next frame tries again until
        // RunGallery's frame limit ends the run.
        if (!read) {
            Log::Error("gallery check: cannot read the frame: " + read.error().Text("; "));
            return;
        }
        if (read->width <= 0 || read->height <= 0) return;
        frame = std::move(read->rgba);
        const int w = read->width, h = read->height;
        const PixelView view{frame.data(), w, h, w * 4};
        const Letterbox box = Letterbox::Fit(w, h);
        // Widgets are laid out in the scene's own coordinates, so the letterbox maps them to the
        // drawable's pixels first. The casts drop fractions: 10.7 becomes 10.
        auto toPixels = [&box](const GameObject& widget) {
            const Rect d = box.ToDrawable(WidgetRect(widget));
            return PixelRect{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)};
        };
        for (const scenes::GalleryCell& cell : g->Cells()) {
            // A cell that lacks its picture or label keeps zeros here and is still judged, counted
            // and printed.
            RegionMeasure picture, label;
            if (cell.picture) picture = MeasureRegion(view, toPixels(*cell.picture), scenes::Gallery::kCellColour);
            if (cell.label) label = MeasureRegion(view, toPixels(*cell.label), scenes::Gallery::kCellColour);
            const CellVerdict v = JudgeCell(picture, label);
            ++entries;
            blank += v == CellVerdict::Blank;
            missing += v == CellVerdict::Missing;
            noName += v == CellVerdict::NoName;
            std::printf("gallery: %-8s %-32s page %d, painted %5.1f%% in %s%d colours, name %d px\n", VerdictName(v),
                        cell.name.c_str(), g->Page() + 1, picture.area ? 100.0 * picture.painted / picture.area : 0.0,
                        picture.colours >= 64 ? "64+ " : "", picture.colours >= 64 ? 64 : picture.colours, label.painted);
        }
        // Recorded only after every cell is judged, since this entry lets RunGallery move on.
        pagesChecked.insert(g->Page());
    }
};

// The parser checks only that the page is at least 1 and within a broad limit; the real last page
// depends on the manifest, so RunGallery checks that.
void AddGalleryOptions(CLI::App& cli, RunOptions& options, GalleryRun& gallery) {
    auto* galleryFlag = cli.add_flag("--gallery", options.gallery, "Show every picture of the art in a grid with its name (arrow keys turn the pages)");
    cli.add_option("--gallery-page", gallery.page, "With --gallery: the page to open on (from 1)")
        ->type_name("N")
        ->check(WholeNumber(1, 1000000, "pages count from 1"))
        ->needs(galleryFlag);
    cli.add_flag("--gallery-check", gallery.check,
                 "With --gallery: turn every page in the window, check that each picture and name is drawn, exit 1 if not");
}

Face MakeGalleryFace(const RunOptions& options, GalleryRun& gallery) {
    WindowOptions window;
    if (gallery.check) {
        gallery.state = std::make_shared<GalleryRun::Check>();
        // The callback holds its own share of the state, so the state lives as long as the window
        // may call it. Without the check, the state stays null and no callback is set.
        window.beforePresent = [state = gallery.state](SDL_Renderer* r) { state->Inspect(r); };
    }
    return MakeFace(options, window);
}

// Returns 2 for a missing manifest or a page past the end, 4 when the check has no window, 1 when
// the check fails or a headless pass lays out no page, and 0 otherwise.
int RunGallery(Face& face, GalleryRun& gallery, const RunOptions& options) {
    std::vector<std::string> problems;
    // In the program linked without the window face, this call replaces the process with the
    // window program and returns only when that fails, with the reason in problems.
    auto manifest = sdl::LoadPictureManifest(&problems);
    if (!manifest) {
        for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
        if (problems.empty()) std::fprintf(stderr, "gallery: no art manifest (art/pictures.json) among the resource roots\n");
        return 2;
    }
    std::vector<scenes::GalleryPicture> pictures;
    for (const auto& p : manifest->pictures) pictures.push_back({p.name, p.width, p.height});
    const int total = static_cast<int>(pictures.size());
    // Rounds up, so a part-filled last page counts: at 20 a page, 41 pictures need (41 + 19) / 20
    // = 3. An empty manifest still has one page.
    const int pageCount = std::max(1, (total + scenes::Gallery::kPerPage - 1) / scenes::Gallery::kPerPage);
    if (!gallery.check && gallery.page > pageCount) {
        std::fprintf(stderr, "--gallery-page %d: there is no such page; the gallery has %d pages (1 to %d)\n", gallery.page,
                     pageCount, pageCount);
        return 2;
    }
    // Pages count from 1 on the command line and from 0 in the scene. The check ignores the
    // requested page and starts at the first, as it must see them all.
    scenes::RegisterGalleryScene(std::move(pictures), gallery.check ? 0 : gallery.page - 1);
    SceneManager::LoadScene(scenes::kGalleryScene);
    Engine& engine = Engine::Get();

    if (gallery.check) {
        // MakeFace falls back to headless when a window cannot be opened, and then no frame would
        // ever reach Inspect.
        if (face.headless || !gallery.state) {
            std::printf("gallery check: no window could be opened, so no picture was drawn to check\n");
            return 4;
        }
        GalleryRun::Check& state = *gallery.state;
        // Each page is read in the frame that first shows it; a few frames more are allowed for the
        // start, and a page that is never read ends the run.
        for (int frame = 0; !engine.QuitRequested(); ++frame) {
            engine.Frame();
            scenes::Gallery* g = scenes::Gallery::instance.Get();
            if (!g) continue;
            // The allowance covers the whole run, not each page: with 3 pages it is 60 frames.
            if (frame > 10 * g->PageCount() + 30) {
                std::printf("gallery check: page %d was never read\n", g->Page() + 1);
                return 1;
            }
            if (!state.pagesChecked.count(g->Page())) continue;
            if (g->Page() + 1 < g->PageCount()) g->ShowPage(g->Page() + 1);
            else break;
        }
        const int shown = scenes::Gallery::instance ? scenes::Gallery::instance->PageCount() : 0;
        // Closing the window before every picture is judged leaves entries below the total, so the
        // run fails even if nothing bad was seen.
        const bool complete = state.entries == total && static_cast<int>(state.pagesChecked.size()) == shown;
        std::printf("gallery check: %d of %d pictures looked at on %d of %d pages; %d blank, %d missing, %d without a name\n",
                    state.entries, total, static_cast<int>(state.pagesChecked.size()), shown, state.blank, state.missing,
                    state.noName);
        return complete && state.blank + state.missing + state.noName == 0 ? 0 : 1;
    }

    // A headless run with a script skips this and goes to engine.Run below, where the script can
    // turn the pages.
    if (face.headless && options.script.empty()) {
        // Nothing is drawn headless: each page is laid out and shown for one frame.
        engine.Frame();
        int pages = 0;
        // The frame before the loop brings up the first page. If no gallery exists after it, pages
        // stays 0 and the status is 1.
        while (scenes::Gallery* g = scenes::Gallery::instance.Get()) {
            ++pages;
            if (g->Page() + 1 >= g->PageCount()) break;
            g->ShowPage(g->Page() + 1);
            engine.Frame();
        }
        Log::Info("gallery: " + std::to_string(total) + " pictures on " + std::to_string(pages) +
                  " pages laid out headless (nothing is drawn)");
        return pages > 0 ? 0 : 1;
    }
    engine.Run();
    return 0;
}

}  // namespace bd::app
