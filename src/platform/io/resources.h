#pragma once
// Packed resources by path, as the game names them ("Weeks/week1", "charts/rusher/rusher-hard").
// A path is looked up under each resource root in turn: $BEATDUEL_ASSETS (colon-separated), the
// build's generated folder (rendered audio, textures), then the authored assets/ folder.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace bd::Resources {

// The roots searched, in order.
const std::vector<std::filesystem::path>& Roots();
void SetRoots(std::vector<std::filesystem::path> roots);
// Counts the calls of SetRoots, so that what was read from the old roots can be read again.
std::uint64_t RootsVersion();

// Resource paths stay inside their roots: an error naming the path when it is absolute or climbs
// out of its root ("../../etc/passwd", "charts/../../x"); nothing for any other.
Status CheckPath(std::string_view path);

// The file for a resource path: tried as given, then with ".json" and ".txt" appended. Nothing
// for a path CheckPath refuses.
std::optional<std::filesystem::path> Find(std::string_view path);

// The text of a resource, or nothing when no root has it.
std::optional<std::string> LoadText(std::string_view path);

// Reads a whole file; nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& file);
// Reads a whole file of at most `maxBytes`, reading no more than that (a device that never ends,
// say), or why it cannot be read or is larger ("No such file or directory", "it is larger than
// 16 MiB").
Result<std::string> ReadFileUpTo(const std::filesystem::path& file, std::uint64_t maxBytes);

// A file that is not here yet and can be fetched: a web page's first download holds what its
// first scenes need, and the rest (each song's tracks) comes when a scene that needs it loads.
struct RemoteFile {
    std::string url;              // where it comes from, relative to the page
    std::filesystem::path file;   // where it goes (a resource root's file)
    std::uint64_t bytes = 0;      // its size, known before the fetch starts
};

// Fetches files into the resource roots. A desktop build sets none: every file is there.
class Fetcher {
public:
    virtual ~Fetcher() = default;
    // The file a resource path names ("audio/rusher-Inst", with or without its extension) when
    // it is not here yet and can be fetched; nothing when it is here or unknown.
    virtual std::optional<RemoteFile> Missing(std::string_view path) = 0;
    // Fetches it to its place; called on the loader's thread. `received` hears the bytes that
    // have arrived so far, as they arrive. On failure nothing is left at the file's place.
    virtual Status Fetch(const RemoteFile& remote, const std::function<void(std::uint64_t)>& received) = 0;
    // Called on the main thread before it waits for the loader's thread: returns once `done` is
    // true, letting whatever delivers the files run meanwhile (a page's own events).
    virtual void WaitUntil(const std::function<bool()>& done) = 0;
};

// The fetcher in use (none by default); the web face sets one as the page starts.
void SetFetcher(std::shared_ptr<Fetcher> fetcher);
std::shared_ptr<Fetcher> CurrentFetcher();

}  // namespace bd::Resources
