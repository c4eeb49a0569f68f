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
    awaitClosed();  // the mixer is one per process: the last close must be done
    {
        QuietAlsa quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024) != 0) {
            // Left running, SDL's device watcher would keep probing for sound cards.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    for (const auto& [name, def] : catalogue_.sounds()) {
        std::vector<std::int16_t> pcm = synthesise(def);
        // Let SDL convert to whatever the device opened with.
        SDL_AudioCVT cvt;
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, kRate, format, Uint8(channels), rate);
        cvt.len = int(pcm.size() * sizeof(std::int16_t));
        cvt.buf = static_cast<Uint8*>(SDL_malloc(std::size_t(cvt.len) * std::size_t(std::max(1, cvt.len_mult))));
        SDL_memcpy(cvt.buf, pcm.data(), std::size_t(cvt.len));
        if (cvt.needed) SDL_ConvertAudio(&cvt);
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(cvt.buf, Uint32(cvt.needed ? cvt.len_cvt : cvt.len));
        if (chunk) {
            chunk->allocated = 1;  // Mix_FreeChunk frees the buffer too
            chunks_[name] = chunk;
        } else {
            SDL_free(cvt.buf);
        }
    }
    open_ = true;
    return true;
}

namespace {
// Closes the mixer's device and frees the chunks it played (a map it owns).
int closeMixer(void* chunks) {
    auto* played = static_cast<std::map<std::string, Mix_Chunk*>*>(chunks);
    Mix_CloseAudio();
    for (auto& [name, c] : *played) Mix_FreeChunk(c);
    delete played;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}
}  // namespace

void Audio::closeDevice() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    // Nothing else touches the mixer until awaitClosed() has waited for
    // this. An SDL thread, so that SDL's own per-thread data goes with it.
    auto* chunks = new std::map<std::string, Mix_Chunk*>(std::move(chunks_));
    chunks_.clear();
    open_ = false;
    closing_ = SDL_CreateThread(closeMixer, "audio-close", chunks);
    if (!closing_) closeMixer(chunks);  // no thread to be had: here, then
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
    auto it = chunks_.find(name);
    if (it == chunks_.end()) return;
    Mix_PlayChannel(-1, it->second, 0);
    playingSeen_ = true;
}

void Audio::idle(double nowMs) {
    if (!open_) return;
    if (playingSeen_ || Mix_Playing(-1) != 0) {
        playingSeen_ = false;
        lastHeardMs_ = nowMs;
    } else if (nowMs - lastHeardMs_ >= kCloseAfterMs) {
        closeDevice();
    }
}

double Audio::untilIdleCheckMs(double nowMs) const {
    if (!open_) return std::numeric_limits<double>::infinity();
    if (playingSeen_ || Mix_Playing(-1) != 0) return kPlayingCheckMs;
    return std::max(0.0, lastHeardMs_ + kCloseAfterMs - nowMs);
}

}  // namespace platform
