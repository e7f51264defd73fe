#pragma once
// The program's audio output on SDL 2: one device opened per start, 48 kHz mono float as the click track
// renders it (SDL converts when the device wants another format), closed again at stop. SDL's reason is
// passed on when no device opens. SDL_AUDIODRIVER chooses the driver (dummy or disk on machines without
// sound).

#include <cstdint>

#include "movie/AudioOut.h"

namespace tavrine {

class SdlAudioOut : public AudioOut {
public:
    explicit SdlAudioOut(size_t blockFrames = 512) : requested_(blockFrames) {}
    ~SdlAudioOut() override;

    std::optional<std::string> start(AudioSource& source) override;
    void stop() override;
    bool running() const override { return device_ != 0; }
    size_t blockFrames() const override { return block_; }

private:
    static void callback(void* self, uint8_t* stream, int length);

    size_t requested_;
    size_t block_ = 512;
    uint32_t device_ = 0;
    AudioSource* source_ = nullptr;
};

} // namespace tavrine
