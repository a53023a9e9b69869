#pragma once
// Files the player picks to bring into the game (the page's file picker). The desktop sets
// none: its players import from the command line. The picker copies what was picked into a
// folder the game names, and the game takes them from there on a later frame.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bd::FilePicker {

class Source {
public:
    virtual ~Source() = default;
    // Opens the picker (several files may be picked); `accept` lists the file kinds
    // (".sm,.ssc,..."). What is picked is copied into `folder`; a picker cancelled gives nothing.
    virtual void Open(const std::filesystem::path& folder, const std::string& accept) = 0;
    // The files picked since the last call, once they are all in the folder; nothing otherwise.
    virtual std::optional<std::vector<std::filesystem::path>> Take() = 0;
    // Folders of the data folder were written whole (a song was imported into each): keep them
    // (the page writes them through to its storage, and only them).
    virtual void FilesChanged(const std::vector<std::filesystem::path>& folders) { (void)folders; }
};

// The picker in use; none by default.
void Set(std::shared_ptr<Source> source);
std::shared_ptr<Source> Current();

}  // namespace bd::FilePicker
