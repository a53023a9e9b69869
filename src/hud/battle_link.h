#pragma once
// What the HUD asks of the battle it belongs to, without including the battle: the battle
// controller (GameManager) is a BattleLink and becomes `current` while it is the live controller.
// The battle drives the HUD (health bar, count-down, result panel); the HUD only starts the
// battle, gives it up, stops it when leaving, and asks whether its health check runs.
#include "platform/object.h"

namespace bd {

class BattleLink : public Behaviour {
public:
    static inline Ref<BattleLink> current;

    // The start panel was dismissed: the count-down begins.
    virtual void StartGame() = 0;
    // The player gave up after running out of health: the result follows.
    virtual void GameOver() = 0;
    // The pause panel's restart or menu: both tracks and every routine of the battle stop.
    virtual void StopBattle() = 0;
    // The health check runs: the battle has started and its song has not ended.
    virtual bool HealthCheckRuns() const = 0;
    // The result's "next song" leads to another battle (the week has a song at the run state's
    // song number, which the result has moved on).
    virtual bool HasNextSong() const = 0;
    // "Watch again": readies the battle just shown to be played from its replay by the next
    // battle scene; false when there is none.
    virtual bool ReadyWatchAgain() = 0;
};

}  // namespace bd
