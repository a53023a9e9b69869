#pragma once
// Saved progress as JSON: every key of the store with its value, sorted by key, as
// `beatduel progress show` prints it and as battle reports carry it.
#include <string>
#include <string_view>

namespace bd {
class Store;
}

namespace bd::app {

// "{}" for an empty store. Multi-line puts one key a line, indented by two spaces, and ends with
// a newline; otherwise the object is on one line with no newline.
std::string ProgressJson(Store& store, bool multiLine);

// A text as a JSON string, quotes included.
std::string JsonQuote(std::string_view text);

}  // namespace bd::app
