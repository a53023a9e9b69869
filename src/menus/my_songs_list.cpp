#include "menus/my_songs_list.h"

#include <algorithm>
#include <cmath>

#include "data/my_songs.h"

namespace bd {

void MySongsList::Refresh() {
    for (Ref<GameObject>& row : rows_)
        if (row) Destroy(row.Get());
    rows_.clear();
    filled_.clear();
    names_ = my_songs::List();
    if (!entries) return;
    rows_.reserve(names_.size());
    for (size_t i = 0; i < names_.size(); ++i) {
        GameObject& row = GameObject::Create(my_songs::SongName(names_[i]), entries.Get());
        row.rect.anchorMin = row.rect.anchorMax = {0.5f, 1};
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

void MySongsList::Update() {
    if (!list || rows_.empty()) return;
    if (list->Offset() != filledFor_) FillVisible();
}

void MySongsList::FillVisible() {
    const float offset = list ? list->Offset() : 0;
    filledFor_ = offset;
    if (rows_.empty() || !fill) return;
    // Rows whose band [top + i*row, top + (i+1)*row] meets the view [offset, offset + view].
    const float first = (offset - top) / rowHeight - 1, last = (offset + viewHeight - top) / rowHeight + 1;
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
