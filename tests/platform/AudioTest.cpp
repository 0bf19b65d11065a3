/*
 * Tests sound at three levels: synthesised clips as plain sample data, a silent output that logs
 * what it is asked to play, and the SDL_mixer output running on SDL's dummy driver. The clip tests
 * run over the kClips table, with helpers that turn samples into numbers such as peak, crossing
 * rate and burst count. Both outputs take the same calls: one-shots, which may overlap, and four
 * numbered sources that hold one clip each. The mixer tests change process-wide state through
 * guard objects that restore it, and the driver guard has to exist before the output is built.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace tw {
namespace {

// The largest positive 16-bit sample. Loudness limits are given as fractions of it, so 0.25 means
// a peak of 8191.
constexpr float kFullScale = 32767.0f;

// Highest absolute sample in [begin, end). An end past the last sample is cut off, and an empty
// range gives 0. Widening to int lets -32768 count as 32768, which does not fit in 16 bits.
int peakOf(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end) {
    int peak = 0;
    for (std::size_t i = begin; i < end && i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(int(samples[i])));
    }
    return peak;
}

int peakOf(const SoundClip& clip) {
    return peakOf(clip.samples, 0, clip.samples.size());
}

std::size_t samplesIn(const SoundClip& clip, float seconds) {
    // Rounds down to whole samples: half a millisecond at 44100 Hz is 22.05, so 22.
    return std::size_t(seconds * float(clip.sampleRate));
}

// Sign changes per second over [begin, end): rises and falls with the pitch.
float crossingRate(const SoundClip& clip, std::size_t begin, std::size_t end) {
    // The caller must pass begin < end and an end within the clip, as neither is checked here. A
    // pure 440 Hz tone crosses zero twice per cycle and gives about 880.
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i) {
        // Zero counts as positive, so a stretch of silence adds no crossings.
        if ((clip.samples[i - 1] < 0) != (clip.samples[i] < 0)) {
            ++crossings;
        }
    }
    return float(crossings) * float(clip.sampleRate) / float(end - begin);
}

// Runs of 10 ms windows whose peak is above a fifth of the clip's peak.
int countBursts(const SoundClip& clip) {
    const std::size_t window = samplesIn(clip, 0.01f);
    // Taken relative to the clip's own peak, so the count does not depend on how loud the clip is.
    const int threshold = peakOf(clip) / 5;
    int bursts = 0;
    bool inBurst = false;
    // Whole windows only; a remainder shorter than 10 ms at the end is not looked at.
    for (std::size_t at = 0; at + window <= clip.samples.size(); at += window) {
        const bool loud = peakOf(clip.samples, at, at + window) > threshold;
        // A burst is counted where quiet turns to loud. One quiet window is enough to end it, so a
        // dip of that length inside a sound would split it in two.
        if (loud && !inBurst) {
            ++bursts;
        }
        inBurst = loud;
    }
    return bursts;
}

// ---- synthesised clips -------------------------------------------------------------------

struct ClipCase {
    const char* name;
    // A function rather than a finished clip, so each test makes its own and can call it twice to
    // compare the results.
    SoundClip (*make)();
    float minSeconds;
    float maxSeconds;
};

// The name is both the expected clip name and the suffix of the generated test name, so it must be
// unique and use only characters that GoogleTest allows there.
const ClipCase kClips[] = {
    {"jump", synth::jump, 0.10f, 0.25f},
    {"berry", synth::berry, 0.08f, 0.20f},
    {"powerUp", synth::powerUp, 0.25f, 0.50f},
    {"death", synth::death, 0.45f, 0.80f},
    {"ui", synth::ui, 0.03f, 0.08f},
    {"levelComplete", synth::levelComplete, 0.70f, 1.20f},
    {"owlAttack", synth::owlAttack, 0.30f, 0.55f},
    {"owlArrival", synth::owlArrival, 1.00f, 1.50f},
};

class SynthClipTest : public testing::TestWithParam<ClipCase> {};

TEST_P(SynthClipTest, IsNamedMonoClipOfExpectedLength) {
    const SoundClip clip = GetParam().make();
    EXPECT_EQ(clip.name, GetParam().name);
    EXPECT_EQ(clip.sampleRate, 44100);
    ASSERT_FALSE(clip.samples.empty());
    EXPECT_GE(clip.seconds(), GetParam().minSeconds);
    EXPECT_LE(clip.seconds(), GetParam().maxSeconds);
}

TEST_P(SynthClipTest, IsAudibleWithHeadroom) {
    const int peak = peakOf(GetParam().make());
    // A peak normalised to -3 dB is about 0.708 of full scale, or 23200, which stays below the
    // upper limit of 24575.
    EXPECT_GT(peak, int(0.25f * kFullScale));
    // Normalised to about -3 dBFS, so overlapping clips have room before they clip.
    EXPECT_LT(peak, int(0.75f * kFullScale));
}

TEST_P(SynthClipTest, StartsAndEndsAtSilence) {
    const SoundClip clip = GetParam().make();
    // Stops here for a very short clip: front and back need a sample, and the subtraction of edge
    // below would wrap round if the clip were shorter than edge.
    ASSERT_GT(clip.samples.size(), 100u);
    const int nearZero = int(0.01f * kFullScale);
    EXPECT_LE(std::abs(int(clip.samples.front())), nearZero);
    EXPECT_LE(std::abs(int(clip.samples.back())), nearZero);
    // A click is a jump to loud right at the edge; the first and last half millisecond
    // must still be well below the clip's peak.
    const std::size_t edge = samplesIn(clip, 0.0005f);
    const int quiet = peakOf(clip) / 4;
    EXPECT_LT(peakOf(clip.samples, 0, edge), quiet);
    EXPECT_LT(peakOf(clip.samples, clip.samples.size() - edge, clip.samples.size()), quiet);
}

// The samples must match exactly, so a synth function may use noise only if it comes out the same
// each time.
TEST_P(SynthClipTest, IsTheSameOnEveryCall) {
    const SoundClip first = GetParam().make();
    const SoundClip second = GetParam().make();
    EXPECT_EQ(first.name, second.name);
    EXPECT_EQ(first.samples, second.samples);
}

INSTANTIATE_TEST_SUITE_P(AllClips, SynthClipTest, testing::ValuesIn(kClips),
                         [](const testing::TestParamInfo<ClipCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST(SynthClips, AreAllDifferent) {
    std::vector<SoundClip> clips;
    std::set<std::string> names;
    for (const ClipCase& c : kClips) {
        clips.push_back(c.make());
        names.insert(clips.back().name);
    }
    // The set drops duplicates, so two clips sharing a name would make it smaller than the list.
    EXPECT_EQ(names.size(), clips.size());
    for (std::size_t a = 0; a < clips.size(); ++a) {
        // Starting at a + 1 compares each pair once and no clip with itself.
        for (std::size_t b = a + 1; b < clips.size(); ++b) {
            EXPECT_NE(clips[a].samples, clips[b].samples)
                << clips[a].name << " sounds the same as " << clips[b].name;
        }
    }
}

TEST(SynthClips, SweepsGoTheRightWay) {
    struct Sweep {
        SoundClip (*make)();
        bool rising;
    };
    const Sweep sweeps[] = {
        {synth::jump, true},
        {synth::powerUp, true},
        {synth::death, false},
        {synth::owlAttack, false},
    };
    for (const Sweep& sweep : sweeps) {
        const SoundClip clip = sweep.make();
        // Only the first and last thirds are compared, which leaves out the middle of the sweep.
        // Any remainder of the division falls into the last third.
        const std::size_t third = clip.samples.size() / 3;
        const float early = crossingRate(clip, 0, third);
        const float late = crossingRate(clip, 2 * third, clip.samples.size());
        if (sweep.rising) {
            // The factor demands a clear change: an early rate of 1000 needs a late rate above
            // 1300. In the falling case a late rate of 700 passes, as 910 is below 1000, but 800
            // does not.
            EXPECT_GT(late, early * 1.3f) << clip.name << " should rise";
        } else {
            EXPECT_LT(late * 1.3f, early) << clip.name << " should fall";
        }
    }
}

TEST(SynthClips, OwlArrivalIsTwoHootsThatLoopCleanly) {
    const SoundClip clip = synth::owlArrival();
    EXPECT_EQ(countBursts(clip), 2);
    // Silence on both sides, so looping it leaves a gap between pairs rather than a seam.
    const std::size_t pad = samplesIn(clip, 0.02f);
    const int nearZero = int(0.01f * kFullScale);
    EXPECT_LE(peakOf(clip.samples, 0, pad), nearZero);
    EXPECT_LE(peakOf(clip.samples, clip.samples.size() - pad, clip.samples.size()), nearZero);
}

// ---- silent output ----------------------------------------------------------------------

class SilentAudioOutTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every one starts with an empty log and
    // idle sources.
    SilentAudioOut out;
    const SoundClip jump = synth::jump();
    const SoundClip berry = synth::berry();
    const SoundClip hoots = synth::owlArrival();
};

TEST_F(SilentAudioOutTest, LogsOneShotsWithTheMasterVolumeOfThatMoment) {
    out.playOneShot(jump, 1.0f);
    out.setMasterVolumeDb(-12.0f);
    out.playOneShot(berry, 1.5f);
    out.playOneShot(berry, 0.5f);

    const auto& log = out.oneShots();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].clip, "jump");
    EXPECT_FLOAT_EQ(log[0].volumeScale, 1.0f);
    // The entry keeps the level at the time of the call; the later change to -12 dB must not alter
    // it.
    EXPECT_FLOAT_EQ(log[0].masterDb, 0.0f);
    EXPECT_EQ(log[1].clip, "berry");
    EXPECT_FLOAT_EQ(log[1].volumeScale, 1.5f);
    EXPECT_FLOAT_EQ(log[1].masterDb, -12.0f);
    EXPECT_FLOAT_EQ(log[2].volumeScale, 0.5f);
    EXPECT_FLOAT_EQ(out.masterVolumeDb(), -12.0f);

    out.clearLog();
    EXPECT_TRUE(out.oneShots().empty());
    out.playOneShot(jump, 1.0f);
    EXPECT_EQ(out.oneShots().size(), 1u);
}

// An endless headless run plays a one-shot every second or so: the log keeps the latest ones
// and counts the rest, so memory stays flat however long the run is.
TEST_F(SilentAudioOutTest, KeepsTheRecentOneShotsAndCountsAll) {
    constexpr std::size_t kCap = SilentAudioOut::kRecentOneShots;
    // The volume scale doubles as a serial number, so the test can tell which entries were kept.
    // Every third play is a berry, which makes kCap berries and 2 * kCap jumps.
    for (std::size_t i = 0; i < 3 * kCap; ++i) {
        out.playOneShot(i % 3 == 0 ? berry : jump, float(i));
    }
    out.playOneShot(hoots, -1.0f);

    const auto& log = out.oneShots();
    ASSERT_EQ(log.size(), kCap);
    EXPECT_EQ(log.back().clip, "owlArrival");
    EXPECT_FLOAT_EQ(log.back().volumeScale, -1.0f);
    // Oldest first: the first kept is the one played kCap - 1 before the last.
    EXPECT_FLOAT_EQ(log.front().volumeScale, float(2 * kCap + 1));
    EXPECT_EQ(out.oneShotCount("berry"), static_cast<long long>(kCap));
    EXPECT_EQ(out.oneShotCount("jump"), static_cast<long long>(2 * kCap));
    EXPECT_EQ(out.oneShotCount("owlArrival"), 1);
    EXPECT_EQ(out.oneShotCount("death"), 0);
    EXPECT_EQ(out.oneShotCount(), static_cast<long long>(3 * kCap + 1));

    // Clearing resets the running counts as well as the kept entries.
    out.clearLog();
    EXPECT_TRUE(out.oneShots().empty());
    EXPECT_EQ(out.oneShotCount("jump"), 0);
    EXPECT_EQ(out.oneShotCount(), 0);
}

TEST_F(SilentAudioOutTest, OneShotsDoNotTouchSources) {
    out.playOneShot(jump, 1.0f);
    for (int source = 0; source < 4; ++source) {
        EXPECT_FALSE(out.sourcePlaying(source));
        EXPECT_EQ(out.sourceClip(source), "");
    }
}

TEST_F(SilentAudioOutTest, SourcesHoldTheirClipUntilStopped) {
    EXPECT_FALSE(out.sourcePlaying(0));
    EXPECT_EQ(out.sourceClip(0), "");

    out.playOnSource(0, hoots, true);
    out.playOnSource(2, jump, false);
    EXPECT_TRUE(out.sourcePlaying(0));
    EXPECT_EQ(out.sourceClip(0), "owlArrival");
    EXPECT_FALSE(out.sourcePlaying(1));
    // Nothing runs out in a silent run, so a one-off clip stays "playing" until stopped.
    EXPECT_TRUE(out.sourcePlaying(2));
    EXPECT_EQ(out.sourceClip(2), "jump");

    out.playOnSource(0, berry, false);  // restart with another clip replaces it
    EXPECT_EQ(out.sourceClip(0), "berry");

    out.stopSource(0);
    EXPECT_FALSE(out.sourcePlaying(0));
    EXPECT_EQ(out.sourceClip(0), "");
    EXPECT_EQ(out.sourceClip(2), "jump");  // the others carry on
    EXPECT_TRUE(out.oneShots().empty());
}

TEST_F(SilentAudioOutTest, OutOfRangeSourcesAreIgnored) {
    // Source 1 is busy beforehand, so the last check can show that calls with bad numbers left it
    // alone.
    out.playOnSource(1, jump, true);
    // Valid sources are 0 to 3, so -1 and 4 are the nearest numbers outside on either side.
    for (const int bad : {-1, 4, 1000}) {
        out.playOnSource(bad, hoots, true);
        out.stopSource(bad);
        EXPECT_FALSE(out.sourcePlaying(bad)) << bad;
        EXPECT_EQ(out.sourceClip(bad), "") << bad;
    }
    EXPECT_EQ(out.sourceClip(1), "jump");
}

// ---- SDL_mixer output -------------------------------------------------------------------

// Points SDL at the given audio driver for one test and puts the old setting back afterwards.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* driver) {
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive a change to the variable.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            old_ = old;
        }
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        if (old_) {
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
    // A copy would restore the variable a second time, possibly after someone else had set it.
    ScopedAudioDriver(const ScopedAudioDriver&) = delete;
    ScopedAudioDriver& operator=(const ScopedAudioDriver&) = delete;

private:
    // Empty when the variable was not set at all, in which case the destructor removes it instead
    // of setting it to a blank value.
    std::optional<std::string> old_;
};

// Collects what is written to std::cerr while it lives.
class CerrCapture {
public:
    // Swaps the stream's buffer and keeps the old one. The destructor puts it back before text_ is
    // destroyed, so std::cerr is never left pointing at a dead buffer.
    CerrCapture() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(old_); }
    CerrCapture(const CerrCapture&) = delete;
    CerrCapture& operator=(const CerrCapture&) = delete;
    std::string text() const { return text_.str(); }

private:
    // Must be declared before old_: members are initialised in this order, and setting old_
    // already uses the buffer of text_.
    std::ostringstream text_;
    std::streambuf* old_;
};

// Channels 0 to 3 belong to the sources and 4 to 15 to one-shots. These numbers repeat the layout
// of MixerAudioOut and must be kept in step with it.
constexpr int kFirstOneShotChannel = 4;
constexpr int kChannels = 16;

class MixerAudioOutTest : public testing::Test {
protected:
    // As a fixture member it is set before the test body opens the mixer and restored after the
    // body's output is gone. The dummy driver needs no sound hardware.
    ScopedAudioDriver driver{"dummy"};
};

TEST_F(MixerAudioOutTest, OpensAndPlaysEveryClip) {
    MixerAudioOut out;
    ASSERT_TRUE(out.ok());
    for (const ClipCase& c : kClips) {
        const SoundClip clip = c.make();
        out.playOneShot(clip, 1.0f);
        out.playOneShot(clip, 1.5f);  // second play comes from the cache
    }
    out.playOnSource(3, synth::death(), false);
}

TEST_F(MixerAudioOutTest, OneShotsNeverTakeSourceChannels) {
    MixerAudioOut out;
    ASSERT_TRUE(out.ok());
    // A long clip, at least 0.7 seconds, so that earlier plays are still holding their channels
    // while the loop asks for more.
    const SoundClip fanfare = synth::levelComplete();
    for (int i = 0; i < 2 * kChannels; ++i) {  // more than there are channels
        out.playOneShot(fanfare, 1.0f);
    }
    for (int source = 0; source < kFirstOneShotChannel; ++source) {
        EXPECT_FALSE(out.sourcePlaying(source)) << source;
        EXPECT_EQ(Mix_Playing(source), 0) << source;
    }
}

TEST_F(MixerAudioOutTest, OneShotVolumeScalesFromTheBaseLevel) {
    struct Case {
        float scale;
        int channelVolume;
    };
    // The base level is 80 out of SDL_mixer's 128, which leaves room for a scale of 1.5: 80 * 1.5
    // = 120.
    for (const Case c : {Case{0.5f, 40}, Case{1.0f, 80}, Case{1.5f, 120}}) {
        MixerAudioOut out;  // fresh device: every channel starts at full volume
        ASSERT_TRUE(out.ok());
        out.playOneShot(synth::levelComplete(), c.scale);
        std::vector<int> changed;
        for (int ch = 0; ch < kChannels; ++ch) {
            // A volume of -1 only asks for the current value. The channel that was used is found
            // by its changed volume, and exactly one may differ.
            if (Mix_Volume(ch, -1) != MIX_MAX_VOLUME) {
                changed.push_back(Mix_Volume(ch, -1));
                EXPECT_GE(ch, kFirstOneShotChannel) << "one-shot landed on a source channel";
            }
        }
        EXPECT_EQ(changed, std::vector<int>{c.channelVolume}) << "scale " << c.scale;
    }
}

TEST_F(MixerAudioOutTest, LoopingSourcePlaysUntilStopped) {
    MixerAudioOut out;
    ASSERT_TRUE(out.ok());
    EXPECT_FALSE(out.sourcePlaying(0));
    out.playOnSource(0, synth::ui(), true);  // short, but looping keeps it going
    EXPECT_TRUE(out.sourcePlaying(0));
    EXPECT_FALSE(out.sourcePlaying(1));

    out.playOnSource(0, synth::owlArrival(), true);  // restart with another clip
    EXPECT_TRUE(out.sourcePlaying(0));

    out.playOnSource(1, synth::owlArrival(), true);
    out.stopSource(0);
    EXPECT_FALSE(out.sourcePlaying(0));
    EXPECT_TRUE(out.sourcePlaying(1));
    out.stopSource(1);
    EXPECT_FALSE(out.sourcePlaying(1));
}

TEST_F(MixerAudioOutTest, BadSourcesAndClipsAreHarmless) {
    MixerAudioOut out;
    ASSERT_TRUE(out.ok());
    CerrCapture cerr;
    for (const int bad : {-1, 4, 99}) {
        out.playOnSource(bad, synth::jump(), true);
        out.stopSource(bad);
        EXPECT_FALSE(out.sourcePlaying(bad));
    }
    // A clip with a valid name and rate but no samples. It must not start, and the message written
    // to std::cerr has to contain the word "empty".
    const SoundClip empty{"empty", 44100, {}};
    out.playOneShot(empty, 1.0f);
    out.playOnSource(0, empty, true);
    EXPECT_FALSE(out.sourcePlaying(0));
    EXPECT_NE(cerr.text().find("empty"), std::string::npos);
}

TEST_F(MixerAudioOutTest, MasterVolumeRoundTripsAndReachesTheMixer) {
    struct Case {
        float db;
        int mixerVolume;
    };
    MixerAudioOut out;
    ASSERT_TRUE(out.ok());
    EXPECT_FLOAT_EQ(out.masterVolumeDb(), 0.0f);
    // The mixer level is 128 * 10^(dB / 20), rounded: -20 dB gives 12.8, so 13. Above 0 dB the
    // mixer stays at 128, while masterVolumeDb still returns the 6 dB that was set.
    const Case cases[] = {
        {-6.0206f, 64}, {-20.0f, 13}, {0.0f, 128}, {-80.0f, 0}, {-120.0f, 0}, {6.0f, 128},
    };
    for (const Case& c : cases) {
        out.setMasterVolumeDb(c.db);
        EXPECT_FLOAT_EQ(out.masterVolumeDb(), c.db);
        EXPECT_EQ(Mix_MasterVolume(-1), c.mixerVolume) << c.db << " dB";
    }
}

// Does not use the mixer fixture, as that would select the dummy driver. The capture is made
// before the output because the message comes from the constructor.
TEST(MixerAudioOutFailure, MissingDriverReportsOnceAndDoesNothing) {
    const ScopedAudioDriver driver{"tw-no-such-driver"};
    CerrCapture cerr;
    MixerAudioOut out;
    EXPECT_FALSE(out.ok());
    const std::string atStart = cerr.text();
    // One newline means exactly one line of output.
    EXPECT_EQ(std::count(atStart.begin(), atStart.end(), '\n'), 1) << atStart;

    out.playOneShot(synth::berry(), 1.0f);
    out.playOnSource(0, synth::owlArrival(), true);
    EXPECT_FALSE(out.sourcePlaying(0));
    out.stopSource(0);
    out.setMasterVolumeDb(-10.0f);
    // The level is remembered even with no device open, so callers can read back what they set.
    EXPECT_FLOAT_EQ(out.masterVolumeDb(), -10.0f);
    EXPECT_EQ(cerr.text(), atStart);  // nothing more to say after the first message
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

TEST(MixerParameters, GameVolumeIsTheMasterVolumeInDecibels) {
    SilentAudioOut out;
    EXPECT_TRUE(out.setParameter("Game_Volume", -80.0f));
    EXPECT_FLOAT_EQ(out.masterVolumeDb(), -80.0f);
    // An unknown parameter name is refused with false, and the master volume keeps its earlier
    // value.
    EXPECT_FALSE(out.setParameter("Music_Volume", 0.0f));
    EXPECT_FLOAT_EQ(out.masterVolumeDb(), -80.0f);
}

}  // namespace
}  // namespace tw
