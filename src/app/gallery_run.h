#pragma once
// `beatduel --gallery`: the gallery scene over the art manifest's pictures. In a window it stays
// until closed (the arrow keys turn the pages); headless it shows each page for a frame, or
// follows --script. With --gallery-check it turns every page itself in the window, reads each
// finished frame and prints a line per picture ("gallery: ok <name> ..."), then a summary; the
// exit status is 1 when an entry is blank, missing or has no name, 4 when no window could be
// opened (nothing was drawn, so nothing could be checked).
#include <memory>

#include "app/run_options.h"

namespace CLI {
class App;
}

namespace bd::app {

struct GalleryRun {
    int page = 1;        // --gallery-page, from 1
    bool check = false;  // --gallery-check
    struct Check;
    std::shared_ptr<Check> state;  // what the check has seen (made by MakeGalleryFace)
};

// --gallery (into options.gallery), --gallery-page and --gallery-check.
void AddGalleryOptions(CLI::App& cli, RunOptions& options, GalleryRun& gallery);

// The face for the gallery: with the check, the window reads each frame before showing it.
Face MakeGalleryFace(const RunOptions& options, GalleryRun& gallery);

int RunGallery(Face& face, GalleryRun& gallery, const RunOptions& options);

}  // namespace bd::app
