#pragma once
// The program's audio output on SDL 2: one device opened per start, 48 kHz mono float as the click track
// renders it (SDL converts when the device wants another format), closed again at stop. SDL's reason is
// passed on when no device opens. SDL_AUDIODRIVER chooses the driver (dummy or disk on machines without
// sound). SDL itself is opened at the first start (see SdlLibrary); when it cannot be opened, the start
// fails with the library's name and the reason.

#include <cstdint>
#include <string>

#include "movie/AudioOut.h"

namespace tavrine {

struct SdlLibrary;

class SdlAudioOut : public AudioOut {
public:
    // The SDL the program opens: the soname of the one whose headers it is built with.
    static constexpr const char* defaultLibrary = "libSDL2-2.0.so.0";

    // `library` is the SDL to open (tests name one that does not exist).
    explicit SdlAudioOut(size_t blockFrames = 512, std::string library = defaultLibrary)
        : requested_(blockFrames), libraryName_(std::move(library)) {}
    ~SdlAudioOut() override;

    std::optional<std::string> start(AudioSource& source) override;
    void stop() override;
    bool running() const override { return device_ != 0; }
    size_t blockFrames() const override { return block_; }

private:
    static void callback(void* self, uint8_t* stream, int length);

    size_t requested_;
    std::string libraryName_;
    const SdlLibrary* sdl_ = nullptr;
    size_t block_ = 512;
    uint32_t device_ = 0;
    AudioSource* source_ = nullptr;
};

} // namespace tavrine
