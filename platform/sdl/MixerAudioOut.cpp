#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Audio.h"

namespace tw {
namespace {

constexpr int kFrequency = 44100;
constexpr int kBufferFrames = 1024;  // ~23 ms: short enough that taps feel immediate
constexpr int kChannelCount = 16;
// Channels 0..AudioOut::kSourceCount-1 belong to the numbered sources; one-shots use the rest.
constexpr int kOneShotGroup = 1;
// Below full volume so a one-shot scaled up to 1.5x still fits under MIX_MAX_VOLUME.
constexpr int kBaseVolume = 80;
constexpr float kSilentDb = -80.0f;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

// SDL's audio subsystem, held for as long as the output lives.
class AudioSubsystem {
public:
    AudioSubsystem() : up_(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (!up_) {
            error_ = SDL_GetError();
        }
    }
    ~AudioSubsystem() {
        if (up_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    AudioSubsystem(const AudioSubsystem&) = delete;
    AudioSubsystem& operator=(const AudioSubsystem&) = delete;
    bool up() const { return up_; }
    const std::string& error() const { return error_; }

private:
    bool up_;
    std::string error_;
};

// The open mixer device; only tried once the subsystem is up.
class MixerDevice {
public:
    explicit MixerDevice(bool canOpen) {
        if (!canOpen) {
            return;
        }
        open_ = Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kBufferFrames) == 0;
        if (!open_) {
            error_ = Mix_GetError();
        }
    }
    ~MixerDevice() {
        if (open_) {
            Mix_HaltChannel(-1);
            Mix_CloseAudio();
        }
    }
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;
    bool open() const { return open_; }
    const std::string& error() const { return error_; }

private:
    bool open_ = false;
    std::string error_;
};

void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(std::uint8_t((value >> (8 * i)) & 0xFFu));
    }
}

// Wraps the clip in a WAV header so SDL_mixer converts it to whatever format the device
// actually opened with (it may differ from what we asked for). The chunk owns its own copy.
ChunkPtr makeChunk(const SoundClip& clip) {
    const std::uint32_t dataBytes = std::uint32_t(clip.samples.size() * 2);
    std::vector<std::uint8_t> wav;
    wav.reserve(44 + dataBytes);
    putTag(wav, "RIFF");
    putLe(wav, 36 + dataBytes, 4);
    putTag(wav, "WAVE");
    putTag(wav, "fmt ");
    putLe(wav, 16, 4);                                  // fmt chunk size
    putLe(wav, 1, 2);                                   // PCM
    putLe(wav, 1, 2);                                   // mono
    putLe(wav, std::uint32_t(clip.sampleRate), 4);      // frames per second
    putLe(wav, std::uint32_t(clip.sampleRate) * 2, 4);  // bytes per second
    putLe(wav, 2, 2);                                   // bytes per frame
    putLe(wav, 16, 2);                                  // bits per sample
    putTag(wav, "data");
    putLe(wav, dataBytes, 4);
    for (const std::int16_t s : clip.samples) {
        putLe(wav, std::uint16_t(s), 2);
    }
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
    if (rw == nullptr) {
        return nullptr;
    }
    return ChunkPtr(Mix_LoadWAV_RW(rw, 1));  // 1: the loader closes rw
}

int clampVolume(float volume) {
    if (!(volume > 0.0f)) {  // also catches NaN
        return 0;
    }
    return std::min(MIX_MAX_VOLUME, int(std::lround(volume)));
}

int masterVolumeFor(float db) {
    if (!(db > kSilentDb)) {
        return 0;
    }
    return clampVolume(float(MIX_MAX_VOLUME) * std::pow(10.0f, db / 20.0f));
}

}  // namespace

struct MixerAudioOut::Impl {
    // Declaration order is teardown order in reverse: chunks go before the device closes,
    // and the device closes before the subsystem quits.
    AudioSubsystem subsystem;
    MixerDevice device{subsystem.up()};
    std::unordered_map<std::string, ChunkPtr> chunks;  // by clip name; null = failed to load
    float masterDb = 0.0f;
    bool paused = false;

