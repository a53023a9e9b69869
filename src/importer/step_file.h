#pragma once
// Reads step files (.sm and .ssc): the song's title, artist, audio and timing, and every 4-column
// dance-single chart as timed notes. Other step types are listed as left out.
#include <string>
#include <string_view>

#include "importer/imported_chart.h"
#include "platform/result.h"

namespace bd::importer {

// `text` is the file's content, `file` its name (errors start with it; ".ssc" selects the
// format with per-chart timing). Errors name the line, and for note data the measure.
Result<ImportedSong> ReadStepFile(std::string_view text, const std::string& file);

}  // namespace bd::importer
