#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Audio.h"

// The game ships no audio files: every clip is built here from a handful of tones. Each tone
// is one oscillator with a pitch glide, an envelope and optional vibrato; a clip is the sum of
// its tones, faded at the edges and normalised so it never clips.

namespace tw::synth {
namespace {

constexpr int kSampleRate = 44100;
constexpr float kTwoPi = 6.28318530718f;
// Peak after normalising, about -3 dBFS: leaves headroom when the mixer overlaps clips.
constexpr float kPeakLevel = 0.7079f;
// Every clip is ramped in and out over this long, so it starts and ends at exactly zero.
constexpr float kEdgeSeconds = 0.003f;
// Noise is seeded per tone from this, so a clip comes out identical on every call.
constexpr std::uint32_t kNoiseSeed = 0x5EED1234u;

enum class Wave { Sine, Square, Triangle, Noise };

struct Envelope {
    float attack = 0.005f;  // seconds rising to full level
    float decay = 0.05f;    // seconds falling from full to the sustain level
    float sustain = 0.7f;   // level held until the release
    float release = 0.05f;  // seconds fading to zero before the tone ends
};

struct Tone {
    Wave wave = Wave::Sine;
    float start = 0.0f;   // seconds into the clip
    float length = 0.1f;  // seconds
    float fromHz = 440.0f;
    float toHz = 440.0f;  // exponential glide from fromHz across the tone
    float gain = 1.0f;
    Envelope envelope{};
    float vibratoHz = 0.0f;
    float vibratoSemitones = 0.0f;
};

float envelopeAt(const Envelope& e, float t, float length) {
    float level = e.sustain;
    if (e.attack > 0.0f && t < e.attack) {
        level = t / e.attack;
    } else if (e.decay > 0.0f && t < e.attack + e.decay) {
        level = 1.0f - (1.0f - e.sustain) * ((t - e.attack) / e.decay);
    }
    const float left = length - t;
    if (e.release > 0.0f && left < e.release) {
        // Squared fade: gentler tail than a straight line.
        const float r = std::max(0.0f, left / e.release);
        level *= r * r;
    }
    return level;
}

// Small xorshift generator: deterministic and local to one tone, unlike rand().
std::uint32_t nextRandom(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

float randomUnit(std::uint32_t& state) {
    return float(nextRandom(state)) / 2147483648.0f - 1.0f;  // [-1, 1)
}

// Noise whose brightness follows the tone's pitch: a fresh random point every cycle, joined by
// straight lines, so sweeping the frequency sweeps the hiss too.
struct NoiseVoice {
    std::uint32_t state;
    float from;
    float to;

    explicit NoiseVoice(std::uint32_t seed) : state(seed == 0 ? 1u : seed) {
        from = randomUnit(state);
        to = randomUnit(state);
    }
    void step() {
        from = to;
        to = randomUnit(state);
    }
    float at(float phase) const { return from + (to - from) * phase; }
};

float waveAt(Wave wave, float phase, const NoiseVoice& noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Square: {
            // A rounded square: the buzz of a square without its harsh, aliasing edges.
            constexpr float kHardness = 4.0f;
            return std::tanh(kHardness * std::sin(kTwoPi * phase)) / std::tanh(kHardness);
        }
        case Wave::Triangle:
            return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
        case Wave::Noise:
            return noise.at(phase);
    }
    return 0.0f;
}

int toSamples(float seconds) {
    return std::max(0, int(std::lround(seconds * float(kSampleRate))));
}

void addTone(std::vector<float>& mix, const Tone& tone, std::uint32_t seed) {
    const int first = toSamples(tone.start);
    const int count = toSamples(tone.length);
    if (first + count > int(mix.size())) {
        mix.resize(std::size_t(first + count), 0.0f);
    }
    NoiseVoice noise(seed);
    const float ratio = tone.toHz / tone.fromHz;
    float phase = 0.0f;  // in cycles, integrated so glides stay smooth
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / float(kSampleRate);
        float hz = tone.fromHz * std::pow(ratio, t / tone.length);
        if (tone.vibratoSemitones != 0.0f) {
            hz *= std::exp2(tone.vibratoSemitones / 12.0f * std::sin(kTwoPi * tone.vibratoHz * t));
        }
        mix[std::size_t(first + i)] +=
            tone.gain * envelopeAt(tone.envelope, t, tone.length) * waveAt(tone.wave, phase, noise);
        phase += hz / float(kSampleRate);
        while (phase >= 1.0f) {
            phase -= 1.0f;
            noise.step();
        }
    }
}

// Sums the tones, ramps the edges, normalises the peak and converts to 16-bit.
SoundClip render(std::string name, const std::vector<Tone>& tones, float minSeconds = 0.0f) {
    std::vector<float> mix(std::size_t(toSamples(minSeconds)), 0.0f);
    std::uint32_t seed = kNoiseSeed;
    for (const Tone& tone : tones) {
        addTone(mix, tone, seed);
        seed = seed * 1664525u + 1013904223u;
    }

    const std::size_t edge = std::min(std::size_t(toSamples(kEdgeSeconds)), mix.size() / 2);
    for (std::size_t i = 0; i < edge; ++i) {
        const float ramp = float(i) / float(edge);
        mix[i] *= ramp;
        mix[mix.size() - 1 - i] *= ramp;
    }

    float peak = 0.0f;
    for (const float s : mix) {
        peak = std::max(peak, std::fabs(s));
    }
    const float scale = peak > 0.0f ? kPeakLevel / peak : 0.0f;

    SoundClip clip;
    clip.name = std::move(name);
    clip.sampleRate = kSampleRate;
    clip.samples.reserve(mix.size());
    for (const float s : mix) {
        clip.samples.push_back(std::int16_t(std::lround(s * scale * 32767.0f)));
    }
    return clip;
}

// A short pitched note with a quiet octave above it, used by the melodic clips.
void addNote(std::vector<Tone>& tones, Wave wave, float start, float length, float hz, float gain,
             const Envelope& envelope, float vibratoHz = 0.0f, float vibratoSemitones = 0.0f) {
    tones.push_back({wave, start, length, hz, hz, gain, envelope, vibratoHz, vibratoSemitones});
    tones.push_back({Wave::Sine, start, length * 0.8f, hz * 2.0f, hz * 2.0f, gain * 0.25f, envelope,
                     vibratoHz, vibratoSemitones});
}

// Note frequencies (equal temperament) used by the melodic clips.
constexpr float kG5 = 783.99f;
constexpr float kC6 = 1046.50f;
constexpr float kE6 = 1318.51f;
constexpr float kG6 = 1567.98f;
constexpr float kC5 = 523.25f;
constexpr float kE5 = 659.26f;

}  // namespace