    Mix_Chunk* chunkFor(const SoundClip& clip) {
        const auto found = chunks.find(clip.name);
        if (found != chunks.end()) {
            return found->second.get();
        }
        ChunkPtr chunk;
        if (clip.samples.empty() || clip.sampleRate <= 0) {
            std::cerr << "audio: clip '" << clip.name << "' has no sound, not played\n";
        } else {
            chunk = makeChunk(clip);
            if (!chunk) {
                std::cerr << "audio: cannot prepare clip '" << clip.name << "': " << Mix_GetError()
                          << "\n";
            }
        }
        // Remembered even when it failed, so a bad clip is reported once, not on every play.
        return chunks.emplace(clip.name, std::move(chunk)).first->second.get();
    }
};

MixerAudioOut::MixerAudioOut() : impl_(std::make_unique<Impl>()) {
    if (!impl_->subsystem.up()) {
        std::cerr << "audio: cannot start SDL audio (" << impl_->subsystem.error()
                  << "), running without sound\n";
        return;
    }
    if (!impl_->device.open()) {
        std::cerr << "audio: cannot open the audio device (" << impl_->device.error()
                  << "), running without sound\n";
        return;
    }
    Mix_AllocateChannels(kChannelCount);
    Mix_ReserveChannels(kSourceCount);
    Mix_GroupChannels(kSourceCount, kChannelCount - 1, kOneShotGroup);
    Mix_MasterVolume(masterVolumeFor(impl_->masterDb));
}

MixerAudioOut::~MixerAudioOut() = default;

bool MixerAudioOut::ok() const {
    return impl_->device.open();
}

void MixerAudioOut::playOneShot(const SoundClip& clip, float volumeScale) {
    if (!ok()) {
        return;
    }
    const int volume = clampVolume(float(kBaseVolume) * volumeScale);
    if (volume == 0) {
        return;
    }
    Mix_Chunk* const chunk = impl_->chunkFor(clip);
    if (chunk == nullptr) {
        return;
    }
    // When every one-shot channel is busy, the oldest gives way: the newest tap matters most.
    int channel = Mix_GroupAvailable(kOneShotGroup);
    if (channel < 0) {
        channel = Mix_GroupOldest(kOneShotGroup);
    }
    if (channel < 0) {
        return;
    }
    Mix_HaltChannel(channel);
    Mix_Volume(channel, volume);
    Mix_PlayChannel(channel, chunk, 0);
}

void MixerAudioOut::playOnSource(int source, const SoundClip& clip, bool loop) {
    if (!ok() || !validSource(source)) {
        return;
    }
    Mix_Chunk* const chunk = impl_->chunkFor(clip);
    Mix_HaltChannel(source);
    if (chunk == nullptr) {
        return;
    }
    Mix_Volume(source, kBaseVolume);
    Mix_PlayChannel(source, chunk, loop ? -1 : 0);
}

void MixerAudioOut::stopSource(int source) {
    if (ok() && validSource(source)) {
        Mix_HaltChannel(source);
    }
}

// Unlike the silent output, a source that was not looping stops counting as playing once its
// clip has run out.
bool MixerAudioOut::sourcePlaying(int source) const {
    return ok() && source >= 0 && source < kSourceCount && Mix_Playing(source) != 0;
}

void MixerAudioOut::setMasterVolumeDb(float db) {
    // Kept even without a device, so settings still read back what the player chose.
    impl_->masterDb = db;
    if (ok()) {
        Mix_MasterVolume(masterVolumeFor(db));
    }
}

float MixerAudioOut::masterVolumeDb() const {
    return impl_->masterDb;
}

void MixerAudioOut::setPaused(bool paused) {
    impl_->paused = paused;
    if (!ok()) {
        return;
    }
    // Every channel: the one-shots and the numbered sources alike.
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

bool MixerAudioOut::paused() const {
    return impl_->paused;
}

}  // namespace tw
