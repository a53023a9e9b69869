/*
 * Keeps the object that carries the run state alive across scene loads.
 */
#include "data/game_data.h"

namespace bd {

void GameData::Awake() { DontDestroyOnLoad(gameObject()); }

}  // namespace bd