SoundClip jump() {
    // Upward glide with a fast wobble: the wobble is what makes it sound like a spring.
    const Envelope env{0.004f, 0.04f, 0.7f, 0.07f};
    return render("jump",
                  {
                      {Wave::Sine, 0.0f, 0.15f, 240.0f, 560.0f, 1.0f, env, 22.0f, 0.6f},
                      {Wave::Triangle, 0.0f, 0.15f, 480.0f, 1120.0f, 0.25f, env, 22.0f, 0.6f},
                  });
}

SoundClip berry() {
    const Envelope env{0.002f, 0.02f, 0.6f, 0.025f};
    std::vector<Tone> tones;
    addNote(tones, Wave::Square, 0.0f, 0.055f, kC6, 0.6f, env);
    addNote(tones, Wave::Square, 0.05f, 0.07f, kG6, 0.6f, env);
    return render("berry", tones);
}

SoundClip powerUp() {
    const Envelope env{0.003f, 0.03f, 0.6f, 0.05f};
    const float notes[] = {kC5, kE5, kG5, kC6, kE6};
    std::vector<Tone> tones;
    for (int i = 0; i < 5; ++i) {
        const bool last = i == 4;
        addNote(tones, Wave::Triangle, 0.055f * float(i), last ? 0.13f : 0.1f, notes[i], 0.7f, env,
                last ? 9.0f : 0.0f, last ? 0.3f : 0.0f);
    }
    // A faint high shimmer over the top gives the sparkle.
    tones.push_back({Wave::Sine, 0.1f, 0.25f, kC6 * 3.0f, kE6 * 3.0f, 0.08f,
                     Envelope{0.05f, 0.05f, 0.8f, 0.1f}, 14.0f, 0.2f});
    return render("powerUp", tones);
}

SoundClip death() {
    // A slow downward slide with a wide, lazy vibrato: sad but still soft.
    const Envelope env{0.01f, 0.1f, 0.8f, 0.25f};
    return render("death", {
                               {Wave::Triangle, 0.0f, 0.6f, 620.0f, 140.0f, 0.8f, env, 7.0f, 1.2f},
                               {Wave::Sine, 0.0f, 0.6f, 620.0f, 140.0f, 0.5f, env, 7.0f, 1.2f},
                           });
}

SoundClip ui() {
    return render("ui", {
                            {Wave::Sine, 0.0f, 0.05f, 1500.0f, 900.0f, 1.0f,
                             Envelope{0.001f, 0.015f, 0.25f, 0.025f}},
                            {Wave::Noise, 0.0f, 0.012f, 4000.0f, 4000.0f, 0.15f,
                             Envelope{0.0005f, 0.005f, 0.3f, 0.005f}},
                        });
}

