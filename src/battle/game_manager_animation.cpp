// The characters' poses: the player's for each press, the opponent's for the notes it sings.
#include "battle/game_manager.h"

namespace bd {

void GameManager::InitPlayer1AnimParameters() {
    if (!player1Anim) return;
    for (const char* p : {"NoteLeftConfirmed", "NoteLeftMissed", "NoteDownConfirmed", "NoteDownMissed",
                          "NoteUpConfirmed", "NoteUpMissed", "NoteRightConfirmed", "NoteRightMissed"})
        player1Anim->SetBool(p, false);
}

void GameManager::InitPlayer2AnimParameters() {
    if (!player2Anim) return;
    for (const char* p : {"NoteLeftConfirmed", "NoteDownConfirmed", "NoteUpConfirmed", "NoteRightConfirmed"})
        player2Anim->SetBool(p, false);
}

Routine GameManager::AnimatePlayer2(float delai, int moveId, float) {
    // Runs on the note spawner: after the wait, reach this controller through a handle.
    Ref<GameManager> self = this;
    co_await Seconds{static_cast<double>(delai) * 0.001};
    GameManager* gm = self.Get();
    if (!gm) co_return;
    gm->InitPlayer2AnimParameters();
    static constexpr const char* kPoses[4] = {"NoteLeftConfirmed", "NoteDownConfirmed", "NoteUpConfirmed",
                                              "NoteRightConfirmed"};
    if (moveId >= 0 && moveId <= 3 && gm->player2Anim) gm->player2Anim->SetBool(kPoses[moveId], true);
    if (gm->songVoices) gm->songVoices->SetVolume(1);
}

}  // namespace bd
