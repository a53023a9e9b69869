// The result panel's timing: accuracy, the longest streak, the mean offset and the plot of every
// hit; and the badge that marks a battle played back from its replay.
#include <cmath>
#include <cstdio>

#include "hud/timing_plot.h"
#include "hud/ui_manager.h"

namespace bd {

void UiManager::ShowTiming(const ReplayOutcome& outcome, double songSeconds) {
    const TimingSummary t = Summarize(outcome);
    char buf[96];
    if (accuracyText) {
        std::snprintf(buf, sizeof buf, "%.1f%%", t.accuracy);
        accuracyText->text = buf;
    }
    if (streakText) streakText->text = std::to_string(t.bestStreak);
    if (timingText) {
        if (outcome.hits.empty()) {
            timingText->text = "No hits to time";
        } else {
            const double mean = t.meanOffsetMs;
            const char* side = mean > 0.5 ? " late" : mean < -0.5 ? " early" : "";
            std::snprintf(buf, sizeof buf, "Mean %+.0f ms%s  \xc2\xb7  spread %.0f ms", mean, side, t.offsetSpreadMs);
            timingText->text = buf;
        }
    }
    if (timingPlot) FillTimingPlot(*timingPlot, outcome, songSeconds);
}

void UiManager::ShowReplayBadge(bool shown) {
    if (replayBadge) replayBadge->SetActive(shown);
    if (!shown || !gameOverPanel || !gameOverPanel->ActiveSelf()) return;
    // The result of a replay: says so, and offers no claim (a replay pays nothing).
    if (gameOverText && gameOverText->text.rfind("Replay", 0) != 0)
        gameOverText->text = "Replay \xc2\xb7 " + gameOverText->text;
    if (claimBtn) claimBtn->SetActive(false);
    ArrangeResultButtons();
}

}  // namespace bd
