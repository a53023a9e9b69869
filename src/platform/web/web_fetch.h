#pragma once
// The page fetches the files beyond its first download (each song's tracks) when a scene that
// needs them loads (built only with Emscripten).
#ifdef __EMSCRIPTEN__

namespace bd::web {

// The list of those files (written by the packing, in the first download).
inline constexpr const char* kFetchList = "/fetched-later.txt";

// Reads the list and makes the page's fetcher the resources' fetcher.
void StartFetching(const char* listFile = kFetchList);

}  // namespace bd::web
#endif
