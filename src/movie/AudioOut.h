#pragma once
// An audio output of 48 kHz mono float samples, pulled block by block from a source on the output's own
// thread. The program's output is SDL's (in the UI library); tests and offline renders use
// OfflineAudioOut, which pulls on the caller's thread, so that both run the same source code.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavrine {

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Fills the next `frames` samples. Runs on the output's thread: no lock, no allocation.
    virtual void fill(float* out, size_t frames) = 0;
};

class AudioOut {
public:
    virtual ~AudioOut() = default;
    // Starts pulling from `source`; the reason when the output cannot start.
    virtual std::optional<std::string> start(AudioSource& source) = 0;
    // Stops pulling; when it returns, `fill` is not running and will not run again.
    virtual void stop() = 0;
    virtual bool running() const = 0;
    // The largest block one `fill` asks for.
    virtual size_t blockFrames() const = 0;
};

// Pulls on demand: `pull(frames)` fills blocks of `blockFrames` into `rendered()`.
class OfflineAudioOut : public AudioOut {
public:
    explicit OfflineAudioOut(size_t blockFrames = 512) : block_(blockFrames) {}

    // The next start fails with this reason (an output that cannot open).
    void failNextStart(std::string reason) { failure_ = std::move(reason); }

    std::optional<std::string> start(AudioSource& source) override;
    void stop() override { source_ = nullptr; }
    bool running() const override { return source_ != nullptr; }
    size_t blockFrames() const override { return block_; }

    // Renders `frames` more samples; a stopped output renders nothing, so that every sample of
    // `rendered()` is the stream's sample of the same index.
    void pull(size_t frames);
    const std::vector<float>& rendered() const { return out_; }
    int starts() const { return starts_; }

private:
    size_t block_;
    AudioSource* source_ = nullptr;
    std::optional<std::string> failure_;
    std::vector<float> out_;
    std::vector<float> scratch_;
    int starts_ = 0;
};

} // namespace tavrine
