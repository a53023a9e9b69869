#pragma once
// Reads beatmaps (.osu) in their 4-key mode: one difficulty a file, a column from each note's x
// position, hold notes with their end time. Other modes and key counts are refused with one line.
#include <string>
#include <string_view>

#include "importer/imported_chart.h"
#include "platform/result.h"

namespace bd::importer {

Result<ImportedSong> ReadBeatmapFile(std::string_view text, const std::string& file);

}  // namespace bd::importer
