#pragma once
// What the player is told when progress cannot be kept (the save file read-only, the disk full,
// the browser refusing its storage): once per run, in the game's words, on the menu.
#include <optional>
#include <string>

#include "platform/store.h"

namespace bd::menus {

// The whole message for a problem of that kind.
std::string NotKeptMessage(Store::Trouble kind);

// The message for the store's problem the first time one is seen in this run; nothing before
// there is one and every time after it was given.
std::optional<std::string> UntoldNotKeptMessage(const Store& store);

}  // namespace bd::menus
