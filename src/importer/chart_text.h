#pragma once
// Small text helpers of the chart readers.
#include <string>
#include <string_view>

namespace bd::importer {

// The text as UTF-8: kept when it is valid UTF-8; otherwise every byte that is not part of a
// valid sequence is read as Latin-1 (the older charts' usual encoding), so a title still shows.
std::string ToUtf8(std::string_view bytes);
std::string_view Trim(std::string_view s);
std::string Lower(std::string_view s);
// A folder name made of a-z, 0-9 and single dashes ("Rock & Roll!" -> "rock-roll").
std::string Slug(std::string_view s);
// A whole decimal number (surrounding blanks allowed, no trailing text); false otherwise. Reads
// "+1.5", "-0.25", "1e3"; not "inf" or "nan".
bool ParseNumber(std::string_view s, double& out);
// "1:05" for 65.4 seconds.
std::string MinutesSeconds(double seconds);
// "1.250" for 1.25.
std::string Fixed3(double v);
// A number that reads whole when it is ("120", "137.5").
std::string Short(double v);

}  // namespace bd::importer
