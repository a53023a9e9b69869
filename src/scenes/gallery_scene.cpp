/*
 * Lays a list of pictures out as pages of labelled cells and shows one page at a time. The
 * registered scene owns the list and, when loaded, makes a camera, a canvas and a Gallery, whose
 * Build creates the cells of all pages up front. Turning a page creates nothing: ShowPage switches
 * page objects on and off, tells the backend which pictures are needed, and refreshes the header.
 * pages_ and cells_ run in parallel, with page_ as the index into both.
 */
#include "scenes/gallery_scene.h"

#include "platform/engine.h"

#include <algorithm>
#include <cstdlib>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "scenes/scene_kit.h"

namespace bd::scenes {

namespace {

// Reference-pixel layout: a header bar along the top, the grid below it.
constexpr float kHeader = 56;
constexpr float kCellW = Canvas::kReferenceResolution.x / Gallery::kColumns;                 // 160
constexpr float kCellH = (Canvas::kReferenceResolution.y - kHeader) / Gallery::kRows;         // 166
constexpr float kInset = 4;                                   // gap around each cell's panel
// The panel is 152 x 158, which leaves 158 - 8 - 112 = 38 for the name.
constexpr float kPanelW = kCellW - 2 * kInset, kPanelH = kCellH - 2 * kInset;
constexpr float kPictureW = 144, kPictureH = 112;             // the box a picture is fitted into
constexpr float kPictureTop = 8;                              // from the panel's top
constexpr float kLabelH = kPanelH - kPictureTop - kPictureH;  // the name's rows
constexpr int kLabelSize = 13;
constexpr size_t kLabelRow = 20;                              // longer names take two rows

using layout::Widget;

Text& Write(GameObject& g, const std::string& text, int size, unsigned colour) {
    auto& t = g.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = Color::Hex(colour);
    t.richText = false;  // names are shown as they are spelled
    t.raycastTarget = false;
    return t;
}

// The largest size of the picture's shape that fits the cell's picture box.
Vec2 Fitted(const GalleryPicture& p) {
    // A picture without a usable size gets the whole box, which also avoids dividing by zero.
    if (p.width <= 0 || p.height <= 0) return {kPictureW, kPictureH};
    // The tighter side decides: 656 x 352 gives min(0.22, 0.32) and so about 144 x 77. Small
    // pictures are enlarged: 48 x 48 becomes 112 x 112.
    const float k = std::min(kPictureW / static_cast<float>(p.width), kPictureH / static_cast<float>(p.height));
    // Very thin pictures keep at least one pixel: 2000 x 4 would otherwise be 0.29 high.
    return {std::max(1.0f, p.width * k), std::max(1.0f, p.height * k)};
}

}  // namespace

std::string GalleryLabel(const std::string& name) {
    if (name.size() <= kLabelRow) return name;
    size_t best = std::string::npos;
    const double middle = static_cast<double>(name.size()) / 2;
    // Stops before the last character, since a break after a closing hyphen would leave the second
    // row empty.
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] != '-') continue;
        // Compares where the second row would start with the middle. In "stage-background-night"
        // (22 long, middle 11) the candidates are 6 and 17, at distances 5 and 6, so the rows are
        // "stage-" and "background-night". On a tie the earlier hyphen stays.
        if (best == std::string::npos || std::abs(static_cast<double>(i + 1) - middle) < std::abs(static_cast<double>(best + 1) - middle))
            best = i;
    }
    // A long name without a usable hyphen stays on one line.
    if (best == std::string::npos) return name;
    return name.substr(0, best + 1) + "\n" + name.substr(best + 1);
}

void Gallery::Awake() { instance = this; }

