#pragma once
// The scene "Gallery": every picture of a list (the art manifest's, in its order) in a grid with
// its name under it, a page of 8 x 4 cells at a time on the 1280 x 720 reference screen. The
// "left" and "right" actions (the arrow keys, a script's `press right`) or the header's buttons
// turn the pages. `beatduel --gallery` shows it; the program's picture check reads its cells.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/widgets.h"

namespace bd::scenes {

inline constexpr const char* kGalleryScene = "Gallery";

// A picture to show: its name and its natural size in reference pixels.
struct GalleryPicture {
    std::string name;
    int width = 0;
    int height = 0;
};

// One entry of the page on show: the widget its picture is drawn in (sized to the picture's
// shape inside the cell) and the one its name is written in.
struct GalleryCell {
    size_t index = 0;  // position in the list
    std::string name;
    Ref<GameObject> picture;
    Ref<GameObject> label;
};

class Gallery : public Behaviour {
public:
    static inline Ref<Gallery> instance;
    static constexpr int kColumns = 8;
    static constexpr int kRows = 4;
    static constexpr int kPerPage = kColumns * kRows;
    // Colours the picture check compares against.
    static constexpr unsigned kScreenColour = 0x241d3a;
    static constexpr unsigned kCellColour = 0x3b3358;

    int Page() const { return page_; }  // from 0
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // Shows a page (clamped to the pages there are).
    void ShowPage(int page);
    // The entries of the page on show, in order.
    std::vector<GalleryCell> Cells() const;

    void Awake() override;
    // Lays out every page under `canvas` and shows `firstPage`.
    void Build(GameObject& canvas, const std::vector<GalleryPicture>& pictures, int firstPage);

private:
    std::vector<Ref<GameObject>> pages_;
    std::vector<std::vector<GalleryCell>> cells_;
    Ref<GameObject> previous_, next_;
    Ref<Text> pageText_;
    size_t total_ = 0;
    int page_ = 0;
};

// Registers the scene over these pictures, opening on `firstPage` (from 0, clamped).
void RegisterGalleryScene(std::vector<GalleryPicture> pictures, int firstPage = 0);

// A name as its label shows it: on one row, or broken after the hyphen nearest its middle when
// it is too long for the cell.
std::string GalleryLabel(const std::string& name);

}  // namespace bd::scenes
