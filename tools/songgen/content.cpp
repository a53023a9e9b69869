/*
 * Builds the chart text of the singing songs in memory, compares it byte for byte with the chart
 * files on disk, and either rewrites the ones that differ or reports them. The chart paths made
 * along the way collect in one set, and a second pass over the charts folder reports files outside
 * that set. A song that fails to load or compose adds nothing to the set, so its existing charts
 * are then listed as stray as well.
 */
#include "content.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "chart.h"
#include "compose.h"
#include "song.h"
#include "wav.h"

namespace bd::songgen {
namespace fs = std::filesystem;
namespace {

// `ok` tells a file that cannot be opened from an empty one, since both return an empty string.
// Binary mode keeps line endings as stored, so the comparison in SyncCharts is exact.
std::string ReadAll(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    if (ok) s << in.rdbuf();
    return s.str();
}

// Directory order is unspecified, so the sort keeps the problem list in the same order on each
// run. A folder that cannot be opened gives an empty list instead of an exception.
std::vector<fs::path> SongFiles(const std::string& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".song") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool HasSinging(const SongDesc& d) {
    return std::any_of(d.parts.begin(), d.parts.end(), [](const Part& p) { return p.kind == PartKind::Duel; });
}

}  // namespace

std::vector<std::string> SyncCharts(const std::string& songDir, const std::string& assetDir, bool write, int* written) {
    std::vector<std::string> problems;
    std::set<std::string> expected;
    if (written) *written = 0;
    for (const fs::path& file : SongFiles(songDir)) {
        std::vector<std::string> errors;
        auto desc = LoadSong(file.string(), errors);
        std::optional<Score> score;
        if (desc) score = Compose(*desc, errors);
        if (!score) {
            problems.insert(problems.end(), errors.begin(), errors.end());
            continue;
        }
        // A song without a duel gets no charts, and a chart file left over for it counts as stray
        // below.
        if (!HasSinging(*desc)) continue;
        if (desc->name != file.stem().string()) {
            problems.push_back(file.string() + ": the song is named \"" + desc->name + "\", the file \"" +
                               file.stem().string() + "\"");
        }
        for (Difficulty d : kDifficulties) {
            const std::string rel = ChartPath(desc->name, d);
            expected.insert(rel);
            const fs::path path = fs::path(assetDir) / rel;
            const std::string text = ChartJson(*score, d);
            bool ok = false;
            const std::string old = ReadAll(path, ok);
            // An identical file is not touched, so `written` counts only real changes.
            if (ok && old == text) continue;
            if (write) {
                std::error_code ec;
                fs::create_directories(path.parent_path(), ec);
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out << text;
                if (!out) problems.push_back(path.string() + ": cannot be written");
                else if (written) ++*written;
            } else {
                problems.push_back(path.string() + (ok ? ": differs from what " + file.filename().string() + " makes"
                                                       : ": missing (made from " + file.filename().string() + ")"));
            }
        }
    }
    // Chart files that no description makes any more.
    std::error_code ec;
    const fs::path charts = fs::path(assetDir) / "charts";
    if (fs::is_directory(charts, ec)) {
        std::vector<std::string> stray;
        for (const auto& e : fs::recursive_directory_iterator(charts, ec)) {
            if (!e.is_regular_file()) continue;
            // The key needs forward slashes on every platform to match the strings in `expected`.
            const std::string rel = "charts/" + fs::relative(e.path(), charts).generic_string();
            if (!expected.count(rel)) stray.push_back(e.path().string() + ": no song description makes this chart");
        }
        // Stray files are reported in write mode too; nothing here deletes them.
        std::sort(stray.begin(), stray.end());
        problems.insert(problems.end(), stray.begin(), stray.end());
    }
    return problems;
}

}  // namespace bd::songgen