SoundClip levelComplete() {
    const Envelope env{0.003f, 0.04f, 0.65f, 0.04f};
    std::vector<Tone> tones;
    const float run[] = {kG5, kC6, kE6, kG6};
    for (int i = 0; i < 4; ++i) {
        addNote(tones, Wave::Square, 0.115f * float(i), 0.12f, run[i], 0.45f, env);
    }
    // The held final chord, with a little vibrato so it rings rather than buzzes.
    const Envelope hold{0.005f, 0.12f, 0.55f, 0.22f};
    addNote(tones, Wave::Triangle, 0.46f, 0.44f, kC6, 0.6f, hold, 6.0f, 0.2f);
    addNote(tones, Wave::Triangle, 0.46f, 0.44f, kE6, 0.3f, hold, 6.0f, 0.2f);
    addNote(tones, Wave::Triangle, 0.46f, 0.44f, kG6, 0.25f, hold, 6.0f, 0.2f);
    return render("levelComplete", tones);
}

SoundClip owlAttack() {
    // Pitch and hiss swoop down together; the fast vibrato adds the rasp of a screech.
    const Envelope env{0.02f, 0.08f, 0.7f, 0.15f};
    return render("owlAttack",
                  {
                      {Wave::Square, 0.0f, 0.4f, 1700.0f, 420.0f, 0.5f, env, 28.0f, 0.8f},
                      {Wave::Sine, 0.0f, 0.4f, 1700.0f, 420.0f, 0.3f, env, 28.0f, 0.8f},
                      {Wave::Noise, 0.0f, 0.4f, 7000.0f, 1800.0f, 0.4f, env},
                  });
}

SoundClip owlArrival() {
    // Two "hoo"s with silence around them, so the clip can loop without a seam.
    const Envelope env{0.07f, 0.1f, 0.8f, 0.18f};
    std::vector<Tone> tones;
    const float hoots[][2] = {{0.08f, 400.0f}, {0.62f, 360.0f}};
    for (const auto& [start, hz] : hoots) {
        tones.push_back({Wave::Sine, start, 0.38f, hz * 0.95f, hz, 1.0f, env, 5.0f, 0.2f});
        tones.push_back({Wave::Sine, start, 0.38f, hz * 1.9f, hz * 2.0f, 0.12f, env, 5.0f, 0.2f});
        tones.push_back({Wave::Noise, start, 0.38f, 1800.0f, 1800.0f, 0.04f, env});
    }
    return render("owlArrival", tones, 1.2f);
}

SoundClip tick() {
    const Envelope env{0.001f, 0.015f, 0.3f, 0.03f};
    return render("tick", {
                              {Wave::Triangle, 0.0f, 0.06f, 1800.0f, 1200.0f, 0.8f, env},
                              {Wave::Noise, 0.0f, 0.02f, 5000.0f, 5000.0f, 0.2f, env},
                          });
}

SoundClip music() {
    // Notes as data: an eight-bar tune in C over a walking bass, 110 beats a minute. Semitones
    // from middle C, in eighth notes; -99 is a rest.
    constexpr float kBeat = 60.0f / 110.0f;
    constexpr float kEighth = kBeat / 2.0f;
    constexpr int kRest = -99;
    constexpr int melody[] = {12, 16, 19, 16, 14, 12, 9,  kRest, 7,  9,  12, 9,  7,  4, 7,  kRest,
                              12, 16, 19, 21, 19, 16, 14, kRest, 12, 14, 16, 14, 12, 7, 12, kRest};
    constexpr int bass[] = {-24, -17, -15, -12, -19, -22, -17, -12};  // one a bar, on the beats
    const auto hz = [](int semitones) { return 261.63f * std::exp2(float(semitones) / 12.0f); };
    const Envelope lead{0.01f, 0.08f, 0.5f, 0.08f};
    const Envelope low{0.01f, 0.1f, 0.6f, 0.1f};
    std::vector<Tone> tones;
    for (std::size_t i = 0; i < std::size(melody); ++i) {
        if (melody[i] != kRest) {
            addNote(tones, Wave::Triangle, float(i) * kEighth, kEighth * 0.9f, hz(melody[i]), 0.5f,
                    lead);
        }
    }
    for (std::size_t bar = 0; bar < std::size(bass); ++bar) {
        for (int beat = 0; beat < 2; ++beat) {
            tones.push_back({Wave::Sine, (float(bar) * 2.0f + float(beat)) * kBeat, kBeat * 0.9f,
                             hz(bass[bar]), hz(bass[bar]), 0.7f, low});
        }
    }
    SoundClip clip = render("music", tones, float(std::size(melody)) * kEighth);
    // Quieter than the effects: they are normalised to full scale, the music to a third.
    for (std::int16_t& sample : clip.samples) {
        sample = std::int16_t(sample / 3);
    }
    return clip;
}

}  // namespace tw::synth
