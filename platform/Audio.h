#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// A mono 16-bit sound clip made by our own synthesiser (no audio files are shipped).
struct SoundClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;
    float seconds() const {
        return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f;
    }
};

// What the game's sound layer talks to. One-shots overlap on a shared source; a numbered
// source plays and stops its own clip. The master volume is in decibels (0 = full volume,
// -80 or below = silent).
class AudioOut {
public:
    static constexpr int kSourceCount = 4;  // numbered sources 0..3
    // True for a source number in range; otherwise says so on stderr.
    static bool validSource(int source);

    virtual ~AudioOut() = default;
    // False for an output that only notes what was played: it needs no samples.
    virtual bool playsSamples() const { return true; }
    virtual void playOneShot(const SoundClip& clip, float volumeScale) = 0;
    virtual void playOnSource(int source, const SoundClip& clip, bool loop) = 0;  // restarts
    virtual void stopSource(int source) = 0;
    virtual bool sourcePlaying(int source) const = 0;
    virtual void setMasterVolumeDb(float db) = 0;
    virtual float masterVolumeDb() const = 0;
    // Holds every sound where it is (the game is in the background) and lets it go on.
    virtual void setPaused(bool paused) = 0;
    virtual bool paused() const = 0;

    // The mixer's exposed parameters by name; "Game_Volume" is the master volume in dB.
    // Returns false for a name the mixer does not expose.
    static constexpr std::string_view kGameVolume = "Game_Volume";
    bool setParameter(std::string_view parameter, float value) {
        if (parameter != kGameVolume) {
            return false;
        }
        setMasterVolumeDb(value);
        return true;
    }
};

// Headless output: plays nothing, but keeps what would have been heard so runs can be
// checked: the most recent one-shots (clip, volume, master volume of that moment), how many
// of each clip were played in all, and what each source is doing. The log of one-shots is
// bounded, so an endless headless run does not grow.
class SilentAudioOut final : public AudioOut {
public:
    struct Played {
        std::string clip;
        float volumeScale = 1.0f;
        float masterDb = 0.0f;
    };
    static constexpr std::size_t kRecentOneShots = 1024;  // older ones are counted, not kept

    bool playsSamples() const override { return false; }

    void playOneShot(const SoundClip& clip, float volumeScale) override;
    void playOnSource(int source, const SoundClip& clip, bool loop) override;
    void stopSource(int source) override;
    bool sourcePlaying(int source) const override;
    void setMasterVolumeDb(float db) override { masterDb_ = db; }
    float masterVolumeDb() const override { return masterDb_; }
    void setPaused(bool paused) override { paused_ = paused; }
    bool paused() const override { return paused_; }

    // The last kRecentOneShots one-shots, oldest first.
    const std::deque<Played>& oneShots() const { return recent_; }
    // One-shots of `clip` since the start (or the last clearLog), however many there were.
    long long oneShotCount(std::string_view clip) const;
    long long oneShotCount() const { return total_; }
    void clearLog();
    const std::string& sourceClip(int source) const;  // empty when stopped

private:
    std::deque<Played> recent_;
    std::map<std::string, long long, std::less<>> perClip_;
    long long total_ = 0;
    std::vector<std::string> sources_;
    float masterDb_ = 0.0f;
    bool paused_ = false;
};

// SDL2_mixer output. Construction opens the audio device; if that fails, `ok()` is false and
// every call does nothing (the game keeps running without sound).
class MixerAudioOut final : public AudioOut {
public:
    MixerAudioOut();
    ~MixerAudioOut() override;
    MixerAudioOut(const MixerAudioOut&) = delete;
    MixerAudioOut& operator=(const MixerAudioOut&) = delete;
    bool ok() const;
    void playOneShot(const SoundClip& clip, float volumeScale) override;
    void playOnSource(int source, const SoundClip& clip, bool loop) override;
    void stopSource(int source) override;
    bool sourcePlaying(int source) const override;
    void setMasterVolumeDb(float db) override;
    float masterVolumeDb() const override;
    void setPaused(bool paused) override;
    bool paused() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The game's clips, synthesised from short envelopes and sweeps. Deterministic.
namespace synth {
SoundClip jump();           // soft springy boing, ~0.15 s
SoundClip berry();          // bright two-note blip, ~0.12 s
SoundClip powerUp();        // rising arpeggio, ~0.35 s
SoundClip death();          // falling wobble, ~0.6 s
SoundClip ui();             // short click, ~0.05 s
SoundClip levelComplete();  // little fanfare, ~0.9 s
SoundClip owlAttack();      // swooping screech, ~0.4 s
SoundClip owlArrival();     // two hoots, ~1.2 s
SoundClip tick();           // a soft wooden tick, ~0.06 s (the retry countdown)
SoundClip music();          // a light loop of melody and bass, ~8.7 s, at a third of full scale
}  // namespace synth

}  // namespace tw
