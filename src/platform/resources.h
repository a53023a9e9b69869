#pragma once
// Packed resources by path, as the game names them ("Weeks/week1", "charts/rusher/rusher-hard").
// A path is looked up under each resource root in turn: $BEATDUEL_ASSETS (colon-separated), the
// build's generated folder (rendered audio, textures), then the authored assets/ folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bd::Resources {

// The roots searched, in order.
const std::vector<std::filesystem::path>& Roots();
void SetRoots(std::vector<std::filesystem::path> roots);
// Counts the calls of SetRoots, so that what was read from the old roots can be read again.
std::uint64_t RootsVersion();

// The file for a resource path: tried as given, then with ".json" and ".txt" appended.
std::optional<std::filesystem::path> Find(std::string_view path);

// The text of a resource, or nothing when no root has it.
std::optional<std::string> LoadText(std::string_view path);

// Reads a whole file; nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& file);

}  // namespace bd::Resources
