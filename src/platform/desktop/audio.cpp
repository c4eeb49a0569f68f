#include "platform/desktop/audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include <dlfcn.h>

#include <SDL.h>

namespace platform {

namespace {
constexpr int kRate = 44100;

// Sine tones with a soft attack and an exponential decay, mixed into one
// mono 16-bit buffer.
std::vector<std::int16_t> synthesise(const engine::SoundDef& def) {
    double end = 0;
    for (const auto& n : def.notes) end = std::max(end, n.startSeconds + n.seconds);
    std::vector<float> mix(std::size_t(end * kRate) + 1, 0.0f);
    for (const auto& n : def.notes) {
        const std::size_t start = std::size_t(n.startSeconds * kRate);
        const std::size_t len = std::size_t(n.seconds * kRate);
        for (std::size_t i = 0; i < len && start + i < mix.size(); ++i) {
            const double t = double(i) / kRate;
            const double attack = std::min(1.0, t / 0.005);
            const double decay = std::exp(-4.0 * t / n.seconds);
            const double release = std::min(1.0, double(len - i) / (0.01 * kRate));
            const double wave = std::sin(2 * M_PI * n.hertz * t) + 0.25 * std::sin(4 * M_PI * n.hertz * t);
            mix[start + i] += float(n.gain * attack * decay * release * wave / 1.25);
        }
    }
    std::vector<std::int16_t> pcm(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        pcm[i] = std::int16_t(std::clamp(mix[i], -1.0f, 1.0f) * 32000);
    return pcm;
}
}  // namespace

namespace {
// Silence before the device is closed, and how often a playing sound is
// looked at to see whether it has ended.
constexpr double kCloseAfterMs = 2000;
constexpr double kPlayingCheckMs = 250;
}  // namespace

// Nothing opens until the first sound, so start-up does not wait on the
// audio system.
Audio::Audio(const engine::Catalogue& catalogue) : catalogue_(catalogue) {}

Audio::~Audio() {
    closeDevice();
    awaitClosed();
}

namespace {
// ALSA prints a line of its own to standard error for each device it
// fails to open: a machine with no sound card gets a screenful before the
// one line that says the game plays silent. While SDL opens the device,
// ALSA's messages go nowhere; the library is the one SDL loads itself.
class QuietAlsa {
public:
    QuietAlsa() {
        lib_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (lib_) setHandler_ = reinterpret_cast<SetHandler>(dlsym(lib_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&ignore);
    }
    ~QuietAlsa() {
        if (setHandler_) setHandler_(nullptr);  // ALSA's own again
        if (lib_) dlclose(lib_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void ignore(const char*, int, const char*, int, const char*, ...) {}
    void* lib_ = nullptr;
    SetHandler setHandler_ = nullptr;
};
}  // namespace

bool Audio::openDevice() {
    if (open_) return true;
    awaitClosed();  // the last close must be done before the subsystem opens again
    {
        QuietAlsa quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        // The device takes the game's own format; SDL converts if it must.
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = &Audio::feed;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_ == 0) {
            // Left running, SDL's device watcher would keep probing for sound cards.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    if (sounds_.empty())
        for (const auto& [name, def] : catalogue_.sounds()) sounds_[name] = synthesise(def);
    SDL_PauseAudioDevice(device_, 0);
    open_ = true;
    return true;
}

// On the device's thread: the sum of the voices playing, each dropped once
// it has ended.
void Audio::feed(void* self, Uint8* stream, int len) {
    auto& a = *static_cast<Audio*>(self);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const std::size_t n = std::size_t(len) / sizeof(std::int16_t);
    std::fill(out, out + n, std::int16_t(0));
    for (Voice& v : a.voices_) {
        const std::size_t take = std::min(n, v.pcm->size() - v.at);
        for (std::size_t i = 0; i < take; ++i)
            out[i] = std::int16_t(
                std::clamp(int(out[i]) + int((*v.pcm)[v.at + i]) * a.volume_ / SDL_MIX_MAXVOLUME, -32768, 32767));
        v.at += take;
    }
    a.voices_.erase(std::remove_if(a.voices_.begin(), a.voices_.end(),
                                   [](const Voice& v) { return v.at >= v.pcm->size(); }),
                    a.voices_.end());
}

bool Audio::playing() const {
    if (!open_) return false;
    SDL_LockAudioDevice(device_);
    const bool any = !voices_.empty();
    SDL_UnlockAudioDevice(device_);
    return any;
}

namespace {
// Closes the device (waiting for its last buffer) and the subsystem.
int closeAudio(void* device) {
    SDL_CloseAudioDevice(SDL_AudioDeviceID(reinterpret_cast<std::uintptr_t>(device)));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}
}  // namespace

void Audio::closeDevice() {
    if (!open_) return;
    SDL_LockAudioDevice(device_);
    voices_.clear();
    SDL_UnlockAudioDevice(device_);
    // Nothing else touches the audio subsystem until awaitClosed() has
    // waited for this. An SDL thread, so that SDL's own per-thread data
    // goes with it.
    void* device = reinterpret_cast<void*>(std::uintptr_t(device_));
    device_ = 0;
    open_ = false;
    closing_ = SDL_CreateThread(closeAudio, "audio-close", device);
    if (!closing_) closeAudio(device);  // no thread to be had: here, then
}

void Audio::awaitClosed() {
    if (!closing_) return;
    SDL_WaitThread(closing_, nullptr);
    closing_ = nullptr;
}

void Audio::play(const std::string& name) {
    if (!available_) return;
    if (!openDevice()) {
        available_ = false;
        std::fprintf(stderr, "quorvane: no audio device (%s); playing silent\n", SDL_GetError());
        return;
    }
    auto it = sounds_.find(name);
    if (it == sounds_.end() || it->second.empty()) return;
    SDL_LockAudioDevice(device_);
    voices_.push_back({&it->second, 0});
    SDL_UnlockAudioDevice(device_);
    playingSeen_ = true;
}

void Audio::setVolume(double v) {
    const int volume = int(std::lround(std::clamp(v, 0.0, 1.0) * SDL_MIX_MAXVOLUME));
    if (open_) SDL_LockAudioDevice(device_);
    volume_ = volume;
    if (open_) SDL_UnlockAudioDevice(device_);
}

void Audio::idle(double nowMs) {
    if (!open_) return;
    if (playingSeen_ || playing()) {
        playingSeen_ = false;
        lastHeardMs_ = nowMs;
    } else if (nowMs - lastHeardMs_ >= kCloseAfterMs) {
        closeDevice();
    }
}

double Audio::untilIdleCheckMs(double nowMs) const {
    if (!open_) return std::numeric_limits<double>::infinity();
    if (playingSeen_ || playing()) return kPlayingCheckMs;
    return std::max(0.0, lastHeardMs_ + kCloseAfterMs - nowMs);
}

}  // namespace platform
