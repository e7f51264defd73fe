#pragma once
// A cue's tempo-map MIDI file as a sequencer reads it: its SMPTE start, its tempo events and the ticks of
// its markers and cue points, and the time at which it plays a tick. Read from the bytes alone, so that a
// test judges the file and not the numbers the program made it from.

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "exports/SmfBytes.h"

namespace tavrine::testsmf {

struct ReadBack {
    int hours = 0, minutes = 0, seconds = 0, frames = 0, subframes = 0;
    std::vector<std::pair<int64_t, int64_t>> tempos; // tick, microseconds per quarter note
    std::map<std::string, int64_t> cuePoints;        // cue point text, tick
    std::map<std::string, int64_t> texts;            // marker or cue point text, tick
    int division = 0;
};

// A format 0 file of meta events only, as the export writes it; nullopt for anything else.
inline std::optional<ReadBack> readSmf(const smf::Bytes& bytes) {
    size_t at = 0;
    auto need = [&](size_t n) { return at + n <= bytes.size(); };
    auto be = [&](int width) {
        int64_t value = 0;
        for (int k = 0; k < width; ++k)
            value = value << 8 | bytes[at++];
        return value;
    };
    auto vlq = [&]() -> std::optional<int64_t> {
        int64_t value = 0;
        for (int k = 0; k < 4 && need(1); ++k) {
            const uint8_t byte = bytes[at++];
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80))
                return value;
        }
        return std::nullopt;
    };
    auto tag = [&](const char* name) {
        if (!need(4) || std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(at + 4)) != name)
            return false;
        at += 4;
        return true;
    };
    ReadBack file;
    if (!tag("MThd") || !need(10))
        return std::nullopt;
    const int64_t headerLength = be(4);
    const int64_t format = be(2);
    const int64_t tracks = be(2);
    if (headerLength != 6 || format != 0 || tracks != 1)
        return std::nullopt;
    file.division = static_cast<int>(be(2));
    if (!tag("MTrk") || !need(4))
        return std::nullopt;
    const auto trackLength = static_cast<size_t>(be(4));
    const size_t end = at + trackLength;
    if (end != bytes.size())
        return std::nullopt;
    int64_t tick = 0;
    while (at < end) {
        const auto delta = vlq();
        if (!delta || !need(2) || bytes[at] != 0xFF)
            return std::nullopt;
        tick += *delta;
        const uint8_t type = bytes[at + 1];
        at += 2;
        const auto length = vlq();
        if (!length || !need(static_cast<size_t>(*length)))
            return std::nullopt;
        const size_t data = at;
        at += static_cast<size_t>(*length);
        if (type == 0x51 && *length == 3) {
            const size_t keep = at;
            at = data;
            file.tempos.push_back({tick, be(3)});
            at = keep;
        } else if (type == 0x54 && *length == 5) {
            file.hours = bytes[data] & 0x1F;
            file.minutes = bytes[data + 1];
            file.seconds = bytes[data + 2];
            file.frames = bytes[data + 3];
            file.subframes = bytes[data + 4];
        } else if (type == 0x06 || type == 0x07) {
            const std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(data),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(at));
            file.texts[text] = tick;
            if (type == 0x07)
                file.cuePoints[text] = tick;
        }
    }
    return file;
}

// Seconds from tick 0 to `tick`, through the file's tempo events (120 BPM before the first, as MIDI has it).
inline double secondsAt(const ReadBack& file, double tick) {
    double seconds = 0;
    int64_t last = 0;
    int64_t us = 500000;
    for (const auto& [at, tempo] : file.tempos) {
        if (static_cast<double>(at) >= tick)
            break;
        seconds += static_cast<double>(at - last) / file.division * static_cast<double>(us) / 1e6;
        last = at;
        us = tempo;
    }
    return seconds + (tick - static_cast<double>(last)) / file.division * static_cast<double>(us) / 1e6;
}

// The tick, with its fraction, that the file plays `seconds` after tick 0: the inverse of secondsAt.
inline double tickAt(const ReadBack& file, double seconds) {
    double elapsed = 0;
    int64_t last = 0;
    int64_t us = 500000;
    for (const auto& [at, tempo] : file.tempos) {
        const double next =
            elapsed + static_cast<double>(at - last) / file.division * static_cast<double>(us) / 1e6;
        if (next > seconds)
            break;
        elapsed = next;
        last = at;
        us = tempo;
    }
    return static_cast<double>(last) + (seconds - elapsed) * 1e6 / static_cast<double>(us) * file.division;
}

// The beat a cell writes, as a sequencer counts it: two decimals, of which .33 and .67 are the exact thirds
// of a beat (a dotted-quarter cue's eighth notes, a quarter cue's triplets).
inline double writtenBeat(double beat) {
    const double whole = std::floor(beat + 1e-9);
    const long hundredths = std::lround((beat - whole) * 100.0);
    if (hundredths == 33)
        return whole + 1.0 / 3.0;
    if (hundredths == 67)
        return whole + 2.0 / 3.0;
    return whole + static_cast<double>(hundredths) / 100.0;
}

// The beat at the file's tick 0, from the marker or cue point `mark` that the file writes for an event at
// `markBeat`; `beatFactor` quarter notes make a beat (1.5 in a cue counted in dotted quarters). Nullopt
// when the file holds no such text.
inline std::optional<double> baseBeatFromFile(const ReadBack& file, const std::string& mark, double markBeat,
                                              double beatFactor) {
    const auto found = file.texts.find(mark);
    if (found == file.texts.end() || file.division <= 0)
        return std::nullopt;
    return writtenBeat(markBeat) - static_cast<double>(found->second) / (beatFactor * file.division);
}

// The tick at which the file writes a beat of two decimals, counted from `baseBeat` at tick 0: a whole
// tick, never before the file's start.
inline int64_t tickOfWrittenBeat(const ReadBack& file, double beat, double baseBeat, double beatFactor) {
    const double ticks = (writtenBeat(beat) - baseBeat) * beatFactor * file.division;
    return ticks > 0 ? std::llround(ticks) : 0;
}

// True when a T event written at `beat`, which the file plays `off` frames from its `frame`, is as near as a
// beat cell can put it: within half a frame, or, where a hundredth of a beat spans more than a frame (a
// very slow tempo), no nearer than the two-decimal beats beside it. `startFrame` is the file's start;
// `baseBeat` and `beatFactor` count the file's beats as tickOfWrittenBeat does.
inline bool nearestACellCanHold(const ReadBack& file, double startFrame, double fps, double beat,
                                int64_t frame, double off, double baseBeat, double beatFactor) {
    if (off <= 0.5)
        return true;
    for (const double beside : {beat - 0.01, beat + 0.01}) {
        const int64_t tick = tickOfWrittenBeat(file, beside, baseBeat, beatFactor);
        const double played = startFrame + secondsAt(file, static_cast<double>(tick)) * fps;
        if (std::abs(played - static_cast<double>(frame)) < off - 1e-9)
            return false;
    }
    return true;
}

// The generated tables' own dice: the engine's output is fixed by the standard, the library's
// distributions are not.
class Dice {
public:
    explicit Dice(uint64_t seed) : engine_(seed) {}
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    int64_t between(int64_t lo, int64_t hi) {
        return lo + static_cast<int64_t>(engine_() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool chance(double p) { return unit() < p; }
    template <class T, size_t N> const T& pick(const T (&items)[N]) {
        return items[static_cast<size_t>(between(0, static_cast<int64_t>(N) - 1))];
    }

private:
    std::mt19937_64 engine_;
};

} // namespace tavrine::testsmf
