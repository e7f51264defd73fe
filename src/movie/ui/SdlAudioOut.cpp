/*
 * Plays an AudioSource through an SDL device: start opens and unpauses the device, after which SDL
 * calls callback for each buffer and the source fills it. Those calls come on SDL's audio thread,
 * so source_ is set before the device opens, and stop clears it only after closing. Only a pointer
 * is kept, so the source must outlive playback.
 */
#include "movie/ui/SdlAudioOut.h"

#include <cstring>

#include "movie/ClickBuild.h"
#include "movie/ui/SdlLibrary.h"

namespace tavrine {

SdlAudioOut::~SdlAudioOut() {
    stop();
}

std::optional<std::string> SdlAudioOut::start(AudioSource& source) {
    stop();
    if (!sdl_) {
        std::string reason;
        sdl_ = SdlLibrary::load(libraryName_, reason);
        if (!sdl_)
            return "The audio output's library " + reason + ".";
    }
    // SDL counts subsystem initialisations; asking first keeps repeated starts from raising that
    // count.
    if (sdl_->wasInit(SDL_INIT_AUDIO) == 0 && sdl_->initSubSystem(SDL_INIT_AUDIO) != 0)
        return std::string(sdl_->getError());
    SDL_AudioSpec want{};
    want.freq = clickSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(requested_);
    want.callback = &SdlAudioOut::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    source_ = &source;
    // No changes allowed: SDL converts to whatever the device plays, so every fill is 48 kHz mono float.
    const SDL_AudioDeviceID device = sdl_->openAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        source_ = nullptr;
        return std::string(sdl_->getError());
    }
    device_ = device;
    block_ = have.samples > 0 ? have.samples : requested_;
    sdl_->pauseAudioDevice(device_, 0);
    return std::nullopt;
}

void SdlAudioOut::stop() {
    if (device_ == 0)
        return;
    // Closing waits for a callback in progress: afterwards the source is not read again.
    sdl_->closeAudioDevice(device_);
    device_ = 0;
    source_ = nullptr;
}

void SdlAudioOut::callback(void* self, uint8_t* stream, int length) {
    auto* out = static_cast<SdlAudioOut*>(self);
    // SDL gives the length in bytes; a mono float frame takes 4, so 2048 bytes are 512 frames.
    const size_t frames = static_cast<size_t>(length) / sizeof(float);
    if (!out->source_) {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    out->source_->fill(reinterpret_cast<float*>(stream), frames);
}

} // namespace tavrine
