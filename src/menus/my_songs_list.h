#pragma once
// "My songs" on the free-play list: one row per imported song, after the built-in songs. A row
// is an empty placeholder (named "my:<name>", so it keeps its place among the list's children)
// until it scrolls into view; then `fill` gives it its picture, texts and buttons. So a list of a
// thousand songs opens about as fast as an empty one, and the keyboard's cursor still walks the
// rows in order.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/widgets.h"

namespace bd {

class MySongsList : public Behaviour {
public:
    Ref<ScrollRect> list;
    Ref<GameObject> entries;  // the free-play list's content: the built-in rows, then these
    Ref<Text> note;           // under the "My songs" header: how many, or how to add some
    float rowHeight = 112;
    float top = 0;            // the first row's top, down from the content's top
    float viewHeight = 500;   // the list's visible height
    float rowWidth = 640;
    float rowHigh = 104;
    // Makes a placeholder row into a song's entry; the row is named "my:<name>".
    std::function<void(GameObject& row, const std::string& name)> fill;
    std::string noneText = "None yet: import your own songs";
    // Says how an import from the page's picker went (the menu's message panel).
    std::function<void(const std::string&)> tell;

    // Reads the songs folder afresh (each time the free-play page opens) and lays out one
    // placeholder per song.
    void Refresh();
    // Opens the file picker (where there is one: the page) for songs to import.
    void PickSongs();
    // Fills the rows in view (and one either side), and imports what the picker brought.
    void Update() override;
    // Imports picked files (copied into one folder), keeps them and lists them; says how it went.
    void ImportPicked(const std::vector<std::filesystem::path>& files);

    size_t Count() const { return rows_.size(); }
    size_t FilledCount() const;

private:
    void FillVisible();
    std::vector<Ref<GameObject>> rows_;
    std::vector<std::string> names_;
    std::vector<bool> filled_;
    float filledFor_ = -1;  // the list offset the filled rows were worked out for
    int picks_ = 0;
};

}  // namespace bd
