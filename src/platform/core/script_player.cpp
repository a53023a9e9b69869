#include "platform/script_player.h"

#include <sstream>

#include "platform/engine.h"
#include "platform/log.h"

namespace bd {

void ScriptPlayer::SetScript(std::vector<ScriptLine> lines) {
    script_ = std::move(lines);
    next_ = 0;
    waitSince_ = -1;
    failure_.clear();
    endedAt_ = -1;
}

void ScriptPlayer::Poll(double now, std::vector<InputEvent>& out) {
    bool sent = false;
    while (next_ < script_.size() && script_[next_].time + offset_ <= now + 1e-9) {
        const ScriptLine& line = script_[next_];
        if (!line.wait) {
            out.push_back(line.event);
            sent = true;
            ++next_;
            continue;
        }
        // A wait after an input looks at what that input did: from the next frame on.
        if (sent) break;
        // A wait holds every later line until its button can be tapped.
        if (waitSince_ < 0) waitSince_ = now;
        if (Engine::Get().Clickable(line.event.name)) {
            // The script's clock stood still while it was held: later lines keep their spacing.
            offset_ += now - waitSince_;
            Log::Debug("script: " + line.event.name + " can be clicked");
            waitSince_ = -1;
            ++next_;
            continue;
        }
        if (now - waitSince_ >= line.waitTimeout - 1e-9) {
            std::ostringstream why;
            why << "script: waited " << line.waitTimeout << " s for " << line.event.name
                << ", which never became clickable";
            failure_ = why.str();
            next_ = script_.size();
            InputEvent quit;
            quit.kind = InputEvent::Kind::Quit;
            out.push_back(quit);
        }
        break;
    }
    if (endedAt_ < 0 && !script_.empty() && next_ >= script_.size()) endedAt_ = now;
}

}  // namespace bd
