/*
 * Turns resource names into files by searching an ordered list of roots, and reads files into
 * strings. Find passes each name through CheckPath before touching the disk, and LoadText chains
 * Find and ReadFile. The root list, its version counter and the current fetcher are process-wide;
 * the fetcher is only stored and handed back here, so a lookup does not consult it.
 */
#include "platform/resources.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace bd::Resources {
namespace {

std::vector<std::filesystem::path> DefaultRoots() {
    std::vector<std::filesystem::path> roots;
    if (const char* env = std::getenv("BEATDUEL_ASSETS")) {
        std::string all = env;
        size_t start = 0;
        // For "a::b" this adds "a", skips the empty piece at 2, adds "b", then start becomes 5,
        // past the size of 4, and the loop ends.
        while (start <= all.size()) {
            size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            if (end > start) roots.emplace_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    roots.emplace_back(BEATDUEL_GENERATED_DIR);
    roots.emplace_back(BEATDUEL_ASSET_DIR);
    return roots;
}

std::vector<std::filesystem::path>& MutableRoots() {
    // The environment is read once, on first use; later changes to the variable have no effect.
    static std::vector<std::filesystem::path> roots = DefaultRoots();
    return roots;
}

}  // namespace

const std::vector<std::filesystem::path>& Roots() { return MutableRoots(); }

namespace {
std::uint64_t rootsVersion = 0;
}

void SetRoots(std::vector<std::filesystem::path> roots) {
    MutableRoots() = std::move(roots);
    ++rootsVersion;
}

std::uint64_t RootsVersion() { return rootsVersion; }

Status CheckPath(std::string_view path) {
    const std::filesystem::path p{std::string(path)};
    // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) on `"literal" + std::string(...)`.
    auto refused = [path](const char* why) {
        std::string text(1, '"');
        text.append(path).append("\" is not a resource path: ").append(why);
        return Error(text);
    };
    // Joining a root with an absolute path would discard the root.
    if (p.has_root_path()) return refused("it names a place outside the game's resources");
    // Lexically, so a name that is not there yet is judged the same way.
    const std::filesystem::path normal = p.lexically_normal();
    // Normalizing leaves ".." only at the front of a relative path: "charts/../../x" becomes
    // "../x" and is refused, while "charts/../x" becomes "x" and passes.
    if (!normal.empty() && *normal.begin() == "..") return refused("it climbs out of the game's resources");
    return {};
}

std::optional<std::filesystem::path> Find(std::string_view path) {
    static const char* suffixes[] = {"", ".json", ".txt"};
    if (!CheckPath(path)) return std::nullopt;
    for (const auto& root : Roots()) {
        // All suffixes are tried in one root before the next, so "a.json" in an earlier root wins
        // over an exact "a" in a later one.
        for (const char* suffix : suffixes) {
            std::filesystem::path candidate = root / (std::string(path) + suffix);
            std::error_code ec;
            // A folder does not match, so "week1/" cannot hide "week1.json"; with the error code,
            // a failed check counts as not found instead of throwing.
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

Result<std::string> ReadFileUpTo(const std::filesystem::path& file, std::uint64_t maxBytes) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return Error("it is a folder, not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error(std::strerror(errno));
    std::string text;
    std::array<char, 65536> buf;
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        // The last block is usually short and sets the fail bit, yet its gcount() bytes still
        // belong to the text.
        text.append(buf.data(), static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes)
            return Error("it is larger than " + (maxBytes % (1024 * 1024) == 0 ? std::to_string(maxBytes / (1024 * 1024)) + " MiB"
                                                                                : std::to_string(maxBytes) + " bytes"));
    }
    // Only bad() means a failure here, since reaching the end also sets the fail bit.
    if (in.bad()) return Error("a read failed");
    return text;
}

namespace {
std::shared_ptr<Fetcher>& TheFetcher() {
    static std::shared_ptr<Fetcher> fetcher;
    return fetcher;
}
}  // namespace

void SetFetcher(std::shared_ptr<Fetcher> fetcher) { TheFetcher() = std::move(fetcher); }
// Returns a shared copy, so a caller's fetcher stays alive even if SetFetcher replaces it
// meanwhile.
std::shared_ptr<Fetcher> CurrentFetcher() { return TheFetcher(); }

std::optional<std::string> LoadText(std::string_view path) {
    auto file = Find(path);
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

}  // namespace bd::Resources