// Call it once per Gallery: pages and cells are appended, never cleared.
void Gallery::Build(GameObject& canvas, const std::vector<GalleryPicture>& pictures, int firstPage) {
    total_ = pictures.size();
    // Rounds up, so 70 pictures make (70 + 31) / 32 = 3 pages. An empty list still gets one page,
    // so ShowPage has something to show and can say "no pictures".
    const size_t pageCount = std::max<size_t>(1, (pictures.size() + kPerPage - 1) / kPerPage);

    GameObject& header = GameObject::Create("Header", &canvas);
    header.rect.anchorMin = {0, 1};
    header.rect.anchorMax = {1, 1};
    header.rect.pivot = {0.5f, 1};
    header.rect.sizeDelta = {0, kHeader};
    header.AddComponent<Image>().color = Color::Hex(0x15102a);
    GameObject& title = Widget("Title", &header, {0, 0.5f}, {20, 0}, {240, 44});
    title.rect.pivot = {0, 0.5f};
    Text& titleText = Write(title, "Gallery", 30, 0xffd23f);
    titleText.bold = true;
    titleText.align = Text::Align::Left;
    pageText_ = &Write(Widget("PageText", &header, {0.5f, 0.5f}, {0, 0}, {760, 44}), "", 20, 0xf2ecff);

    auto pageButton = [&](const char* name, const char* picture, const char* action, float x, int step) {
        GameObject& b = Widget(name, &header, {1, 0.5f}, {x, 0}, {48, 48});
        b.AddComponent<Image>().sprite = picture;
        auto& button = b.AddComponent<Button>();
        button.actions = {action};
        // page_ is read at the time of the press, so the step is relative to the page then on
        // show; ShowPage clamps the result.
        button.onPress.push_back([this, step] { ShowPage(page_ + step); });
        return Ref<GameObject>(&b);
    };
    previous_ = pageButton("PreviousPage", "button-previous", "left", -100, -1);
    next_ = pageButton("NextPage", "button-next", "right", -44, +1);

    for (size_t p = 0; p < pageCount; ++p) {
        GameObject& page = GameObject::Create("Page-" + std::to_string(p + 1), &canvas);
        page.rect.anchorMin = {0, 0};
        page.rect.anchorMax = {1, 1};
        page.rect.sizeDelta = {0, 0};
        pages_.emplace_back(&page);
        cells_.emplace_back();
        for (size_t i = p * kPerPage; i < std::min(pictures.size(), (p + 1) * kPerPage); ++i) {
            const GalleryPicture& pic = pictures[i];
            const int slot = static_cast<int>(i - p * kPerPage);
            const int column = slot % kColumns, row = slot / kColumns;  // row 0 at the top
            // Counts y upward from the canvas's bottom, so rows are subtracted from the top.
            // Picture 45 on the second page has slot 13, column 5 and row 1, and its centre is at
            // (880, 415).
            const Vec2 centre{kCellW * (column + 0.5f), Canvas::kReferenceResolution.y - kHeader - kCellH * (row + 0.5f)};
            GameObject& cell = Widget("Cell-" + pic.name, &page, {0, 0}, centre, {kPanelW, kPanelH});
            auto& panel = cell.AddComponent<Image>();
            panel.color = Color::Hex(kCellColour);
            panel.raycastTarget = false;

            // Offsets are from the panel's centre: the picture box is centred 15 above it and
            // reaches down to -41, exactly where the name's 38 rows begin.
            GameObject& picture = Widget("Picture", &cell, {0.5f, 0.5f}, {0, kPanelH / 2 - kPictureTop - kPictureH / 2}, Fitted(pic));
            auto& image = picture.AddComponent<Image>();
            image.sprite = pic.name;
            image.preserveAspect = true;
            image.raycastTarget = false;

            GameObject& label = Widget("Name", &cell, {0.5f, 0.5f}, {0, -kPanelH / 2 + kLabelH / 2}, {kPanelW, kLabelH});
            Write(label, GalleryLabel(pic.name), kLabelSize, 0xf2ecff);
            cells_.back().push_back({i, pic.name, &picture, &label});
        }
    }
    // Comes last because ShowPage uses the pages, the cells, the buttons and the header text made
    // above.
    ShowPage(firstPage);
}

void Gallery::ShowPage(int page) {
    // Without pages the upper limit of the clamp would be -1, below its lower one, and cells_
    // would have nothing to index.
    if (pages_.empty()) return;
    page_ = std::clamp(page, 0, PageCount() - 1);
    for (size_t p = 0; p < pages_.size(); ++p)
        if (pages_[p]) pages_[p]->SetActive(static_cast<int>(p) == page_);
    const auto& cells = cells_[static_cast<size_t>(page_)];
    // Only the page shown holds its pictures: the page buttons' and the shown cells'.
    std::vector<std::string> shown{"button-previous", "button-next"};
    for (const GalleryCell& c : cells) shown.push_back(c.name);
    Engine::Get().GetBackend().UsePictures(shown, "gallery page " + std::to_string(page_ + 1));
    std::string text = "Page " + std::to_string(page_ + 1) + " of " + std::to_string(PageCount());
    // The stored index counts from 0 over the whole list, the text from 1: the second page of 70
    // pictures reads "pictures 33-64 of 70".
    if (!cells.empty())
        text += "  \xc2\xb7  pictures " + std::to_string(cells.front().index + 1) + "-" + std::to_string(cells.back().index + 1) +
                " of " + std::to_string(total_);
    else
        text += "  \xc2\xb7  no pictures";
    text += "  \xc2\xb7  arrow keys turn the pages";
    if (pageText_) pageText_->text = text;
    // Each button is disabled at its end of the list; with a single page both are.
    if (previous_) previous_->GetComponent<Button>()->interactable = page_ > 0;
    if (next_) next_->GetComponent<Button>()->interactable = page_ + 1 < PageCount();
}

// Returns a copy of the entries, so a caller's list stays as it was when the page turns. Before
// Build it is empty.
std::vector<GalleryCell> Gallery::Cells() const {
    if (cells_.empty()) return {};
    return cells_[static_cast<size_t>(page_)];
}

void RegisterGalleryScene(std::vector<GalleryPicture> pictures, int firstPage) {
    // The list is moved into the builder, which only reads it, so each load of the scene lays out
    // the same pictures.
    SceneManager::Register({kGalleryScene, [pictures = std::move(pictures), firstPage] {
                                GameObject& camObject = GameObject::Create("Main Camera");
                                camObject.tag = "MainCamera";
                                camObject.SetLocalPosition({0, 0, -10});
                                camObject.AddComponent<Camera>().background = Color::Hex(Gallery::kScreenColour);
                                GameObject& canvas = GameObject::Create("GalleryCanvas");
                                canvas.AddComponent<Canvas>();
                                GameObject& holder = GameObject::Create("Gallery");
                                holder.AddComponent<Gallery>().Build(canvas, pictures, firstPage);
                                Log::Info("gallery: " + std::to_string(pictures.size()) + " pictures");
                            },
                            nullptr});
}

}  // namespace bd::scenes
