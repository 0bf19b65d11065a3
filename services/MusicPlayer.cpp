#include "services/MusicPlayer.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace tw {

void MusicPlayer::onStart() {
    source_.emplace(scene().audio(), kSource);
    source_->loop = true;
    pausePanel_ = scene().findAny("Pause_Pannel");
}

void MusicPlayer::onFrameTick(float /*dt*/) {
    // It comes in a moment after the scene opens: made of notes on its first play, it would
    // otherwise hold back the scene's first frame.
    if (waited_ < kStartDelaySeconds) {
        waited_ += scene().time().unscaledDeltaTime();
        if (waited_ < kStartDelaySeconds) {
            return;
        }
        source_->clip = scene().sounds().get(music_.name, music_.make, scene().audio());
    }
    // Held under the pause panel (the pause button, or the window put away), not under the
    // briefing, which also holds the game's clock.
    const bool paused = pausePanel_ != nullptr && pausePanel_->activeInHierarchy();
    if (paused && source_->playing()) {
        source_->stop();
    } else if (!paused && !source_->playing()) {
        source_->play();
    }
}

}  // namespace tw
