/*
 * Lists the player's own songs as rows that cost little until seen, and imports files the picker
 * brings. Refresh builds rows_, names_ and filled_ in step, one index per song, with the rows
 * still empty; FillVisible then fills those near the view, once each. Update drives both halves:
 * files taken from the picker go to ImportPicked, which ends in Refresh, and a scrolled list is
 * filled again.
 */
#include "menus/my_songs_list.h"

#include <algorithm>
#include <cmath>

#include <unistd.h>

#include "data/my_songs.h"
#include "importer/song_import.h"
#include "platform/file_picker.h"
#include "platform/log.h"

namespace bd {

void MySongsList::Refresh() {
    for (Ref<GameObject>& row : rows_)
        if (row) Destroy(row.Get());
    rows_.clear();
    filled_.clear();
    names_ = my_songs::List();
    // Without a content object names_ is filled while rows_ and filled_ stay empty, so loops over
    // rows must be bounded by rows_.size().
    if (!entries) return;
    rows_.reserve(names_.size());
    for (size_t i = 0; i < names_.size(); ++i) {
        GameObject& row = GameObject::Create(my_songs::SongName(names_[i]), entries.Get());
        row.rect.anchorMin = row.rect.anchorMax = {0.5f, 1};
        // The middle of the row's band, counted down from the content's top: with top 0 and
        // rowHeight 112, row 0 sits at -56 and row 1 at -168. A rowHigh of 104 leaves a gap of 8.
        row.rect.anchoredPosition = {0, -(top + static_cast<float>(i) * rowHeight + rowHeight / 2)};
        row.rect.sizeDelta = {rowWidth, rowHigh};
        rows_.push_back(&row);
    }
    filled_.assign(rows_.size(), false);
    entries->rect.sizeDelta.y = top + static_cast<float>(rows_.size()) * rowHeight;
    if (note)
        note->text = names_.empty() ? noneText
                                    : std::to_string(names_.size()) + (names_.size() == 1 ? " song" : " songs") +
                                          " of your own";
    filledFor_ = -1;
    FillVisible();
}

// Only opens the picker; the files arrive on a later frame, when Update takes them.
void MySongsList::PickSongs() {
    auto picker = FilePicker::Current();
    if (!picker) return;
    // The process id keeps two games on one machine out of each other's picks; a folder left by a
    // crashed run of the same id is cleared first, so only this pick's files are imported.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("picked-" + std::to_string(::getpid()) + "-" + std::to_string(++picks_));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    picker->Open(folder, ".sm,.ssc,.osu,.zip,.osz,.ogg,.mp3,.wav");
}

void MySongsList::Update() {
    // Polled before the early return below, so a first import works while the list has no rows.
    if (auto picker = FilePicker::Current())
        if (auto files = picker->Take()) ImportPicked(*files);
    if (!list || rows_.empty()) return;
    if (list->Offset() != filledFor_) FillVisible();
}

// The first file's parent folder is deleted at the end, so the files must be copies in a folder of
// their own.
void MySongsList::ImportPicked(const std::vector<std::filesystem::path>& files) {
    if (files.empty()) return;
    // Everything picked at once is in one folder: a song's chart beside its audio, or archives.
    const std::filesystem::path folder = files.front().parent_path();
    std::vector<std::filesystem::path> paths;
    bool loose = false;
    for (const auto& f : files) {
        const std::string ext = f.extension().string();
        if (ext == ".zip" || ext == ".osz" || ext == ".ZIP" || ext == ".OSZ") paths.push_back(f);
        else loose = true;
    }
    // Loose files are passed once, as their folder, so that a chart is imported together with its
    // audio.
    if (loose) paths.push_back(folder);
    importer::ImportOptions options;
    options.songsFolder = my_songs::Folder();
    const importer::ImportOutcome out = importer::Import(paths, options);
    if (auto picker = FilePicker::Current(); picker && !out.stored.empty()) {
        std::vector<std::filesystem::path> folders;
        for (const std::string& name : out.stored) folders.push_back(options.songsFolder / name);
        picker->FilesChanged(folders);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    for (const std::string& line : out.lines) Log::Info("import: " + line);
    for (const std::string& line : out.errors) Log::Warn("import refused: " + line);
    Refresh();
    std::string message;
    for (const std::string& name : out.stored) {
        Result<MySong> song = my_songs::Find(name);
        std::string difficulties;
        if (song)
            for (const MySongChart& c : song->charts)
                if (c.standIn.empty()) difficulties += (difficulties.empty() ? "" : ", ") + c.difficulty;
        message += "Imported " + (song ? song->title : name) + " (" + difficulties + ")\n";
    }
    // The first refusals, each naming its file and place; the rest are in the log.
    for (size_t i = 0; i < out.errors.size() && i < 3; ++i) {
        std::string line = out.errors[i];
        // The search runs backwards from the first ": ", so a slash in the reason is not taken for
        // the path's: "/tmp/a/x.sm: bad 3/4" becomes "x.sm: bad 3/4". Without a ": " the whole
        // line is searched.
        const size_t slash = line.rfind('/', line.find(": "));
        if (slash != std::string::npos) line = line.substr(slash + 1);  // the file's name, not the page's folder
        message += "Not imported: " + line + "\n";
    }
    if (out.errors.size() > 3) message += std::to_string(out.errors.size() - 3) + " more not imported\n";
    if (out.stored.empty() && out.errors.empty()) message = "Nothing to import there: pick a chart with its audio, or an archive";
    while (!message.empty() && message.back() == '\n') message.pop_back();
    if (tell) tell(message);
}

void MySongsList::FillVisible() {
    const float offset = list ? list->Offset() : 0;
    // Noted even when `fill` is not set, so `fill` must be in place before Refresh; otherwise the
    // rows stay empty until the list moves.
    filledFor_ = offset;
    if (rows_.empty() || !fill) return;
    // Rows whose band [top + i*row, top + (i+1)*row] meets the view [offset, offset + view].
    const float first = (offset - top) / rowHeight - 1, last = (offset + viewHeight - top) / rowHeight + 1;
    // Clamped at 0 before the cast, since a negative float has no valid size_t value. With top 0,
    // rowHeight 112, a view of 500 and offset 560, first is 4 and last about 10.5, so rows 4 to 11
    // are filled.
    const auto from = static_cast<size_t>(std::max(0.0f, std::floor(first)));
    const auto to = static_cast<size_t>(std::max(0.0f, std::min(static_cast<float>(rows_.size()) - 1, std::ceil(last))));
    for (size_t i = from; i <= to && i < rows_.size(); ++i) {
        if (filled_[i] || !rows_[i]) continue;
        filled_[i] = true;
        fill(*rows_[i], names_[i]);
    }
}

size_t MySongsList::FilledCount() const { return static_cast<size_t>(std::count(filled_.begin(), filled_.end(), true)); }

}  // namespace bd
